/*
 * Exercises named actions whose shortcuts belong to a widget, from registration through key
 * delivery to the enabled state. The fixture opens a real window, because Qt delivers keys by
 * active window and focus. Tests that press keys move the focus, wait until it has arrived, send
 * the key through type() and then look at a flag or counter set by the handler. The static helpers
 * that build key sequences need no window and are tested apart, by comparing the lists they
 * return.
 */
#include "framework/controls/ActionCollection.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window with two focusable panes; the collection belongs to the first, which holds a
// text field of its own.
struct ActionCollectionTest : ::testing::Test
{
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *pane : {first, second}) {
            pane->setFocusPolicy(Qt::StrongFocus);
            pane->setMinimumSize(40, 40);
            layout->addWidget(pane);
        }
        field = new QLineEdit(first);
        window.show();
        window.activateWindow();
        // A fatal failure in SetUp keeps the test body from running, so no test sends keys to a
        // window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The key as a user types it, into whatever has the keyboard.
    static void type(QKeyCombination key)
    {
        // The target is looked up at the moment of the press, so a test has to wait for its focus
        // change before calling this.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }

    QWidget window;
    // The initialisers of both panes use window as parent, so window must stay declared above
    // them. It also deletes them, along with the field inside the first pane.
    QWidget *first = new QWidget(&window);
    QWidget *second = new QWidget(&window);
    QLineEdit *field = nullptr;
};

} // namespace

TEST_F(ActionCollectionTest, ActionsAreNamedAndAddedToTheWidget)
{
    ActionCollection actions(first);
    QAction *duplicate = actions.addAction(u"duplicate"_s, u"Duplicate"_s, {QKeySequence(Qt::CTRL | Qt::Key_D)});
    QAction *remove = actions.addAction(u"delete"_s, u"Delete"_s);
    EXPECT_EQ(actions.action(u"duplicate"_s), duplicate);
    EXPECT_EQ(actions.action(u"delete"_s), remove);
    // An unknown name gives null; looking it up does not create an action.
    EXPECT_EQ(actions.action(u"rename"_s), nullptr);
    // The list keeps the order in which the actions were added.
    EXPECT_EQ(actions.actions(), (QList<QAction *> {duplicate, remove}));
    EXPECT_TRUE(first->actions().contains(duplicate));
    // No context was given to the constructor, so this pins its default: the key acts only while
    // the widget itself has the focus.
    EXPECT_EQ(duplicate->shortcutContext(), Qt::WidgetShortcut);
}

TEST_F(ActionCollectionTest, KeysActWhereTheirContextReaches)
{
    struct Case
    {
        const char *name;
        Qt::ShortcutContext context;
        // A pointer to member, because each test has its own fixture object; this->*c.focus turns
        // it into that object's pane.
        QWidget *ActionCollectionTest::*focus;
        bool acts;
    };
    const Case cases[] = {
        {"widget scope, on the widget", Qt::WidgetShortcut, &ActionCollectionTest::first, true},
        {"widget scope, on another pane", Qt::WidgetShortcut, &ActionCollectionTest::second, false},
        {"window scope, on another pane", Qt::WindowShortcut, &ActionCollectionTest::second, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and deleted at the end of the round. Were the previous
        // collection's Ctrl+R still registered, Qt could find the key ambiguous and run neither
        // handler. Deleting it there also ends the handler before the flag it refers to goes out
        // of scope.
        auto *actions = new ActionCollection(first, c.context);
        bool ran = false;
        actions->addAction(u"run"_s, u"Run"_s, {QKeySequence(Qt::CTRL | Qt::Key_R)}, first, [&ran] { ran = true; });
        (this->*c.focus)->setFocus();
        ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == this->*c.focus; }));
        type(Qt::CTRL | Qt::Key_R);
        EXPECT_EQ(ran, c.acts);
        delete actions;
    }
}

TEST_F(ActionCollectionTest, AFieldInsideKeepsItsOwnKeys)
{
    // This context reaches children too, so Backspace typed in the field is within the action's
    // range. The field still wins because QLineEdit accepts the ShortcutOverride event for its
    // editing keys, which stops Qt from matching the shortcut.
    ActionCollection actions(first, Qt::WidgetWithChildrenShortcut);
    bool ran = false;
    actions.addAction(u"delete"_s, u"Delete"_s, {QKeySequence(Qt::Key_Backspace)}, first, [&ran] { ran = true; });
    field->setText(u"ab"_s);
    field->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == field; }));
    type(QKeyCombination(Qt::Key_Backspace));
    EXPECT_FALSE(ran);
    // setText leaves the cursor at the end, so Backspace turns "ab" into "a". This shows that the
    // key was really used for editing and not merely lost.
    EXPECT_EQ(field->text(), u"a"_s);
}

