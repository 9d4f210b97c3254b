/*
 * Drives the settings window as a user, a screen reader or another part of the program would, and
 * compares what is shown with what is stored. A test typically makes a service, opens a tab by its
 * word, finds a control in that page by object name, acts on it and reads the key back through
 * QuillaryDefaults. The settings object is shared by the services, so values outlast them: letting
 * one service go and making another stands for a restart. Two parameterized suites make that round
 * trip for tables of switches and pop-ups. The other tests cover the tab selection, closing keys,
 * shortcuts, the listeners a page leaves behind, the notice about unsaved changes, and the
 * window's flag and frame.
 */
#include "app/settings/SettingsServices.h"
#include "app/settings/SettingsSidebarModel.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/SettingsWindowState.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/WorkspaceStore.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "framework/foundation/StringEnum.h"
#include "modules/KivExternalViews/ShortcutRecorder.h"
#include "modules/KivExternalViews/StoredShortcut.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using K = QuillaryDefaultsKey;

// Gives each test its own store and the registered defaults. The parameterized suites below derive
// from it, so they start from the same state.
class SettingsWindowTest : public ::testing::Test
{
protected:
    // Registered before each test body, because the tests compare controls with default values
    // that nothing has stored yet.
    void SetUp() override { QuillaryDefaults::registerDefaults(platform::UserDefaults::standard()); }

    // A fresh window service, as the program has one per run.
    std::unique_ptr<SettingsWindowsService> makeService()
    {
        // The caller owns the service, and its window goes with it. A test that calls this twice
        // has two services over the same store, which is how reopening in a later run is played.
        return std::make_unique<SettingsWindowsService>(store);
    }

    // Its file lies in the temporary root, so no real workspaces are touched.
    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};

    // The size of a window opened without a stored frame.
    static QSize defaultSize()
    {
        // A frame stored by an earlier window would be restored and would hide the default size,
        // so the key is cleared before opening.
        platform::UserDefaults::standard().removeValue(SettingsWindow::frameKey());
        // A static function has no fixture object to take the store from, so it makes its own, on
        // a file of another name.
        WorkspaceStore scratch {testing_support::temporaryRoot() + QStringLiteral("/scratch.json")};
        SettingsWindowsService service(scratch);
        service.openSettings(std::nullopt);
        const QSize size = service.settingsWindow().size();
        service.settingsWindow().close();
        // The window saves its frame while it is open, so the key is cleared again: the caller
        // must not find a frame that this measurement left.
        platform::UserDefaults::standard().removeValue(SettingsWindow::frameKey());
        return size;
    }
};

TEST_F(SettingsWindowTest, TabsAreNamedExactly)
{
    // The match is by the exact raw value, case included: "plugins" names a tab while "Plugins"
    // gives nullopt.
    EXPECT_EQ(SettingsWindowController::tabNamed(QStringLiteral("plugins")), SettingsTab::plugins);
    EXPECT_EQ(SettingsWindowController::tabNamed(QStringLiteral("Plugins")), std::nullopt);
    // A tab added to the enum fails here first. The tables and tab lists in the tests below need a
    // look then too.
    EXPECT_EQ(allCases<SettingsTab>().size(), 5);
}

