/*
 * Drives the preview controller with fake kinds and generators whose answers a test can hold back,
 * then with the local-path and website generators on real files and a supplied favicon. The
 * fixture registers one recording delegate on each controller it makes, and load returns an answer
 * object that the completion fills in, so a test can compare image, thread and notice order.
 * Generation work is handed to worker threads while the kinds stay on the main thread, so tests
 * wait for results instead of reading them straight after the request. A held request follows a
 * fixed order: set held, load, wait until it is held, answer it, wait for the completion.
 */
#include "app/resources/previews/PreviewController.h"

#include "tests/support/FakeFaviconDownloader.h"
#include "PreviewTestSupport.h"
#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/favicons/FaviconCache.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/previews/LocalPathPreviewGenerator.h"
#include "app/resources/previews/PreviewStatus.h"
#include "app/resources/previews/WebsiteAddressPreviewGenerator.h"
#include "framework/foundation/ImageExtensions.h"
#include "platform/Reachability.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace preview_test;
using testing_support::spinEventLoop;
using testing_support::waitUntil;

namespace {

// What one request received.
struct Answer
{
    // Counted rather than flagged, so that a second completion for the same request, such as a
    // late generator answer, would show as 2.
    int calls = 0;
    // Empty both before any answer and after an answer that brought no image; calls tells the two
    // apart.
    std::optional<QImage> image;
    bool onMainThread = false;
    // How many notices the delegate had when the completion ran.
    size_t noticesBefore = 0;
    bool done() const { return calls > 0; }
};

class PreviewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { controller = make(); }

    // An assignment such as controller = make(...) builds and registers the new controller before
    // the old one is released. Both share one delegate, and a notice does not record which
    // controller sent it, so the old one should be idle by then.
    std::shared_ptr<PreviewController> make(PreviewController::Configuration configuration = {})
    {
        // A test that names no generators gets the two fakes, even when it sets other options such
        // as the timeouts.
        if (configuration.generators.empty())
            configuration.generators = {files, websites};
        auto made = PreviewController::create(std::move(configuration));
        made->delegates().add(&delegate);
        return made;
    }

    // Returns before most answers exist. The completion shares ownership of the answer, so it can
    // still write there after the test has dropped its pointer, but it holds the fixture as a
    // plain pointer and must not run once that is gone.
    std::shared_ptr<Answer> load(const std::shared_ptr<FakeKind> &kind, bool force = false, QObject *requester = nullptr,
        const std::shared_ptr<PreviewController> &on = nullptr)
    {
        auto answer = std::make_shared<Answer>();
        (on ? on : controller)->loadPreview(kind, requester, QSizeF(32, 32), force, [this, answer](std::optional<QImage> image) {
            ++answer->calls;
            answer->image = std::move(image);
            answer->onMainThread = platform::isMainThread();
            // Read inside the completion, because afterwards the finished notice would already be
            // in the list and the order could no longer be told.
            answer->noticesBefore = delegate.notices.size();
        });
        return answer;
    }

    // Makes a new object per call: two calls with the same text give separate kinds, each with its
    // own kept image, that share one preview URL.
    static std::shared_ptr<FakeKind> kind(const QString &url) { return std::make_shared<FakeKind>(QUrl(url)); }

    std::shared_ptr<FakeGenerator> files = std::make_shared<FakeGenerator>(QStringLiteral("file:"));
    std::shared_ptr<FakeGenerator> websites = std::make_shared<FakeGenerator>(QStringLiteral("https:"));
    RecordingDelegate delegate;
    // Declared last and so released first, while the delegate it knows by address and the
    // generators still exist.
    std::shared_ptr<PreviewController> controller;
};

} // namespace

