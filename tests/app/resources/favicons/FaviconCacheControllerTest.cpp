/*
 * Drives the favicon refresh with a fake downloader, a clock and a network state that the tests
 * set, and checks what is stored in the records and whom the controller tells. Records live in a
 * store over a temporary folder; the controller walks through them on its own thread in passes and
 * also serves single requests from the store. The downloader can answer at once or hold its
 * downloads until the test answers them, which makes limits, time-outs and closing observable.
 * Records are added before the controller exists, so that they are still untried when it starts.
 */
#include "app/resources/favicons/FaviconCacheController.h"

#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/favicons/FaviconStore.h"
#include "platform/Dispatch.h"
#include "platform/Reachability.h"
#include "tests/support/FakeFaviconDownloader.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>

#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Mode = FakeFaviconDownloader::Mode;
using Status = FaviconCache::Status;

namespace {

// A fixed moment in UTC, so that stored dates can be compared for equality.
const QDateTime startTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

// A clock the test sets; safe from any thread.
class TestClock
{
public:
    QDateTime now() const
    {
        QMutexLocker lock(&m_mutex);
        return m_now;
    }
    void set(QDateTime now)
    {
        QMutexLocker lock(&m_mutex);
        m_now = std::move(now);
    }
    // Reads and writes under one lock, so a refresh thread sees the time before or after the step.
    void advance(qint64 seconds)
    {
        QMutexLocker lock(&m_mutex);
        m_now = m_now.addSecs(seconds);
    }

private:
    mutable QMutex m_mutex;
    QDateTime m_now = startTime;
};

// Keeps which records were announced and on what thread. It locks because the calls come from the
// controller while the test polls count().
struct RecordingDelegate final : FaviconCacheControllerDelegate
{
    void faviconDidUpdate(FaviconCacheController &, const std::shared_ptr<FaviconCache> &cache) override
    {
        QMutexLocker lock(&mutex);
        urls.append(cache->url());
        // Stays false once a single call has come from another thread.
        allOnMain = allOnMain && platform::isMainThread();
    }
    int count() const
    {
        QMutexLocker lock(&mutex);
        return int(urls.size());
    }
    mutable QMutex mutex;
    QList<QUrl> urls;
    bool allOnMain = true;
};

class FaviconCacheControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { store = FaviconStore::create(m_data.path()); }

    // The default interval of an hour means one pass per test, and 60 seconds keep held downloads
    // from timing out. Tests that need more passes or a time-out pass shorter values.
    void makeController(Mode mode, std::chrono::milliseconds interval = 1h, std::chrono::milliseconds timeout = 60s)
    {
        // The fixture keeps its own pointer, so a test can still answer downloads after the
        // controller has let the downloader go.
        downloader = std::make_shared<FakeFaviconDownloader>(mode);
        FaviconCacheController::Configuration configuration;
        configuration.store = store;
        configuration.path = store->faviconFolder();
        configuration.downloader = downloader;
        // Shared with the test, which can switch the network off while the controller is using it.
        configuration.reachability = reachability;
        configuration.updateInterval = interval;
        configuration.downloadTimeout = timeout;
        // The clock goes with the controller: its witness tells when the controller is gone.
        controllerGone = std::make_shared<std::atomic<bool>>(false);
        // The flag turns true when the last copy of this function is destroyed. The function also
        // reads the fixture's clock through this, so the fixture must not go away before the
        // controller does.
        configuration.clock = [this, witness = std::make_shared<GoneWitness>(controllerGone)] { return clock.now(); };
        controller = FaviconCacheController::create(configuration);
        // From here on the store's requests go to the controller and its downloader instead of
        // getting the fallback.
        store->setCacheController(controller);
        controller->faviconCacheControllerDelegates().add(delegate);
    }

    // Adds untried records through requests that, with no controller yet, the fallback answers.
    std::vector<std::shared_ptr<FaviconCache>> addRecords(int count)
    {
        // Must run before makeController(), or these requests would download. The addresses differ
        // by number, which gives one record each.
        for (int i = 0; i < count; ++i)
            store->favicon(QUrl(QStringLiteral("https://site%1.example.org/").arg(i)), {}, [](const QImage &) {});
        return store->caches();
    }

