/*
 * Checks how the run statistics and the per-plugin configurations are loaded, saved and recovered,
 * using real files under a temporary root. Each test prepares a file or leaves it out, loads a
 * store from it, changes the store and reads the bytes back from disk. Statistics are written by a
 * worker that holds back bursts, so those tests wait for a write or call flush() before they read
 * the result. Configurations are read back straight after they are set. For both stores a file
 * that cannot be decoded stays in place at load and is also kept as a copy beside it.
 */
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/AppPaths.h"
#include "app/model/GlobalActionStore.h"
#include "app/model/StatisticsStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using testing_support::fixturePath;
using testing_support::temporaryRoot;

namespace {

// Keeps a copy of every error the store reports, so that tests can check both how many arrived and
// when.
class FailureRecorder : public QObject, public StatisticsStoreDelegate
{
public:
    QList<Error> errors;
    void statisticsStoreDidFail(StatisticsStore &, const Error &error) override { errors.append(error); }
};

// Each test passes its own name, which keeps one test's files from being loaded by another.
QString folder(const QString &name)
{
    return temporaryRoot() + QStringLiteral("/data/") + name;
}

// Finds the copies kept beside a file, such as "statistics.json.unreadable-" followed by any
// ending. The result holds bare file names, so callers put the folder in front before reading one.
QStringList unreadableCopies(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + u".unreadable-*"_s}, QDir::Files);
}

} // namespace

TEST(Statistics, FirstStartCreatesTheFolderAndAPrettyFileOfZeros)
{
    const QString dataFolder = folder(QStringLiteral("fresh"));
    const QString path = dataFolder + QStringLiteral("/statistics.json");
    StatisticsStore store(path, dataFolder);
    store.load();
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    const QByteArray written = readFile(path);
    // Comparing parsed objects ignores key order and white space; the layout is checked separately
    // below by looking for a line indented by four spaces.
    EXPECT_EQ(
        QJsonDocument::fromJson(written).object(), parseObject(R"({"workspace":0,"resource":0,"actionTypes":{}})"));
    EXPECT_TRUE(written.contains("\n    \"resource\": 0")) << written.toStdString();
}

// Starting a workspace of many resources counts once per resource: the counts are written
// by the throttle's worker, the first at once and the rest of the burst together, and a
// flush (quitting) writes what the pause still holds back.
TEST(Statistics, CountsRunsPerKindAndCoalescesTheirWritesOffTheMainThread)
{
    const QString dataFolder = folder(QStringLiteral("counts"));
    const QString path = dataFolder + QStringLiteral("/statistics.json");
    writeFile(path, R"({"workspace": 4, "resource": 9, "actionTypes": {"file": 9}})");
    StatisticsStore store(path, dataFolder);
    // With an hour between writes the pause cannot run out during the test, so a second write can
    // only come from flush().
    store.setSaveInterval(std::chrono::hours(1));
    store.load();
    TestActionType kind;
    store.countRun(kind);
    // The first write happens on the worker, so the test has to wait for it. Going on only after
    // it has finished also keeps the burst below out of that write, which must hold 9 + 1 = 10
    // resource runs.
    ASSERT_TRUE(testing_support::waitUntil([&] { return store.writeCount() == 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QLatin1String("resource")).toInteger(), 10);

    for (int run = 0; run < 50; ++run)
        store.countRun(kind);
    store.countWorkspaceRun();
    // The pause after the first write holds the burst back: nothing more was written.
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QLatin1String("resource")).toInteger(), 10);

    store.flush();
    EXPECT_EQ(store.writeCount(), 2);
    // The 50 held-back runs bring the resource count from 10 to 60 and the new kind to 51, while
    // the workspace count goes from 4 to 5. The "file" entry read at load must survive unchanged.
    // All 51 held-back counts share a single write.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object(),
        parseObject(R"({"workspace":5,"resource":60,"actionTypes":{"file":9,"test-kind":51}})"));
}

