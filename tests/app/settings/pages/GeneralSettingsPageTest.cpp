/*
 * Drives the general settings page through its widgets and reads the results back from the stored
 * settings, the autostart entry and the widgets themselves. SetUp isolates the desktop and
 * registers the defaults before each test. A test that needs applications writes their desktop
 * entries and waits for the registry before it builds the page, which fills its pickers from them.
 * Widgets are found by object name, so renaming one in the page breaks these tests. Settings and
 * desktop entries are shared by the whole process, whereas the workspace store belongs to the
 * single test.
 */
#include "app/settings/pages/GeneralSettingsPage.h"
#include "app/settings/pages/GeneralWorkspaceSectionModel.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "framework/controls/ElidedComboBox.h"
#include "modules/KivApp/LaunchOnStartup.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using K = QuillaryDefaultsKey;

// The contrast ratio of two colours, as the accessibility guidelines measure it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance, from 0 for black to 1 for white. Each channel is first turned from its
    // gamma-coded value into linear light, and the three weights, which add up to 1, follow the
    // eye's sensitivity to red, green and blue.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
namespace desktop = testing_support::desktop;

class GeneralSettingsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Isolation comes first, so that the defaults registered next cannot pick up anything from
        // the real desktop.
        desktop::isolate();
        QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    }

    WorkspacePointer addWorkspace(const QString &name, bool archived = false)
    {
        auto workspace = Workspace::create(name);
        // Set before the workspace joins the store, so whoever watches the store meets it in its
        // final state.
        workspace->setIsArchived(archived);
        store.add(workspace);
        return workspace;
    }

    // Nothing loads this store, so it holds just the workspaces a test adds.
    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};
};

// "yes" under a switch's key: the switch and the program read it alike, as absent (its default).
TEST_F(GeneralSettingsPageTest, ASwitchShowsWhatTheProgramDoesWithAValueOfTheWrongType)
{
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    settings.resetForTesting();
    settings.setValue(rawValue(K::enableSounds), QStringLiteral("yes"));
    settings.setValue(rawValue(K::hideOtherApplications), QStringLiteral("yes"));
    // Registered again after the reset, so that a value read as absent has a default to fall back
    // on.
    QuillaryDefaults::registerDefaults(settings);

    GeneralSettingsPage page(store);
    // The two defaults are opposite on purpose to the check: reading "yes" as true would fail on
    // the second row, and reading it as false would fail on the first. QVariant's own conversion
    // turns the text "yes" into true, so the second row catches a plain toBool.
    const struct
    {
        const char *toggle;
        K key;
        bool shown;
    } cases[] = {
        {"GeneralPlaySoundToggleView", K::enableSounds, true},
        {"GeneralHideOtherApplicationsToggleView", K::hideOtherApplications, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.toggle);
        auto *toggle = page.findChild<QCheckBox *>(QString::fromLatin1(testCase.toggle));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->isChecked(), testCase.shown);
        // Asks the program's own reader, not the page, so the two cannot drift apart unnoticed.
        EXPECT_EQ(QuillaryDefaults::boolValue(testCase.key), testCase.shown);
        // Acting on the switch writes a Boolean the program reads.
        ASSERT_TRUE(testing_support::doAccessibleAction(*toggle, QAccessibleActionInterface::toggleAction()));
        EXPECT_EQ(QuillaryDefaults::boolValue(testCase.key), !testCase.shown);
        EXPECT_EQ(toggle->isChecked(), !testCase.shown);
    }
}

TEST_F(GeneralSettingsPageTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    GeneralSettingsPage page(store);
    auto *toggle = page.findChild<QCheckBox *>(QStringLiteral("GeneralLaunchOnStartupToggleView"));
    ASSERT_TRUE(toggle);
    // The isolated desktop starts without an autostart entry.
    EXPECT_FALSE(toggle->isChecked());
    // setChecked sends the same toggled signal as a click, and the entry is written before it
    // returns.
    toggle->setChecked(true);
    EXPECT_TRUE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
    EXPECT_TRUE(toggle->isChecked());
    toggle->setChecked(false);
    EXPECT_FALSE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
    // A new page reads the state from the file system.
    ASSERT_TRUE(platform::LoginItem::registerItem(QStringLiteral("/usr/bin/true")));
    // The entry was registered behind the first page's back, so only a page that looks at the file
    // system while being built can show it.
    GeneralSettingsPage again(store);
    EXPECT_TRUE(again.findChild<QCheckBox *>(QStringLiteral("GeneralLaunchOnStartupToggleView"))->isChecked());
}

