#include "framework/controls/ActionCollection.h"

#include <QWidget>

ActionCollection::ActionCollection(QWidget *widget, Qt::ShortcutContext context)
    : QObject(widget)
    , m_widget(widget)
    , m_context(context)
{
    Q_ASSERT(widget);
    setObjectName(QStringLiteral("actions"));
}

QWidget *ActionCollection::widget() const
{
    return m_widget;
}

QAction *ActionCollection::addAction(const QString &name, const QString &text, const QList<QKeySequence> &shortcuts)
{
    return addAction(name, new QAction(text, this), shortcuts);
}

QAction *ActionCollection::addAction(const QString &name, QAction *action, const QList<QKeySequence> &shortcuts)
{
    Q_ASSERT_X(!this->action(name), "ActionCollection::addAction", "an action of that name exists");
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(m_context);
    m_actions.append(action);
    if (m_widget)
        m_widget->addAction(action);
    return action;
}

QList<QKeySequence> ActionCollection::withAnyModifiers(Qt::Key key, Qt::KeyboardModifiers required)
{
    const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
    QList<QKeySequence> sequences;
    for (unsigned held = 0; held < 16; ++held) {
        Qt::KeyboardModifiers combination = required;
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (held & (1u << bit))
                combination |= modifiers[bit];
        }
        const QKeySequence sequence(QKeyCombination(combination, key));
        if (!sequences.contains(sequence))
            sequences.append(sequence);
    }
    return sequences;
}

QAction *ActionCollection::action(const QString &name) const
{
    for (QAction *candidate : m_actions) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

QList<QAction *> ActionCollection::actions() const
{
    return m_actions;
}

void ActionCollection::setEnabled(bool enabled)
{
    for (QAction *each : std::as_const(m_actions))
        each->setEnabled(enabled);
}