// The selection is one value behind the window: opening with a word, opening without one and
// choosing in the sidebar all read or change it, and the sidebar, title and page follow.
TEST_F(SettingsWindowTest, EveryOpenerSharesTheSelection)
{
    auto service = makeService();
    service->openSettings(std::nullopt);
    SettingsWindow &window = service->settingsWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(service->settingsController().state().selectedTab(), SettingsTab::general);
    EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("General"));

    // The window is already open here, so this checks that a second opening switches the tab of
    // the same window: the reference taken above stays good.
    service->openSettings(QStringLiteral("plugins"));
    EXPECT_EQ(window.sidebar()->currentIndex().row(), SettingsSidebarModel::row(SettingsTab::plugins));
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("PluginsSettingsTabView"));
    // A word that names no tab keeps the tab shown, and so does opening without a tab.
    service->openSettings(QStringLiteral("nonsense"));
    EXPECT_EQ(service->settingsController().state().selectedTab(), SettingsTab::plugins);
    // Closing only hides the window as far as the selection goes: with the same service, opening
    // without a word finds the plugins tab still selected.
    window.close();
    service->openSettings(std::nullopt);
    EXPECT_EQ(service->settingsController().state().selectedTab(), SettingsTab::plugins);
    // Choosing in the sidebar is the same selection.
    window.sidebar()->setCurrentIndex(service->settingsController().sidebarModel().index(SettingsSidebarModel::row(SettingsTab::data)));
    EXPECT_EQ(service->settingsController().state().selectedTab(), SettingsTab::data);
    // The page has followed a change that began in the view, the opposite direction to
    // openSettings().
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("DataSettingsTabView"));
}

// A click, the keys and a screen reader's action on a row (AT-SPI's action on a list item
// selects it, and moves no current row) all show that row's page; the keys then go on from it.
TEST_F(SettingsWindowTest, TheSidebarShowsThePageOfTheRowChosenByClickKeysOrScreenReader)
{
    auto service = makeService();
    service->openSettings(std::nullopt);
    SettingsWindow &window = service->settingsWindow();
    // The row positions and the mouse click below need a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListView &sidebar = *window.sidebar();
    // The rectangle is in the coordinates of the viewport, so the click has to be sent to
    // sidebar.viewport() and not to the list itself.
    const auto rowCentre = [&](SettingsTab tab) {
        return sidebar.visualRect(sidebar.model()->index(SettingsSidebarModel::row(tab), 0)).center();
    };
    // A failed ASSERT in a lambda leaves only the lambda, not the test. The loop then goes on to
    // its own checks, which report the page that stayed.
    const auto act = [&](const char *row) {
        ASSERT_TRUE(testing_support::doRowAction(sidebar, QString::fromLatin1(row), QAccessibleActionInterface::toggleAction()))
            << row;
    };
    // The order matters: the cases run on one window, and each starts from the row the one before
    // left. "Down from there" reaches Search only because Editor was chosen first, and "Up from
    // there" tests the upper end only because General was.
    const struct
    {
        const char *name;
        std::function<void()> choose;
        SettingsTab shown;
        const char *page;
    } cases[] = {
        {"the accessible action on Editor", [&] { act("Editor"); }, SettingsTab::editor, "EditorSettingsTabView"},
        {"Down from there", [&] { QTest::keyClick(&sidebar, Qt::Key_Down); }, SettingsTab::search, "SearchSettingsTabView"},
        {"a click on Data", [&] { QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, rowCentre(SettingsTab::data)); },
            SettingsTab::data, "DataSettingsTabView"},
        {"the accessible action on General", [&] { act("General"); }, SettingsTab::general, "GeneralSettingsTabView"},
        {"Up from there stays on the first row", [&] { QTest::keyClick(&sidebar, Qt::Key_Up); }, SettingsTab::general,
            "GeneralSettingsTabView"},
        {"the action on the shown row again keeps it", [&] { act("General"); }, SettingsTab::general,
            "GeneralSettingsTabView"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        EXPECT_EQ(service->settingsController().state().selectedTab(), c.shown);
        // Asserted, not expected, since the next line goes through the pointer.
        ASSERT_TRUE(window.currentPage());
        EXPECT_EQ(window.currentPage()->objectName(), QString::fromLatin1(c.page));
        EXPECT_EQ(window.titleLabel()->text(), localizedTitle(c.shown));
        // The selection may settle only once events have been handled, so it is waited for.
        // Exactly one row must be left: an action that added to the selection would give two.
        ASSERT_TRUE(testing_support::waitUntil([&] { return sidebar.selectionModel()->selectedRows().size() == 1; }));
        const QModelIndexList selected = sidebar.selectionModel()->selectedRows();
        EXPECT_EQ(selected.first().row(), SettingsSidebarModel::row(c.shown));
        // The arrow keys move from the current row, not from the selected one. If an accessible
        // action changed only the selection, the next Down or Up would start from the old row.
        EXPECT_EQ(sidebar.currentIndex().row(), SettingsSidebarModel::row(c.shown));
    }
}

