#include "platform/DelayedLaunch.h"

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(DelayedLaunch, StartsTheProgramWithItsArgumentsAfterTheDelayWithoutWaitingForIt)
{
    QTemporaryDir dir;
    // A name that a shell would split or expand reaches the program as one argument.
    const QString marker = dir.filePath(QStringLiteral("a b; $(echo no).txt"));
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(platform::startDetachedAfterDelay(touch, {marker}, 400ms));
    EXPECT_LT(clock.elapsed(), 300) << "the delay is waited out in the new process";
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(marker); }, 10s));
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(DelayedLaunch, AnswersFalseWithoutARunnableProgram)
{
    EXPECT_FALSE(platform::startDetachedAfterDelay(QString(), {}, 0ms));
    EXPECT_FALSE(platform::startDetachedAfterDelay(QStringLiteral("/nonexistent/program"), {}, 0ms));
}

TEST(DelayedLaunch, TheWaitingProcessHoldsNoneOfOurOpenFiles)
{
    // A pipe whose write end the new process would inherit (no close-on-exec): while anyone
    // holds that end, its read end sees no end of file.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_TRUE(platform::startDetachedAfterDelay(program, {}, 1500ms));
    ::close(fds[1]);
    pollfd readEnd {fds[0], POLLIN, 0};
    EXPECT_EQ(::poll(&readEnd, 1, 1000), 1) << "the waiting process still holds the pipe";
    char byte = 0;
    EXPECT_EQ(::read(fds[0], &byte, 1), 0);
    ::close(fds[0]);
}
