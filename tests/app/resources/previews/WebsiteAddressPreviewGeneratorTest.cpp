/*
 * Tests how a website address becomes a preview image: against a hand-filled favicon lookup, over
 * the real favicon store with a fake downloader, and behind the preview controller. A request
 * carries a kind with its URL and fallback image, and ends with the favicon, the fallback, a
 * placeholder or no image. Direct requests go through generate(), which waits for the answer and
 * returns it in a shared record. The store fixture works in a temporary folder with the network
 * reported as reachable, so the downloader's mode and the timeout decide how a download ends.
 */
#include "app/resources/previews/WebsiteAddressPreviewGenerator.h"

#include "tests/support/FakeFaviconDownloader.h"
#include "PreviewTestSupport.h"
#include "app/resources/favicons/FaviconCache.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/previews/PreviewController.h"
#include "platform/Reachability.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace preview_test;
using testing_support::spinEventLoop;
using testing_support::waitUntil;

namespace {

struct Answer
{
    // Tells an answer without an image from no answer yet: the optional below is empty in both
    // cases.
    std::atomic<int> calls = 0;
    std::optional<QImage> image;
};

std::shared_ptr<FakeKind> website(const QString &url)
{
    return std::make_shared<FakeKind>(QUrl(url), QStringLiteral("website_address"));
}

// Asks the generator on the main thread, as the preview controller does. It needs no worker:
// the kind and the favicon store are both the main thread's.
std::shared_ptr<Answer> generate(
    const WebsiteAddressPreviewGenerator &generator, const std::shared_ptr<FakeKind> &kind, QSizeF size = {32, 32})
{
    // Shared with the completion, so that one arriving after the wait has failed still has a
    // record to write to.
    auto answer = std::make_shared<Answer>();
    generator.generatePreview(nullptr, kind, true, size, {}, [answer](std::optional<QImage> image) {
        answer->image = std::move(image);
        ++answer->calls;
    });
    EXPECT_TRUE(waitUntil([&] { return answer->calls > 0; }));
    return answer;
}

// A favicon store stand-in: one favicon per address, or the fallback.
struct FakeFavicons
{
    QHash<QUrl, QImage> favicons;
    QList<QUrl> asked;
    QImage lastFallback;
    // Stays false once any lookup has come from another thread, because each call combines its own
    // result with the earlier ones.
    bool askedOnMainThread = true;

    WebsiteAddressPreviewGenerator::FaviconLookup lookup()
    {
        // Holds a pointer to this object, which must therefore outlive the requests made through
        // the lookup. The completion is called before the lookup returns, so these tests also
        // cover an answer that comes at once.
        return [this](const QUrl &url, const QImage &fallback, std::function<void(const QImage &)> completion) {
            asked.append(url);
            lastFallback = fallback;
            askedOnMainThread = askedOnMainThread && platform::isMainThread();
            completion(favicons.value(url, fallback));
        };
    }
};

} // namespace

TEST(WebsiteAddressPreviewGenerator, TakesEveryURLWithAWebAddressInIt)
{
    const WebsiteAddressPreviewGenerator generator(FakeFavicons().lookup());
    for (const char *url : {"https://www.example.org/", "http://www.example.org/", "myapp://open?u=https://example.org"})
        EXPECT_TRUE(generator.canGeneratePreview(QString::fromLatin1(url))) << url;
    for (const char *url : {"HTTPS://www.example.org/", "ftp://example.org/", "file:///tmp/a"})
        EXPECT_FALSE(generator.canGeneratePreview(QString::fromLatin1(url))) << url;
}