    void TearDown() override
    {
        // The refresh loop ends with its controller, which waits for its thread. A refresh step
        // may hold the controller last and hand it to the main thread to be destroyed: the test
        // ends only once that has happened, so that neither the controller nor its thread
        // outlives it.
        controller.reset();
        // Empty when a test made no controller. The store is still alive during the wait, so the
        // wait can end only if the store does not own the controller.
        if (controllerGone) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return controllerGone->load(); }));
        }
    }

    // Sets a flag when it is destroyed. The flag is shared, so it can still be read after the
    // witness is gone.
    struct GoneWitness
    {
        explicit GoneWitness(std::shared_ptr<std::atomic<bool>> gone)
            : gone(std::move(gone))
        { }
        ~GoneWitness() { *gone = true; }
        std::shared_ptr<std::atomic<bool>> gone;
    };

    // Declared first and so destroyed last: the folder outlasts the store and the controller that
    // write to it.
    QTemporaryDir m_data;
    TestClock clock;
    std::shared_ptr<platform::FixedReachability> reachability = std::make_shared<platform::FixedReachability>(true);
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<FaviconStore> store;
    std::shared_ptr<FakeFaviconDownloader> downloader;
    std::shared_ptr<FaviconCacheController> controller;
    std::shared_ptr<std::atomic<bool>> controllerGone;
};

} // namespace

TEST_F(FaviconCacheControllerTest, ARecordIsDueWhenUntriedOrItsLastAttemptIsOlderThanSevenDays)
{
    struct Row
    {
        const char *name;
        Status status;
        // Missing for a record that has no date of a last attempt.
        std::optional<qint64> secondsAgo;
        bool downloads;
    };
    const qint64 week = 7 * 24 * 3600;
    // The limit is strict: 604801 seconds ago is due, 604800 is not. A record that is still
    // NotDownloaded is due whatever its date, while one that was settled without a date is never
    // due by age.
    const std::vector<Row> rows {
        {"never tried", Status::NotDownloaded, std::nullopt, true},
        {"failed for want of a network a minute ago", Status::NotDownloaded, 60, true},
        {"downloaded 7 days and 1 second ago", Status::Downloaded, week + 1, true},
        {"downloaded exactly 7 days ago", Status::Downloaded, week, false},
        {"no icon 7 days and 1 second ago", Status::NotAvailable, week + 1, true},
        {"no icon 6 days ago", Status::NotAvailable, week - 24 * 3600, false},
        {"downloaded without a date", Status::Downloaded, std::nullopt, false},
        {"no icon without a date", Status::NotAvailable, std::nullopt, false},
    };
    makeController(Mode::Succeed);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The record is not in the store, which shows that a single refresh works on the record it
        // is given. Its date is counted back from startTime, where the clock stands.
        auto cache = std::make_shared<FaviconCache>(QUrl(QStringLiteral("https://example.org/")), row.status,
            row.secondsAgo ? std::optional(AbsoluteTime::fromDateTime(startTime.addSecs(-*row.secondsAgo)))
                           : std::nullopt);
        const auto before = downloader->requests().size();
        // Returns after the download has ended, so the results can be checked on the next lines
        // without waiting.
        controller->updateFavicon(cache);
        EXPECT_EQ(downloader->requests().size() - before, row.downloads ? 1 : 0);
        if (row.downloads) {
            EXPECT_EQ(cache->status(), Status::Downloaded);
            EXPECT_EQ(cache->lastUpdateDate(), AbsoluteTime::fromDateTime(startTime));
        }
    }
}

