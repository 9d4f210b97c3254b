/*
 * Drives the shortcut recorder, its preview and the global binding with simulated clicks, keys and
 * accessibility actions. A click starts recording, the next key combination goes past the
 * validator, and an accepted one ends the recording and is written to the settings store. That
 * store is what the parts share: a value written to it from outside changes what the recorder
 * shows, what a preview draws and which key runs the global action. The fixture's window must be
 * exposed before input is sent to it.
 */
#include "modules/KivExternalViews/KeyCaps.h"
#include "modules/KivExternalViews/ModuleResources.h"
#include "modules/KivExternalViews/ShortcutRecorder.h"

#include "framework/foundation/ShortcutMonitor.h"
#include "platform/Event.h"
#include "platform/GlobalKeyGrab.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace KivExternalViews;
namespace flag = platform::ModifierFlag;

namespace {

// The key code that recording Qt::Key_K yields; the settings hold this code, not the Qt key.
constexpr int keyK = 40;
const QString settingKey = QStringLiteral("openEditorShortcut");

// Puts one recorder, bound to settingKey, in a visible window. The window owns the view as its Qt
// parent, so the view is not deleted here. The validator is kept as a member so that a test can
// look at what the view has changed on it.
class Recorder : public testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 60);
        view = new ShortcutView(settingKey, validator, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ShortcutRecorder *recorder() const { return view->recorder(); }
    // Clicks 20 pixels from the left edge, well away from the clear button at the right end, which
    // would remove the shortcut instead of starting to record.
    void startByClick() { QTest::mouseClick(recorder(), Qt::LeftButton, {}, QPoint(20, recorder()->height() / 2)); }

    QWidget window;
    std::shared_ptr<ShortcutValidator> validator = std::make_shared<ShortcutValidator>();
    ShortcutView *view = nullptr;
};