// A pop-up's own accessible name is its choice ("Don't sort"): what names it is its row's
// title, related to it as its label, while the choice stays its value.
TEST_F(SettingsWindowTest, EveryPickerIsLabelledByItsRowAndReadsItsChoiceAsItsValue)
{
    // Each picker with the title of the row it stands in. "Appearance" occurs twice, for different
    // pickers on different tabs, so the lookup goes through the tab's own page.
    const struct
    {
        SettingsTab tab;
        const char *picker;
        const char *row;
    } cases[] = {
        {SettingsTab::general, "GeneralAppearancePickerView", "Appearance"},
        {SettingsTab::general, "GeneralStartupWorkspacePickerView", "Launch workspace on startup"},
        {SettingsTab::general, "defaultTerminalPicker", "Default Terminal"},
        {SettingsTab::general, "defaultFileManagerPicker", "Default File Manager"},
        {SettingsTab::search, "SearchAppearancePickerView", "Appearance"},
        {SettingsTab::search, "SearchSortingPickerView", "Sort workspaces"},
    };
    auto service = makeService();
    int pickers = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picker);
        service->openSettings(rawValue(c.tab));
        auto *picker = service->settingsWindow().page(c.tab)->findChild<QComboBox *>(QString::fromLatin1(c.picker));
        ASSERT_TRUE(picker);
        // This reads the label relation and not the name, so a picker that merely carried the
        // right name would fail.
        EXPECT_EQ(testing_support::accessibleLabels(*picker), QString::fromLatin1(c.row));
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(picker);
        ASSERT_TRUE(interface);
        EXPECT_EQ(interface->text(QAccessible::Value), picker->currentText());
        ++pickers;
    }
    // Every pop-up of the pages is in the table above.
    int all = 0;
    // The table has four pickers in General and two in Search, so the sum must be 6. Editor and
    // Data are counted although they have no case: a pop-up added there without one makes the sum
    // differ.
    for (SettingsTab tab : {SettingsTab::general, SettingsTab::search, SettingsTab::editor, SettingsTab::data}) {
        service->openSettings(rawValue(tab));
        all += int(service->settingsWindow().page(tab)->findChildren<QComboBox *>().size());
    }
    EXPECT_EQ(all, pickers);
}

// Both keys must close the window from wherever the focus is, yet a recorder that is recording
// gets Escape first.
TEST_F(SettingsWindowTest, EscapeAndCtrlWCloseTheWindowButNotARecordingShortcut)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    auto service = makeService();
    SettingsWindow &window = service->settingsWindow();
    for (const auto &c : keys) {
        SCOPED_TRACE(c.name);
        service->openSettings(QStringLiteral("general"));
        // Keyboard focus is given only in an active window, so this has to come before setFocus().
        // It is waited for on each round, since the round before closed the window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // From a control deep in the page, where the keyboard is.
        auto *picker = window.currentPage()->findChild<QComboBox *>(QStringLiteral("GeneralAppearancePickerView"));
        ASSERT_TRUE(picker);
        picker->setFocus();
        // The key goes to the picker, so it closes the window only if the picker lets it through
        // or the window catches it earlier.
        QTest::keyClick(picker, c.key, c.modifiers);
        EXPECT_FALSE(window.isVisible());
    }
    // While a shortcut is recorded, Escape only ends the recording.
    service->openSettings(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *row = window.currentPage()->findChild<KivExternalViews::LabeledShortcutView *>(QStringLiteral("openEditorShortcut"));
    ASSERT_TRUE(row);
    KivExternalViews::ShortcutRecorder *recorder = row->shortcutView()->recorder();
    // Recording is started directly, so the test does not depend on how a click or key would start
    // it.
    recorder->startRecording();
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(window.isVisible());
    // The same key on the same control, now that nothing is recorded, closes the window. The first
    // Escape must therefore have been used up by the recorder, not merely delayed.
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The whole window is searched for each tab, so the sidebar and the parts around the page are
// checked along with the page's controls.
TEST_F(SettingsWindowTest, EveryPageHasNamedControls)
{
    auto service = makeService();
    service->openSettings(std::nullopt);
    SettingsWindow &window = service->settingsWindow();
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        service->openSettings(rawValue(tab));
        // The names are collected a second time only for the message, which lists the controls
        // found after the tab's raw value.
        EXPECT_TRUE(testing_support::unnamedControls(window).isEmpty())
            << rawValue(tab).toStdString() << ": " << testing_support::unnamedControls(window).join(u',').toStdString();
    }
}