TEST_F(FaviconCacheControllerTest, ARefreshStoresWhatTheDownloadBrought)
{
    // One row holds the answer and network state going in, and the record and notice expected
    // afterwards.
    struct Row
    {
        const char *name;
        Mode mode;
        bool reachable;
        Status statusBefore;
        Status statusAfter;
        bool dated;
        bool told;
    };
    // A failure counts as no icon only while the network is up. Without a network the record stays
    // untried but gets a date, and a download refused at once leaves no date.
    const std::vector<Row> rows {
        {"image", Mode::Succeed, true, Status::NotDownloaded, Status::Downloaded, true, true},
        {"no icon, network up", Mode::Fail, true, Status::NotDownloaded, Status::NotAvailable, true, false},
        {"no icon, network down", Mode::Fail, false, Status::NotDownloaded, Status::NotDownloaded, true, false},
        {"downloaded icon gone, network up", Mode::Fail, true, Status::Downloaded, Status::NotAvailable, true, false},
        {"refused at once", Mode::Refuse, true, Status::NotDownloaded, Status::NotDownloaded, false, false},
    };
    // One record per row, in the same order, made before the controller so that all are untried.
    const auto records = addRecords(int(rows.size()));
    makeController(Mode::Succeed);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        const auto &cache = records[i];
        const QString image = store->imagePath(*cache);
        // A downloaded record needs a file on disk and a date. Eight days is past the limit of
        // seven, otherwise the refresh would skip the record.
        if (row.statusBefore == Status::Downloaded) {
            ASSERT_TRUE(FakeFaviconDownloader::image(Qt::blue).save(image, "png"));
            cache->setLastUpdateDate(AbsoluteTime::fromDateTime(startTime.addDays(-8)));
        }
        cache->setStatus(row.statusBefore);
        downloader->setMode(row.mode);
        reachability->setReachable(row.reachable);
        const int toldBefore = delegate->count();

        controller->updateFavicon(cache);

        EXPECT_EQ(cache->status(), row.statusAfter);
        EXPECT_EQ(cache->lastUpdateDate().has_value(), row.dated);
        if (row.dated) {
            EXPECT_EQ(*cache->lastUpdateDate(), AbsoluteTime::fromDateTime(startTime));
        }
        // Read straight after the call: on the main thread the delegate is told before
        // updateFavicon() returns. Only a new image is news.
        EXPECT_EQ(delegate->count() - toldBefore, row.told ? 1 : 0);
        if (row.statusAfter == Status::Downloaded) {
            // A real PNG file.
            QFile file(image);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
        }
        // The status becomes NotAvailable, but the file from before remains.
        if (row.statusBefore == Status::Downloaded) {
            EXPECT_TRUE(QFileInfo::exists(image)) << "a failed refresh keeps the old image file";
        }
    }
    // What the records say is on disk.
    store->waitForSaves();
    auto reloaded = FaviconStore::create(m_data.path());
    // The saves must be finished before a second store reads the same folder. Index 1 is the row
    // without an icon and with the network up, so the order of the records survives as well.
    ASSERT_EQ(reloaded->caches().size(), rows.size());
    EXPECT_EQ(reloaded->caches()[1]->status(), Status::NotAvailable);
}

TEST_F(FaviconCacheControllerTest, AtMostFourDownloadsRunAtOnce)
{
    addRecords(10);
    makeController(Mode::Hold);
    controller->updateFavicons();
    // Ten records are due, and the downloads stop at four because none of them is answered.
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->heldCount() == 4; }));
    // Gives a fifth download time to appear if the limit did not hold.
    testing_support::spinEventLoop(100ms);
    EXPECT_EQ(downloader->heldCount(), 4);

    int answered = 0;
    while (answered < 10) {
        // An answer frees a place that a worker fills a little later, so there may be a moment
        // with nothing held.
        ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->heldCount() > 0; })) << answered;
        if (downloader->answerNext(FakeFaviconDownloader::image()))
            ++answered;
    }
    EXPECT_EQ(downloader->mostHeldAtOnce(), 4);
    // Notices from the refresh threads reach the main thread through its event loop, hence the
    // wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return delegate->count() == 10; }));
    EXPECT_TRUE(delegate->allOnMain);
    for (const auto &cache : store->caches())
        EXPECT_EQ(cache->status(), Status::Downloaded);
    // One pass: nothing is due any more until the next one.
    testing_support::spinEventLoop(100ms);
    // Ten requests for ten records: none was fetched twice.
    EXPECT_EQ(downloader->requests().size(), 10);
}