TEST(WebsiteAddressPreviewGenerator, TheFaviconOrTheKindsFallback)
{
    FakeFavicons favicons;
    // Larger than both sizes requested below, 16 and 128, so an icon scaled to either would no
    // longer be 200 by 200.
    const QImage icon = solidImage(Qt::magenta, QSize(200, 200));
    favicons.favicons.insert(QUrl(QStringLiteral("https://known.example.org/")), icon);
    const WebsiteAddressPreviewGenerator generator(favicons.lookup());

    auto known = website(QStringLiteral("https://known.example.org/"));
    auto small = generate(generator, known, QSizeF(16, 16));
    auto large = generate(generator, known, QSizeF(128, 128));
    EXPECT_TRUE(sameImage(small->image, icon));
    EXPECT_TRUE(sameImage(large->image, icon)) << "the size asked for does not change the favicon";
    EXPECT_TRUE(favicons.askedOnMainThread);
    // Equal cache keys mean that the kind's own image data was passed on, not a redrawn or scaled
    // copy with similar pixels.
    EXPECT_EQ(favicons.lastFallback.cacheKey(), known->fallback->cacheKey())
        << "the kind's fallback (the opening application's icon) goes to the store";

    auto unknown = website(QStringLiteral("https://unknown.example.org/"));
    auto fallback = generate(generator, unknown);
    EXPECT_TRUE(sameImage(fallback->image, *unknown->fallback));

    // Neither a favicon nor a fallback: no image.
    auto bare = website(QStringLiteral("https://bare.example.org/"));
    bare->fallback = std::nullopt;
    auto none = generate(generator, bare);
    EXPECT_EQ(none->calls, 1);
    // The caller gets an empty optional, not a filled one holding a null image, and is still
    // answered once.
    EXPECT_FALSE(none->image);
}

TEST(WebsiteAddressPreviewGenerator, ThePlaceholderForKindsWithoutAnAddress)
{
    FakeFavicons favicons;
    const WebsiteAddressPreviewGenerator generator(favicons.lookup());
    auto withoutResource = website(QStringLiteral("https://www.example.org/"));
    // The URL itself would do; the missing resource alone leads to the placeholder.
    withoutResource->resource = false;
    // A custom URL with a web address in its query is taken by this generator, but it is no
    // website.
    auto customURL = std::make_shared<FakeKind>(
        QUrl(QStringLiteral("myapp://open?u=https://www.example.org/")), QStringLiteral("custom_url"));
    for (const auto &kind : {withoutResource, customURL}) {
        auto answer = generate(generator, kind);
        EXPECT_EQ(answer->calls, 1);
        ASSERT_TRUE(answer->image);
        EXPECT_TRUE(isPreviewPlaceholderImage(*answer->image));
    }
    // Both kinds were answered before the lookup was reached, so no favicon is requested for them.
    EXPECT_TRUE(favicons.asked.isEmpty());
}

namespace {

// The real favicon store in a temporary folder, downloading through a fake downloader.
struct StoreFixture
{
    // The default of 60 seconds keeps the timeout out of tests whose downloader answers. The test
    // of a hung download passes 100 ms in order to reach it.
    explicit StoreFixture(FakeFaviconDownloader::Mode mode, std::chrono::milliseconds downloadTimeout = std::chrono::seconds(60))
    {
        store = FaviconStore::create(dir.path());
        downloader = std::make_shared<FakeFaviconDownloader>(mode);
        FaviconCacheController::Configuration configuration;
        // The store and the controller need each other. The store is made first, because its
        // folder goes into the configuration, and is given the controller once that exists.
        configuration.store = store;
        configuration.path = store->faviconFolder();
        configuration.downloader = downloader;
        configuration.reachability = std::make_shared<platform::FixedReachability>(true);
        configuration.downloadTimeout = downloadTimeout;
        controller = FaviconCacheController::create(configuration);
        store->setCacheController(controller);
    }

    // Declared first and so destroyed last: the folder is removed after the fixture has released
    // its pointers to the objects that use it.
    QTemporaryDir dir;
    std::shared_ptr<FaviconStore> store;
    std::shared_ptr<FakeFaviconDownloader> downloader;
    std::shared_ptr<FaviconCacheController> controller;
};

} // namespace