TEST(PreviewPlaceholder, IsOneSharedTemplateImageOfSixteenPoints)
{
    const QImage &first = previewPlaceholderImage();
    // A copy of a QImage shares its pixel data and keeps the cache key, which is why the copy
    // still counts as the placeholder, while copy() makes new data with a new key.
    const QImage second = previewPlaceholderImage();
    EXPECT_TRUE(isPreviewPlaceholderImage(second));
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_TRUE(isTemplateImage(first));
    // Measured in points, that is pixels divided by the device pixel ratio, so the check holds for
    // a denser image too.
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(16, 16));
    // A picture that looks the same is not the placeholder.
    EXPECT_FALSE(isPreviewPlaceholderImage(first.copy()));
}

// Without a URL there is nothing to queue or generate, so the answer comes inside the loadPreview
// call and the checks need no wait.
TEST_F(PreviewControllerTest, AKindWithoutPreviewURLGetsThePlaceholderAtOnce)
{
    auto noURL = std::make_shared<FakeKind>(std::nullopt);
    QObject requester;
    auto answer = load(noURL, false, &requester);

    EXPECT_EQ(answer->calls, 1) << "answered before loadPreview returned";
    EXPECT_TRUE(isPreviewPlaceholderImage(*answer->image));
    EXPECT_EQ(answer->noticesBefore, 0u) << "the completion runs before the finished notice";
    // The finished notice stands alone: a started notice belongs to a generation, and none took
    // place.
    ASSERT_EQ(delegate.notices.size(), 1u);
    EXPECT_FALSE(delegate.notices[0].started);
    EXPECT_EQ(delegate.notices[0].kind, noURL.get());
    EXPECT_EQ(delegate.notices[0].requester, &requester);
    EXPECT_FALSE(controller->hasQueue(QUrl()));
    EXPECT_EQ(files->callCount() + websites->callCount(), 0);
}

TEST_F(PreviewControllerTest, RequestsForOneURLRunOneAtATimeInOrder)
{
    // Set before the first load; otherwise the worker could answer at once and nothing would be
    // left to hold.
    files->held = true;
    // Both requests use this one object, so the second can find the image that the first left on
    // it.
    auto fileKind = kind(QStringLiteral("file:///tmp/a.txt"));
    auto first = load(fileKind);
    auto second = load(fileKind);
    EXPECT_FALSE(first->done()) << "a request with a URL is answered later";
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 1; }));
    // That something does not happen cannot be waited for, so this gives a wrongly started second
    // generation time to show up.
    spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(files->callCount(), 1) << "the second waits until the first's generator has answered";
    EXPECT_FALSE(second->done());

    const QImage made = solidImage(Qt::blue);
    ASSERT_TRUE(files->answerNext(made));
    // Waiting for the second is enough, since requests for one URL are answered in order.
    ASSERT_TRUE(waitUntil([&] { return second->done(); }));
    // Compares cache keys, not pixels: the caller must get the very image the generator made.
    EXPECT_TRUE(sameImage(first->image, made));
    EXPECT_TRUE(first->onMainThread);
    // The second did not force: it gets the image now kept on the kind, without new work.
    EXPECT_TRUE(sameImage(second->image, made));
    EXPECT_EQ(files->callCount(), 1);
    // Started and finished for the first request, then only finished for the second, which was
    // served from the kept image.
    ASSERT_EQ(delegate.notices.size(), 3u);
    EXPECT_TRUE(delegate.notices[0].started);
    EXPECT_FALSE(delegate.notices[1].started);
    EXPECT_FALSE(delegate.notices[2].started);
    // The one notice already there is the started notice of this same request.
    EXPECT_EQ(first->noticesBefore, 1u) << "completion first, then the finished notice";

    // A forced request makes a new image even though the kind keeps one, and says so.
    auto forced = load(fileKind, true);
    // The count is 1 and not 2 because answerNext took the first request out of the held list.
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 1; }));
    ASSERT_TRUE(files->answerNext(solidImage(Qt::red)));
    ASSERT_TRUE(waitUntil([&] { return forced->done(); }));
    EXPECT_EQ(forced->image->pixelColor(0, 0), QColor(Qt::red));
    // The first and the forced request each started a generation; the second of the three did not.
    EXPECT_EQ(delegate.count(true), 2);
    EXPECT_EQ(fileKind->cachedImage()->pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(PreviewControllerTest, RequestsForDifferentURLsRunSideBySide)
{
    files->held = true;
    std::vector<std::shared_ptr<Answer>> answers;
    for (const char *url : {"file:///a", "file:///b", "file:///c"})
        answers.push_back(load(kind(QString::fromLatin1(url))));
    // A held job stores its completion and returns, which frees its worker thread. So this count
    // shows that the URLs do not wait for each other, and says nothing about the thread limit.
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 3; })) << "none waits for another URL";
    // answerNext returns false once nothing is held, which ends the loop after three answers.
    while (files->answerNext(solidImage(Qt::green))) { }
    ASSERT_TRUE(waitUntil([&] { return std::all_of(answers.begin(), answers.end(), [](auto &a) { return a->done(); }); }));
    EXPECT_FALSE(files->askedOffMainThread()) << "generators are asked where the kinds live";
    EXPECT_FALSE(files->workedOnMainThread()) << "their work runs on the controller's threads";
}

