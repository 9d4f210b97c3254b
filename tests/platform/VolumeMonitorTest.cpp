#include "platform/VolumeMonitor.h"

#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

TEST(VolumeMonitor, AMountAndAnUnmountAreEachReported)
{
    // A mount namespace of this test process's own, so the machine's mounts stay as they
    // are; that needs the right to make one. The monitor watches the namespace it starts in.
    if (::unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "No mount namespace of its own for this process";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "The mounts cannot be made private";
    QTemporaryDir point;
    ASSERT_TRUE(point.isValid());
    const QByteArray path = point.path().toLocal8Bit();

    platform::VolumeMonitor monitor;
    ASSERT_TRUE(monitor.isWatching());
    QSignalSpy spy(&monitor, &platform::VolumeMonitor::mountsChanged);
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(spy.size(), 0); // nothing changed since it started

    if (::mount("quillary-test", path.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "Cannot mount a small memory file system here";
    ASSERT_TRUE(testing_support::waitUntil([&] { return spy.size() >= 1; }));
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(spy.size(), 1); // once per change, not on every pass of the loop

    spy.clear();
    ASSERT_EQ(::umount(path.constData()), 0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return spy.size() >= 1; }));
}
