/*
 * Runs the favicon store against a temporary data folder and checks both its records in memory and
 * the files it leaves on disk. The JSON list is read when a store is created, so a test that needs
 * records writes the file first. Saves may still be pending when a call returns, so the file is
 * read back after waitForSaves(). Tests of favicon requests also attach a controller with a fake
 * downloader that succeeds, holds its answers or refuses, and tell from the colour of the
 * delivered image where it came from.
 */
#include "app/resources/favicons/FaviconStore.h"

#include "tests/support/FakeFaviconDownloader.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "framework/foundation/DataPath.h"
#include "platform/Reachability.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using Status = FaviconCache::Status;

namespace {

// Qt may call a message handler from any thread, so the handler, lines() and the destructor all
// take this lock before they touch the list or its pointer.
QMutex logMutex;
// qInstallMessageHandler takes a plain function pointer, so the handler cannot capture the
// LogCapture and finds its list through this global. That allows one LogCapture at a time; the
// pointer is null when none lives.
QStringList *capturedLog = nullptr;

// Collects the warnings logged while it lives.
class LogCapture
{
public:
    // The pointer is set before the handler is installed, so the very first message already has a
    // list to go to.
    LogCapture()
    {
        capturedLog = &m_lines;
        // The message type is ignored, so debug and info lines are collected along with warnings.
        // Nothing is passed on to the previous handler while this one is installed.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            QMutexLocker lock(&logMutex);
            if (capturedLog)
                capturedLog->append(message);
        });
    }
    // The old handler comes back first, then the pointer is cleared under the lock. A call still
    // running in another thread either finishes its append while m_lines exists or finds null and
    // drops the message.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&logMutex);
        capturedLog = nullptr;
    }
    // Returns a copy made under the lock, so the caller can go through it while further messages
    // arrive.
    QStringList lines() const
    {
        QMutexLocker lock(&logMutex);
        return m_lines;
    }

private:
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder too, because tests write the list before any store has made the
// Favicons folder. WriteOnly truncates, so earlier content is fully replaced. The assertion only
// leaves this helper; the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Waiting first matters: without it the file could still hold the state before the latest change.
QJsonArray savedRecords(FaviconStore &store)
{
    store.waitForSaves();
    return QJsonDocument::fromJson(readAll(store.jsonPath())).array();
}

QStringList urlsOf(const std::vector<std::shared_ptr<FaviconCache>> &caches)
{
    QStringList urls;
    for (const auto &cache : caches)
        urls << cache->absoluteString();
    return urls;
}

class FaviconStoreTest : public ::testing::Test
{
protected:
    QString jsonPath() const { return m_data.filePath(QStringLiteral("Favicons/favicons.json")); }

    // A store whose downloads go to the fake downloader through a controller that runs no loop.
    std::shared_ptr<FaviconStore> makeStore(FakeFaviconDownloader::Mode mode = FakeFaviconDownloader::Mode::Succeed)
    {
        // The store comes first because the configuration needs both the store and its favicon
        // folder; the finished controller is then handed back to the store.
        auto store = FaviconStore::create(m_data.path());
        downloader = std::make_shared<FakeFaviconDownloader>(mode);
        FaviconCacheController::Configuration configuration;
        configuration.store = store;
        configuration.path = store->faviconFolder();
        configuration.downloader = downloader;
        configuration.reachability = std::make_shared<platform::FixedReachability>(true);
        controller = FaviconCacheController::create(configuration);
        store->setCacheController(controller);
        return store;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder.
    // Declared before the downloader and the controller, it is destroyed after them.
    QTemporaryDir m_data;
    std::shared_ptr<FakeFaviconDownloader> downloader;
    std::shared_ptr<FaviconCacheController> controller;
    // Gray marks the fallback. It differs from the red of a download and the blue of a cached
    // file, so one pixel tells the three sources apart.
    const QImage fallback = FakeFaviconDownloader::image(Qt::gray);
};

} // namespace

TEST_F(FaviconStoreTest, FirstStartCreatesTheFolderAndAnEmptyList)
{
    auto store = FaviconStore::create(m_data.path());
    store->waitForSaves();
    EXPECT_TRUE(QFileInfo(m_data.filePath(QStringLiteral("Favicons"))).isDir());
    EXPECT_EQ(store->jsonPath(), jsonPath());
    // A missing or unreadable file would parse to a null document, which does not equal an empty
    // array, so this also proves that the file was written.
    EXPECT_EQ(QJsonDocument::fromJson(readAll(jsonPath())), QJsonDocument(QJsonArray()));
    EXPECT_TRUE(store->caches().empty());
}