TEST_F(PreviewControllerTest, TheFirstImageOfAURLIsMadeInIconMode)
{
    auto fileKind = kind(QStringLiteral("file:///tmp/a.txt"));
    auto sameURL = kind(QStringLiteral("file:///tmp/a.txt"));
    const QUrl url(QStringLiteral("file:///tmp/a.txt"));
    // Forces each request, because a kind that keeps an image would otherwise be answered from it
    // and the generator would not see the mode. It waits for the answer, so setting the image for
    // the next run cannot affect this one.
    auto run = [&](const std::shared_ptr<FakeKind> &k, std::optional<QImage> image) {
        files->setImage(std::move(image));
        auto answer = load(k, true);
        EXPECT_TRUE(waitUntil([&] { return answer->done(); }));
        return answer;
    };

    run(fileKind, solidImage(Qt::green));
    ASSERT_TRUE(controller->previewStatusSnapshot(url));
    EXPECT_TRUE(controller->previewStatusSnapshot(url)->isAvailable());
    // Kept to show that a later success does not move the time.
    const auto since = controller->previewStatusSnapshot(url)->availableSince();
    // Kinds with equal preview URLs share the record.
    run(sameURL, solidImage(Qt::green));
    EXPECT_EQ(controller->previewStatusSnapshot(url)->availableSince(), since) << "the time of the first image stays";
    // A generation that brings no image: the caller gets none (not the placeholder), the kind
    // keeps nothing, and the URL counts as without preview again.
    auto none = run(fileKind, std::nullopt);
    EXPECT_EQ(none->calls, 1);
    EXPECT_FALSE(none->image);
    EXPECT_FALSE(fileKind->cachedImage());
    EXPECT_FALSE(controller->previewStatusSnapshot(url)->isAvailable());
    EXPECT_EQ(delegate.count(false), 3) << "a request without an image is also finished";
    run(fileKind, solidImage(Qt::green));

    // The mode follows the record at the time of asking. Run 1 finds no image yet: true. Runs 2
    // and 3 find the URL available: false, although run 3 then brings nothing. That clears the
    // record, so run 4 is in icon mode again.
    EXPECT_EQ(files->iconModes(), (std::vector<bool> {true, false, false, true}));
}