// One switch: where it is, the key it writes, and the value it shows while nothing is stored.
struct ToggleCase
{
    SettingsTab tab;
    const char *objectName;
    K key;
    // The registered default. The test expects the opposite after one toggle, so a single field
    // describes both states.
    bool fallback;
};

// Joins the fixture with a table row, so that TEST_P bodies can use makeService() and GetParam()
// together.
class SettingsToggles : public SettingsWindowTest, public ::testing::WithParamInterface<ToggleCase>
{ };

// Goes through three stages: the default is shown and toggled, a second service shows the stored
// value, and a change from outside moves the switch of the open page.
TEST_P(SettingsToggles, WritesItsKeyAndShowsItAgainWhenReopened)
{
    const ToggleCase &c = GetParam();
    const QString name = QString::fromLatin1(c.objectName);
    {
        auto service = makeService();
        service->openSettings(rawValue(c.tab));
        auto *toggle = service->settingsWindow().page(c.tab)->findChild<QCheckBox *>(name);
        ASSERT_TRUE(toggle) << c.objectName;
        // Checked before the toggle, because the later comparison with !c.fallback proves a change
        // only if the switch began at the fallback.
        EXPECT_EQ(toggle->isChecked(), c.fallback);
        // The row is the declaration's: its label names the switch.
        EXPECT_EQ(toggle->accessibleName(), QuillaryDefaults::setting(c.key).label());
        EXPECT_FALSE(toggle->accessibleName().isEmpty());
        // Through its accessible action, as a screen reader or keyboard user would.
        ASSERT_TRUE(testing_support::doAccessibleAction(*toggle, QAccessibleActionInterface::toggleAction()));
        EXPECT_EQ(QuillaryDefaults::value(c.key), QVariant(!c.fallback));
    }
    // The first service and its window ended with the block above, so the state shown now can only
    // come from the settings.
    auto reopened = makeService();
    reopened->openSettings(rawValue(c.tab));
    auto *toggle = reopened->settingsWindow().page(c.tab)->findChild<QCheckBox *>(name);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->isChecked(), !c.fallback);
    // A change made elsewhere shows at once.
    QuillaryDefaults::setValue(c.key, c.fallback);
    // No waiting and no reopening in between: the page has to take the change over within
    // setValue() itself.
    EXPECT_EQ(toggle->isChecked(), c.fallback);
}

// The object name doubles as the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so a new row needs an object name that fits.
INSTANTIATE_TEST_SUITE_P(Toggles, SettingsToggles,
    ::testing::Values(ToggleCase {SettingsTab::general, "GeneralPlaySoundToggleView", K::enableSounds, true},
        ToggleCase {SettingsTab::general, "GeneralHideOtherApplicationsToggleView", K::hideOtherApplications, false},
        ToggleCase {SettingsTab::editor, "EditorKeepOnTopToggleView", K::editorWindowAlwaysOnTop, true},
        ToggleCase {SettingsTab::editor, "EditorLaunchResourcesAutomaticallyToggleView",
            K::resourcesAreAutomaticallyByDefault, true},
        ToggleCase {SettingsTab::search, "SearchCloseAfterLaunchingToggleView", K::hidePopoverAfterLaunchingAnyAction, false},
        ToggleCase {SettingsTab::search, "SearchCloseAfterOpeningEditorToggleView", K::hideSearchAfterOpeningEditor, false},
        ToggleCase {SettingsTab::search, "SearchOpenWorkspaceWithClickToggleView", K::openWorkspaceWithClick, false},
        ToggleCase {SettingsTab::search, "SearchOpenResourceWithClickToggleView", K::openActionWithClick, false}),
    [](const auto &param) { return std::string(param.param.objectName); });