TEST_F(ActionCollectionTest, OneEnabledStateForKeyMenuAndButton)
{
    ActionCollection actions(first);
    int runs = 0;
    QAction *run = actions.addAction(u"run"_s, u"Run"_s, {QKeySequence(Qt::CTRL | Qt::Key_R)}, first, [&runs] { ++runs; });
    QMenu menu;
    menu.addAction(run);
    QToolButton button(&window);
    button.setDefaultAction(run);
    first->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == first; }));

    // One call on the collection has to reach the action, and through it the menu entry and the
    // button, since both only mirror the action's state.
    actions.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(menu.actions().constFirst()->isEnabled());
    type(Qt::CTRL | Qt::Key_R);
    button.click();
    EXPECT_EQ(runs, 0);

    actions.setEnabled(true);
    EXPECT_TRUE(button.isEnabled());
    type(Qt::CTRL | Qt::Key_R);
    button.click();
    // One run from the key and one from the click; the disabled attempts before added nothing.
    EXPECT_EQ(runs, 2);
}

TEST(ActionCollectionKeys, WithAnyModifiers)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers required;
        // Each modifier that is not required may be held or not, which doubles the count. With
        // four modifiers and none required that is 2 x 2 x 2 x 2 = 16; with Ctrl and Alt required,
        // 2 x 2 = 4.
        int count;
        QList<QKeySequence> among;
    };
    const Case cases[] = {
        {"alone or with anything", Qt::Key_Delete, Qt::NoModifier, 16,
            {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::SHIFT | Qt::Key_Delete)}},
        {"Ctrl and Alt at least", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, 4,
            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_V),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_V)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QKeySequence> sequences = ActionCollection::withAnyModifiers(c.key, c.required);
        EXPECT_EQ(sequences.size(), c.count);
        for (const QKeySequence &expected : c.among)
            EXPECT_TRUE(sequences.contains(expected)) << qPrintable(expected.toString());
        // Masking with the required modifiers ignores the extra ones, so this fails only if a
        // required one is absent.
        for (const QKeySequence &sequence : sequences)
            EXPECT_EQ(sequence[0].keyboardModifiers() & c.required, c.required) << qPrintable(sequence.toString());
    }
}

// Some of the others, never one that is not offered: Alt held with Ctrl+Down is another command.
TEST(ActionCollectionKeys, WithSomeModifiers)
{
    const QList<QKeySequence> sequences
        = ActionCollection::withModifiers(Qt::Key_Down, Qt::ControlModifier, Qt::ShiftModifier | Qt::MetaModifier);
    // The lists are compared whole, so the order counts as well: no extra modifier, Shift, Meta,
    // then both.
    EXPECT_EQ(sequences,
        (QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Down), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
            QKeySequence(Qt::CTRL | Qt::META | Qt::Key_Down),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::META | Qt::Key_Down)}));
    // With nothing optional, only the required combination is left.
    EXPECT_EQ(ActionCollection::withModifiers(Qt::Key_E, Qt::AltModifier, {}),
        QList<QKeySequence> {QKeySequence(Qt::ALT | Qt::Key_E)});
}

// What a field asks before it claims a key for its own editing: the enabled action of the key,
// the keypad's modifier aside.
TEST_F(ActionCollectionTest, TheEnabledActionOfAKey)
{
    ActionCollection actions(first);
    QAction *open = actions.addAction(u"open"_s, u"Open"_s, {QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QAction *edit = actions.addAction(u"edit"_s, u"Edit"_s, {QKeySequence(Qt::CTRL | Qt::Key_E)});
    const auto actionFor = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The event is only built and passed to the lookup, never sent, so focus plays no part
        // here.
        const QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
        return actions.enabledActionFor(event);
    };
    EXPECT_EQ(actionFor(Qt::Key_E, Qt::ControlModifier), edit);
    EXPECT_EQ(actionFor(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier), open);
    // Only the keypad modifier is disregarded; an extra Shift makes it a different key.
    EXPECT_EQ(actionFor(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier), nullptr);
    EXPECT_EQ(actionFor(Qt::Key_E, Qt::NoModifier), nullptr);
    edit->setEnabled(false);
    // A disabled action does not count as a match, even though its shortcut is still set.
    EXPECT_EQ(actionFor(Qt::Key_E, Qt::ControlModifier), nullptr);
}
