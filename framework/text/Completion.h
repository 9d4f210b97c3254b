#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QListView;
class QStringListModel;

// One offer of the completion list: a text that fits after `prefixRegEx` (by default the start
// of the line or white space), also once part of it is typed.
class Completion
{
public:
    explicit Completion(QString completion, QString prefixRegEx = QStringLiteral("(\\s|^)"));

    QString prefixRegEx() const { return m_prefixRegEx; }
    QString completion() const { return m_completion; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    // (expression, text) pairs: the bare prefix, then the prefix followed by ever longer
    // beginnings of the completion (escaped in the expression, as typed in the text).
    QList<std::pair<QString, QString>> buildPatterns() const;
    // Whether the completion fits the text before the caret.
    bool fits(const QString &textBeforeCaret) const;
    // What choosing it inserts after that text: the part not typed yet.
    QString insertion(const QString &textBeforeCaret) const;

private:
    QString m_prefixRegEx;
    QString m_completion;
    QString m_label = QStringLiteral("completion");
};

// The registered completions, in registration order.
class CompletionController
{
public:
    void registerCompletion(std::shared_ptr<Completion> completion);
    void clear();
    const QList<std::shared_ptr<Completion>> &completions() const { return m_completions; }
    QList<std::shared_ptr<Completion>> completions(const QString &textBeforeCaret) const;

private:
    QList<std::shared_ptr<Completion>> m_completions;
};

// The floating list under the caret. It never takes the keyboard: the text view keeps the
// focus and moves the list's selection itself.
class CompletionWindow : public QFrame
{
    Q_OBJECT

public:
    explicit CompletionWindow(QWidget *parent);

    void setCompletions(const QList<std::shared_ptr<Completion>> &completions);
    const QList<std::shared_ptr<Completion>> &completions() const { return m_completions; }
    void setListFont(const QFont &font);
    // -1 while nothing is selected.
    int selectedRow() const;
    void moveSelectionDown();
    void moveSelectionUp();
    std::shared_ptr<Completion> selectedCompletion() const;
    QListView *listView() const { return m_list; }

Q_SIGNALS:
    // A row was clicked.
    void chosen();

private:
    void select(int row);
    QListView *m_list;
    QStringListModel *m_model;
    QList<std::shared_ptr<Completion>> m_completions;
};