// One pop-up: the option data shown by default, the row to choose and the value that choice must
// store.
struct PickerCase
{
    SettingsTab tab;
    const char *objectName;
    K key;
    QVariant initial;
    // A row number, not a value: it ties the test to the order of the options, so inserting an
    // option before it changes what is stored.
    int chosenRow;
    QVariant stored;
};

// The same joining of fixture and table row as for the switches.
class SettingsPickers : public SettingsWindowTest, public ::testing::WithParamInterface<PickerCase>
{ };

// The first half compares the data of the options and the second the row, so a stored value has to
// lead back to the option that wrote it.
TEST_P(SettingsPickers, WritesItsKeyAndShowsItAgainWhenReopened)
{
    const PickerCase &c = GetParam();
    const QString name = QString::fromLatin1(c.objectName);
    {
        auto service = makeService();
        service->openSettings(rawValue(c.tab));
        auto *picker = service->settingsWindow().page(c.tab)->findChild<QComboBox *>(name);
        ASSERT_TRUE(picker) << c.objectName;
        EXPECT_EQ(picker->currentData(), c.initial);
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(). The signal is therefore emitted by hand, after the index is set, so
        // that a listener reading the current option finds the new one.
        picker->setCurrentIndex(c.chosenRow);
        Q_EMIT picker->activated(c.chosenRow);
        EXPECT_EQ(QuillaryDefaults::value(c.key), c.stored);
    }
    auto reopened = makeService();
    reopened->openSettings(rawValue(c.tab));
    auto *picker = reopened->settingsWindow().page(c.tab)->findChild<QComboBox *>(name);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentIndex(), c.chosenRow);
}

// For sorting, the picker starts at the option with data 0; choosing row 3 must store the integer
// 3, and the next service must show row 3 again. The compact switch goes from false to true by row
// 1, and the appearance from "system" to "dark" by row 2.
INSTANTIATE_TEST_SUITE_P(Pickers, SettingsPickers,
    ::testing::Values(
        PickerCase {SettingsTab::general, "GeneralAppearancePickerView", K::appearance, QStringLiteral("system"), 2,
            QStringLiteral("dark")},
        PickerCase {SettingsTab::search, "SearchAppearancePickerView", K::showCompactBrowser, false, 1, true},
        PickerCase {SettingsTab::search, "SearchSortingPickerView", K::sorting, qint64(0), 3, qint64(3)}),
    [](const auto &param) { return std::string(param.param.objectName); });