TEST_F(PreviewControllerTest, AMissingResourceOrAnUnknownSchemeGetsThePlaceholder)
{
    // First an image, so that the record is available and the kind keeps it.
    auto fileKind = kind(QStringLiteral("file:///tmp/gone.txt"));
    auto first = load(fileKind);
    ASSERT_TRUE(waitUntil([&] { return first->done(); }));
    ASSERT_TRUE(fileKind->cachedImage());

    // From here hasResource() says no, while the image kept on the kind stays in place.
    fileKind->resource = false;
    auto gone = load(fileKind);
    auto unknown = load(kind(QStringLiteral("mailto:someone@example.org")));
    ASSERT_TRUE(waitUntil([&] { return gone->done() && unknown->done(); }));
    EXPECT_TRUE(isPreviewPlaceholderImage(*gone->image)) << "even though the kind keeps an image";
    EXPECT_FALSE(controller->previewStatusSnapshot(QUrl(QStringLiteral("file:///tmp/gone.txt")))->isAvailable());
    EXPECT_TRUE(isPreviewPlaceholderImage(*unknown->image));
    EXPECT_FALSE(controller->previewStatusSnapshot(QUrl(QStringLiteral("mailto:someone@example.org")))->isAvailable());
    // Only the very first request reached the generator; neither placeholder answer did.
    EXPECT_EQ(files->callCount(), 1);
    EXPECT_EQ(delegate.count(true), 1);
    // All three requests finish, but only the one that generated had started.
    EXPECT_EQ(delegate.count(false), 3);
}

TEST_F(PreviewControllerTest, AnImageForAURLTheKindHasLeftIsNotCountedForIt)
{
    files->held = true;
    auto moving = kind(QStringLiteral("file:///tmp/old.txt"));
    auto answer = load(moving, true);
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 1; }));
    // Changed while the generator still holds the request, so the answer arrives for a URL that
    // the kind no longer has.
    moving->setPreviewURL(QUrl(QStringLiteral("file:///tmp/new.txt")));
    ASSERT_TRUE(files->answerNext(solidImage(Qt::blue)));
    ASSERT_TRUE(waitUntil([&] { return answer->done(); }));

    EXPECT_EQ(answer->image->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(moving->cachedImage()->pixelColor(0, 0), QColor(Qt::blue));
    // The image reaches the caller and the kind, but must not mark the old URL as available, since
    // it cannot be said to show that URL.
    EXPECT_FALSE(controller->previewStatusSnapshot(QUrl(QStringLiteral("file:///tmp/old.txt")))->isAvailable());
    EXPECT_EQ(delegate.count(true), 1);
    EXPECT_EQ(delegate.count(false), 0) << "the request ends unannounced";

    // The request ended all the same: the URL's queue goes on, still in icon mode.
    auto next = load(kind(QStringLiteral("file:///tmp/old.txt")));
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 1; }));
    ASSERT_TRUE(files->answerNext(solidImage(Qt::blue)));
    ASSERT_TRUE(waitUntil([&] { return next->done(); }));
    // The second true follows from the record: the first image was not counted, so the old URL
    // still has none.
    EXPECT_EQ(files->iconModes(), (std::vector<bool> {true, true}));
}