// A store that goes writes the counts its pause held back.
TEST(Statistics, CountsHeldBackAreWrittenWhenTheStoreGoes)
{
    const QString dataFolder = folder(QStringLiteral("going"));
    const QString path = dataFolder + QStringLiteral("/statistics.json");
    {
        // The inner scope destroys the store before the file is read. With the long pause, the
        // second count is not due for another hour, so finding 2 in the file shows that
        // destruction wrote it.
        StatisticsStore store(path, dataFolder);
        store.setSaveInterval(std::chrono::hours(1));
        store.load();
        store.countWorkspaceRun();
        store.countWorkspaceRun();
    }
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QLatin1String("workspace")).toInteger(), 2);
}

// A write that fails on the worker is reported to the delegate on the main thread.
TEST(Statistics, AFailedWriteIsReportedOnTheMainThread)
{
    const QString dataFolder = folder(QStringLiteral("failing"));
    const QString path = dataFolder + QStringLiteral("/statistics.json");
    StatisticsStore store(path, dataFolder);
    // Loading comes first because it creates the data folder and the file that is then replaced by
    // a folder.
    store.load();
    FailureRecorder recorder;
    store.setDelegate(&recorder);
    // A folder where the file should be: the atomic write cannot replace it.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in-the-way")));
    LogCapture log;
    store.countWorkspaceRun();
    // Waits until the worker has tried the write. The error is then queued for the main thread,
    // which has not yet processed its queue, so the recorder is still empty on the next line.
    store.flush();
    EXPECT_TRUE(recorder.errors.isEmpty()) << "reported through the main thread's queue, not from the worker";
    ASSERT_TRUE(testing_support::waitUntil([&] { return !recorder.errors.isEmpty(); }));
    // One failed write gives exactly one report.
    EXPECT_EQ(recorder.errors.size(), 1);
}

TEST(Statistics, AnUndecodableFileIsReportedAndKept)
{
    const QString dataFolder = folder(QStringLiteral("bad"));
    const QString path = dataFolder + QStringLiteral("/statistics.json");
    const QByteArray original = readFile(fixturePath(u"fixtures/statistics-without-actionTypes.json"_s));
    // Works on a copy, so the fixture itself is never touched.
    writeFile(path, original);
    StatisticsStore store(path, dataFolder);
    FailureRecorder recorder;
    // Set before load(), because a reading error is reported during that call and not through the
    // queue, as the check straight after it shows.
    store.setDelegate(&recorder);
    LogCapture log;
    store.load();
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_EQ(dictionaryErrorKey(recorder.errors.at(0)), QStringLiteral("actionTypes"));
    // After a failed load the counter equals a newly made one; nothing is taken over from the
    // parts that could be read.
    EXPECT_EQ(store.runCounter(), RunCounter());
    // Loading alone does not overwrite the bad file; that happens only with the next write, after
    // the copy has been made.
    EXPECT_EQ(readFile(path), original);
    ASSERT_EQ(unreadableCopies(path).size(), 1);
    EXPECT_EQ(readFile(dataFolder + QLatin1Char('/') + unreadableCopies(path).at(0)), original);
    EXPECT_EQ(log.count(QStringLiteral("Error while reading the file:")), 1);

    // Counting goes on from zero; the old counts are in the copy.
    store.countWorkspaceRun();
    store.flush();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QLatin1String("workspace")).toInt(), 1);
}

TEST(Statistics, ValuesOfTheWrongTypeFailTheDecoding)
{
    // Covers a number given as text, a fractional count, a boolean in place of a number and an
    // array at the top level. None is converted or rounded; each makes the whole file fail.
    for (const char *json : {R"({"workspace":"3","resource":1,"actionTypes":{}})",
             R"({"workspace":1,"resource":1,"actionTypes":{"file":1.5}})",
             R"({"workspace":true,"resource":1,"actionTypes":{}})", R"([])"}) {
        const QString dataFolder = folder(QStringLiteral("typed"));
        const QString path = dataFolder + QStringLiteral("/statistics.json");
        writeFile(path, json);
        StatisticsStore store(path, dataFolder);
        // A new store and recorder for each case, so the expected count of one error starts from
        // zero although all cases reuse the same path.
        FailureRecorder recorder;
        store.setDelegate(&recorder);
        store.load();
        EXPECT_EQ(recorder.errors.size(), 1) << json;
    }
}