TEST_F(FaviconCacheControllerTest, ARequestDropsTheRefreshStepsThatHaveNotStarted)
{
    addRecords(10);
    makeController(Mode::Hold);
    controller->updateFavicons();
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->heldCount() == 4; }));

    QImage delivered;
    store->favicon(
        QUrl(QStringLiteral("https://requested.example.org/")), {}, [&](const QImage &image) { delivered = image; });
    // A request does not wait for a free place: it is held at once as the fifth, beside the four
    // refresh steps.
    ASSERT_EQ(downloader->heldCount(), 5);
    // All five are already held, so the loop needs no waiting between the answers.
    for (int answered = 0; answered < 5;) {
        if (downloader->answerNext(FakeFaviconDownloader::image()))
            ++answered;
    }
    EXPECT_FALSE(delivered.isNull());
    // The requested image is not news for the delegates; the four finished steps are.
    ASSERT_TRUE(testing_support::waitUntil([&] { return delegate->count() == 4; }));
    // Time in which dropped steps would show up if they still ran. The next pass is an hour away.
    testing_support::spinEventLoop(200ms);
    EXPECT_EQ(downloader->requests().size(), 5);
    int untouched = 0;
    for (const auto &cache : store->caches())
        untouched += cache->lastUpdateDate() ? 0 : 1;
    // Ten records and the requested one make 11. Five downloads were answered and dated, which
    // leaves 6 without a date.
    EXPECT_EQ(untouched, 6);
}

TEST_F(FaviconCacheControllerTest, OneLoopTriesAnUnreachableSiteOncePerPass)
{
    reachability->setReachable(false);
    addRecords(1);
    // With 50 ms between passes, several fit into this test.
    makeController(Mode::Hold, 50ms);
    controller->updateFavicons();
    // The second call must find the running loop and start no other.
    controller->updateFavicons();
    EXPECT_TRUE(controller->isUpdating());
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->heldCount() == 1; }));
    // A second loop would have asked for the same record by now.
    testing_support::spinEventLoop(200ms);
    // The held download also keeps the pass open: 200 ms is four intervals, yet the record is not
    // requested again.
    EXPECT_EQ(downloader->heldCount(), 1);

    // Set before the answer, so the passes that follow fail at once instead of being held.
    downloader->setMode(Mode::Fail);
    ASSERT_TRUE(downloader->answerNext(
        std::unexpected(platform::FaviconDownloadError {platform::FaviconDownloadFailure::NoIcon, {}})));
    const auto cache = store->caches().front();
    // No icon without a network leaves the record untried, and therefore due in the next pass
    // whatever its date.
    EXPECT_EQ(cache->status(), Status::NotDownloaded);
    EXPECT_EQ(cache->lastUpdateDate(), AbsoluteTime::fromDateTime(startTime));

    // Each later pass tries again and stores the time of its attempt.
    clock.advance(60);
    // One record is tried once per pass, so a third request means that the second attempt has
    // ended and its result is stored.
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->requests().size() >= 3; }));
    EXPECT_EQ(cache->status(), Status::NotDownloaded);
    EXPECT_EQ(cache->lastUpdateDate(), AbsoluteTime::fromDateTime(startTime.addSecs(60)));
}

TEST_F(FaviconCacheControllerTest, DownloadsThatNeverReportEndAtTheTimeOut)
{
    // The time-out of 200 ms ends both the request and the refresh step, as the downloader never
    // answers by itself.
    makeController(Mode::Hold, 1h, 200ms);

    // A request: the requester gets the fallback, and the attempt counts as failed.
    int calls = 0;
    QImage delivered;
    const QImage fallback = FakeFaviconDownloader::image(Qt::gray);
    store->favicon(QUrl(QStringLiteral("https://hung.example.org/")), fallback, [&](const QImage &image) {
        ++calls;
        delivered = image;
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::gray));
    const auto cache = store->caches().front();
    // The network counts as up, so a time-out is stored like a site without an icon.
    EXPECT_EQ(cache->status(), Status::NotAvailable);

    // A refresh step returns as well; the late answers change nothing.
    auto stepped = std::make_shared<FaviconCache>(QUrl(QStringLiteral("https://hung2.example.org/")));
    // Blocks this thread until the time-out ends the step.
    controller->updateFavicon(stepped);
    EXPECT_EQ(stepped->status(), Status::NotAvailable);
    // The fake still holds both downloads after the time-outs, so they can be answered late.
    EXPECT_EQ(downloader->heldCount(), 2);
    while (downloader->answerNext(FakeFaviconDownloader::image())) { }
    testing_support::spinEventLoop(50ms);
    // The requester was already answered with the fallback, and the late image must not call it
    // again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache->status(), Status::NotAvailable);
    EXPECT_EQ(stepped->status(), Status::NotAvailable);
    EXPECT_EQ(delegate->count(), 0);
}