TEST_F(PreviewControllerTest, AGeneratorThatNeverAnswersEndsWithTheFallbackAndFreesTheQueue)
{
    PreviewController::Configuration configuration;
    // Short, because the generator below holds its requests and the test has to sit through the
    // timeouts.
    configuration.generationTimeout = std::chrono::milliseconds(100);
    configuration.fallbackTimeout = std::chrono::milliseconds(100);
    controller = make(std::move(configuration));
    files->held = true;

    struct Case
    {
        const char *name;
        bool fallbackAnswers;
    };
    for (const Case &test : {Case {"the kind's fallback image", true}, Case {"no fallback in time: the placeholder", false}}) {
        SCOPED_TRACE(test.name);
        delegate.notices.clear();
        // The flag becomes 1 or 0 in the path, so each case has its own URL and starts without a
        // record from the other.
        auto hung = kind(QStringLiteral("file:///tmp/hung-%1").arg(test.fallbackAnswers));
        hung->neverAnswersFallback = !test.fallbackAnswers;
        // Gives the kind an old image, so that the check below can tell a cleared image from one
        // that was never there.
        hung->setCachedImage(solidImage(Qt::yellow));
        auto answer = load(hung, true);
        ASSERT_TRUE(waitUntil([&] { return answer->done(); }));
        if (test.fallbackAnswers)
            EXPECT_EQ(answer->image->pixelColor(0, 0), QColor(Qt::gray));
        else
            EXPECT_TRUE(isPreviewPlaceholderImage(*answer->image));
        EXPECT_EQ(hung->fallbackCalls, 1);
        EXPECT_FALSE(hung->cachedImage()) << "a failed generation keeps nothing";
        EXPECT_FALSE(controller->previewStatusSnapshot(*hung->previewURL())->isAvailable());
        // Counts this case alone, because the notices were cleared at its start.
        EXPECT_EQ(delegate.count(false), 1);

        // The URL's next request runs; the late answer of the first changes nothing.
        auto next = load(hung, true);
        // Two are held: the request that timed out, which the fake generator still keeps, and the
        // new one.
        ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 2; }));
        // The oldest is answered first, so red goes to the request that has already ended and
        // green, further down, to the waiting one.
        ASSERT_TRUE(files->answerNext(solidImage(Qt::red)));
        // Kept well under the 100 ms generation timeout, or the second request could end with its
        // fallback before it gets its green image.
        spinEventLoop(std::chrono::milliseconds(20));
        EXPECT_EQ(answer->calls, 1);
        EXPECT_FALSE(next->done());
        ASSERT_TRUE(files->answerNext(solidImage(Qt::green)));
        ASSERT_TRUE(waitUntil([&] { return next->done(); }));
        EXPECT_EQ(next->image->pixelColor(0, 0), QColor(Qt::green));
    }
}

namespace {

// Keeps its thread until the test opens the gate, counting how many run at once.
class BlockingGenerator final : public PreviewGenerator
{
public:
    bool canGeneratePreview(const QString &) const override { return true; }
    // Hands the whole job to the worker, so a job waiting at the gate occupies a worker thread.
    // That is what makes the thread limit visible, unlike a held FakeGenerator request.
    void generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview>, bool, const QSizeF &,
        const Worker &worker, Completion completion) const override
    {
        worker([this, completion = std::move(completion)] {
            const int now = ++running;
            int seen = peak;
            // Raises the peak to now without a lock. When another thread changes it first, the
            // failed exchange loads the new value into seen and the test runs again: with now 2
            // and seen 1 it tries once more, and stops if seen has become 2.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
            gate.acquire();
            --running;
            completion(solidImage(Qt::green));
        });
    }
    // Starts without permits, so each job stops here until the test releases one for it. Mutable
    // because generatePreview is const.
    mutable QSemaphore gate;
    mutable std::atomic<int> running = 0;
    mutable std::atomic<int> peak = 0;
};

} // namespace

TEST_F(PreviewControllerTest, GeneratorsRunOnABoundedNumberOfThreads)
{
    auto blocking = std::make_shared<BlockingGenerator>();
    PreviewController::Configuration configuration;
    configuration.generators = {blocking};
    configuration.maxConcurrentGenerations = 2;
    controller = make(std::move(configuration));
    EXPECT_EQ(controller->maxConcurrentGenerations(), 2);

    std::vector<std::shared_ptr<FakeKind>> kinds;
    std::vector<std::shared_ptr<Answer>> answers;
    // Eight different URLs, so the one-at-a-time rule for a single URL holds none of them back and
    // only the thread limit can.
    for (int i = 0; i < 8; ++i) {
        kinds.push_back(kind(QStringLiteral("file:///tmp/%1").arg(i)));
        answers.push_back(load(kinds.back()));
    }
    ASSERT_TRUE(waitUntil([&] { return blocking->running == 2; }));
    // Time for a third job to start, if the limit did not hold.
    spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(blocking->running, 2);
    // One permit for each of the eight jobs; with fewer, some would stay blocked and their answers
    // would never come.
    blocking->gate.release(8);
    ASSERT_TRUE(waitUntil([&] { return std::all_of(answers.begin(), answers.end(), [](auto &a) { return a->done(); }); }));
    // The highest count over the whole run, so it also covers the jobs that started after the gate
    // opened.
    EXPECT_EQ(blocking->peak, 2);
    for (const auto &k : kinds)
        EXPECT_EQ(k->offMainReads, 0) << "kinds are read on the main thread only";
}