TEST_F(GeneralSettingsPageTest, AFailedLaunchAtLoginChangeSaysSoAndShowsTheRealState)
{
    // A plain file takes the place of the autostart folder, so the entry cannot be created there,
    // even by root.
    const QString folder = QFileInfo(platform::LoginItem::autostartFilePath()).absolutePath();
    // Only the level above is created; the folder's own name must stay free for the file.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GeneralSettingsPage page(store);
    // A child counts as visible only when its window is shown, so the visibility checks below need
    // this.
    page.show();
    auto *toggle = page.findChild<QCheckBox *>(QStringLiteral("GeneralLaunchOnStartupToggleView"));
    auto *failure = page.findChild<QLabel *>(QStringLiteral("launchAtLoginError"));
    ASSERT_TRUE(toggle && failure);
    toggle->setChecked(true);
    // The switch has already gone back by the time setChecked returns, since no entry exists.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(failure->isVisible());
    EXPECT_FALSE(failure->text().isEmpty());
    // Readable: the palette's text colour on the message's own background, with an error icon.
    auto *message = page.findChild<QWidget *>(QStringLiteral("launchAtLoginErrorMessage"));
    auto *icon = page.findChild<QLabel *>(QStringLiteral("launchAtLoginErrorIcon"));
    ASSERT_TRUE(message && icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(icon->pixmap().isNull());
    // The label's own role is asked for, so a colour set through another role would be noticed.
    const QColor text = failure->palette().color(failure->foregroundRole());
    EXPECT_EQ(text, page.palette().color(QPalette::WindowText));
    // 4.5 is the least contrast the guidelines ask of text in normal size.
    EXPECT_GE(contrast(text, message->palette().color(QPalette::Window)), 4.5);
    // Clears the way for a real autostart folder at this path.
    QFile::remove(folder);
}

TEST_F(GeneralSettingsPageTest, TheFileManagerPickerShowsALongNameWholeWhereTheRowHasRoom)
{
    const QString longName = QStringLiteral("Commander of Files and Folders");
    // Handling inode/directory is what marks an entry as a file manager.
    const QString commander = desktop::writeRecordingEntry(
        QStringLiteral("commander.desktop"), longName, QStringLiteral("%U"), {QStringLiteral("inode/directory")});
    // The registry learns of new entries with a delay, and a page built too early would not know
    // this one.
    desktop::waitUntilTheRegistryHasTheWrites();
    GeneralSettingsPage page(store);
    // Stands in for the file dialog and answers at once, so the click below has stored and shown
    // the choice when it returns. The path is captured by reference and must outlive the page.
    page.setFileChooser([&commander](QWidget *, std::function<void(const QString &)> chosen) { chosen(commander); });
    page.findChild<QPushButton *>(QStringLiteral("defaultFileManagerChoose"))->click();
    auto *picker = page.findChild<ElidedComboBox *>(QStringLiteral("defaultFileManagerPicker"));
    ASSERT_TRUE(picker);
    // currentText is the whole name at any width; shownText, checked below, is what fits on
    // screen.
    ASSERT_EQ(picker->currentText(), longName);
    // The width of the settings window's page.
    page.resize(620, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(picker->shownText(), longName);
    // Where the room runs out, the end gives way to "…", never cut off.
    page.resize(380, 600);
    // The new width reaches the picker through the event loop, so the shortened text has to be
    // waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return picker->shownText() != longName; }));
    EXPECT_TRUE(picker->shownText().endsWith(QStringLiteral("…"))) << picker->shownText().toStdString();
    // Dropping the one-character "…" must leave a beginning of the name: "Commander of…" gives
    // "Commander of".
    EXPECT_TRUE(longName.startsWith(picker->shownText().chopped(1)));
}

TEST_F(GeneralSettingsPageTest, ChooseOpensInTheUsersOwnApplicationsFolder)
{
    GeneralSettingsPage page(store);
    page.show();
    // No chooser is set on this page, so the click opens a real file dialog.
    page.findChild<QPushButton *>(QStringLiteral("defaultTerminalChoose"))->click();
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        dialog = page.findChild<QFileDialog *>();
        return dialog && dialog->isVisible();
    }));
    // Both sides are resolved to canonical paths, since a temporary folder can be reached through
    // a symbolic link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(desktop::applicationsFolder()).canonicalPath());
    dialog->reject();
}

