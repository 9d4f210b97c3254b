/*
 * Exercises the menu that picks the file manager, and at the end the menu that picks the start-up
 * workspace. The fixture writes two desktop entries that open folders, names one as the desktop's
 * own and registers the defaults, so each test starts without a user's choice. A test then builds
 * a menu, triggers an item or calls the chooser, and compares two things: the list items() makes
 * of the menu and the value left in the shared defaults. As the menu reads that store, a test that
 * needs a stored value writes it before it builds the menu.
 */
#include "app/core/FileManagerAppsMenu.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/StartupWorkspaceMenu.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

namespace desktop = testing_support::desktop;
using K = QuillaryDefaultsKey;

class FileManagerAppsMenuTest : public ::testing::Test
{
protected:
    // The order matters: registering the defaults looks up the desktop's file manager, so both
    // entries and the choice for inode/directory have to be written by then.
    void SetUp() override
    {
        desktop::isolate();
        desktop::writeRecordingEntry(QStringLiteral("quillary-test-files.desktop"), QStringLiteral("Files"),
            QStringLiteral("%U"), {QStringLiteral("inode/directory")});
        desktop::writeRecordingEntry(QStringLiteral("quillary-test-commander.desktop"), QStringLiteral("Commander"),
            QStringLiteral("%U"), {QStringLiteral("inode/directory")});
        desktop::writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("quillary-test-files.desktop")}});
        QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    }

    // The menu's items as shown: title, and a mark for the checked and the disabled ones.
    static QStringList items(const QMenu &menu)
    {
        QStringList shown;
        for (const QAction *item : menu.actions()) {
            if (item->isSeparator()) {
                shown.append(QStringLiteral("---"));
                continue;
            }
            QString text = item->text();
            if (item->isChecked())
                text += QStringLiteral(" [x]");
            if (!item->isEnabled())
                text += QStringLiteral(" (off)");
            shown.append(text);
        }
        return shown;
    }
    static QString stored()
    {
        // A setting without a value reads as an empty string here, so a comparison with an id
        // simply fails.
        return QuillaryDefaults::stringValue(K::defaultFileManagerAppBundle).value_or(QString());
    }
    // The desktop's own file manager: no choice of the user's, the registered default showing.
    static bool followsTheDesktop()
    {
        // The id alone proves too little, because a stored choice of the same application would
        // read the same as the registered default. The second half tells the two apart.
        return stored() == QStringLiteral("quillary-test-files.desktop")
            && !platform::UserDefaults::standard().hasUserValue(rawValue(K::defaultFileManagerAppBundle));
    }
};

TEST_F(FileManagerAppsMenuTest, WithoutAChoiceTheDesktopsFileManagerIsChosen)
{
    FileManagerAppsMenu menu;
    // The tool tip below ends in the entry's full path, while the setting holds only its file
    // name.
    EXPECT_EQ(items(menu),
        QStringList({QStringLiteral("Files [x]"), QStringLiteral("ForkLift 3 (off)"), QStringLiteral("---"),
            QStringLiteral("Custom (off)"), QStringLiteral("Choose")}));
    EXPECT_TRUE(followsTheDesktop());
    EXPECT_TRUE(menu.defaultFileManagerItem()->toolTip().endsWith(QLatin1String("/quillary-test-files.desktop")));
}

TEST_F(FileManagerAppsMenuTest, AChosenApplicationIsStoredByItsIdAndShownBetweenCustomAndChoose)
{
    FileManagerAppsMenu menu;
    const QString commander = desktop::applicationsFolder() + QStringLiteral("/quillary-test-commander.desktop");
    int asked = 0;
    // Takes the place of the open panel and answers within the call, so the results can be checked
    // right after the trigger without waiting.
    menu.setApplicationChooser([&](const std::function<void(const QString &)> &chosen) {
        ++asked;
        chosen(commander);
    });
    menu.actions().last()->trigger(); // "Choose"
    EXPECT_EQ(asked, 1);
    // The chooser handed over a full path, but only the last part of it is stored.
    EXPECT_EQ(stored(), QStringLiteral("quillary-test-commander.desktop"));
    EXPECT_EQ(items(menu),
        QStringList({QStringLiteral("Files"), QStringLiteral("ForkLift 3 (off)"), QStringLiteral("---"),
            QStringLiteral("Custom (off)"), QStringLiteral("Commander [x]"), QStringLiteral("Choose")}));

    // Back to the desktop's own: stored, and the custom item goes.
    menu.defaultFileManagerItem()->trigger();
    EXPECT_TRUE(followsTheDesktop());
    // Four items and the separator make five; with Commander in the list there were six.
    EXPECT_EQ(items(menu).size(), 5);
    EXPECT_EQ(items(menu).first(), QStringLiteral("Files [x]"));
}