TEST_F(PreviewControllerTest, GeneratorsAreAskedInTheirOrderByTheURLsText)
{
    auto local = std::make_shared<LocalPathPreviewGenerator>();
    // This test only asks which generator would be chosen and loads nothing, so the favicon
    // function is there just to construct the generator.
    auto website = std::make_shared<WebsiteAddressPreviewGenerator>(
        [](const QUrl &, const QImage &fallback, std::function<void(const QImage &)> completion) {
            completion(fallback);
        });
    auto anyOther = std::make_shared<FakeGenerator>(QString());
    PreviewController::Configuration configuration;
    configuration.generators = {local, website, anyOther};
    controller = make(std::move(configuration));

    // The address may stand anywhere in the text: the myapp URL with an https page goes to the
    // website generator. Where both file: and https: occur, the list order decides, and local
    // comes first.
    const std::vector<std::pair<const char *, std::shared_ptr<PreviewGenerator>>> cases {
        {"file:///home/someone/notes.txt", local},
        {"https://www.example.org/", website},
        {"http://www.example.org/", website},
        {"myapp://open?page=https://www.example.org/", website},
        {"myapp://open?f=file:///x&u=https://www.example.org/", local},
        {"myapp://thing", anyOther},
    };
    for (const auto &[url, expected] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(controller->generator(*kind(QString::fromLatin1(url))), expected);
    }
    EXPECT_EQ(controller->generator(FakeKind(std::nullopt)), nullptr);
}

TEST_F(PreviewControllerTest, AFaviconUpdateFinishesTheWebsiteResourcesOfItsAddress)
{
    // Declared before the store, so the folder is removed only after the store is gone.
    QTemporaryDir dir;
    WorkspaceStore store(dir.filePath(QStringLiteral("workspaces.json")));
    auto site = [](const char *url, const char *identifier = "website_address") {
        return std::make_shared<FakeKind>(QUrl(QString::fromLatin1(url)), QString::fromLatin1(identifier));
    };
    auto a1 = site("https://a.example.org/");
    auto a2 = site("https://a.example.org/");
    auto b = site("https://b.example.org/");
    // Same address as a1 but another identifier. It gets no notice, which shows that the address
    // alone does not select a resource.
    auto customURL = site("https://a.example.org/", "custom_url");
    // The static counter gives each action an identifier of its own, r1 to r4 in this test.
    auto resource = [](std::shared_ptr<ActionType> kind) {
        static int count = 0;
        return std::make_shared<Action>(QStringLiteral("r%1").arg(++count), QStringLiteral("Resource"),
            Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt);
    };
    auto first = Workspace::create(QStringLiteral("First"));
    first->setElements({resource(a1), resource(b), resource(customURL)});
    auto archived = Workspace::create(QStringLiteral("Archived"));
    archived->setElements({resource(a2)});
    // Archived workspaces are searched as well: a2 is expected among the notices.
    archived->setIsArchived(true);
    store.setWorkspaces({first, archived});

    FaviconCacheController::Configuration favicons;
    favicons.store = FaviconStore::create(dir.path());
    favicons.path = favicons.store->faviconFolder();
    // With a fake downloader and fixed reachability the favicon controller does not depend on the
    // network.
    favicons.downloader = std::make_shared<FakeFaviconDownloader>();
    favicons.reachability = std::make_shared<platform::FixedReachability>(true);
    auto faviconController = FaviconCacheController::create(favicons);

    PreviewController::Configuration configuration;
    configuration.faviconCacheController = faviconController;
    configuration.workspaceStore = &store;
    controller = make(std::move(configuration));
    // Creating the preview controller registered it as a delegate; the test did not do so itself.
    EXPECT_EQ(faviconController->faviconCacheControllerDelegates().count(), 1);

    // As the favicon cache controller tells its delegates.
    auto cache = std::make_shared<FaviconCache>(QUrl(QStringLiteral("https://a.example.org/")));
    faviconController->faviconCacheControllerDelegates().call(
        [&](FaviconCacheControllerDelegate &d) { d.faviconDidUpdate(*faviconController, cache); });
    // Checked without waiting, as the notices are sent during the call. Of the four resources only
    // a1 and a2 have both the address and the website identifier.
    ASSERT_EQ(delegate.notices.size(), 2u);
    EXPECT_EQ(delegate.notices[0].kind, a1.get());
    EXPECT_EQ(delegate.notices[1].kind, a2.get());
    for (const auto &notice : delegate.notices) {
        EXPECT_FALSE(notice.started);
        // No request stands behind these notices, so there is no requester to name.
        EXPECT_EQ(notice.requester, nullptr);
    }
    EXPECT_FALSE(a1->cachedImage()) << "no image is made";
    EXPECT_EQ(websites->callCount(), 0);

    delegate.notices.clear();
    controller->faviconDidUpdate(
        *faviconController, std::make_shared<FaviconCache>(QUrl(QStringLiteral("https://unused.example.org/"))));
    EXPECT_TRUE(delegate.notices.empty());
}