TEST_F(FaviconStoreTest, RecordsReadAndWriteBack)
{
    // The four records differ in their date: a fractional number, null beside an unknown key, no
    // key at all, and a string.
    writeAll(jsonPath(), R"([
        {"url": "https://a.example.org/", "status": "downloaded", "lastUpdateDate": 700000000.25},
        {"url": "https://b.example.org/", "status": "notAvailable", "lastUpdateDate": null, "other": 1},
        {"url": "https://c.example.org/path?q=1", "status": "notDownloaded"},
        {"url": "https://d.example.org/", "status": "notDownloaded", "lastUpdateDate": "yesterday"}
    ])");
    auto store = FaviconStore::create(m_data.path());
    const auto caches = store->caches();
    ASSERT_EQ(caches.size(), 4u);
    EXPECT_EQ(caches[0]->status(), Status::Downloaded);
    // A quarter of a second has an exact binary form, so the date can be compared for equality
    // after parsing.
    EXPECT_EQ(caches[0]->lastUpdateDate(), AbsoluteTime(700000000.25));
    EXPECT_EQ(caches[1]->status(), Status::NotAvailable);
    EXPECT_FALSE(caches[1]->lastUpdateDate());
    EXPECT_FALSE(caches[2]->lastUpdateDate());
    // A date of the wrong type counts as absent and the record stays, whereas a bad status or url
    // makes the whole file unreadable, as the next test shows.
    EXPECT_FALSE(caches[3]->lastUpdateDate());
    EXPECT_EQ(caches[2]->url(), QUrl(QStringLiteral("https://c.example.org/path?q=1")));

    // Loading saves the records back: dates as seconds since 2001, absent ones as null.
    const QJsonArray saved = savedRecords(*store);
    ASSERT_EQ(saved.size(), 4);
    EXPECT_DOUBLE_EQ(saved[0].toObject().value(u"lastUpdateDate"_s).toDouble(), 700000000.25);
    EXPECT_TRUE(saved[2].toObject().value(u"lastUpdateDate"_s).isNull());
    EXPECT_TRUE(saved[2].toObject().contains(u"lastUpdateDate"_s));
    EXPECT_EQ(saved[1].toObject().value(u"status"_s).toString(), QStringLiteral("notAvailable"));
    // Unknown members are not carried over when a record is written again.
    EXPECT_FALSE(saved[1].toObject().contains(u"other"_s));
    // Written pretty-printed, one member per line.
    EXPECT_TRUE(readAll(jsonPath()).contains("\n        \"status\""));

    // A change of a record saves the file.
    caches[2]->setStatus(Status::NotAvailable);
    // No save() is called here: setting the status is enough to schedule the write that
    // savedRecords() waits for.
    EXPECT_EQ(savedRecords(*store)[2].toObject().value(u"status"_s).toString(), QStringLiteral("notAvailable"));
}

