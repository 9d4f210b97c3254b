#pragma once

#include <QList>
#include <QRandomGenerator>

// Picks one of its messages at random, each with the same chance; nothing is remembered
// between picks. The list must not be empty.
template<typename T>
class RandomMessageController
{
public:
    explicit RandomMessageController(QList<T> messages)
        : m_messages(std::move(messages))
    { }

    const QList<T> &messages() const { return m_messages; }

    T getMessage() const
    {
        Q_ASSERT(!m_messages.isEmpty());
        return m_messages.at(qsizetype(QRandomGenerator::global()->bounded(quint64(m_messages.size()))));
    }

private:
    QList<T> m_messages;
};

// Picks a random message of the current level; levels are stepped through with nextLevel()
// and stay at the last one. Needs at least one level, each with at least one message.
template<typename T>
class RandomMessageWithLevelController
{
public:
    explicit RandomMessageWithLevelController(const QList<QList<T>> &messages)
    {
        for (const QList<T> &level : messages)
            m_messageControllers.append(RandomMessageController<T>(level));
    }

    const QList<RandomMessageController<T>> &messageControllers() const { return m_messageControllers; }

    qint64 currentLevel() const { return m_currentLevel; }
    // The caller keeps the level within 0 ..< number of levels.
    void setCurrentLevel(qint64 level) { m_currentLevel = level; }

    void resetLevel() { m_currentLevel = 0; }
    void nextLevel()
    {
        if (m_currentLevel + 1 < m_messageControllers.size())
            ++m_currentLevel;
    }

    T getMessage() const { return m_messageControllers.at(m_currentLevel).getMessage(); }

private:
    QList<RandomMessageController<T>> m_messageControllers;
    qint64 m_currentLevel = 0;
};
