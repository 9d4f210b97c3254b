/*
 * Runs the favicon downloader against an HTTP server inside the test and checks which icon it
 * settles on, how it fails and which paths it asks for. Most of this is one parameterized test: a
 * Case gives the server its routes, sets the limits and names the expected side or failure.
 * Results arrive through a callback, so the test stores them under a mutex and waits for them with
 * a time limit. Separate tests cover refused addresses and destruction during a download, and the
 * last one checks the order of icon links without any network.
 */
#include "platform/FaviconDownloader.h"

#include "TestHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMutex>

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using platform::FaviconDownloadFailure;

namespace {

// Writes through a QBuffer straight into the returned array. The check is an EXPECT because a
// fatal ASSERT cannot be used in a function that returns a value.
QByteArray encoded(const QSize &size, const char *format, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

HttpResponse page(const QByteArray &head)
{
    return HttpResponse {200, "<html><head>" + head + "</head><body>Hello</body></html>", "text/html", {}, {}};
}

HttpResponse png(int side)
{
    return HttpResponse {200, encoded(QSize(side, side), "png"), "image/png", {}, {}};
}

// The location may be relative to the server or a full address of another scheme; the cases use
// both.
HttpResponse redirect(const QByteArray &location)
{
    return HttpResponse {302, {}, "text/plain", {{"Location", location}}, {}};
}

// Either side or failure must be set: without a side, the test dereferences failure unchecked.
struct Case
{
    const char *name;
    // Called once the server is listening and before the download starts.
    std::function<void(TestHttpServer &)> routes;
    platform::FaviconDownloadLimits limits;
    // The expected icon's side, or the failure.
    std::optional<int> side;
    std::optional<FaviconDownloadFailure> failure;
    QStringList fetched; // paths that must have been asked for
    QStringList notFetched; // paths that must not
};

// The defaults are generous, so a case tightens just the limit it is about and the others do not
// interfere.
platform::FaviconDownloadLimits limits(std::chrono::milliseconds transfer = 5s, std::chrono::milliseconds total = 10s,
    qint64 maxIcon = 1024 * 1024, qint64 maxPage = 512 * 1024)
{
    platform::FaviconDownloadLimits l;
    l.transferTimeout = transfer;
    l.totalTimeout = total;
    l.maxIconBytes = maxIcon;
    l.maxPageBytes = maxPage;
    return l;
}

class FaviconDownloaderTest : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(FaviconDownloaderTest, EndsAsExpected)
{
    const Case &c = GetParam();
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    c.routes(server);

    QMutex mutex;
    std::optional<platform::FaviconDownloadResult> result;
    // Counts the callbacks, since a second one would otherwise merely overwrite the first result.
    int calls = 0;
    {
        // The inner block destroys the downloader before the checks, so a callback made during its
        // destruction is counted as well.
        platform::NetworkFaviconDownloader downloader(c.limits);
        const auto started = downloader.downloadPreferredFavicon(
            server.url(QStringLiteral("/")), 200, 200, [&](platform::FaviconDownloadResult r) {
                // With the lock, the result can be read here whichever thread the callback runs
                // on.
                QMutexLocker lock(&mutex);
                result = std::move(r);
                ++calls;
            });
        ASSERT_TRUE(started.has_value());
        // The 15 seconds are longer than the 10 second total limit of the cases, so the
        // downloader's own limit ends a stuck download first.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                QMutexLocker lock(&mutex);
                return result.has_value();
            },
            15s));
    }
    QMutexLocker lock(&mutex);
    EXPECT_EQ(calls, 1);
    if (c.side) {
        ASSERT_TRUE(result->has_value()) << result->error().detail.toStdString();
        // The icon keeps its own size: a 16-pixel icon stays 16 pixels although 200 were asked
        // for.
        EXPECT_EQ((*result)->size(), QSize(*c.side, *c.side));
    } else {
        ASSERT_FALSE(result->has_value());
        EXPECT_EQ(result->error().failure, *c.failure) << result->error().detail.toStdString();
    }
    const QStringList requested = server.requestedPaths();
    for (const QString &path : c.fetched)
        EXPECT_TRUE(requested.contains(path)) << path.toStdString() << " was not fetched";
    for (const QString &path : c.notFetched)
        EXPECT_FALSE(requested.contains(path)) << path.toStdString() << " was fetched";
}

