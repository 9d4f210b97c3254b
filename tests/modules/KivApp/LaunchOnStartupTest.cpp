/*
 * Checks the switch for starting at login against the autostart file it writes, and the toggle
 * widget on top of it. The state on disk is shared by the tests: the first and last expect no
 * entry at the start, and each test leaves none behind. A test added here has to do the same.
 */
#include "modules/KivApp/LaunchOnStartup.h"

#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The path and its argument end up joined by a space in the entry's Exec line.
KivApp::LaunchOnStartup::Program program()
{
    return {QStringLiteral("/usr/bin/quillary-helper"), {QStringLiteral("--at-login")}};
}

TEST(LaunchOnStartup, SwitchingOnWritesTheAutostartEntryAndOffRemovesIt)
{
    KivApp::LaunchOnStartup value(program());
    EXPECT_FALSE(value.isEnabled());
    QSignalSpy changed(&value, &KivApp::LaunchOnStartup::enabledChanged);

    ASSERT_TRUE(value.setEnabled(true));
    EXPECT_TRUE(value.isEnabled());
    EXPECT_TRUE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
    QFile entry(platform::LoginItem::autostartFilePath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=/usr/bin/quillary-helper --at-login"));

    ASSERT_TRUE(value.setEnabled(false));
    EXPECT_FALSE(value.isEnabled());
    EXPECT_FALSE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
    // One signal for switching on and one for switching off.
    EXPECT_EQ(changed.count(), 2);
}

TEST(LaunchOnStartup, StartsFromWhatTheFileSystemSays)
{
    ASSERT_TRUE(platform::LoginItem::registerItem(program().path));
    EXPECT_TRUE(KivApp::LaunchOnStartup(program()).isEnabled());
    // Removed elsewhere since: switching off changes nothing and shows off.
    KivApp::LaunchOnStartup stale(program());
    // The value read "on" when it was made and has not been told of the removal. Switching off
    // must still succeed with no file left to delete.
    ASSERT_TRUE(platform::LoginItem::unregisterItem());
    EXPECT_TRUE(stale.setEnabled(false));
    EXPECT_FALSE(stale.isEnabled());
}

TEST(LaunchOnStartup, AFailedChangeIsReportedAndTheSwitchShowsTheRealState)
{
    // The autostart folder cannot be made: a file stands where it would be.
    const QString folder = QFileInfo(platform::LoginItem::autostartFilePath()).absolutePath();
    QDir(folder).removeRecursively();
    // The parent has to exist, or the blocking file itself could not be created.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    KivApp::LaunchOnStartup value(program());
    QSignalSpy failed(&value, &KivApp::LaunchOnStartup::changeFailed);
    EXPECT_FALSE(value.setEnabled(true));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.first().first().toString().isEmpty());
    EXPECT_FALSE(value.isEnabled());
    // Removes the blocking file but does not bring the folder back, so the next registration has
    // to create it.
    QFile::remove(folder);
}

TEST(LaunchOnStartup, TheToggleFollowsTheValue)
{
    KivApp::LaunchOnStartupToggle toggle(program());
    EXPECT_FALSE(toggle.text().isEmpty());
    toggle.setChecked(true);
    EXPECT_TRUE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
    toggle.setChecked(false);
    EXPECT_FALSE(QFileInfo::exists(platform::LoginItem::autostartFilePath()));
}

} // namespace
