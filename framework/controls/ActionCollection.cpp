/*
 * Keeps a widget's commands as one list of named actions and finds them again by name or by key
 * event. Both ways of adding end in the overload that takes a ready-made action, which sets its
 * name, keys and context before handing it to the widget. Lookups walk the list in the order of
 * adding, so the first match wins. The static helpers only build key lists to pass in as
 * shortcuts.
 */
#include "framework/controls/ActionCollection.h"

#include <QKeyEvent>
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
    // Names must be unique: action() returns the first match, so a second action of the same name
    // could not be reached through it.
    Q_ASSERT_X(!this->action(name), "ActionCollection::addAction", "an action of that name exists");
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(m_context);
    // The list holds plain pointers and the action's parent is left as it was, so an action made
    // elsewhere must outlive the collection's use of it.
    m_actions.append(action);
    if (m_widget)
        m_widget->addAction(action);
    return action;
}

QList<QKeySequence> ActionCollection::withAnyModifiers(Qt::Key key, Qt::KeyboardModifiers required)
{
    return withModifiers(key, required, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

QList<QKeySequence> ActionCollection::withModifiers(
    Qt::Key key, Qt::KeyboardModifiers required, Qt::KeyboardModifiers optional)
{
    const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
    QList<QKeySequence> sequences;
    // Each bit of the counter stands for one modifier, so 5 holds Shift and Alt. With Shift and
    // Ctrl optional only 0 to 3 pass the test below, which gives four sequences.
    for (unsigned held = 0; held < 16; ++held) {
        Qt::KeyboardModifiers others;
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (held & (1u << bit))
                others |= modifiers[bit];
        }
        if ((others & ~optional) != Qt::KeyboardModifiers())
            continue;
        const QKeySequence sequence(QKeyCombination(required | others, key));
        // A modifier both required and optional comes up twice: Ctrl required with Shift and Ctrl
        // optional passes four times but leaves two sequences.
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

QAction *ActionCollection::enabledActionFor(const QKeyEvent &event) const
{
    // The shortcut map tries the key without the keypad's modifier too.
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (QAction *candidate : m_actions) {
        if (candidate->isEnabled() && candidate->shortcuts().contains(pressed))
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