TEST_F(FaviconStoreTest, AFileThatDoesNotReadLeavesTheStoreEmptyAndTheFileUntilTheNextSave)
{
    // Each entry has one defect, and one bad record is enough to reject the list. The first entry
    // shows that status names are matched with their letter case.
    const std::vector<std::pair<const char *, QByteArray>> files {
        {"status in another letter case", R"([{"url": "https://a.example.org/", "status": "Downloaded"}])"},
        {"unknown status", R"([{"url": "https://a.example.org/", "status": "gone"}])"},
        {"no url", R"([{"status": "downloaded"}])"},
        {"url not a string", R"([{"url": 5, "status": "downloaded"}])"},
        {"url that does not parse", R"([{"url": "http://[broken", "status": "downloaded"}])"},
        {"not a list", R"({"url": "https://a.example.org/", "status": "downloaded"})"},
        {"not JSON", "[{"},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        // All rounds share one folder, so this replaces the empty list that the previous round
        // saved.
        writeAll(jsonPath(), bytes);
        // Must exist before the store is created, since the message is logged during loading. A
        // new capture in each round makes the count start from zero.
        LogCapture log;
        auto store = FaviconStore::create(m_data.path());
        store->waitForSaves();
        EXPECT_TRUE(store->caches().empty());
        // A failed load does not write, so the unreadable content survives. A missing file is
        // different: there the first start writes an empty list.
        EXPECT_EQ(readAll(jsonPath()), bytes);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Error while reading the file: ")));

        store->save();
        EXPECT_EQ(savedRecords(*store), QJsonArray());
    }
}

TEST_F(FaviconStoreTest, PruningDropsRecordsAndTheirImageFiles)
{
    // The address of a stands in two records, to show that pruning goes by address and leaves
    // duplicates alone.
    writeAll(jsonPath(), R"([
        {"url": "https://a.example.org/", "status": "downloaded", "lastUpdateDate": 1},
        {"url": "https://b.example.org/", "status": "downloaded", "lastUpdateDate": 2},
        {"url": "https://a.example.org/", "status": "notAvailable", "lastUpdateDate": 3},
        {"url": "https://c.example.org/", "status": "notDownloaded", "lastUpdateDate": null}
    ])");
    auto store = FaviconStore::create(m_data.path());
    // Both records of a lead to the same image path, because the file name is derived from the
    // address. Four writes therefore leave three files.
    for (const auto &cache : store->caches())
        writeAll(store->imagePath(*cache), "image");
    // The paths are taken before pruning, because afterwards the record of b is no longer in the
    // list.
    const QString imageOfB = store->imagePath(*store->caches()[1]);
    const QString imageOfA = store->imagePath(*store->caches()[0]);

    // The argument lists the addresses to keep. b and c go, both records of a stay, and z, which
    // has no record, does not get one.
    store->removeCaches(
        {QUrl(QStringLiteral("https://a.example.org/")), QUrl(QStringLiteral("https://z.example.org/"))});
    EXPECT_EQ(urlsOf(store->caches()), QStringList({u"https://a.example.org/"_s, u"https://a.example.org/"_s}));
    EXPECT_FALSE(QFileInfo::exists(imageOfB));
    EXPECT_TRUE(QFileInfo::exists(imageOfA));
    EXPECT_EQ(savedRecords(*store).size(), 2);

    // With nothing to keep, every record goes, and the image of a with them.
    store->removeCaches({});
    EXPECT_TRUE(store->caches().empty());
    EXPECT_FALSE(QFileInfo::exists(imageOfA));
    EXPECT_EQ(savedRecords(*store), QJsonArray());
}

TEST_F(FaviconStoreTest, ImageFilesAreNamedByTheSha1OfTheAddress)
{
    const FaviconCache cache(QUrl(QStringLiteral("https://example.org")));
    // printf 'https://example.org' | sha1sum
    EXPECT_EQ(cache.imageFileName(), QStringLiteral("434178b2be512144473ad9f2eb59f4aa9768407c.png"));
}

TEST_F(FaviconStoreTest, RequestsAnswerFromTheCacheOrDownload)
{
    writeAll(jsonPath(), R"([
        {"url": "https://none.example.org/", "status": "notAvailable", "lastUpdateDate": 1},
        {"url": "https://cached.example.org/", "status": "downloaded", "lastUpdateDate": 1},
        {"url": "https://lost.example.org/", "status": "downloaded", "lastUpdateDate": 1},
        {"url": "https://broken.example.org/", "status": "downloaded", "lastUpdateDate": 1},
        {"url": "https://later.example.org/", "status": "notDownloaded", "lastUpdateDate": 1}
    ])");
    auto store = makeStore();
    const auto caches = store->caches();
    // The downloaded records now differ on disk: cached has a real image, broken has bytes that do
    // not decode, and lost has no file.
    ASSERT_TRUE(FakeFaviconDownloader::image(Qt::blue).save(store->imagePath(*caches[1]), "png"));
    writeAll(store->imagePath(*caches[3]), "not an image");

    struct Row
    {
        const char *url;
        QColor delivered;
        bool downloads;
        Status statusAfter;
    };
    // A download starts when the image file is missing or the record is not yet downloaded. For
    // broken the file exists, so nothing is fetched: the caller gets the gray fallback and the
    // status stays Downloaded.
    const std::vector<Row> rows {
        {"https://none.example.org/", Qt::gray, false, Status::NotAvailable},
        {"https://cached.example.org/", Qt::blue, false, Status::Downloaded},
        {"https://lost.example.org/", Qt::red, true, Status::Downloaded},
        {"https://broken.example.org/", Qt::gray, false, Status::Downloaded},
        {"https://later.example.org/", Qt::red, true, Status::Downloaded},
        {"https://new.example.org/", Qt::red, true, Status::Downloaded},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.url);
        const QUrl url(QString::fromLatin1(row.url));
        // The fake downloader gathers requests over all rows, so each row counts only the
        // difference it makes.
        const auto before = downloader->requests().size();
        int calls = 0;
        QImage delivered;
        store->favicon(url, fallback, [&](const QImage &image) {
            ++calls;
            delivered = image;
        });
        // No event loop runs in between, so the answer must have arrived, exactly once, before
        // favicon() returned.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(delivered.pixelColor(0, 0), row.delivered);
        EXPECT_EQ(downloader->requests().size() - before, row.downloads ? 1 : 0);
        // The list is fetched again because a request for an unknown address adds a record.
        const auto after = store->caches();
        const auto it = std::find_if(after.begin(), after.end(), [&](const auto &c) { return c->url() == url; });
        ASSERT_NE(it, after.end());
        EXPECT_EQ((*it)->status(), row.statusAfter);
        if (row.downloads) {
            EXPECT_TRUE((*it)->lastUpdateDate());
            EXPECT_TRUE(QFileInfo::exists(store->imagePath(**it)));
        }
    }
    EXPECT_EQ(downloader->sizes().first(), QSize(200, 200));
    EXPECT_EQ(urlsOf(store->caches()).last(), QStringLiteral("https://new.example.org/"));
    // Five records came from the file and the request for new added the sixth.
    EXPECT_EQ(savedRecords(*store).size(), 6);
}

TEST_F(FaviconStoreTest, AMissingImageIsMarkedAndDownloadedAgain)
{
    writeAll(jsonPath(), R"([{"url": "https://lost.example.org/", "status": "downloaded", "lastUpdateDate": 1}])");
    // Holding the download keeps the state between request and answer open for inspection.
    auto store = makeStore(FakeFaviconDownloader::Mode::Hold);
    QImage delivered;
    store->favicon(
        QUrl(QStringLiteral("https://lost.example.org/")), fallback, [&](const QImage &image) { delivered = image; });
    // While the download runs the record says so, on disk too.
    EXPECT_EQ(store->caches()[0]->status(), Status::NotDownloaded);
    EXPECT_EQ(savedRecords(*store)[0].toObject().value(u"status"_s).toString(), QStringLiteral("notDownloaded"));
    ASSERT_EQ(downloader->heldCount(), 1);

    ASSERT_TRUE(downloader->answerNext(FakeFaviconDownloader::image(Qt::red)));
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(store->caches()[0]->status(), Status::Downloaded);
    // The downloaded image has also been written to the record's path, where a later request can
    // find it.
    EXPECT_EQ(QImage(store->imagePath(*store->caches()[0])).pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(FaviconStoreTest, EveryRequestIsAnsweredEvenWhenNoDownloadCanStart)
{
    // The downloader refuses: the fallback comes at once and the new record stays untried.
    auto store = makeStore(FakeFaviconDownloader::Mode::Refuse);
    int calls = 0;
    QImage delivered;
    store->favicon(QUrl(QStringLiteral("https://new.example.org/")), fallback, [&](const QImage &image) {
        ++calls;
        delivered = image;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::gray));
    // The record is added even though no download began.
    ASSERT_EQ(store->caches().size(), 1u);
    EXPECT_EQ(store->caches()[0]->status(), Status::NotDownloaded);
    EXPECT_FALSE(store->caches()[0]->lastUpdateDate());

    // No controller at all: the fallback too.
    controller.reset();
    store->favicon(QUrl(QStringLiteral("https://other.example.org/")), fallback, [&](const QImage &image) {
        ++calls;
        delivered = image;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::gray));
}

TEST_F(FaviconStoreTest, ASecondRequestDuringADownloadStartsAnotherDownload)
{
    auto store = makeStore(FakeFaviconDownloader::Mode::Hold);
    const QUrl url(QStringLiteral("https://slow.example.org/"));
    int calls = 0;
    store->favicon(url, fallback, [&](const QImage &) { ++calls; });
    store->favicon(url, fallback, [&](const QImage &) { ++calls; });
    // Requests for the same address are not merged: each has its own download, while both share
    // one record.
    EXPECT_EQ(downloader->heldCount(), 2);
    EXPECT_EQ(store->caches().size(), 1u);
    downloader->answerNext(FakeFaviconDownloader::image());
    // The second download fails after the first has succeeded, and its caller is still answered,
    // which makes two calls.
    downloader->answerNext(
        std::unexpected(platform::FaviconDownloadError {platform::FaviconDownloadFailure::NoIcon, {}}));
    EXPECT_EQ(calls, 2);
}

TEST_F(FaviconStoreTest, TheSharedStoreLivesInTheDataFolder)
{
    const auto store = FaviconStore::shared();
    // Repeated calls return the same store. It uses the data folder of the process and not this
    // fixture's temporary one.
    EXPECT_EQ(store, FaviconStore::shared());
    EXPECT_EQ(store->jsonPath(), DataPath::directory() + QStringLiteral("/Favicons/favicons.json"));
    store->waitForSaves();
    EXPECT_TRUE(QFileInfo::exists(store->jsonPath()));
}
