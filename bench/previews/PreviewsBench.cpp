// The preview controller over 1,000 resources of mixed kinds (500 files, half of them
// pictures, 200 folders, 300 website addresses), with the real local-path and website
// generators and the real favicon store; downloads come from a stand-in network thread that
// answers each request after 2 ms. Compare the figures as ratios within one run:
//   Cold: no image kept anywhere: thumbnails are read, favicons downloaded and stored.
//   Warm: the same requests again (not forced, as lists ask): answered from the images kept on
//         the kinds; the counters show that no generator ran (no file read, no download).
// Both report the generator calls, downloads, the distinct threads that ran generators and the
// controller's thread limit.
//   KeepFaviconsInUse: at a user's size, what a start does with the favicons kept from earlier
//         runs: 20,000 of them checked against the 45,000 website addresses of the workspaces
//         (those no resource names any more are dropped), then 1,000 lookups by address.

#include "app/model/ActionType.h"
#include "app/model/AppPaths.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/LocalPathPreviewGenerator.h"
#include "app/resources/previews/PreviewController.h"
#include "app/resources/previews/WebsiteAddressPreviewGenerator.h"
#include "platform/FaviconDownloader.h"
#include "platform/Reachability.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <benchmark/benchmark.h>
#include <deque>
#include <set>
#include <thread>

namespace {

class BenchKind final : public ActionType, public ActionTypeWithPreview, public URLContainingActionType
{
public:
    BenchKind(QString identifier, QUrl url)
        : m_identifier(std::move(identifier))
        , m_url(std::move(url))
    { }
    QString identifier() const override { return m_identifier; }
    QJsonObject jsonObject() const override { return {}; }
    std::shared_ptr<ActionType> copy() const override { return std::make_shared<BenchKind>(m_identifier, m_url); }
    QImage image() const override { return {}; }
    bool hasResource() const override { return true; }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return {}; }
    Result<void> runAsHidden(bool, std::function<void()>) override { return {}; }
    std::optional<QUrl> previewURL() const override { return m_url; }
    void loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const override
    {
        static const QImage fallback = [] {
            QImage image(QSize(64, 64), QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        }();
        completion(fallback);
    }
    std::optional<QImage> cachedImage() const override { return m_cached; }
    void setCachedImage(std::optional<QImage> image) override { m_cached = std::move(image); }
    std::optional<QUrl> url() const override { return m_url; }
    void setUrl(std::optional<QUrl>) override { }

private:
    QString m_identifier;
    QUrl m_url;
    std::optional<QImage> m_cached;
};

// Counts the calls of a generator and the threads its work runs on.
class CountingGenerator final : public PreviewGenerator
{
public:
    explicit CountingGenerator(std::shared_ptr<PreviewGenerator> inner)
        : m_inner(std::move(inner))
    { }
    bool canGeneratePreview(const QString &urlString) const override { return m_inner->canGeneratePreview(urlString); }
    void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, const Worker &worker, Completion completion) const override
    {
        ++calls;
        Worker counted = [this, worker](std::function<void()> block) {
            worker([this, block = std::move(block)] {
                {
                    QMutexLocker lock(&mutex);
                    threads.insert(QThread::currentThread());
                }
                block();
            });
        };
        m_inner->generatePreview(requester, std::move(kind), iconMode, size, counted, std::move(completion));
    }
    mutable std::atomic<int> calls = 0;
    mutable QMutex mutex;
    mutable std::set<QThread *> threads;

private:
    std::shared_ptr<PreviewGenerator> m_inner;
};

// A network stand-in: one thread that answers every request 2 ms after it came.
class SlowDownloader final : public platform::FaviconDownloader
{
public:
    SlowDownloader()
        : m_thread([this] { run(); })
    { }
    ~SlowDownloader() override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
        }
        m_wake.wakeAll();
        m_thread.join();
    }
    std::expected<void, platform::FaviconDownloadError> downloadPreferredFavicon(
        const QUrl &, std::optional<int>, std::optional<int>, Completion completion) override
    {
        ++requests;
        QMutexLocker lock(&m_mutex);
        m_pending.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(2), std::move(completion)});
        m_wake.wakeAll();
        return {};
    }
    std::atomic<int> requests = 0;

private:
    void run()
    {
        QImage icon(QSize(200, 200), QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        QMutexLocker lock(&m_mutex);
        while (!m_stop) {
            if (m_pending.empty()) {
                m_wake.wait(&m_mutex);
                continue;
            }
            auto [due, completion] = std::move(m_pending.front());
            m_pending.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(due);
            completion(icon);
            lock.relock();
        }
    }

    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stop = false;
    std::deque<std::pair<std::chrono::steady_clock::time_point, Completion>> m_pending;
    std::thread m_thread;
};

struct Resources
{
    Resources()
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        QImage picture(QSize(640, 480), QImage::Format_RGB32);
        for (int i = 0; i < 500; ++i) {
            const bool isPicture = i % 2 == 0;
            const QString path = dir.filePath(QStringLiteral("file-%1.%2").arg(i).arg(isPicture ? QStringLiteral("png") : QStringLiteral("txt")));
            if (isPicture) {
                picture.fill(QColor::fromHsv(i % 360, 200, 200));
                picture.save(path);
            } else {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("notes");
            }
            urls.emplace_back(QStringLiteral("file"), QUrl::fromLocalFile(path));
        }
        for (int i = 0; i < 200; ++i) {
            const QString path = dir.filePath(QStringLiteral("folder-%1").arg(i));
            QDir().mkpath(path);
            urls.emplace_back(QStringLiteral("folder"), QUrl::fromLocalFile(path));
        }
        for (int i = 0; i < 300; ++i)
            urls.emplace_back(QStringLiteral("website_address"), QUrl(QStringLiteral("https://site-%1.example.org/").arg(i)));
    }
    QTemporaryDir dir;
    std::vector<std::pair<QString, QUrl>> urls;
};