TEST_F(GeneralSettingsPageTest, TheStartupPickerFollowsTheActiveWorkspaces)
{
    const WorkspacePointer zeta = addWorkspace(QStringLiteral("zeta"));
    addWorkspace(QStringLiteral("Alpha"));
    addWorkspace(QStringLiteral("Old"), true);
    GeneralSettingsPage page(store);
    auto *picker = page.findChild<QComboBox *>(QStringLiteral("GeneralStartupWorkspacePickerView"));
    ASSERT_TRUE(picker);
    // "None" and the two active workspaces; the archived one is left out. They stand by name,
    // though zeta was added first.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("Alpha"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("zeta"));
    EXPECT_EQ(picker->currentIndex(), 0);

    picker->setCurrentIndex(2);
    // Setting the index in code does not send activated, which Qt keeps for the user's own choice,
    // so the test sends it.
    Q_EMIT picker->activated(2);
    EXPECT_EQ(QuillaryDefaults::value(K::startupWorkspace), QVariant(zeta->id()));

    // Both changes must reach the open page. The list becomes None, Alpha, Beta, Gamma, and the
    // renamed workspace stays chosen because the choice follows its id and not its name.
    zeta->setName(QStringLiteral("Beta"));
    addWorkspace(QStringLiteral("Gamma"));
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Beta"));
    EXPECT_EQ(picker->currentData(), QVariant(zeta->id()));

    // The picker still stands on Beta here, so the page has to go by the index the signal carries.
    Q_EMIT picker->activated(0);
    EXPECT_EQ(QuillaryDefaults::value(K::startupWorkspace), QVariant(QString()));
}

// A fresh installation, and a settings file of the original platform: the terminal and the
// file manager are the desktop's own, for the program and the settings alike.
TEST_F(GeneralSettingsPageTest, TheDesktopsOwnTerminalAndFileManagerAreTheDefaults)
{
    // A terminal is recognised by its TerminalEmulator category, a file manager by the folder type
    // it handles.
    const QString terminal = desktop::writeRecordingEntry(QStringLiteral("aterm.desktop"), QStringLiteral("A Terminal"),
        QString(), {}, {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
    const QString files = desktop::writeRecordingEntry(QStringLiteral("files.desktop"), QStringLiteral("Files"),
        QStringLiteral("%U"), {QStringLiteral("inode/directory")});
    desktop::writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("files.desktop")}});
    desktop::waitUntilTheRegistryHasTheWrites();
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    const struct
    {
        const char *name;
        // Without a value nothing is stored under the key, so that case tests the registered
        // default alone.
        std::optional<QString> terminal;
        std::optional<QString> fileManager;
    } cases[] = {
        {"a fresh installation", std::nullopt, std::nullopt},
        {"an older settings file", QStringLiteral("/Applications/Utilities/Terminal.app"),
            QStringLiteral("com.apple.finder")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case starts from empty settings, or the values of the one before would remain.
        settings.resetForTesting();
        if (testCase.terminal)
            settings.setValue(rawValue(K::defaultTerminalAppPath), *testCase.terminal);
        if (testCase.fileManager)
            settings.setValue(rawValue(K::defaultFileManagerAppBundle), *testCase.fileManager);
        QuillaryDefaults::registerDefaults(settings);

        // In the second case a path is stored, yet the desktop's terminal is read: a value from
        // the other platform counts as none.
        EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultTerminalAppPath), terminal);
        // The two settings differ in form: the terminal is kept as the path of its entry, the file
        // manager as the entry's identifier. The manager turns the identifier back into a path
        // below.
        EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultFileManagerAppBundle), QStringLiteral("files.desktop"));
        ASSERT_TRUE(QuillaryDefaultAppManager::defaultTerminal());
        EXPECT_EQ(QuillaryDefaultAppManager::defaultTerminal()->path(), terminal);
        ASSERT_TRUE(QuillaryDefaultAppManager::defaultFileManager());
        EXPECT_EQ(QuillaryDefaultAppManager::defaultFileManager()->path(), files);

        GeneralSettingsPage page(store);
        auto *terminals = page.findChild<QComboBox *>(QStringLiteral("defaultTerminalPicker"));
        auto *fileManagers = page.findChild<QComboBox *>(QStringLiteral("defaultFileManagerPicker"));
        ASSERT_TRUE(terminals && fileManagers);
        EXPECT_EQ(terminals->currentText(), QStringLiteral("Desktop Terminal (A Terminal)"));
        EXPECT_EQ(fileManagers->currentText(), QStringLiteral("Desktop File Manager (Files)"));
        EXPECT_EQ(terminals->count(), 2) << "the desktop's own, and the terminal the desktop lists";
        EXPECT_EQ(fileManagers->count(), 1);
    }
    // Nothing of the original platform is registered.
    EXPECT_FALSE(settings.registeredDefault(rawValue(K::defaultTerminalAppPath)).toString().contains(u"/Applications/"));
    EXPECT_FALSE(settings.registeredDefault(rawValue(K::defaultFileManagerAppBundle)).toString().contains(u"apple"));
}