TEST(Statistics, TheSharedStoreLivesInTheDataFolder)
{
    EXPECT_EQ(QFileInfo(StatisticsStore::shared().path()).fileName(), QStringLiteral("statistics.json"));
    EXPECT_TRUE(StatisticsStore::shared().path().startsWith(appPath(AppPath::dataFolder)));
    // The data folder's name carries a suffix for tests, which keeps the shared store's file apart
    // from that of a folder without it.
    EXPECT_TRUE(appPath(AppPath::dataFolder).endsWith(QStringLiteral("com.kivora.Quillary-tests")));
    EXPECT_EQ(appPath(AppPath::faviconsJSON), appPath(AppPath::dataFolder) + QStringLiteral("/Favicons/favicons.json"));
}

TEST(GlobalConfigurations, StoreLooksUpAndSavesByExactBundleIdentifier)
{
    const QString path = folder(QStringLiteral("plugins")) + QStringLiteral("/actions.json");
    GlobalActionStore store(path);
    store.load();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array(), QJsonArray());

    ASSERT_TRUE(store.setConfiguration(QStringLiteral("com.example.Plugin"), QStringLiteral("one")).has_value());
    // Setting the same identifier again replaces its record, while the spelling with a lower-case
    // "p" below gets its own. Three calls therefore leave two records.
    ASSERT_TRUE(store.setConfiguration(QStringLiteral("com.example.Plugin"), QStringLiteral("two")).has_value());
    ASSERT_TRUE(store.setConfiguration(QStringLiteral("com.example.plugin"), QStringLiteral("lower")).has_value());
    EXPECT_EQ(store.actions().size(), 2);
    EXPECT_EQ(store.configuration(QStringLiteral("com.example.Plugin")), QStringLiteral("two"));
    EXPECT_EQ(store.configuration(QStringLiteral("com.example.plugin")), QStringLiteral("lower"));
    EXPECT_EQ(store.configuration(QStringLiteral("com.example.Other")), QString());

    // A second store sees only what is on disk, so equal lists show that each setConfiguration()
    // call had written its change without a flush.
    GlobalActionStore reread(path);
    reread.load();
    EXPECT_EQ(reread.actions(), store.actions());
    const QByteArray written = readFile(path);
    // Eight spaces, because the key sits inside an object inside the top-level array, with four
    // spaces for each level.
    EXPECT_TRUE(written.contains("\n        \"bundleID\": \"com.example.Plugin\"")) << written.toStdString();
}

TEST(GlobalConfigurations, AnUndecodableFileIsLoggedKeptAndLeftAlone)
{
    const QString path = folder(QStringLiteral("plugins-bad")) + QStringLiteral("/actions.json");
    const QByteArray original = readFile(fixturePath(u"fixtures/actions-without-bundleID.json"_s));
    writeFile(path, original);
    GlobalActionStore store(path);
    LogCapture log;
    store.load();
    EXPECT_EQ(log.count(QStringLiteral("Error while reading the file:")), 1);
    // The log line names the missing key; this store has no delegate set here, so the log is where
    // the test looks for the failure.
    EXPECT_TRUE(log.lines.at(0).contains(QStringLiteral("bundleID")));
    EXPECT_TRUE(store.actions().isEmpty());
    EXPECT_EQ(store.configuration(QStringLiteral("com.example.First")), QString());
    EXPECT_EQ(readFile(path), original);
    // Ends the test if there is no copy, since at(0) further down needs one.
    ASSERT_EQ(unreadableCopies(path).size(), 1);

    // Storing a configuration later writes the file; the copy keeps the old records.
    ASSERT_TRUE(store.setConfiguration(QStringLiteral("com.example.New"), QStringLiteral("x")).has_value());
    // The new file holds just the new record. The old ones are not merged back in and remain only
    // in the copy, which the later write must leave byte for byte as it was.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array().size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path).absolutePath() + QLatin1Char('/') + unreadableCopies(path).at(0)), original);
}