TEST(WebsiteAddressPreviewGenerator, OverTheFaviconStoreEveryRequestIsAnswered)
{
    struct Row
    {
        const char *name;
        FakeFaviconDownloader::Mode mode;
        bool favicon;
        // Also settles what a later request does: Downloaded and NotAvailable are answered without
        // the downloader, while NotDownloaded leaves the address open to another try.
        FaviconCache::Status status;
    };
    for (const Row &row : {
             Row {"downloaded", FakeFaviconDownloader::Mode::Succeed, true, FaviconCache::Status::Downloaded},
             Row {"the site has none", FakeFaviconDownloader::Mode::Fail, false, FaviconCache::Status::NotAvailable},
             Row {"the download is refused", FakeFaviconDownloader::Mode::Refuse, false,
                 FaviconCache::Status::NotDownloaded},
         }) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture(row.mode);
        const WebsiteAddressPreviewGenerator generator(WebsiteAddressPreviewGenerator::lookupIn(fixture.store));
        auto kind = website(QStringLiteral("https://www.example.org/"));
        auto first = generate(generator, kind);
        ASSERT_TRUE(first->image);
        if (row.favicon)
            EXPECT_EQ(first->image->pixelColor(0, 0), FakeFaviconDownloader::image().pixelColor(0, 0));
        else
            EXPECT_TRUE(sameImage(first->image, *kind->fallback));
        // A failed or refused download leaves an entry too, and the entry's status carries the
        // outcome.
        ASSERT_EQ(fixture.store->caches().size(), 1u);
        EXPECT_EQ(fixture.store->caches().front()->status(), row.status);

        // Asked again: from the cache (the image file, or the mark that there is none), with no
        // new download, except where the first one was refused.
        auto second = generate(generator, kind);
        ASSERT_TRUE(second->image);
        EXPECT_EQ(fixture.downloader->requests().size(), row.mode == FakeFaviconDownloader::Mode::Refuse ? 2 : 1);
        // The fixture and its folder go at the end of this pass, so pending saves are finished
        // first.
        fixture.store->waitForSaves();
    }
}

TEST(WebsiteAddressPreviewGenerator, AHungDownloadEndsWithTheFallbackAndFreesThePreviewQueue)
{
    // Hold leaves requests unanswered until answerNext() is called, so only the 100 ms timeout can
    // end this download.
    StoreFixture fixture(FakeFaviconDownloader::Mode::Hold, std::chrono::milliseconds(100));
    PreviewController::Configuration configuration;
    configuration.generators
        = {std::make_shared<WebsiteAddressPreviewGenerator>(WebsiteAddressPreviewGenerator::lookupIn(fixture.store))};
    auto controller = PreviewController::create(std::move(configuration));

    auto kind = website(QStringLiteral("https://slow.example.org/"));
    int calls = 0;
    std::optional<QImage> image;
    auto ask = [&] {
        controller->loadPreview(kind, nullptr, QSizeF(32, 32), true, [&](std::optional<QImage> answer) {
            ++calls;
            image = std::move(answer);
        });
    };
    // Both requests are made before the wait begins. If the hung download kept its place in the
    // preview queue, the second would get no answer and the count would not reach 2.
    ask();
    ask();
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
    EXPECT_TRUE(sameImage(image, *kind->fallback));
    // The second request ran after the first had ended, and found the address marked as having
    // no favicon.
    EXPECT_EQ(fixture.downloader->requests().size(), 1);
    // A timeout is recorded as a site without a favicon, not as a refused download; with
    // NotDownloaded the second request would have started a download of its own.
    EXPECT_EQ(fixture.store->caches().front()->status(), FaviconCache::Status::NotAvailable);
    // The downloader answers late: nothing more happens.
    while (fixture.downloader->answerNext(FakeFaviconDownloader::image())) { }
    // Gives a completion set off by the late answers time to arrive, which would raise the count
    // above 2.
    spinEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 2);
    fixture.store->waitForSaves();
}
