/*
 * Checks how dropped files and links are turned into web addresses or custom URLs, and when they
 * are left alone. The helpers build a resource around a file or website kind, and converted()
 * sends it through a DropConverterController over a chosen store, checks that its identity
 * survived, and returns kind and target as one string. Most tests are tables compared against that
 * string. File cases need real files, which the fixture writes into its temporary directory before
 * the resource is built. Whether the project application is installed is injected through store(),
 * except in the last test, which uses the converter's own check.
 */
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/mimedata/DropConverters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The identifier, name and launch setting given here are the ones converted() expects to find
// again, so change them in both places.
ActionPointer resource(ActionTypePointer kind)
{
    return std::make_shared<Action>(
        u"R-1"_s, u"Dropped"_s, Action::Launch::onStart, false, true, std::move(kind), 0, std::nullopt);
}

ActionPointer fileResource(const QString &path)
{
    return resource(FileActionType::fromUrl(QUrl::fromLocalFile(path)));
}

ActionPointer websiteResource(const QString &address)
{
    auto kind = std::make_shared<WebsiteAddressActionType>();
    kind->setUrl(QUrl(address));
    return resource(kind);
}

// "<kind> <target>" of the resource after the store's converters ran.
QString converted(const DropConverterStore &store, const ActionPointer &action)
{
    const ActionPointer out = DropConverterController(store).convert(action);
    EXPECT_EQ(out.get(), action.get()); // the same resource, its kind replaced or not
    EXPECT_EQ(out->id(), u"R-1"_s);
    EXPECT_EQ(out->name(), u"Dropped"_s);
    EXPECT_EQ(out->launch(), Action::Launch::onStart);
    // A kind without a URL, or one whose URL is unset, gives an empty target. The string then ends
    // in the space after the identifier instead of failing on a null pointer.
    const auto *withURL = dynamic_cast<const URLContainingActionType *>(out->type().get());
    const QUrl target = withURL ? withURL->url().value_or(QUrl()) : QUrl();
    return out->type()->identifier() + QLatin1Char(' ') + target.toString(QUrl::FullyEncoded);
}

class DropConvertersTest : public ::testing::Test
{
protected:
    // Opening with WriteOnly truncates, so table rows that share a name such as Letter.gdoc each
    // replace the content of the row before. The QFile closes when the function returns, so the
    // content is on disk before a converter reads it.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = root.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The argument is the whole XML value element, tags included, and not a bare address. That
    // lets a row pass an integer element to get a valid property list whose URL entry is not text.
    static QByteArray webloc(const char *url)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>URL</key>")
            + url + "</dict></plist>\n";
    }

    // The store of the program, with the project-management application installed or not.
    static DropConverterStore store(bool basecampInstalled)
    {
        // The order matters, because the first converter that applies is the only one asked. The
        // lambda ignores the application identifier it receives and returns the fixed answer, so
        // these tests do not depend on what the machine has installed.
        return DropConverterStore({std::make_shared<WebsiteDropConverter>(), std::make_shared<GoogleDocsDropConverter>(),
            std::make_shared<BasecampDropConverter>(BasecampDropConverter::defaultApplicationId(),
                [basecampInstalled](const QString &) { return basecampInstalled; })});
    }

    QTemporaryDir root;
};

QString website(const QString &address)
{
    return u"website_address "_s + address;
}

} // namespace

TEST_F(DropConvertersTest, LinkAndDocumentFilesBecomeWebsites)
{
    const QString docs = u"https://docs.google.com/"_s;
    // Rows vary one condition at a time. The JSON with doc_id "abc" gives spreadsheets/d/abc in
    // Plan.gsheet but leaves Letter.txt a file, so the suffix decides. A numeric doc_id of 42 is
    // accepted and ends up as forms/d/42.
    const struct
    {
        const char *name;
        const char *file;
        QByteArray content;
        QString expected; // empty: stays the file resource
    } cases[] = {
        {"a saved web link", "Docs.webloc", webloc("<string>https://example.org/docs?a=1</string>"),
            u"website_address https://example.org/docs?a=1"_s},
        {"a saved web link in capitals is not one", "Docs.WEBLOC", webloc("<string>https://example.org/</string>"), {}},
        {"a web link without a URL text", "Docs.webloc", webloc("<integer>4</integer>"), {}},
        {"a web link that is no property list", "Docs.webloc", "[InternetShortcut]\nURL=https://example.org\n", {}},
        {"a spreadsheet shortcut", "Plan.gsheet", R"({"doc_id": "abc", "email": "me@example.org"})",
            website(docs + u"spreadsheets/d/abc"_s)},
        {"a document shortcut", "Letter.gdoc", R"({"doc_id": "X1"})", website(docs + u"document/d/X1"_s)},
        {"a form shortcut with a number", "Poll.gform", R"({"doc_id": 42})", website(docs + u"forms/d/42"_s)},
        {"a presentation shortcut", "Talk.gslides", R"({"doc_id": "p"})", website(docs + u"presentation/d/p"_s)},
        {"a shortcut that is not JSON", "Letter.gdoc", "doc_id=abc", {}},
        {"a shortcut without doc_id", "Letter.gdoc", R"({"id": "abc"})", {}},
        {"a shortcut whose JSON is a list", "Letter.gdoc", R"(["abc"])", {}},
        {"another file", "Letter.txt", R"({"doc_id": "abc"})", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromUtf8(c.file), c.content);
        // The temporary path is known only at run time, so rows that stay files leave their
        // expectation empty and it is built here, in the same fully encoded form that converted()
        // returns.
        const QString expected
            = c.expected.isEmpty() ? u"file "_s + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : c.expected;
        EXPECT_EQ(converted(store(true), fileResource(path)), expected);
    }
}