// "Choose" opens the open panel over the menu's window in the user's own applications folder.
TEST_F(FileManagerAppsMenuTest, ChooseOpensInTheUsersOwnApplicationsFolder)
{
    QWidget window;
    FileManagerAppsMenu menu(&window);
    window.show();
    menu.actions().last()->trigger(); // "Choose"
    // Filled in by the condition below on each try. The ASSERT ends the test if no panel shows up,
    // so the pointer is not null after it.
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        dialog = window.findChild<QFileDialog *>();
        return dialog && dialog->isVisible();
    }));
    // Canonical paths resolve symbolic links, so the same folder reached by two routes compares
    // equal.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(desktop::applicationsFolder()).canonicalPath());
    // Closes the panel before the window it hangs under is destroyed at the end of the test.
    dialog->reject();
}

TEST_F(FileManagerAppsMenuTest, AStoredApplicationThatIsGoneFallsBackToTheDesktopsOwn)
{
    // Stored before the menu is built, since it is building the menu that has to notice the
    // missing entry. The stale id must leave the store as well: followsTheDesktop() fails while
    // any user's value remains.
    QuillaryDefaults::setValue(K::defaultFileManagerAppBundle, QStringLiteral("org.example.Gone.desktop"));
    FileManagerAppsMenu menu;
    EXPECT_EQ(items(menu).first(), QStringLiteral("Files [x]"));
    EXPECT_TRUE(followsTheDesktop());
    EXPECT_EQ(items(menu).size(), 5); // rebuilt once, not twice
}

TEST_F(FileManagerAppsMenuTest, ACancelledOrUnsuitableChoiceChangesNothing)
{
    FileManagerAppsMenu menu;
    // A chooser that never calls back stands for a cancelled panel.
    menu.setApplicationChooser([](const std::function<void(const QString &)> &) {});
    menu.chooseApplication();
    EXPECT_TRUE(followsTheDesktop());
    // Here an answer does come back, but the path is no desktop entry, so it must not reach the
    // store.
    menu.setApplicationChooser(
        [](const std::function<void(const QString &)> &chosen) { chosen(QStringLiteral("/etc/hostname")); });
    menu.chooseApplication();
    EXPECT_TRUE(followsTheDesktop());

    // A folder is enabled and an ordinary file is not. The last path shows that the .desktop
    // ending is not enough when nothing exists there.
    EXPECT_TRUE(FileManagerAppsMenu::shouldEnableURL(QUrl::fromLocalFile(QDir::tempPath())));
    EXPECT_FALSE(FileManagerAppsMenu::shouldEnableURL(QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))));
    EXPECT_FALSE(FileManagerAppsMenu::shouldEnableURL(QUrl::fromLocalFile(QStringLiteral("/nothing/here.desktop"))));
}

TEST(StartupWorkspaceMenu, StoresTheChosenWorkspaceOrClearsTheChoice)
{
    StartupWorkspaceMenu menu;
    // Both actions are added after the menu was made and get no handler here, so the menu itself
    // has to react to their triggering. It stores the action's data.
    QAction *workspace = menu.addAction(QStringLiteral("Writing"));
    workspace->setData(QStringLiteral("6F1C2A4E"));
    QAction *none = menu.addAction(QStringLiteral("None"));

    workspace->trigger();
    EXPECT_EQ(QuillaryDefaults::value(K::startupWorkspace), QVariant(QStringLiteral("6F1C2A4E")));
    // This action carries no data, which clears the setting: the value read back is invalid, not
    // an empty string.
    none->trigger();
    EXPECT_FALSE(QuillaryDefaults::value(K::startupWorkspace).isValid());
}

} // namespace
