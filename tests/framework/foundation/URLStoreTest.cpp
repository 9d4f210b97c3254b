/*
 * Checks how a query is split into names and values, and how a page's address is completed with
 * campaign and extra items and then opened. TestPage stands for an application's own list of
 * pages, with rawValue() giving the address of each one. The campaign source is derived from the
 * display name of the main bundle, which is global state, so each test that adds a campaign sets
 * that name first.
 */
#include "framework/foundation/URLStore.h"

#include "framework/foundation/URLQueryParams.h"
#include "platform/Bundle.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

enum class TestPage { Help, Search, Broken };

// The cases cover an address without a query, one that already has a query and a fragment, and one
// that does not parse.
QString rawValue(TestPage page)
{
    switch (page) {
    case TestPage::Help:
        return QStringLiteral("https://example.com/help");
    case TestPage::Search:
        return QStringLiteral("https://example.com/find?q=a%20b&lang=en#top");
    case TestPage::Broken:
        // The bracket of the IPv6 host is never closed, so QUrl finds this address invalid.
        return QStringLiteral("http://[::1");
    }
    return {};
}

static_assert(URLStoreCase<TestPage>);

using Params = QHash<QString, QString>;

} // namespace

TEST(URLQueryParams, ReadsTheQueryPieceByPiece)
{
    struct Case
    {
        const char *name;
        const char *url;
        Params expected;
    };
    // The expectations follow from splitting at "&" and then at "=", with empty parts dropped.
    // "a==b" leaves the two parts a and b, "=text" leaves one, which becomes a name with an empty
    // value, and "a=b=c" leaves three and is ignored. Values are percent-decoded while names are
    // not, and a value that is not UTF-8, such as %FF, also takes away an earlier value of that
    // name.
    const Case cases[] = {
        {"no query", "https://a.com/p", {}},
        {"empty query", "https://a.com/p?", {}},
        {"empty pieces dropped", "https://a.com/p?a=1&&b=2", {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        {"name only", "https://a.com/p?flag", {{u"flag"_s, u""_s}}},
        {"name and equals sign", "https://a.com/p?flag=", {{u"flag"_s, u""_s}}},
        {"three parts ignored", "https://a.com/p?a=b=c&d=1", {{u"d"_s, u"1"_s}}},
        {"doubled equals sign is one separator", "https://a.com/p?a==b", {{u"a"_s, u"b"_s}}},
        {"leading equals sign makes a name", "https://a.com/p?=text", {{u"text"_s, u""_s}}},
        {"value decoded, name as written", "https://a.com/p?na%20me=v%20x", {{u"na%20me"_s, u"v x"_s}}},
        {"plus stays plus", "https://a.com/p?q=a+b", {{u"q"_s, u"a+b"_s}}},
        {"UTF-8 value", "https://a.com/p?w=%C3%A9t%C3%A9", {{u"w"_s, u"été"_s}}},
        {"later piece wins", "https://a.com/p?a=1&a=2", {{u"a"_s, u"2"_s}}},
        {"invalid value removes the name", "https://a.com/p?a=1&a=%FF&b=2", {{u"b"_s, u"2"_s}}},
        {"fragment is not query", "https://a.com/p?a=1#b=2", {{u"a"_s, u"1"_s}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(queryParams(QUrl(QString::fromUtf8(c.url))), c.expected) << c.name;
}

TEST(URLStore, BuildsTheAddressWithCampaignAndExtraItemsAfterItsOwn)
{
    // The bundle is a copy, so the new name takes effect once it is handed back through
    // setMainForTesting().
    platform::Bundle bundle = platform::Bundle::main();
    bundle.displayName = QStringLiteral("Quillary");
    platform::Bundle::setMainForTesting(bundle);

    struct Case
    {
        const char *name;
        TestPage page;
        bool addUTM;
        URLStore::QueryParams extra;
        const char *expected;
    };
    // Items are appended in the order own, campaign, extra, and go before the fragment: "#top"
    // stays last. In an extra value the characters that divide a query are encoded, "&" as %26,
    // "=" as %3D and "#" as %23, so the text remains one item.
    const Case cases[] = {
        {"plain", TestPage::Help, false, {}, "https://example.com/help"},
        {"campaign", TestPage::Help, true, {}, "https://example.com/help?utm_source=quillary&utm_medium=app"},
        {"campaign and extra", TestPage::Help, true, {{u"ref"_s, u"menu"_s}},
            "https://example.com/help?utm_source=quillary&utm_medium=app&ref=menu"},
        {"own items first", TestPage::Search, false, {{u"page"_s, u"2"_s}},
            "https://example.com/find?q=a%20b&lang=en&page=2#top"},
        {"own items only", TestPage::Search, false, {}, "https://example.com/find?q=a%20b&lang=en#top"},
        {"a value cannot add items", TestPage::Help, false, {{u"q"_s, u"a&admin=1 #x"_s}},
            "https://example.com/help?q=a%26admin%3D1%20%23x"},
        {"unparsable address comes back as it is", TestPage::Broken, true, {{u"a"_s, u"b"_s}}, nullptr},
    };
    for (const Case &c : cases) {
        const QUrl built = URLStore::buildURL(c.page, c.addUTM, c.extra);
        // A null expectation means that neither campaign nor extra items are added, even though
        // the case asks for both.
        if (c.expected)
            EXPECT_EQ(built.toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_EQ(built, URLStore::pureURL(c.page)) << c.name;
    }
    // Reading the built address gives the original text back, which shows that encoding and
    // decoding match.
    EXPECT_EQ(queryParams(URLStore::buildURL(TestPage::Help, false, {{u"q"_s, u"a&admin=1 #x"_s}})),
        (Params {{u"q"_s, u"a&admin=1 #x"_s}}));
}

TEST(URLStore, WithoutAnApplicationNameTheCampaignSourceIsApp)
{
    // Clearing the name explicitly matters, as an earlier test in the same process may have set
    // one.
    platform::Bundle bundle = platform::Bundle::main();
    bundle.displayName.clear();
    platform::Bundle::setMainForTesting(bundle);
    EXPECT_EQ(URLStore::buildURL(TestPage::Help, true).toString(),
        QStringLiteral("https://example.com/help?utm_source=app&utm_medium=app"));
}

TEST(URLStore, LaunchOpensTheBuiltAddressWithTheDefaultHandler)
{
    platform::Bundle bundle = platform::Bundle::main();
    bundle.displayName = QStringLiteral("Quillary");
    platform::Bundle::setMainForTesting(bundle);
    // The handler has to be registered for the scheme before launch() is called, since the system
    // looks it up at that moment.
    testing_support::DesktopEntryFixture handler(
        QStringLiteral("quillary-test-handler"), {QStringLiteral("x-scheme-handler/quillarytest")});
    URLStore::launch(QStringLiteral("quillarytest://help/page"), true, {{u"from"_s, u"test"_s}});
    // Opening happens in another process, so the arguments are waited for and not read at once.
    EXPECT_EQ(handler.waitForArguments(),
        QStringList {QStringLiteral("quillarytest://help/page?utm_source=quillary&utm_medium=app&from=test")});
}