INSTANTIATE_TEST_SUITE_P(Sites, FaviconDownloaderTest,
    ::testing::Values(Case {"LinkNearestToThePreferredSize",
                          [](TestHttpServer &s) {
                              // With 200 preferred, the sides 16, 180 and 512 are 184, 20 and 312
                              // away, so touch.png wins and the others are not even fetched. Its
                              // tag also mixes in upper case and a relative address, and the last
                              // link has an unquoted attribute.
                              s.route(u"/"_s, page(R"(<link rel="icon" sizes="16x16" href="/small.png">
                           <LINK REL="apple-touch-icon" SIZES="180x180" HREF="touch.png">
                           <link rel=icon sizes="512x512" href="/large.png">)"));
                              s.route(u"/small.png"_s, png(16));
                              s.route(u"/touch.png"_s, png(180));
                              s.route(u"/large.png"_s, png(512));
                          },
                          limits(), 180, {}, {u"/"_s, u"/touch.png"_s},
                          {u"/small.png"_s, u"/large.png"_s, u"/favicon.ico"_s}},
        Case {"OnlyFaviconIco",
            [](TestHttpServer &s) {
                s.route(u"/"_s, page("<title>No icons here</title>"));
                s.route(u"/favicon.ico"_s, HttpResponse {200, encoded(QSize(32, 32), "ico"), "image/x-icon", {}, {}});
            },
            limits(), 32, {}, {u"/favicon.ico"_s}, {}},
        Case {"RedirectedPageAndIcon",
            [](TestHttpServer &s) {
                s.route(u"/"_s, redirect("/home/"));
                // The relative link counts from where the redirect ended, /home/, and so becomes
                // /home/icon, which is itself redirected.
                s.route(u"/home/"_s, page(R"(<link rel="shortcut icon" href="icon">)"));
                s.route(u"/home/icon"_s, redirect("/static/icon.png"));
                s.route(u"/static/icon.png"_s, png(64));
            },
            limits(), 64, {}, {u"/home/"_s, u"/home/icon"_s, u"/static/icon.png"_s}, {u"/favicon.ico"_s}},
        Case {"NotFoundAnywhere", [](TestHttpServer &) {}, limits(), {}, FaviconDownloadFailure::NoIcon,
            {u"/"_s, u"/favicon.ico"_s}, {}},
        Case {"BrokenLinkFallsBackToFaviconIco",
            [](TestHttpServer &s) {
                // No route exists for /gone.png, so the linked icon fails and the usual address is
                // tried next.
                s.route(u"/"_s, page(R"(<link rel="icon" href="/gone.png">)"));
                s.route(u"/favicon.ico"_s, png(48));
            },
            limits(), 48, {}, {u"/gone.png"_s, u"/favicon.ico"_s}, {}},
        Case {"SlowPageIsGivenUpAndFaviconIcoTaken",
            [](TestHttpServer &s) {
                // The page never completes and is dropped after the 300 ms transfer limit, which
                // leaves most of the 10 second total for /favicon.ico.
                s.route(u"/"_s, HttpResponse {200, {}, "text/html", {}, HttpResponse::Behaviour::Hang});
                s.route(u"/favicon.ico"_s, png(16));
            },
            limits(300ms), 16, {}, {u"/favicon.ico"_s}, {}},
        Case {"SlowSiteEndsAtTheTotalLimit",
            [](TestHttpServer &s) {
                // Here the transfer limit of 10 seconds is longer than the total of 400 ms, so the
                // total ends everything and the failure is TimedOut, not NoIcon.
                s.route(u"/"_s, HttpResponse {200, {}, "text/html", {}, HttpResponse::Behaviour::Hang});
            },
            limits(10s, 400ms), {}, FaviconDownloadFailure::TimedOut, {u"/"_s}, {}},
        Case {"OversizedIconWithLengthIsSkipped",
            [](TestHttpServer &s) {
                s.route(u"/"_s, page(R"(<link rel="icon" sizes="200x200" href="/huge.png">)"));
                // 300 KiB against a cap of 64 KiB; the announced length already shows that the
                // icon is too large.
                s.route(u"/huge.png"_s, HttpResponse {200, QByteArray(300 * 1024, 'x'), "image/png", {}, {}});
                s.route(u"/favicon.ico"_s, png(24));
            },
            limits(5s, 10s, 64 * 1024), 24, {}, {u"/huge.png"_s, u"/favicon.ico"_s}, {}},
        Case {"OversizedIconWithoutLengthIsSkipped",
            [](TestHttpServer &s) {
                s.route(u"/"_s, page(R"(<link rel="icon" sizes="200x200" href="/huge.png">)"));
                // Without an announced length the excess only shows while the data comes in. There
                // is no /favicon.ico route in this case, so nothing is left to fall back to.
                s.route(u"/huge.png"_s,
                    HttpResponse {
                        200, QByteArray(300 * 1024, 'x'), "image/png", {}, HttpResponse::Behaviour::NoLength});
            },
            limits(5s, 10s, 64 * 1024), {}, FaviconDownloadFailure::NoIcon, {u"/huge.png"_s, u"/favicon.ico"_s}, {}},
        Case {"OversizedPageIsReadOnlyAsFarAsTheCap",
            [](TestHttpServer &s) {
                // The early link stands before 400 KiB of filler and the cap is 64 KiB. The late
                // link would match the preferred 200 exactly, so a fetch of it would show that
                // reading went past the cap.
                s.route(u"/"_s,
                    HttpResponse {200,
                        R"(<html><head><link rel="icon" href="/early.png"></head><body>)" + QByteArray(400 * 1024, 'a')
                            + R"(<link rel="icon" sizes="200x200" href="/late.png">)",
                        "text/html", {}, HttpResponse::Behaviour::NoLength});
                s.route(u"/early.png"_s, png(40));
                s.route(u"/late.png"_s, png(200));
            },
            limits(5s, 10s, 1024 * 1024, 64 * 1024), 40, {}, {u"/early.png"_s}, {u"/late.png"_s}},
        Case {"NonHttpIconAddressesAreNeverFollowed",
            [](TestHttpServer &s) {
                // The file link has exactly the preferred size, so it would come first if its
                // scheme were allowed. The /to-file link is an ordinary address and is fetched,
                // but its redirect to a file is not followed.
                s.route(u"/"_s, page(R"(<link rel="icon" sizes="200x200" href="file:///etc/hostname">
                           <link rel="icon" sizes="180x180" href="data:image/png;base64,AAAA">
                           <link rel="icon" sizes="190x190" href="/to-file">)"));
                s.route(u"/to-file"_s, redirect("file:///etc/hostname"));
                s.route(u"/favicon.ico"_s, png(16));
            },
            limits(), 16, {}, {u"/to-file"_s, u"/favicon.ico"_s}, {}},
        Case {"PageRedirectToAnotherSchemeIsRefused",
            [](TestHttpServer &s) {
                // A refused redirect counts like a page without links: the search goes on with
                // /favicon.ico on the original server.
                s.route(u"/"_s, redirect("ftp://127.0.0.1/index.html"));
                s.route(u"/favicon.ico"_s, png(16));
            },
            limits(), 16, {}, {u"/"_s, u"/favicon.ico"_s}, {}},
        Case {"NotAnImage",
            [](TestHttpServer &s) {
                s.route(u"/"_s, page(R"(<link rel="icon" href="/icon.png">)"));
                // The content type claims a PNG, but the bytes do not decode as an image, and
                // those decide.
                s.route(u"/icon.png"_s, HttpResponse {200, "<html>not an image</html>", "image/png", {}, {}});
            },
            limits(), {}, FaviconDownloadFailure::NoIcon, {u"/icon.png"_s, u"/favicon.ico"_s}, {}}),
    [](const ::testing::TestParamInfo<Case> &caseInfo) { return std::string(caseInfo.param.name); });

TEST(FaviconDownloader, RefusesAddressesOtherThanHttpAtOnce)
{
    platform::NetworkFaviconDownloader downloader;
    for (const char *address : {"file:///etc/hostname", "ftp://example.org/", "javascript:alert(1)", "http://", ""}) {
        bool called = false;
        const auto started = downloader.downloadPreferredFavicon(
            QUrl(QString::fromLatin1(address)), 200, 200, [&](platform::FaviconDownloadResult) { called = true; });
        ASSERT_FALSE(started.has_value()) << address;
        EXPECT_EQ(started.error().failure, FaviconDownloadFailure::InvalidAddress);
        // Runs the event loop for a moment, so that a callback queued by mistake would get the
        // chance to arrive.
        testing_support::spinEventLoop(10ms);
        EXPECT_FALSE(called);
    }
}

TEST(FaviconDownloader, DestroyingItEndsRunningDownloadsAsCancelled)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route(u"/"_s, HttpResponse {200, {}, "text/html", {}, HttpResponse::Behaviour::Hang});
    // Declared outside the inner block together with the result, because the callback uses both
    // while the downloader is being destroyed.
    QMutex mutex;
    std::optional<platform::FaviconDownloadResult> result;
    {
        platform::NetworkFaviconDownloader downloader;
        ASSERT_TRUE(downloader
                        .downloadPreferredFavicon(server.url(u"/"_s), 200, 200,
                            [&](platform::FaviconDownloadResult r) {
                                QMutexLocker lock(&mutex);
                                result = std::move(r);
                            })
                        .has_value());
        // Waits until the request has reached the server, so that a download is really under way
        // when the downloader goes.
        ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestedPaths().contains(u"/"_s); }));
    }
    QMutexLocker lock(&mutex);
    // Nothing waits for the result here: the destructor must have delivered it before returning.
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().failure, FaviconDownloadFailure::Cancelled);
}

