/*
 * Checks how the data folder follows from the bundle identifier and the TEST variable, when it is
 * created, and how assigned values replace it. The path is kept after the first read, so a case
 * must set its bundle and environment before reading, and needs a process where nothing has read
 * it yet.
 */
#include "framework/foundation/DataPath.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

void useBundle(const QString &identifier)
{
    // Works on a local bundle and changes only its identifier, then installs it as the main one.
    platform::Bundle bundle = platform::Bundle::main();
    bundle.identifier = identifier;
    platform::Bundle::setMainForTesting(bundle);
}

} // namespace

TEST(DataPath, WhileTestsRunTheFolderGetsASuffixAndOnlyTheUnsuffixedOneIsMade)
{
    useBundle(QStringLiteral("com.example.app"));
    qputenv("TEST", ""); // set, even though empty
    EXPECT_EQ(DataPath::directory(), dataHome() + QStringLiteral("/com.example.app-tests"));
    EXPECT_TRUE(QDir(dataHome() + QStringLiteral("/com.example.app")).exists());
    EXPECT_FALSE(QDir(dataHome() + QStringLiteral("/com.example.app-tests")).exists());
}

TEST(DataPath, WithoutTestTheFolderIsNamedAfterTheBundleAndKeptForTheRun)
{
    useBundle(QStringLiteral("com.example.app"));
    qunsetenv("TEST");
    const QString expected = dataHome() + QStringLiteral("/com.example.app");
    EXPECT_EQ(DataPath::directory(), expected);
    ASSERT_TRUE(QDir(expected).exists());

    // Removing the folder tells a kept path from a recomputed one, which would create the folder
    // again.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    EXPECT_EQ(DataPath::directory(), expected);
    EXPECT_FALSE(QDir(expected).exists()) << "a second read does not touch the disk";
}

TEST(DataPath, FirstReadsFromSeveralThreadsAgree)
{
    useBundle(QStringLiteral("com.example.race"));
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so no lock is needed.
    std::vector<QString> seen(8);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back(QThread::create([&seen, i] { seen[i] = DataPath::directory(); }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
    for (const QString &path : seen)
        EXPECT_EQ(path, dataHome() + QStringLiteral("/com.example.race-tests"));
}

TEST(DataPath, AssignedValuesReplaceTheComputedOnesAndThereIsNoCloudContainer)
{
    EXPECT_EQ(DataPath::iCloudDirectory(), std::nullopt);
    DataPath::setDirectory(QStringLiteral("/somewhere/else"));
    EXPECT_EQ(DataPath::directory(), QStringLiteral("/somewhere/else"));
    DataPath::setICloudDirectory(QStringLiteral("/cloud"));
    EXPECT_EQ(DataPath::iCloudDirectory(), QStringLiteral("/cloud"));
}
