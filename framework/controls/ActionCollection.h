#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>

class QKeyEvent;
class QWidget;

// The commands of one window or view: named QActions with their shortcuts. Each action is
// added to the collection's widget, so its keys work where that widget's shortcut context
// reaches (by default only while the widget itself has the keyboard: a field or an editor
// inside it keeps its own keys). A menu entry or button that shows the same command adds the
// same action, and with it one text, one shortcut and one enabled state.
//
//   auto *actions = new ActionCollection(list);
//   actions->addAction(QStringLiteral("duplicate"), tr("Duplicate"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
//       controller, &Controller::duplicateSelected);
class ActionCollection : public QObject
{
    Q_OBJECT

public:
    // The actions are children of the collection, which is the widget's child.
    explicit ActionCollection(QWidget *widget, Qt::ShortcutContext context = Qt::WidgetShortcut);

    QWidget *widget() const;
    Qt::ShortcutContext shortcutContext() const { return m_context; }

    // A new action named `name` (its objectName, unique in the collection), added to the widget.
    QAction *addAction(const QString &name, const QString &text, const QList<QKeySequence> &shortcuts = {});
    // The same, with its command: `slot` runs on `receiver`'s thread while the receiver lives.
    template <typename Receiver, typename Slot>
    QAction *addAction(const QString &name, const QString &text, const QList<QKeySequence> &shortcuts,
        const Receiver *receiver, Slot &&slot)
    {
        QAction *added = addAction(name, text, shortcuts);
        connect(added, &QAction::triggered, receiver, std::forward<Slot>(slot));
        return added;
    }

    // An action made elsewhere (a toolbar item with a look of its own) joins the collection under
    // `name` with these keys: its button and its keys stay one command with one enabled state.
    QAction *addAction(const QString &name, QAction *action, const QList<QKeySequence> &shortcuts);

    // The key with the required modifiers and every combination of the other ones of Shift,
    // Ctrl, Alt and Meta: for a command whose key acts whatever else is held.
    static QList<QKeySequence> withAnyModifiers(Qt::Key key, Qt::KeyboardModifiers required = Qt::NoModifier);
    // The key with the required modifiers and every combination of the optional ones (of Shift,
    // Ctrl, Alt and Meta): for a command whose key acts with some others held but not all.
    static QList<QKeySequence> withModifiers(
        Qt::Key key, Qt::KeyboardModifiers required, Qt::KeyboardModifiers optional);

    // The action of that name, or none.
    QAction *action(const QString &name) const;
    // The enabled action whose shortcut the key event is (the keypad aside), or none. A field
    // that claims some keys for its own editing asks it in its ShortcutOverride, so that the
    // collection's commands go first.
    QAction *enabledActionFor(const QKeyEvent &event) const;
    QList<QAction *> actions() const;

    // Turns every action of the collection on or off (a question open over the view, say),
    // menus and buttons that show them included.
    void setEnabled(bool enabled);

private:
    QPointer<QWidget> m_widget;
    Qt::ShortcutContext m_context;
    QList<QAction *> m_actions;
};