Resources &resources()
{
    static Resources r;
    return r;
}

// One controller with its generators, favicon store and network stand-in, all fresh.
struct Setup
{
    explicit Setup(const QString &faviconFolder)
    {
        store = FaviconStore::create(faviconFolder);
        FaviconCacheController::Configuration favicons;
        favicons.store = store;
        favicons.path = store->faviconFolder();
        favicons.downloader = downloader;
        favicons.reachability = std::make_shared<platform::FixedReachability>(true);
        faviconController = FaviconCacheController::create(favicons);
        store->setCacheController(faviconController);
        local = std::make_shared<CountingGenerator>(std::make_shared<LocalPathPreviewGenerator>());
        website = std::make_shared<CountingGenerator>(
            std::make_shared<WebsiteAddressPreviewGenerator>(WebsiteAddressPreviewGenerator::lookupIn(store)));
        PreviewController::Configuration configuration;
        configuration.generators = {local, website};
        configuration.faviconCacheController = faviconController;
        controller = PreviewController::create(configuration);
        for (const auto &[identifier, url] : resources().urls)
            kinds.push_back(std::make_shared<BenchKind>(identifier, url));
    }

    // Asks for every kind's image and runs the main loop until every answer came.
    void requestAll()
    {
        QEventLoop loop;
        int answered = 0;
        const int total = int(kinds.size());
        for (const auto &kind : kinds) {
            controller->loadPreview(kind, nullptr, QSizeF(32, 32), false, [&](std::optional<QImage> image) {
                benchmark::DoNotOptimize(image);
                if (++answered == total)
                    loop.quit();
            });
        }
        if (answered < total)
            loop.exec();
    }

    void report(benchmark::State &state, int callsBefore, int downloadsBefore) const
    {
        state.counters["generatorCalls"] = local->calls + website->calls - callsBefore;
        state.counters["downloads"] = downloader->requests - downloadsBefore;
        QMutexLocker lock(&local->mutex);
        std::set<QThread *> threads = local->threads;
        QMutexLocker lock2(&website->mutex);
        threads.insert(website->threads.begin(), website->threads.end());
        state.counters["generatorThreads"] = double(threads.size());
        state.counters["threadLimit"] = controller->maxConcurrentGenerations();
    }

    std::shared_ptr<SlowDownloader> downloader = std::make_shared<SlowDownloader>();
    std::shared_ptr<FaviconStore> store;
    std::shared_ptr<FaviconCacheController> faviconController;
    std::shared_ptr<CountingGenerator> local;
    std::shared_ptr<CountingGenerator> website;
    std::shared_ptr<PreviewController> controller;
    std::vector<std::shared_ptr<BenchKind>> kinds;
};

void Cold(benchmark::State &state)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<Setup>(resources().dir.filePath(QStringLiteral("cold-%1").arg(++run)));
        state.ResumeTiming();
        setup->requestAll();
        state.PauseTiming();
        setup->report(state, 0, 0);
        setup->store->waitForSaves();
        setup.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(resources().urls.size()));
}
BENCHMARK(Cold)->Unit(benchmark::kMillisecond)->Iterations(3);

void Warm(benchmark::State &state)
{
    Setup setup(resources().dir.filePath(QStringLiteral("warm")));
    setup.requestAll();
    const int callsBefore = setup.local->calls + setup.website->calls;
    const int downloadsBefore = setup.downloader->requests;
    for (auto _ : state)
        setup.requestAll();
    setup.report(state, callsBefore, downloadsBefore);
    state.SetItemsProcessed(state.iterations() * int64_t(resources().urls.size()));
    setup.store->waitForSaves();
}
BENCHMARK(Warm)->Unit(benchmark::kMillisecond);

void KeepFaviconsInUse(benchmark::State &state)
{
    const auto address = [](int i) { return QUrl(QStringLiteral("https://site-%1.example.org/page").arg(i)); };
    QJsonArray records;
    for (int i = 0; i < 20000; ++i) {
        records.append(QJsonObject {{QStringLiteral("url"), address(i).toString()},
            {QStringLiteral("status"), QStringLiteral("notAvailable")}, {QStringLiteral("lastUpdateDate"), 1}});
    }
    QList<QUrl> inUse;
    for (int i = 0; i < 45000; ++i)
        inUse.append(address(i));
    const QString folder = resources().dir.filePath(QStringLiteral("kept"));
    const QString recordsPath = PathController<AppPath>(folder).path(AppPath::faviconsJSON);
    const QByteArray bytes = QJsonDocument(records).toJson();
    int answered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(QFileInfo(recordsPath).absolutePath());
        QFile file(recordsPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            state.SkipWithError("could not write the records");
        file.close();
        const std::shared_ptr<FaviconStore> store = FaviconStore::create(folder);
        state.ResumeTiming();
        store->removeCaches(inUse);
        for (int i = 0; i < 1000; ++i)
            store->favicon(address(i * 19), QImage(), [&answered](const QImage &) { ++answered; });
        state.PauseTiming();
        store->waitForSaves();
        state.ResumeTiming();
    }
    state.counters["answered"] = answered;
}
BENCHMARK(KeepFaviconsInUse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    resources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