TEST_F(Recorder, RecordsAKeyCombinationIntoTheSetting)
{
    QSignalSpy changes(recorder(), &ShortcutRecorder::shortcutChanged);
    startByClick();
    ASSERT_TRUE(recorder()->isRecording());

    // Modifiers alone only show what is held.
    QTest::keyPress(recorder(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(recorder()->isRecording());
    // Qt's Control modifier is recorded as Command; Alt becomes Option and Meta becomes Control.
    // Expected values in these tests are written in the recorded form.
    EXPECT_EQ(recorder()->pendingModifierFlags(), flag::Command);
    QTest::keyClick(recorder(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);

    EXPECT_FALSE(recorder()->isRecording());
    const StoredShortcut expected = StoredShortcut::make(keyK, flag::Command | flag::Option);
    EXPECT_EQ(recorder()->shortcut(), expected);
    // One change for the whole gesture: holding Control alone updated the pending flags without
    // reporting a shortcut.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(storedShortcut(settingKey), expected);
    EXPECT_EQ(recorder()->valueText(), QStringLiteral("Ctrl+Alt+K"));
}

// As a screen reader meets it: a button named by its row whose value is the shortcut, pressed
// to record; the clear button is a named button of its own that clears when pressed.
TEST_F(Recorder, AScreenReaderReadsTheShortcutAsItsValueAndPressesTheClearButton)
{
    recorder()->setAccessibleName(QStringLiteral("Open or hide editor"));
    // Written to the store and not to the recorder, so the value read below also shows that the
    // field follows its setting.
    platform::UserDefaults::standard().setValue(settingKey, archivedShortcutData(keyK, flag::Command));
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(recorder());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->role(), QAccessible::Button);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Open or hide editor"));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("Ctrl+K"));

    ASSERT_TRUE(field->actionInterface());
    field->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(recorder()->isRecording());
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("Type a shortcut"));
    // Recording keeps the row's name.
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Open or hide editor"));
    // Escape ends the recording and keeps the stored Ctrl+K, so there is still a shortcut for the
    // clear button to remove.
    QTest::keyClick(recorder(), Qt::Key_Escape);

    QAccessibleInterface *clear = nullptr;
    // The button is looked up by role among the visible children, as assistive technology would
    // find it, so the test does not depend on its position in the list.
    for (int i = 0; i < field->childCount(); ++i) {
        if (field->child(i)->role() == QAccessible::Button && !field->child(i)->state().invisible)
            clear = field->child(i);
    }
    ASSERT_TRUE(clear) << "no clear button among the field's children";
    EXPECT_EQ(clear->text(QAccessible::Name), QStringLiteral("Clear shortcut"));
    ASSERT_TRUE(clear->actionInterface());
    clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A button's press action clicks it as the keyboard does: after its press is shown.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !storedShortcut(settingKey); }));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("No shortcut"));
    // Nothing left to clear: the button goes.
    EXPECT_TRUE(clear->state().invisible);
}

TEST_F(Recorder, TakesOnlyWhatTheValidatorAccepts)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Empty when the combination must be refused; the recorder then goes on recording and the
        // setting stays empty.
        std::optional<StoredShortcut> recorded;
    };
    const Case cases[] = {
        {"CtrlK", Qt::Key_K, Qt::ControlModifier, StoredShortcut::make(keyK, flag::Command)},
        {"SuperK", Qt::Key_K, Qt::MetaModifier, StoredShortcut::make(keyK, flag::Control)},
        // The field switches its validator to take Option combinations.
        {"AltK", Qt::Key_K, Qt::AltModifier, StoredShortcut::make(keyK, flag::Option)},
        {"CtrlShiftSpace", Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier,
            StoredShortcut::make(49, flag::Command | flag::Shift)},
        {"F5Alone", Qt::Key_F5, Qt::NoModifier, StoredShortcut::make(96, 0)},
        {"ShiftK", Qt::Key_K, Qt::ShiftModifier, std::nullopt},
        {"PlainK", Qt::Key_K, Qt::NoModifier, std::nullopt},
    };
    // The view received this same validator object in SetUp, so what it switched on is visible
    // here. The AltK case below depends on it.
    EXPECT_TRUE(validator->allowAnyShortcutWithOptionModifier);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both the store and the recorder are emptied, so a shortcut left by the previous case
        // cannot pass for the result of a refused one.
        platform::UserDefaults::standard().removeValue(settingKey);
        recorder()->setShortcut(std::nullopt);
        startByClick();
        ASSERT_TRUE(recorder()->isRecording());
        QTest::keyClick(recorder(), c.key, c.modifiers);
        EXPECT_EQ(recorder()->shortcut(), c.recorded);
        EXPECT_EQ(storedShortcut(settingKey), c.recorded);
        // Accepting a combination ends the recording. After a refusal it goes on, so the user can
        // try another key.
        EXPECT_EQ(recorder()->isRecording(), !c.recorded);
        // A press on a recorder that is already recording would stop it, so a session left open by
        // a refused key has to end before the next case clicks.
        if (recorder()->isRecording())
            QTest::keyClick(recorder(), Qt::Key_Escape);
    }
}

TEST_F(Recorder, EscapeCancelsAndBackspaceClears)
{
    platform::UserDefaults::standard().setValue(settingKey, archivedShortcutData(keyK, flag::Command));
    // Bound to the setting: a change from elsewhere shows.
    EXPECT_EQ(recorder()->shortcut(), StoredShortcut::make(keyK, flag::Command));

    startByClick();
    QTest::keyClick(recorder(), Qt::Key_Escape);
    EXPECT_FALSE(recorder()->isRecording());
    // Cancelling leaves the stored shortcut as it was before the click.
    EXPECT_EQ(storedShortcut(settingKey), StoredShortcut::make(keyK, flag::Command));

    startByClick();
    QTest::keyClick(recorder(), Qt::Key_Backspace);
    EXPECT_FALSE(recorder()->isRecording());
    EXPECT_FALSE(recorder()->shortcut());
    // Clearing removes the value altogether instead of storing an empty shortcut, so the setting
    // reads as never set.
    EXPECT_FALSE(platform::UserDefaults::standard().value(settingKey).isValid());
}