TEST_F(DropConvertersTest, ProjectLinksOpenInTheDesktopApplicationWhenItIsInstalled)
{
    // The last two rows guard the match on the host: the project host's name inside another site's
    // path, or as the beginning of a longer host name, must not count.
    const struct
    {
        const char *name;
        QString address;
        bool installed;
        QString expected;
    } cases[] = {
        {"a project link", u"https://3.basecamp.com/1/projects/2"_s, true, u"custom_url basecamp://3.basecamp.com/1/projects/2"_s},
        // Only the leading scheme changes: an address inside the query stays a web address.
        {"a project link carrying another address", u"https://3.basecamp.com/1/r?to=https://example.org/x"_s, true,
            u"custom_url basecamp://3.basecamp.com/1/r?to=https://example.org/x"_s},
        {"the application is not installed", u"https://3.basecamp.com/1/projects/2"_s, false,
            u"website_address https://3.basecamp.com/1/projects/2"_s},
        {"another site", u"https://example.org/3.basecamp.com/"_s, true, u"website_address https://example.org/3.basecamp.com/"_s},
        {"the host without its path slash", u"https://3.basecamp.com.example.org/"_s, true,
            u"website_address https://3.basecamp.com.example.org/"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(converted(store(c.installed), websiteResource(c.address)), c.expected);
    }
}

TEST_F(DropConvertersTest, TheFirstConverterThatAppliesIsTheOnlyOneAsked)
{
    // A converter that claims every resource but cannot convert: the later ones are not asked.
    class Claiming final : public DropConverter
    {
    public:
        bool canConvert(const Action &) const override { return true; }
        bool convert(Action &) const override { return false; }
    };
    const QString path = write(u"Plan.gsheet"_s, R"({"doc_id": "abc"})");
    // The document converter would turn Plan.gsheet into a website address, as the second check
    // below shows with the full store. A result that is still a file therefore proves that it was
    // not asked after the claiming converter failed.
    const DropConverterStore claimingFirst({std::make_shared<Claiming>(), std::make_shared<GoogleDocsDropConverter>()});
    EXPECT_EQ(converted(claimingFirst, fileResource(path)),
        u"file "_s + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));

    // A converted document link is never handed on to the project converter.
    EXPECT_EQ(converted(store(true), fileResource(path)), u"website_address https://docs.google.com/spreadsheets/d/abc"_s);

    // A list keeps its length and order.
    const QList<ActionPointer> list {fileResource(path), websiteResource(u"https://example.org/"_s)};
    // The first entry is converted and the second fits no converter, so the list mixes both
    // outcomes. The second must come back as the same object, not as an equal copy.
    const QList<ActionPointer> out = DropConverterController(store(false)).convert(list);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out.at(0)->type()->identifier(), u"website_address"_s);
    EXPECT_EQ(out.at(1).get(), list.at(1).get());
}

TEST_F(DropConvertersTest, TheInstalledCheckLooksForTheDesktopEntryOrASchemeHandler)
{
    using namespace testing_support::desktop;
    isolate();
    // Without a second argument the converter uses its own installed check instead of the fixed
    // answer that store() injects.
    const BasecampDropConverter converter(BasecampDropConverter::defaultApplicationId());
    const ActionPointer link = websiteResource(u"https://3.basecamp.com/1"_s);
    EXPECT_FALSE(converter.canConvert(*link));
    // The same converter object is asked before and after the entry appears, so an answer
    // remembered from the first call would fail the second check.
    writeRecordingEntry(u"com.basecamp.basecamp3.desktop"_s, u"Projects"_s, u"%U"_s, {});
    EXPECT_TRUE(converter.canConvert(*link));
}
