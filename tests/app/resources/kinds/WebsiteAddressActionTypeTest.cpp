/*
 * Checks the website kind from stored JSON, dragged data and URLs through to opening the address
 * in an application. Tables of cases feed the kind's class object and the KindClass wrapper, and
 * compare the resulting address and title; a refused input is written as an empty optional. The
 * remaining tests work on one kind object and follow its change notices, its copies, its behaviour
 * without an address and its launches. The launch test depends on desktop entries and scheme
 * defaults being written before the kind is asked for its application.
 */
#include "app/resources/kinds/WebsiteAddressActionType.h"

#include "ResourceKindTestSupport.h"
#include "app/resources/favicons/WebsiteAddressSource.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "tests/support/DesktopEntryFixture.h"

#include <gtest/gtest.h>

using namespace kind_testing;
using namespace testing_support::desktop;

namespace {

// Browsers drag "text/x-moz-url" as UTF-16: the address, then the page's title.
QByteArray mozUrl(const QString &url, const QString &title)
{
    const QString text = url + QLatin1Char('\n') + title;
    // The length is in bytes, two for each UTF-16 code unit: the text "a\nb" has 3 units and gives
    // 6 bytes, in the machine's byte order and without a terminator. The byte array copies them,
    // so the local string may go out of scope.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(WebsiteAddressActionType, FixtureResourcesLoadAndWriteBackTheirThreeKeys)
{
    // Each expected object has all three keys: where there is no address, url is written as an
    // explicit null and not left out.
    expectFixtureOutcomes({
        {"website-full",
            R"({"identifier":"website_address","url":"https://example.org/news?id=1","application":null})"},
        {"website-empty-url", R"({"identifier":"website_address","url":null,"application":null})"},
        {"website-number-url", R"({"identifier":"website_address","url":null,"application":null})"},
        {"website-no-scheme", R"({"identifier":"website_address","url":"example.com/path","application":null})"},
        {"website-unparsable", R"({"identifier":"website_address","url":null,"application":null})"},
        {"website-bare", R"({"identifier":"website_address","url":null,"application":null})"},
        {"website-mis-cased", std::nullopt},
    });
    // The favicon cache reads the addresses through the kinds: a relative address too.
    NineKindsFile file;
    WorkspaceStoreWebsiteAddresses addresses(file.store());
    // Two of the fixtures above keep an address, and the list holds just those two, in the same
    // order. The kinds with a null url contribute nothing.
    EXPECT_EQ(addresses.websiteAddresses(),
        (QList<QUrl> {
            QUrl(QStringLiteral("https://example.org/news?id=1")), QUrl(QStringLiteral("example.com/path"))}));
}

TEST(WebsiteAddressActionType, ThePlainTextDecidesWhatTheMimeDataHolds)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> text;
        QList<QByteArray> urls;
        std::optional<QString> title; // the link's name a browser drags along
        std::optional<QString> address; // none: not compatible
        // Checked for refused data too, where the generic title is expected.
        QString expectedTitle;
    };
    // Text, when present, takes precedence: the ftp text makes the data incompatible although a
    // web URL lies beside it. The match is strict, so leading spaces or a scheme in capitals are
    // refused, while trailing line breaks are dropped and an inner space becomes %20.
    const Case cases[] = {
        {"a web address as text", QByteArray("https://example.org/a"), {}, std::nullopt,
            QStringLiteral("https://example.org/a"), QStringLiteral("example.org")},
        {"text with trailing line breaks and a space inside", QByteArray("https://example.org/a b\r\n"), {},
            std::nullopt, QStringLiteral("https://example.org/a%20b"), QStringLiteral("Website")},
        {"text beginning with spaces", QByteArray("  https://example.org/"), {}, std::nullopt, std::nullopt,
            QStringLiteral("Website")},
        {"text of another scheme beside a web URL", QByteArray("ftp://example.org/"), {"https://example.org/"},
            std::nullopt, std::nullopt, QStringLiteral("Website")},
        {"text in capitals", QByteArray("HTTPS://example.org/"), {}, std::nullopt, std::nullopt,
            QStringLiteral("Website")},
        {"text that is not UTF-8", QByteArray("https://example.org/\xff"), {}, std::nullopt, std::nullopt,
            QStringLiteral("Website")},
        {"a web URL without text", std::nullopt, {"https://example.org/x%41?q=1"}, std::nullopt,
            QStringLiteral("https://example.org/x%41?q=1"), QStringLiteral("example.org")},
        {"a file URL without text", std::nullopt, {"file:///tmp/page.html"}, std::nullopt, std::nullopt,
            QStringLiteral("Website")},
        {"a browser's link with its title", std::nullopt, {}, QStringLiteral("News of the day"),
            QStringLiteral("https://news.example.org/"), QStringLiteral("News of the day")},
        {"a browser's link with an empty title", std::nullopt, {}, QString(),
            QStringLiteral("https://news.example.org/"), QString()},
        {"nothing", std::nullopt, {}, std::nullopt, std::nullopt, QStringLiteral("Website")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (c.text)
            data.setData(QStringLiteral("text/plain"), *c.text);
        // The text/uri-list format separates its entries with CRLF.
        if (!c.urls.isEmpty())
            data.setData(QStringLiteral("text/uri-list"), c.urls.join("\r\n"));
        // An empty title still counts as present: the data then holds the address, a line break
        // and nothing after it, which differs from having no such format at all.
        if (c.title)
            data.setData(
                QStringLiteral("text/x-moz-url"), mozUrl(QStringLiteral("https://news.example.org/"), *c.title));
        EXPECT_EQ(WebsiteAddressActionType::actionTypeClass()->isCompatibleWith(data), c.address.has_value());
        // QString compares null and empty as equal, so the case with an empty title accepts either
        // form.
        EXPECT_EQ(WebsiteAddressActionType::actionTypeClass()->titleFor(data), c.expectedTitle);
        // With resourcePerKind, incompatible data must build nothing, in step with
        // isCompatibleWith().
        const auto built = KindClass<WebsiteAddressActionType>::fromMimeData(data, MimeDataUse::resourcePerKind);
        EXPECT_EQ(built != nullptr, c.address.has_value());
        // With oneResource a kind comes back for every case in the table. Where the data holds no
        // acceptable address, the kind simply has none, which is why the pointer is asserted
        // before its url is read.
        const auto kind = KindClass<WebsiteAddressActionType>::fromMimeData(data, MimeDataUse::oneResource);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->url(), c.address ? std::optional(QUrl(*c.address)) : std::nullopt);
    }
}

TEST(WebsiteAddressActionType, OnlyWebURLsAndBareHostsBecomeWebsites)
{
    struct Case
    {
        QString url;
        std::optional<QString> address;
        QString title;
    };
    const Case cases[] = {
        {QStringLiteral("https://example.org/a?b=c"), QStringLiteral("https://example.org/a?b=c"),
            QStringLiteral("example.org")},
        {QStringLiteral("http://example.org"), QStringLiteral("http://example.org"), QStringLiteral("example.org")},
        {QStringLiteral("ftp://example.org/file"), std::nullopt, QStringLiteral("example.org")},
        {QStringLiteral("mailto:someone@example.org"), std::nullopt, QStringLiteral("Website")},
        {QStringLiteral("example.org/some path"), QStringLiteral("http://example.org/some%20path"),
            QStringLiteral("Website")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const QUrl url(c.url);
        const auto kind = KindClass<WebsiteAddressActionType>::fromURL(url);
        // A refused URL gives a null pointer, which is turned into an empty optional here so that
        // one comparison covers both outcomes.
        EXPECT_EQ(kind ? kind->url() : std::nullopt, c.address ? std::optional(QUrl(*c.address)) : std::nullopt);
        EXPECT_EQ(WebsiteAddressActionType::actionTypeClass()->titleForURL(url), c.title);
    }
}

TEST(WebsiteAddressActionType, ChangeNoticesFollowURLEqualityAndReferenceIdentity)
{
    const auto browser
        = Application::fromPath(makeBundle(testing_support::temporaryRoot() + QStringLiteral("/Web.app")));
    WebsiteAddressActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int notices;
    };
    const QUrl address(QStringLiteral("https://example.org/"));
    // The steps run in order on one kind, and each starts from the state the previous one left.
    // "An equal address" is silent because the step before it set that address, so reordering or
    // removing a step changes the expected counts of others. Addresses are compared by value, but
    // applications by reference: a copy of the same browser with the same path still counts as a
    // change.
    const Step steps[] = {
        {"none over none", [&] { kind.setUrl(std::nullopt); }, 0},
        {"an address", [&] { kind.setUrl(address); }, 1},
        {"an equal address", [&] { kind.setUrl(QUrl(QStringLiteral("https://example.org/"))); }, 0},
        {"another address", [&] { kind.setUrl(QUrl(QStringLiteral("https://example.org/other"))); }, 1},
        {"an application", [&] { kind.setApplication(browser); }, 1},
        {"the same reference", [&] { kind.setApplication(kind.application()); }, 0},
        {"a fresh reference to the same path", [&] { kind.setApplication(browser->copy()); }, 1},
        {"no address", [&] { kind.setUrl(std::nullopt); }, 1},
        {"a new cached image", [&] { kind.setCachedImage(QImage(4, 4, QImage::Format_ARGB32)); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Reset before each step, so the expected number belongs to that step and is not a running
        // total.
        delegate.updates = 0;
        step.change();
        EXPECT_EQ(delegate.updates, step.notices);
    }
}

TEST(WebsiteAddressActionType, ACopyHasTheAddressAndItsOwnApplication)
{
    const QString root = testing_support::temporaryRoot();
    WebsiteAddressActionType kind;
    kind.setUrl(QUrl(QStringLiteral("https://example.org/")));
    kind.setApplication(Application::fromPath(makeBundle(root + QStringLiteral("/Web.app"))));
    auto copied = std::dynamic_pointer_cast<WebsiteAddressActionType>(kind.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->jsonObject(), kind.jsonObject());
    // Done after the JSON comparison, as it makes the two kinds differ. The original still naming
    // Web.app shows that the copy's application can be replaced independently.
    copied->setApplication(Application::fromPath(makeBundle(root + QStringLiteral("/Other.app"))));
    EXPECT_EQ(kind.application()->path(), root + QStringLiteral("/Web.app"));
}

TEST(WebsiteAddressActionType, WithoutAnAddressNothingIsShownDraggedOrOpened)
{
    // The dictionary has no url key at all, and reading it must still succeed with a kind that has
    // no address.
    auto kind
        = KindClass<WebsiteAddressActionType>::fromJson(parseObject(R"({"identifier":"website_address"})")).value();
    EXPECT_FALSE(kind->hasResource());
    EXPECT_FALSE(kind->canShowInFileManager());
    EXPECT_TRUE(kind->previewItemURL().isEmpty());
    QMimeData data;
    EXPECT_FALSE(kind->writeToMimeData(data));
    // A failed write must leave the data untouched. The same object is filled further down, where
    // leftovers would mix with the real address.
    EXPECT_TRUE(data.formats().isEmpty());
    const auto run = kind->runAsHidden(false, {});
    ASSERT_FALSE(run);
    EXPECT_TRUE(run.error().is(OpenActionTypeError::couldNotRun));

    kind->setUrl(QUrl(QStringLiteral("https://example.org/a%20b")));
    EXPECT_EQ(kind->previewItemURL(), QUrl(QStringLiteral("https://example.org/a%20b")));
    ASSERT_TRUE(kind->writeToMimeData(data));
    EXPECT_EQ(data.urls(), QList<QUrl> {QUrl(QStringLiteral("https://example.org/a%20b"))});
    // The text form keeps the percent-encoding: a%20b must not turn into "a b".
    EXPECT_EQ(data.text(), QStringLiteral("https://example.org/a%20b"));
}

TEST(WebsiteAddressActionType, OpensWithTheChosenApplicationOrTheDefaultBrowser)
{
    isolate();
    // This entry is registered for both web schemes and made their default below. The reader's
    // entry names no scheme, so it is used when it is chosen explicitly.
    const QString browser = writeRecordingEntry(QStringLiteral("quillary-browser.desktop"), QStringLiteral("Browser"),
        QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/http")});
    const QString reader = writeRecordingEntry(
        QStringLiteral("quillary-reader.desktop"), QStringLiteral("Reader"), QStringLiteral("%u"));
    writeDefaults({{QStringLiteral("x-scheme-handler/https"), QStringLiteral("quillary-browser.desktop")},
        {QStringLiteral("x-scheme-handler/http"), QStringLiteral("quillary-browser.desktop")}});
    // The encoded space and the ampersand must reach the started program unchanged, as one
    // argument.
    const QUrl address(QStringLiteral("https://example.org/page?q=a%20b&x=1"));

    WebsiteAddressActionType kind;
    kind.setUrl(address);
    // No application has been set, so the answer has to come from the default registered for the
    // address's https scheme.
    EXPECT_EQ(kind.openingApplication()->path(), browser);
    std::optional<QImage> fallback;
    kind.loadFallbackImage(false, QSizeF(16, 16), [&](std::optional<QImage> image) { fallback = image; });
    ASSERT_TRUE(fallback);
    // Differing from the kind's own picture shows that the image was not simply the kind's
    // standard one.
    EXPECT_NE(*fallback, kind.image());
    ASSERT_TRUE(kind.runAsHidden(false, {}));
    // The address is at index 1 of the record. value() returns an empty string if that entry is
    // missing, so the comparison fails instead of reading out of range.
    EXPECT_EQ(QUrl(waitForRecord(QStringLiteral("quillary-browser")).value(1)), address);

    kind.setApplication(Application::fromPath(reader));
    EXPECT_FALSE(kind.usesDefaultApplication());
    ASSERT_TRUE(kind.runAsHidden(false, {}));
    // The browser is still the default for https, so a record from the reader shows that the
    // chosen application wins over it.
    EXPECT_EQ(QUrl(waitForRecord(QStringLiteral("quillary-reader")).value(1)), address);
}