TEST(FaviconCandidates, OrderLinksByNearnessToThePreferredSize)
{
    struct Row
    {
        const char *name;
        QByteArray html;
        int preferred;
        QStringList expected;
    };
    // The page lies in a folder, so a relative a.png must become /dir/a.png, while /a.ico starts
    // from the root of the site.
    const QUrl pageURL(QStringLiteral("https://example.org/dir/page.html"));
    // In the first row, sizes "any" beats all others. The multi-size icon counts with its nearest
    // size, 256, which is 56 away from 200; the touch icon without sizes is taken as nearer than
    // that, and the plain icon without sizes as farther. A preference of 0 puts the largest first.
    // In the third row the base address replaces the page's own, and links that are no icons or
    // not web addresses drop out.
    const std::vector<Row> rows {
        {"sizes and defaults",
            R"(<link rel="icon" href="/a.ico"><link rel="apple-touch-icon" href="/t.png">
               <link rel="icon" sizes="16x16 256x256" href="/multi.png"><link rel="icon" sizes="any" href="/s.svg">)",
            200,
            {u"https://example.org/s.svg"_s, u"https://example.org/t.png"_s, u"https://example.org/multi.png"_s,
                u"https://example.org/a.ico"_s}},
        {"largest without a preference",
            R"(<link rel="icon" sizes="32x32" href="a.png"><link rel="icon" sizes="64x64" href="b.png">)", 0,
            {u"https://example.org/dir/b.png"_s, u"https://example.org/dir/a.png"_s}},
        {"base, entities, rel tokens and other schemes",
            R"x(<link rel="stylesheet" href="/style.css"><link rel="mask-icon" href="/mask.svg">
               <base href="https://cdn.example.org/assets/">
               <link rel='SHORTCUT ICON' href='i.png?a=1&amp;b=2'>
               <link rel="icon" href="javascript:alert(1)"><link rel="icon" href="//other.example.org/o.png">)x",
            200, {u"https://cdn.example.org/assets/i.png?a=1&b=2"_s, u"https://other.example.org/o.png"_s}},
        {"no links", "<html><head><title>x</title></head></html>", 200, {}},
    };
    for (const Row &row : rows) {
        QStringList actual;
        for (const QUrl &url : platform::faviconCandidates(row.html, pageURL, row.preferred))
            actual << url.toString();
        // Compares whole lists, so a wrong order fails just like a missing or extra link.
        EXPECT_EQ(actual, row.expected) << row.name;
    }
}