// Two keys have to do with the look of the browser, and this picker owns one of them. Both are set
// first, so that a write to the wrong one shows.
TEST_F(SettingsWindowTest, TheAppearancePickerWritesTheCompactSwitchAndLeavesTheRowStyle)
{
    QuillaryDefaults::setValue(K::browserStyle, QStringLiteral("standard"));
    QuillaryDefaults::setValue(K::showCompactBrowser, true);
    auto service = makeService();
    service->openSettings(QStringLiteral("search"));
    auto *picker = service->settingsWindow().page(SettingsTab::search)->findChild<QComboBox *>(QStringLiteral("SearchAppearancePickerView"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentData(), QVariant(true));
    // Row 0 is the option with data false, so choosing it turns the stored true off while
    // browserStyle keeps "standard".
    picker->setCurrentIndex(0);
    Q_EMIT picker->activated(0);
    EXPECT_EQ(QuillaryDefaults::value(K::showCompactBrowser), QVariant(false));
    EXPECT_EQ(QuillaryDefaults::value(K::browserStyle), QVariant(QStringLiteral("standard")));
}

// With 7 stored and no option of that value, the picker shows no choice, index -1. Opening the
// page must not replace the 7 by a valid option either, as the last line checks.
TEST_F(SettingsWindowTest, AStoredValueOutsideTheOptionsSelectsNone)
{
    QuillaryDefaults::setValue(K::sorting, qint64(7));
    auto service = makeService();
    service->openSettings(QStringLiteral("search"));
    auto *picker = service->settingsWindow().page(SettingsTab::search)->findChild<QComboBox *>(QStringLiteral("SearchSortingPickerView"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(QuillaryDefaults::value(K::sorting), QVariant(qint64(7)));
}

// Each recorder is bound to a settings key by name. The editor row is checked for its key, the
// search row for the shortcut it reads.
TEST_F(SettingsWindowTest, ShortcutRowsRecordIntoTheirKeys)
{
    auto service = makeService();
    service->openSettings(QStringLiteral("editor"));
    auto *editorRow = service->settingsWindow().page(SettingsTab::editor)->findChild<KivExternalViews::LabeledShortcutView *>(
        QStringLiteral("openEditorShortcut"));
    ASSERT_TRUE(editorRow);
    // The recorder holds the key as a string, so the enum's raw value is compared.
    EXPECT_EQ(editorRow->shortcutView()->recorder()->defaultsKey(), rawValue(K::openEditorShortcut));
    // Option with a plain key is taken.
    EXPECT_TRUE(editorRow->shortcutView()->recorder()->validator()->isValid(0, 0x80000));
    service->openSettings(QStringLiteral("search"));
    auto *searchRow = service->settingsWindow().page(SettingsTab::search)->findChild<KivExternalViews::LabeledShortcutView *>(
        QStringLiteral("openPopoverShortcut"));
    ASSERT_TRUE(searchRow);
    // The registered default: Control-Option-Command-Down Arrow.
    const auto shown = searchRow->shortcutView()->recorder()->shortcut();
    // The shortcut is optional: without a registered default there would be nothing to look into
    // below.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->keyCode, 125);
    // The three modifiers are separate bits in one number: 0x100000 + 0x80000 + 0x40000 =
    // 0x1C0000, where 0x80000 is the Option bit passed to the validator above.
    EXPECT_EQ(shown->modifierFlags, 0x1C0000u);
}

// Works on the model alone, without a window. A count of zero gives no badge at all, an invalid
// QVariant, rather than a badge reading 0.
TEST_F(SettingsWindowTest, ThePluginsRowShowsTheUpdateBadge)
{
    SettingsSidebarModel model;
    // The index is taken once and read after each change, which works because a new count adds or
    // removes no row.
    const QModelIndex plugins = model.index(SettingsSidebarModel::row(SettingsTab::plugins));
    EXPECT_FALSE(plugins.data(SettingsSidebarModel::BadgeRole).isValid());
    model.setAvailablePluginUpdatesCount(3);
    EXPECT_EQ(plugins.data(SettingsSidebarModel::BadgeRole), QVariant(3));
    EXPECT_EQ(plugins.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Plugins, 3 updates available"));
    // One update has its own wording, "update" without the s, so both forms are checked.
    model.setAvailablePluginUpdatesCount(1);
    EXPECT_EQ(plugins.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Plugins, 1 update available"));
    // The count belongs to the plugins row alone; the first row stays without a badge.
    EXPECT_FALSE(model.index(0).data(SettingsSidebarModel::BadgeRole).isValid());
    model.setAvailablePluginUpdatesCount(0);
    EXPECT_FALSE(plugins.data(SettingsSidebarModel::BadgeRole).isValid());
}

// How many connections a signal of the object has (QObject::receivers() is protected).
struct ReceiverCount : QObject
{
    // Naming the member through the derived class passes the access check, yet the pointer has the
    // type of a QObject member, since receivers() is declared there. It can therefore be called on
    // an object that is no ReceiverCount.
    static int of(const QObject &object, const char *signal) { return (object.*(&ReceiverCount::receivers))(signal); }
};

// A settings page listens to the settings for as long as it lives, and no longer: once its window
// is gone, changes reach nothing of it (a listener left behind touches freed widgets, which shows
// only when later tests of the same process change a setting).
TEST_F(SettingsWindowTest, APageThatIsGoneHearsNoMoreChanges)
{
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    // receivers() takes the signature in the form that SIGNAL() makes, so the argument types have
    // to be written exactly as the signal declares them.
    const char *changed = SIGNAL(valueChanged(QString, QVariant, QVariant));
    const char *saving = SIGNAL(canSaveChanged(bool));
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        // What the first opening makes for the whole run (shared stores) listens for the run.
        makeService()->openSettings(rawValue(tab));
        // The service made above is a temporary and is gone by now, window included. The counts
        // are thus those of the long-lived listeners only.
        const int listeners = ReceiverCount::of(settings, changed);
        const int savingListeners = ReceiverCount::of(settings, saving);
        {
            auto service = makeService();
            service->openSettings(rawValue(tab));
            ASSERT_TRUE(service->settingsWindow().currentPage());
            // Guards the test itself: if the page never listened, the equal counts below would
            // prove nothing.
            EXPECT_GT(ReceiverCount::of(settings, changed), listeners) << "the page listens while it is shown";
            service->settingsWindow().close();
        }
        // The inner block has ended, so the service and its window are destroyed. A higher number
        // than before means that something of the page is still connected.
        EXPECT_EQ(ReceiverCount::of(settings, changed), listeners);
        EXPECT_EQ(ReceiverCount::of(settings, saving), savingListeners);
        // Every key changes, as later tests and the program change them.
        for (const K key : allCases<K>()) {
            switch (QuillaryDefaults::valueType(key)) {
            case QMetaType::Bool:
                // Flipped rather than set, so the value is sure to differ from the one before.
                QuillaryDefaults::setValue(key, !QuillaryDefaults::boolValue(key));
                break;
            case QMetaType::LongLong:
                QuillaryDefaults::setValue(key, qint64(1));
                break;
            case QMetaType::QString:
                QuillaryDefaults::setValue(key, QStringLiteral("changed"));
                break;
            default:
                break;
            }
        }
        // The changed values must not reach the next tab's round, so the settings are emptied and
        // the defaults registered again, as SetUp() does.
        settings.resetForTesting();
        QuillaryDefaults::registerDefaults(settings);
    }
}

// Something in the settings file's place that cannot be written over (a folder): the window
// says so, in words a screen reader reads too, for as long as changes cannot be saved.
TEST_F(SettingsWindowTest, TheWindowSaysSoWhileChangesCannotBeSaved)
{
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    const QString path = settings.filePath();
    auto service = makeService();
    service->openSettings(std::nullopt);
    SettingsWindow &window = service->settingsWindow();
    auto *notice = window.findChild<QWidget *>(QStringLiteral("unsavedSettingsNotice"));
    auto *text = window.findChild<QLabel *>(QStringLiteral("unsavedSettingsText"));
    ASSERT_TRUE(notice && text);
    EXPECT_FALSE(notice->isVisible());

    // What is pending is written first, so the failure later comes from the toggle below and not
    // from an older change.
    ASSERT_TRUE(settings.synchronize());
    QFile::remove(path);
    // This makes a folder at the path of the settings file, with another inside it, so the folder
    // is not empty.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in the way")));
    auto *sound = window.findChild<QCheckBox *>(QStringLiteral("GeneralPlaySoundToggleView"));
    ASSERT_TRUE(sound);
    ASSERT_TRUE(testing_support::doAccessibleAction(*sound, QAccessibleActionInterface::toggleAction()));
    // The toggle has left a change to save, and a folder stands where the file belongs, so saving
    // reports failure.
    EXPECT_FALSE(settings.synchronize());
    ASSERT_TRUE(testing_support::waitUntil([&] { return notice->isVisible(); }));
    // The user can act on the notice only if it says which file is meant, so the path must be in
    // the text. The next line holds the accessible name to the very same words.
    EXPECT_TRUE(text->text().contains(path)) << text->text().toStdString();
    EXPECT_EQ(text->accessibleName(), text->text());
    // Another page of the same window says it as well: the notice stands above them all.
    service->openSettings(QStringLiteral("search"));
    EXPECT_TRUE(notice->isVisible());

    // With the folder out of the way the same change can be written, and the notice has to go
    // without reopening the window.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(settings.synchronize());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !notice->isVisible(); }));
    window.close();
}

// The key is on by default, as the table of switches states, so the window floats on its first
// opening without anything being stored.
TEST_F(SettingsWindowTest, TheWindowFloatsWhileTheEditorKeyIsOn)
{
    auto service = makeService();
    service->openSettings(std::nullopt);
    SettingsWindow &window = service->settingsWindow();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QuillaryDefaults::setValue(K::editorWindowAlwaysOnTop, false);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a top-level widget when its window flags change, so the window has to be shown
    // again after the switch. Without that it would vanish under the user's hands.
    EXPECT_TRUE(window.isVisible());
}

// First a window saves the frame it was given, then stored frames of three kinds are put in place
// and opened by new services.
TEST_F(SettingsWindowTest, ItsFrameComesBackInTheNextRunCentredOnItsScreen)
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Cut to the available area, so the test also runs on a screen smaller than 730 by 570.
    const QSize chosen = QSize(730, 570).boundedTo(visible.size());
    {
        auto service = makeService();
        service->openSettings(std::nullopt);
        SettingsWindow &window = service->settingsWindow();
        window.resize(chosen);
        window.move(visible.topLeft());
        // The window system reports the change; the frame is saved as it arrives.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            // Waiting for the size alone could catch a save made between the resize and the move,
            // so the stored rectangle must also equal the window's geometry.
            const std::optional<QRectF> saved = UserDefaultsConversion::rectFromDictionary(
                platform::UserDefaults::standard().value(SettingsWindow::frameKey()));
            return saved && saved->size().toSize() == chosen && saved->toRect() == window.geometry();
        }));
    }
    struct Case
    {
        const char *name;
        QRect stored;
        QSize shown;
    };
    // Measured by a real window instead of written as a number. The call also clears the stored
    // frame, which does no harm as each case stores its own.
    const QSize fallback = SettingsWindowTest::defaultSize();
    // A frame 5000 pixels beyond the right edge lies on no screen and gives the default size. One
    // three times the screen is cut to the screen, but not below 720 by 560: an available area of
    // 1920 by 1040 gives just that, while one of 640 by 480 would give 720 by 560.
    const Case cases[] = {
        {"the size left last", QRect(visible.topLeft(), chosen), chosen},
        {"on a screen that is gone", QRect(visible.right() + 5000, 0, 730, 570), fallback},
        {"larger than its screen", QRect(visible.topLeft(), visible.size() * 3),
            visible.size().expandedTo(QSize(720, 560))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the settings, in the form the window itself saves, before the
        // service exists: the frame is there when the window opens.
        platform::UserDefaults::standard().setValue(
            SettingsWindow::frameKey(), UserDefaultsConversion::dictionaryRepresentation(QRectF(c.stored)));
        auto service = makeService();
        service->openSettings(std::nullopt);
        const SettingsWindow &window = service->settingsWindow();
        EXPECT_EQ(window.size(), c.shown);
        // Opened again, it is in the middle of its screen, wherever it was left.
        EXPECT_LE(std::abs(window.frameGeometry().center().x() - visible.center().x()), 1);
    }
}

} // namespace