TEST_F(GeneralSettingsPageTest, TerminalsComeFromTheDesktopAndChooseAddsAnother)
{
    // Written in reverse order of name, so the sorted list below cannot come from the order of
    // writing.
    desktop::writeRecordingEntry(QStringLiteral("zterm.desktop"), QStringLiteral("Zed Terminal"), QString(), {},
        {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
    desktop::writeRecordingEntry(QStringLiteral("aterm.desktop"), QStringLiteral("A Terminal"), QString(), {},
        {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
    // It has no terminal category, so the picker does not offer it until it is chosen by hand.
    const QString other = desktop::writeRecordingEntry(QStringLiteral("editor.desktop"), QStringLiteral("Editor"), QString());
    desktop::waitUntilTheRegistryHasTheWrites();

    GeneralSettingsPage page(store);
    QString offered;
    // The answer is captured by reference: assigning to offered changes what the next click on the
    // button picks.
    page.setFileChooser([&offered](QWidget *, std::function<void(const QString &)> chosen) { chosen(offered); });
    auto *picker = page.findChild<QComboBox *>(QStringLiteral("defaultTerminalPicker"));
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->count(), 3);
    // The stored default stands for the desktop's own terminal, listed first and chosen.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->itemText(1), QStringLiteral("A Terminal"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Zed Terminal"));

    Q_EMIT picker->activated(2);
    // Each item carries the value to be stored as its data, so the text shown can change without
    // touching the settings.
    EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultTerminalAppPath), picker->itemData(2).toString());

    offered = other;
    page.findChild<QPushButton *>(QStringLiteral("defaultTerminalChoose"))->click();
    EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultTerminalAppPath), other);
    // The chosen entry joins the list behind the sorted terminals, as the fourth item after the
    // desktop's own and the two found.
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(3), QStringLiteral("Editor"));
    EXPECT_EQ(picker->currentIndex(), 3);

    // A file that is no application is stored as it is, and nothing shows as chosen.
    offered = testing_support::temporaryRoot() + QStringLiteral("/not-an-app");
    page.findChild<QPushButton *>(QStringLiteral("defaultTerminalChoose"))->click();
    EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultTerminalAppPath), offered);
    // An index of -1 is an empty choice: no item carries the stored path.
    EXPECT_EQ(picker->currentIndex(), -1);
}

TEST_F(GeneralSettingsPageTest, AChosenFileManagerIsStoredByItsIdentifier)
{
    const QString commander = desktop::writeRecordingEntry(QStringLiteral("commander.desktop"), QStringLiteral("Commander"),
        QStringLiteral("%U"), {QStringLiteral("inode/directory")});
    desktop::waitUntilTheRegistryHasTheWrites();
    GeneralSettingsPage page(store);
    // Nothing exists at this path, so it cannot be resolved to an application. Unlike the
    // terminal's button, which stores such a path, this one then leaves the setting alone.
    QString offered = testing_support::temporaryRoot() + QStringLiteral("/nothing-here");
    page.setFileChooser([&offered](QWidget *, std::function<void(const QString &)> chosen) { chosen(offered); });
    auto *picker = page.findChild<QComboBox *>(QStringLiteral("defaultFileManagerPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 1);
    // No folder handler on this desktop: its own file manager is none, and that is chosen.
    EXPECT_EQ(picker->currentData(), QVariant(QString()));

    // Not an application: nothing changes.
    page.findChild<QPushButton *>(QStringLiteral("defaultFileManagerChoose"))->click();
    EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultFileManagerAppBundle), std::nullopt);

    offered = commander;
    page.findChild<QPushButton *>(QStringLiteral("defaultFileManagerChoose"))->click();
    // The file name of the entry is stored and not the full path that the chooser gave.
    EXPECT_EQ(QuillaryDefaults::stringValue(K::defaultFileManagerAppBundle), QStringLiteral("commander.desktop"));
    // The desktop's own stays first, and the chosen one is added and selected.
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Commander"));
}

} // namespace
