/*
 * Opens URLs through the desktop's handler for their scheme, with a fixture registered as the
 * handler for a scheme of its own. The fixture reports the arguments it was started with, which
 * shows what really reached the program.
 */
#include "platform/UrlOpener.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QUrl>

#include <gtest/gtest.h>

using testing_support::DesktopEntryFixture;

TEST(UrlOpener, OpensAUrlWithTheDefaultHandlerOfItsScheme)
{
    DesktopEntryFixture handler(
        QStringLiteral("quillary-test-handler"), {QStringLiteral("x-scheme-handler/quillarytest")});

    // Characters a shell would act on reach the handler untouched, as one argument.
    const QUrl url(QStringLiteral("quillarytest://start/abc?name=a%20b&x=$(touch%20pwned);'quote'"));
    const auto outcome = platform::UrlOpener::open(url);
    ASSERT_TRUE(outcome) << outcome.error().localizedDescription().toStdString();

    // The list has exactly one element: had the URL been split at the semicolon or expanded, the
    // comparison would fail.
    EXPECT_EQ(handler.waitForArguments(), QStringList {QString::fromUtf8(url.toEncoded())});
}

TEST(UrlOpener, FailsWithAnExplanationForASchemeWithoutHandler)
{
    DesktopEntryFixture handler(
        QStringLiteral("quillary-test-handler"), {QStringLiteral("x-scheme-handler/quillarytest")});

    const auto outcome = platform::UrlOpener::open(QUrl(QStringLiteral("quillarynohandler://x")));
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(outcome.error().localizedDescription().isEmpty());
    // The fixture is registered for another scheme, so it must not serve as a fallback.
    EXPECT_FALSE(handler.hasRun());
}

TEST(UrlOpener, RefusesEmptyRelativeAndInvalidUrls)
{
    // In turn: nothing at all, no scheme, and a host whose IPv6 bracket is never closed.
    for (const QUrl &url : {QUrl(), QUrl(QStringLiteral("relative/path")), QUrl(QStringLiteral("http://[::1"))}) {
        const auto outcome = platform::UrlOpener::open(url);
        EXPECT_FALSE(outcome) << url.toString().toStdString();
        EXPECT_FALSE(outcome.error().localizedDescription().isEmpty());
    }
}