TEST_F(FaviconCacheControllerTest, TheRefreshLeavesAOneThreadGlobalPoolToTheWorkspaceSave)
{
    // As on a machine with one processor: the shared pool has a single thread.
    QThreadPool &global = *QThreadPool::globalInstance();
    // The pool belongs to the whole process, so the limit is put back at the end for the tests
    // that follow.
    const int threadsBefore = global.maxThreadCount();
    global.setMaxThreadCount(1);

    addRecords(3);
    makeController(Mode::Succeed);
    controller->updateFavicons();
    // A pass ran; the loop now waits an hour for the next one.
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->requests().size() == 3; }));
    // The loop is alive, waiting between passes, while the save below has to find a thread.
    EXPECT_TRUE(controller->isUpdating());

    WorkspaceStore workspaces(m_data.filePath(QStringLiteral("workspaces.json")));
    workspaces.load();
    // Empty until the save reports, which tells no answer apart from a failed save.
    std::optional<bool> saved;
    QObject::connect(&workspaces, &WorkspaceStore::didSave, &workspaces, [&](bool succeeded) { saved = succeeded; });
    workspaces.add(Workspace::create(QStringLiteral("Groceries")));
    // If the waiting loop held the pool's single thread, the save could not start for an hour and
    // this wait would fail.
    EXPECT_TRUE(testing_support::waitUntil([&] { return saved.has_value(); })) << "the save ran on the global pool";
    EXPECT_EQ(saved, std::optional<bool>(true));
    EXPECT_TRUE(QFileInfo::exists(m_data.filePath(QStringLiteral("workspaces.json"))));

    global.setMaxThreadCount(threadsBefore);
}

// Closing (at quit, or as the application object goes) stops the refresh and waits for it,
// and lets the downloader go; what downloads answer afterwards is neither stored nor news.
TEST_F(FaviconCacheControllerTest, ClosingEndsTheRefreshAndKeepsNothingThatArrivesLater)
{
    addRecords(3);
    makeController(Mode::Hold);
    controller->updateFavicons();
    // Three records stay below the limit of four, so all of them are being downloaded when the
    // controller closes.
    ASSERT_TRUE(testing_support::waitUntil([&] { return downloader->heldCount() == 3; }));
    int calls = 0;
    QImage delivered;
    const QImage fallback = FakeFaviconDownloader::image(Qt::gray);
    const QUrl requested(QStringLiteral("https://requested.example.org/"));
    store->favicon(requested, fallback, [&](const QImage &image) {
        ++calls;
        delivered = image;
    });
    // The fourth is the request, whose caller has not been answered yet.
    ASSERT_EQ(downloader->heldCount(), 4);

    // Returns although every download is still held: the refresh steps stop waiting for them.
    controller->close();
    EXPECT_TRUE(controller->isClosed());
    // These answers come after closing. Nobody may take them up, neither the records nor the
    // requester.
    while (downloader->answerNext(FakeFaviconDownloader::image())) { }
    testing_support::spinEventLoop(50ms);
    // The waiting requester is answered exactly once, with the fallback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::gray));
    for (const auto &cache : store->caches()) {
        // The attempts leave no trace, neither status nor date, so the records remain due.
        EXPECT_EQ(cache->status(), Status::NotDownloaded) << cache->url().toString().toStdString();
        EXPECT_FALSE(cache->lastUpdateDate()) << cache->url().toString().toStdString();
    }
    EXPECT_EQ(delegate->count(), 0);

    // Nothing more is downloaded: a request gets the fallback at once, and no loop starts.
    const qsizetype asked = downloader->requests().size();
    calls = 0;
    // The fallback arrives before favicon() returns, as the check follows without a wait.
    store->favicon(requested, fallback, [&](const QImage &) { ++calls; });
    EXPECT_EQ(calls, 1);
    // After closing this must be without effect: the untried records would otherwise raise the
    // number of requests.
    controller->updateFavicons();
    testing_support::spinEventLoop(50ms);
    EXPECT_EQ(downloader->requests().size(), asked);
}
