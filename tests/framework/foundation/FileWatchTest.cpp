/*
 * Tests that a watch on a file or folder reports changes, follows renames and survives replacement
 * or removal of what it watches. Each test makes a real change in a temporary folder and then runs
 * the event loop until the closures have been called, because reports arrive later and not during
 * the change. Counts are mostly compared with a value taken just before the change, as one change
 * may lead to more than one report.
 */
#include "framework/foundation/FileWatch.h"

#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using testing_support::spinEventLoop;
using testing_support::waitUntil;

namespace {

// Holds the folder to watch and what the closures have recorded so far. Watches that share the
// fixture also share these counters, so a test that uses several cannot tell from them which one
// reported.
class FileWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("Plugins"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Creates the file or empties an existing one. The content is on its way to disk when the
    // function returns, since the QFile closes on leaving it. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void writeFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }

    // The closures capture the fixture, so the watch must not outlive it; the tests hold it in a
    // local variable, which is gone before the fixture is. allOnMain can only go from true to
    // false, so a single report on another thread is remembered.
    std::unique_ptr<FileWatch> watchCounting(const QString &path)
    {
        auto watch = std::make_unique<FileWatch>(QUrl::fromLocalFile(path));
        watch->setDidUpdate([this] {
            ++updates;
            allOnMain = allOnMain && platform::isMainThread();
        });
        watch->setDidChangeURL([this](const QUrl &url) { moves.push_back(url); });
        return watch;
    }

    QTemporaryDir dir;
    QString folder;
    int updates = 0;
    bool allOnMain = true;
    std::vector<QUrl> moves;
};

} // namespace

TEST_F(FileWatchTest, AFileAddedToAWatchedFolderIsReportedOnTheMainThread)
{
    const auto watch = watchCounting(folder);
    writeFile(folder + QStringLiteral("/plugin.app"));
    ASSERT_TRUE(waitUntil([&] { return updates > 0; }));
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(moves.empty());
}

TEST_F(FileWatchTest, ChangesToAWatchedFileAreReportedAlsoAfterAnAtomicReplace)
{
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    writeFile(path);
    const auto watch = watchCounting(path);
    {
        QFile file(path);
        // The block closes the file before the wait below, so the appended bytes have been flushed
        // by then.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
    }
    ASSERT_TRUE(waitUntil([&] { return updates > 0; }));

    // Saved the way careful programs save: a new file renamed over the old one.
    const int before = updates;
    writeFile(path + QStringLiteral(".tmp"));
    // QFile::rename refuses to overwrite an existing file, so the old one has to go first. For a
    // moment nothing is at the path, and the watch must get over that too.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".tmp"), path));
    ASSERT_TRUE(waitUntil([&] { return updates > before; }));
    EXPECT_EQ(watch->url(), QUrl::fromLocalFile(path));

    // And the new file is watched in turn.
    spinEventLoop(100ms);
    const int afterReplace = updates;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("again");
    }
    EXPECT_TRUE(waitUntil([&] { return updates > afterReplace; }));
}

TEST_F(FileWatchTest, ARenamedItemIsFollowedToItsNewLocation)
{
    const auto watch = watchCounting(folder);
    const QString renamed = dir.filePath(QStringLiteral("Plug-ins"));
    ASSERT_TRUE(QDir().rename(folder, renamed));
    ASSERT_TRUE(waitUntil([&] { return !moves.empty(); }));
    EXPECT_EQ(moves.front(), QUrl::fromLocalFile(renamed));
    EXPECT_EQ(watch->url(), QUrl::fromLocalFile(renamed));

    // Still watched under the new name.
    const int before = updates;
    writeFile(renamed + QStringLiteral("/new.app"));
    EXPECT_TRUE(waitUntil([&] { return updates > before; }));
}

TEST_F(FileWatchTest, AnItemThatGoesAwayIsReportedOnceAndAgainWhenItComesBack)
{
    const auto watch = watchCounting(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return updates > 0; }));
    // One report is certain by now; the extra time would let a second one show up.
    spinEventLoop(100ms);
    EXPECT_EQ(updates, 1);
    // The folder comes back at the same path, so this counts as an update and not as a move.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(waitUntil([&] { return updates > 1; }));
    EXPECT_TRUE(moves.empty());
}

TEST_F(FileWatchTest, NothingIsReportedAfterStopOrDestructionOrWithoutClosures)
{
    auto stopped = watchCounting(folder);
    stopped->stop();
    stopped->stop(); // twice is harmless
    auto destroyed = watchCounting(folder);
    destroyed.reset();
    FileWatch silent(QUrl::fromLocalFile(folder));
    // A location that is not a local file: setting it up must do no harm, and its closure must
    // never run.
    FileWatch remote(QUrl(QStringLiteral("https://example.com/folder")));
    remote.setDidUpdate([&] { ++updates; });

    // A watch that is still running tells when the changes have been delivered.
    int witnessed = 0;
    FileWatch witness(QUrl::fromLocalFile(folder));
    witness.setDidUpdate([&] { ++witnessed; });

    writeFile(folder + QStringLiteral("/one"));
    // A creation and a rename, so that both kinds of closure would have had something to report.
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/one"), folder + QStringLiteral("/two")));
    ASSERT_TRUE(waitUntil([&] { return witnessed > 0; }));
    // The witness may hear of the changes before other watches would, so a little more time is
    // given before the counts are trusted to stay at zero.
    spinEventLoop(100ms);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(moves.empty());
}