TEST_F(Recorder, TheClearButtonRemovesTheShortcut)
{
    platform::UserDefaults::standard().setValue(settingKey, archivedShortcutData(keyK, flag::Command));
    // Ten pixels from the right edge lies on the clear button. The click has to clear without also
    // starting a recording, which the next check confirms.
    QTest::mouseClick(recorder(), Qt::LeftButton, {}, QPoint(recorder()->width() - 10, recorder()->height() / 2));
    EXPECT_FALSE(recorder()->isRecording());
    EXPECT_FALSE(storedShortcut(settingKey));
}

TEST_F(Recorder, KeepsTheWindowsShortcutsFromFiringWhileRecording)
{
    int fired = 0;
    QAction action(&window);
    // The action has the very combination that is typed below, in the same window. Unless the
    // recorder claims the key first, Qt would trigger the action and the recorder would never see
    // Ctrl+K.
    action.setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_K)));
    window.addAction(&action);
    QObject::connect(&action, &QAction::triggered, &action, [&] { ++fired; });
    startByClick();
    QTest::keyClick(recorder(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(recorder()->shortcut(), StoredShortcut::make(keyK, flag::Command));
}

TEST_F(Recorder, ADoubleClickTogglesRecordingOncePerPress)
{
    // What the window system delivers for a double click: press, release, press, double
    // click, release. Two presses: recording starts and stops; the double click is no third.
    const QPointF inside(20, recorder()->height() / 2.0);
    const QPointF global = recorder()->mapToGlobal(inside);
    const auto send = [&](QEvent::Type type) {
        // The event's button list names those still held after it, so a release carries none while
        // a press or double click carries the left one.
        QMouseEvent event(type, inside, global, Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(recorder(), &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(recorder()->isRecording());
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_FALSE(recorder()->isRecording());
}

TEST_F(Recorder, LosingTheFocusEndsRecording)
{
    // A child created after its window is already visible stays hidden until it is shown itself,
    // and a hidden widget would not take the focus straight away.
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    startByClick();
    ASSERT_TRUE(recorder()->isRecording());
    other.setFocus();
    // Checked without running the event loop: the recording must end while the focus is being
    // moved, so that later keys are not taken as a shortcut.
    EXPECT_FALSE(recorder()->isRecording());
}

TEST(ShortcutPreview, ShowsNotDefinedWithoutAShortcut)
{
    ShortcutPreview preview(QStringLiteral("nothing"));
    EXPECT_FALSE(preview.shortcut());
    // No settings are passed, so these are the defaults.
    EXPECT_EQ(preview.settings().scale, 0.7);
    EXPECT_EQ(preview.settings().cornerRadius, 0.7);
    EXPECT_EQ(preview.backgroundColor(), namedColor(QStringLiteral("Shortcut View Background")));
    EXPECT_EQ(preview.accessibleName(), QStringLiteral("Shortcut not defined"));
    // The message is inset by 14 × 0.7 on every side, plus the padding.
    const QFontMetricsF metrics(preview.font());
    // The inset of 14 shrinks to 9.8 and counts at top and bottom, 19.6 in all. The padding of 7
    // is not scaled and adds 14, so the area is one text line plus 33.6 high.
    EXPECT_NEAR(preview.capsArea().height(), metrics.height() + 2 * 14 * 0.7 + 2 * 7, 0.01);
}

TEST(ShortcutPreview, DrawsACapPerModifierAndOneForTheKey)
{
    platform::UserDefaults::standard().setValue(
        QStringLiteral("s"), archivedShortcutData(keyK, flag::Control | flag::Option | flag::Command));
    ShortcutPreview::Settings settings;
    settings.customBackgroundColor = QColor(Qt::red);
    ShortcutPreview preview(QStringLiteral("s"), settings);
    ASSERT_TRUE(preview.shortcut());
    EXPECT_EQ(preview.backgroundColor(), QColor(Qt::red));
    // Spoken names come in the order Ctrl, Alt, Super, although the caps use the symbol order ⌃⌥⌘,
    // in which ⌃ stands for Super and ⌘ for Ctrl.
    EXPECT_EQ(preview.accessibleName(), QStringLiteral("Ctrl+Alt+Super+K"));

    // With a null painter the call draws nothing and just returns the size, so layout can be
    // measured with the same code that paints.
    const QSizeF caps = KeyCaps::paintShortcut(nullptr, QPointF(), *preview.shortcut(), 1.0);
    // Four caps, three modifiers and K, have three gaps of 6 between them at scale 1; the loop
    // then adds the width of each modifier's cap.
    double expectedWidth = 3 * 6.0 + KeyCaps::keySize(QStringLiteral("K"), 1.0).width();
    for (const QString &symbol : {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⌘")})
        expectedWidth += KeyCaps::modifierSize(symbol, 1.0).width();
    EXPECT_DOUBLE_EQ(caps.width(), expectedWidth);
    // Key caps are square; a modifier's cap holds the name of its key ("Ctrl"), wider than a
    // symbol that has no name here.
    const QSizeF key = KeyCaps::keySize(QStringLiteral("K"), 1.0);
    EXPECT_EQ(key.width(), key.height());
    EXPECT_GT(KeyCaps::modifierSize(QStringLiteral("⌘"), 1.0).width(), KeyCaps::modifierSize(QStringLiteral("⇪"), 1.0).width());
}

TEST(GlobalShortcut, FollowsTheSetting)
{
    // The monitor is installed as the shared instance before the shortcut is bound, so that the
    // binding registers with the one this test sends events to.
    auto monitor = std::make_shared<ShortcutMonitor>(platform::GlobalKeyGrab::create());
    ShortcutMonitor::setInstance(monitor);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // A setting of its own: the binding lasts for the rest of the process.
    const QString globalKey = QStringLiteral("globalShortcutTest");
    defaults.setValue(globalKey, archivedShortcutData(keyK, flag::Command | flag::Option));
    int runs = 0;
    bindGlobalShortcut(globalKey, [&] { ++runs; });

    // Hands a key-down straight to the monitor, so no real key press or desktop-wide grab has to
    // happen for the binding to react.
    const auto press = [&](int keyCode, quint64 flags, const QString &characters) {
        platform::Event event;
        event.type = platform::EventType::KeyDown;
        event.keyCode = keyCode;
        event.modifierFlags = flags;
        event.characters = characters;
        event.charactersIgnoringModifiers = characters;
        monitor->dispatchGlobalEvent(event);
    };
    press(keyK, flag::Command | flag::Option, QStringLiteral("k"));
    EXPECT_EQ(runs, 1);
    // The modifiers must match exactly: with Option missing, the same key does not run the action.
    press(keyK, flag::Command, QStringLiteral("k"));
    EXPECT_EQ(runs, 1);

    // A new shortcut in the setting: the old one no longer acts.
    defaults.setValue(globalKey, archivedShortcutData(37, flag::Command)); // L
    press(keyK, flag::Command | flag::Option, QStringLiteral("k"));
    EXPECT_EQ(runs, 1);
    press(37, flag::Command, QStringLiteral("l"));
    EXPECT_EQ(runs, 2);

    // With the value gone the binding has no key, so the press of L that counted a moment ago is
    // ignored.
    defaults.removeValue(globalKey);
    press(37, flag::Command, QStringLiteral("l"));
    EXPECT_EQ(runs, 2);
    ShortcutMonitor::setInstance(nullptr);
}

} // namespace
