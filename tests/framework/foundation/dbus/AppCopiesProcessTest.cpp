#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs a later copy to its end; answers its exit code and what it printed.
std::pair<int, QString> runLaterCopy(const QString &identifier)
{
    QProcess later;
    later.start(QStringLiteral(KIVAPP_COPY_PATH), {QStringLiteral("later"), identifier});
    if (!later.waitForFinished(30000)) {
        later.kill();
        later.waitForFinished();
        return {-1, {}};
    }
    return {later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1,
        QString::fromUtf8(later.readAllStandardOutput())};
}

TEST(AppCopiesProcess, ALaterCopyOfTheSameApplicationTellsTheRunningOne)
{
    QProcess running;
    running.start(QStringLiteral(KIVAPP_COPY_PATH), {QStringLiteral("running"), QStringLiteral("com.kivora.Quillary")});
    ASSERT_TRUE(running.waitForStarted());
    QString printed;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        printed += QString::fromUtf8(running.readAllStandardOutput());
        return printed.contains(QStringLiteral("listening"));
    }, std::chrono::seconds(30)));

    // A copy of another application of the maker runs alone, and the running copy does not
    // hear from it.
    EXPECT_EQ(runLaterCopy(QStringLiteral("com.kivora.Other")), std::pair(3, QStringLiteral("alone\n")));
    // A copy of the same application finds the running one, tells it and quits.
    EXPECT_EQ(runLaterCopy(QStringLiteral("com.kivora.Quillary")), std::pair(0, QStringLiteral("announced\n")));

    const bool finished = running.waitForFinished(30000);
    if (!finished)
        running.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_EQ(printed + QString::fromUtf8(running.readAllStandardOutput()), QStringLiteral("listening\nheard\n"));
}

} // namespace