TEST_F(PreviewControllerTest, AnEndedControllerAnswersNothingMore)
{
    files->held = true;
    auto running = load(kind(QStringLiteral("file:///a")));
    // Same URL as the first request, so it waits in the queue and has not reached the generator
    // when the controller goes.
    auto waiting = load(kind(QStringLiteral("file:///a")));
    ASSERT_TRUE(waitUntil([&] { return files->heldCount() == 1; }));
    controller.reset();
    // The generator outlives the controller and still holds the completion, so calling it now must
    // be harmless and reach no caller.
    EXPECT_TRUE(files->answerNext(solidImage(Qt::green)));
    spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(running->calls, 0);
    EXPECT_EQ(waiting->calls, 0);
    // The waiting request was dropped with its queue and not passed on to the generator.
    EXPECT_EQ(files->callCount(), 1);
}

TEST_F(PreviewControllerTest, ClosingWhileLocalFilePreviewsAreMadeReturns)
{
    // Photos (read and scaled on the workers) and application entries (icons drawn on the main
    // thread): a quit must not wait for a main loop that no longer runs.
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(solidImage(Qt::red, QSize(256, 256)).save(icon));
    std::vector<ActionTypePointer> kinds;
    // Thirty photos and thirty entries make 60 requests for two threads, so that work is still
    // left when the controller closes.
    for (int i = 0; i < 30; ++i) {
        const QString photo = dir.filePath(QStringLiteral("photo-%1.png").arg(i));
        ASSERT_TRUE(solidImage(Qt::darkGreen, QSize(800, 600)).save(photo));
        kinds.push_back(FileActionType::fromUrl(QUrl::fromLocalFile(photo)));
        const QString entry = dir.filePath(QStringLiteral("editor-%1.desktop").arg(i));
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true\nIcon=" + icon.toUtf8() + "\n");
        file.close();
        kinds.push_back(FileActionType::fromUrl(QUrl::fromLocalFile(entry)));
    }
    PreviewController::Configuration configuration;
    configuration.generators = {std::make_shared<LocalPathPreviewGenerator>()};
    configuration.maxConcurrentGenerations = 2;
    controller = make(std::move(configuration));

    int answered = 0;
    for (const ActionTypePointer &k : kinds)
        controller->loadPreview(k, nullptr, QSizeF(64, 64), false, [&](std::optional<QImage>) { ++answered; });
    // Closing before any generation had begun would not exercise the case of work in progress.
    ASSERT_TRUE(waitUntil([&] { return delegate.count(true) > 0; })) << "generations have started";

    // What the application does as it quits; the main loop runs no more meanwhile.
    controller->close();
    // Read right after close, as the baseline for the checks below: neither the event loop nor the
    // controller's destruction may raise it.
    const int atClose = answered;
    EXPECT_LT(atClose, int(kinds.size())) << "closed while previews were still being made";
    // Lets the main loop run again, so that an answer still queued for it would be delivered and
    // counted.
    spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(answered, atClose) << "nothing is answered once closed";
    controller.reset();
    EXPECT_EQ(answered, atClose);
}

TEST_F(PreviewControllerTest, TheFileAndWebsiteKindsGetTheirPreviews)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(solidImage(Qt::darkGreen, QSize(120, 80)).save(photo));
    // Larger than the 32 points asked for below, so that a rescaled favicon would be noticed.
    const QImage favicon = solidImage(Qt::magenta, QSize(200, 200));
    PreviewController::Configuration configuration;
    configuration.generators = {std::make_shared<LocalPathPreviewGenerator>(),
        std::make_shared<WebsiteAddressPreviewGenerator>(
            [&](const QUrl &, const QImage &, std::function<void(const QImage &)> completion) { completion(favicon); })};
    controller = make(std::move(configuration));

    auto file = FileActionType::fromUrl(QUrl::fromLocalFile(photo));
    auto website = std::make_shared<WebsiteAddressActionType>();
    website->setUrl(QUrl(QStringLiteral("https://www.example.org/")));
    std::optional<QImage> fileImage;
    std::optional<QImage> websiteImage;
    controller->loadPreview(file, nullptr, QSizeF(32, 32), false, [&](std::optional<QImage> image) { fileImage = image; });
    controller->loadPreview(
        website, nullptr, QSizeF(32, 32), false, [&](std::optional<QImage> image) { websiteImage = image; });
    ASSERT_TRUE(waitUntil([&] { return fileImage && websiteImage; }));
    // The 120 by 80 photo comes back as a square of the requested size, measured in points.
    EXPECT_EQ(fileImage->deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_FALSE(isPreviewPlaceholderImage(*fileImage));
    // The same cache key means the favicon was passed on as it is, still 200 by 200, whatever size
    // was requested.
    EXPECT_TRUE(sameImage(websiteImage, favicon));
    EXPECT_TRUE(sameImage(website->cachedImage(), favicon)) << "kept on the kind for the next request";
    ASSERT_TRUE(file->cachedImage());
}

// Uses the controller shared by the whole process instead of the fixture's. It stays ended after
// this test, so code that runs later in the same process gets no answers from it.
TEST(PreviewControllerShared, IsOneControllerThatFollowsTheApplicationsFaviconsUntilQuit)
{
    auto shared = PreviewController::shared();
    EXPECT_EQ(PreviewController::shared(), shared);
    ASSERT_TRUE(shared->faviconCacheController());
    EXPECT_EQ(shared->faviconCacheController()->faviconCacheControllerDelegates().count(), 1);

    // As the application quits, its work ends (the favicon refresh too, or the application
    // would wait for it): later requests are not answered.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    int calls = 0;
    // A kind without a URL is otherwise answered before loadPreview returns, so the count can be
    // checked at once and 0 really means no answer.
    shared->loadPreview(std::make_shared<FakeKind>(std::nullopt), nullptr, QSizeF(16, 16), false,
        [&](std::optional<QImage>) { ++calls; });
    EXPECT_EQ(calls, 0);
}
