/*
 * Tests the custom URL kind from its creation out of MIME data, URLs or JSON to its handler, its
 * dragged text and its preview. The fixture installs a desktop entry as the default handler of the
 * myapp scheme, while nohandler is used for a scheme nobody handles. Two differences run through
 * the tests: MIME data yields a kind even when it is incompatible whereas an unsuitable URL yields
 * null, and the stored text of a URL can differ from the parsed QUrl. Change notices are counted
 * through a recording delegate.
 */
#include "KindTestSupport.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/previews/CustomURLPreviewGenerator.h"
#include "tests/support/DesktopEntryFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support::desktop;

namespace {

class CustomUrlKindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        // The path of the written entry is kept, because the handler tests expect it both as the
        // opening application and as the preview.
        handler = writeRecordingEntry(QStringLiteral("quillary-myapp.desktop"), QStringLiteral("My App"),
            QStringLiteral("%u"), {u"x-scheme-handler/myapp"_s});
        writeDefaults({{u"x-scheme-handler/myapp"_s, u"quillary-myapp.desktop"_s}});
    }

    QString handler;
};

// The prefix has 18 characters, so with 60 more the text is 78 long. A title cut at 50 therefore
// ends after 32 of the x characters.
const QString longText = QStringLiteral("myapp://open?note=") + QString(60, QLatin1Char('x'));

} // namespace

TEST_F(CustomUrlKindTest, WhichMimeDataMakeCustomUrlKindsAndTheirTitles)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<QMimeData> mimeData;
        bool compatible;
        QString title;
        // Holds no value when the data gives no usable URL; the kind is then still made, but
        // without one.
        std::optional<QUrl> url; // of the kind built from it
    };
    // Offers an address and a text side by side, so that the cases can show which of the two
    // supplies the URL and which the title.
    const auto both = [](const QString &url, const QString &text) {
        std::shared_ptr<QMimeData> data = uriList({QUrl(url)});
        data->setText(text);
        return data;
    };
    const auto mozUrl = [](const QString &link) {
        auto data = std::make_shared<QMimeData>();
        data->setData(MimeData::mozUrlType(), link.toUtf8());
        return data;
    };
    // Sets the raw bytes, because setText takes a QString and could not carry a byte sequence that
    // is invalid as UTF-8.
    const auto bytes = [](const QByteArray &text) {
        auto data = std::make_shared<QMimeData>();
        data->setData(MimeData::plainTextType(), text);
        return data;
    };
    const Case cases[] = {
        {"a URL item and the same text",
            both(QStringLiteral("myapp://open?id=42"), QStringLiteral("myapp://open?id=42")), true,
            QStringLiteral("myapp://open?id=42"), QUrl(QStringLiteral("myapp://open?id=42"))},
        {"a URL item and a long text", both(QStringLiteral("myapp://open"), longText), true, longText.left(50),
            QUrl(QStringLiteral("myapp://open"))},
        {"a URL item alone", uriList({QUrl(QStringLiteral("myapp://open"))}), true, QStringLiteral("Myapp"),
            QUrl(QStringLiteral("myapp://open"))},
        {"a browser link", mozUrl(QStringLiteral("myapp://open\nOpen it")), true, QStringLiteral("Myapp"),
            QUrl(QStringLiteral("myapp://open"))},
        {"text only", plainText(QStringLiteral("myapp://open?id=42")), true, QStringLiteral("Myapp"),
            QUrl(QStringLiteral("myapp://open?id=42"))},
        {"a mail address as text", plainText(QStringLiteral("mailto:ann@example.org")), true, QStringLiteral("Mailto"),
            QUrl(QStringLiteral("mailto:ann@example.org"))},
        {"a word without a scheme", plainText(QStringLiteral("words")), false, QStringLiteral("URL"),
            QUrl(QStringLiteral("words"))},
        {"plain words", plainText(QStringLiteral("plain words")), false, QStringLiteral("URL"), std::nullopt},
        {"text that is not UTF-8", bytes("myapp://caf\xe9"), false, QStringLiteral("URL"), std::nullopt},
        {"a web address", uriList({QUrl(QStringLiteral("https://example.org"))}), false, QStringLiteral("Https"),
            QUrl(QStringLiteral("https://example.org"))},
        {"a web address as text", plainText(QStringLiteral("http://example.org")), false, QStringLiteral("Http"),
            QUrl(QStringLiteral("http://example.org"))},
        {"a file", uriList({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}), false, QStringLiteral("File"),
            QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))},
        {"nothing", std::make_shared<QMimeData>(), false, QStringLiteral("URL"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomURLActionType::actionTypeClass()->isCompatibleWith(*c.mimeData), c.compatible);
        // Titles are defined for incompatible data too: a web address gives "Https" although this
        // kind does not offer itself for it.
        EXPECT_EQ(CustomURLActionType::actionTypeClass()->titleFor(*c.mimeData), c.title);
        // The kind is always made; callers ask for compatibility first.
        const auto kind = KindClass<CustomURLActionType>::fromMimeData(*c.mimeData, MimeDataUse::oneResource);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->url(), c.url);
        // Both uses give the same result for this kind, even for data without a URL, so the use
        // does not turn a missing URL into a null kind.
        EXPECT_EQ(KindClass<CustomURLActionType>::fromMimeData(*c.mimeData, MimeDataUse::resourcePerKind)->url(),
            c.url);
    }
}

TEST_F(CustomUrlKindTest, UrlsSuitTheKindByTheirScheme)
{
    struct Case
    {
        const char *url;
        bool suits;
        QString title;
    };
    // Web and file addresses are refused by their scheme, and "words" because it has none. The
    // title does not depend on that: a refused web address is still titled with its full text.
    const Case cases[] = {
        {"myapp://open?id=42", true, QStringLiteral("myapp://open?id=42")},
        {"mailto:ann@example.org", true, QStringLiteral("mailto:ann@example.org")},
        {"http://example.org", false, QStringLiteral("http://example.org")},
        {"https://example.org", false, QStringLiteral("https://example.org")},
        {"file:///tmp/a.txt", false, QStringLiteral("file:///tmp/a.txt")},
        {"words", false, QStringLiteral("URL")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(CustomURLActionType::suitsKind(url), c.suits);
        // Unlike building from MIME data, building from a URL gives null when the scheme does not
        // suit, so it must agree with suitsKind in each case.
        EXPECT_EQ(bool(KindClass<CustomURLActionType>::fromURL(url)), c.suits);
        EXPECT_EQ(CustomURLActionType::actionTypeClass()->titleForURL(url), c.title);
    }
    // The limit of 50 characters holds for titles made from a URL as well as for those made from
    // text.
    EXPECT_EQ(CustomURLActionType::actionTypeClass()->titleForURL(QUrl(longText)), longText.left(50));
}

TEST_F(CustomUrlKindTest, ASetUrlIsReportedOnlyWhenItChanges)
{
    CustomURLActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    EXPECT_FALSE(kind.hasResource());
    EXPECT_FALSE(kind.canShowInFileManager());
    EXPECT_FALSE(kind.fileManagerURL());

    // A new kind has no URL, so setting none is no change and must stay silent.
    kind.setUrl(std::nullopt);
    EXPECT_EQ(delegate.notices, 0);
    kind.setUrl(QUrl(QStringLiteral("myapp://a")));
    kind.setUrl(QUrl(QStringLiteral("myapp://a")));
    // Two calls with an equal URL count as one change.
    EXPECT_EQ(delegate.notices, 1);
    EXPECT_TRUE(kind.hasResource());
    kind.setUrl(QUrl(QStringLiteral("myapp://b")));
    kind.setUrl(std::nullopt);
    // The count runs on from above: a, then b, then removing the URL make three notices.
    EXPECT_EQ(delegate.notices, 3);

    // An equal URL keeps the text as it was stored.
    const auto stored = KindClass<CustomURLActionType>::fromJson(parseJson(R"({"url": "myapp://Note-ABC"})"));
    // QUrl lowercases the host, so url() gives back "note-abc" for the stored "Note-ABC". Setting
    // it again compares equal, and the text must not be rewritten from the parsed form, or the
    // capitals would be lost.
    ASSERT_TRUE(stored.has_value());
    (*stored)->setUrl((*stored)->url());
    EXPECT_EQ((*stored)->urlText(), QStringLiteral("myapp://Note-ABC"));
    const auto copied = std::dynamic_pointer_cast<CustomURLActionType>((*stored)->copy());
    EXPECT_EQ(copied->urlText(), QStringLiteral("myapp://Note-ABC"));
    // A copy takes over the text as stored but not the delegate, so changes to the copy are not
    // reported to the owner of the original.
    EXPECT_FALSE(copied->delegate());
}

TEST_F(CustomUrlKindTest, TheHandlerOfTheSchemeIsTheOpeningApplicationAndThePreview)
{
    CustomURLActionType kind;
    // The optional getters hold no value without a URL, while the previewItem getters return an
    // empty object instead.
    EXPECT_FALSE(kind.previewURL());
    EXPECT_FALSE(kind.openingApplication());
    EXPECT_EQ(kind.previewItemURL(), QUrl());
    EXPECT_EQ(kind.previewItemTitle(), QString());

    kind.setUrl(QUrl(QStringLiteral("myapp://open?id=42")));
    // The preview points at the handler's desktop entry file, not at the custom URL itself.
    EXPECT_EQ(kind.previewURL(), QUrl::fromLocalFile(handler));
    ASSERT_TRUE(kind.openingApplication());
    EXPECT_EQ(kind.openingApplication()->path(), handler);

    // Changing to a scheme without a handler must clear both results; the handler found for myapp
    // may not linger.
    kind.setUrl(QUrl(QStringLiteral("nohandler://x")));
    EXPECT_FALSE(kind.previewURL());
    EXPECT_FALSE(kind.openingApplication());
}

TEST_F(CustomUrlKindTest, DraggingOutWritesTheUrlAsText)
{
    CustomURLActionType kind;
    QMimeData nothing;
    // Without a URL the call reports false and leaves the data without text, so a caller can tell
    // that there is nothing to drag.
    EXPECT_FALSE(kind.writeToMimeData(nothing));
    EXPECT_FALSE(nothing.hasText());
    // Made from JSON because the capital in "Open" would be lost in a QUrl. The dragged text has
    // to be the stored one.
    const auto stored = KindClass<CustomURLActionType>::fromJson(parseJson(R"({"url": "myapp://Open?id=42"})"));
    QMimeData drag;
    ASSERT_TRUE((*stored)->writeToMimeData(drag));
    EXPECT_EQ(drag.text(), QStringLiteral("myapp://Open?id=42"));
}

TEST_F(CustomUrlKindTest, ThePreviewGeneratorShowsTheHandlersIconOnce)
{
    const CustomURLPreviewGenerator generator;
    struct Case
    {
        const char *text;
        bool generates;
    };
    const Case cases[] = {
        {"myapp://open", true},
        {"mailto:ann@example.org", true},
        {"file:///tmp/a", false},
        {"http://example.org", false},
        {"myapp://open?next=https://example.org", false},
        {"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generator.canGeneratePreview(QString::fromLatin1(c.text)), c.generates);
    }

    // The count is checked right after the call, so the callback must run before generatePreview
    // returns. It writes to locals by reference, which would be gone if it ran any later.
    const auto generate = [&](const std::shared_ptr<CustomURLActionType> &kind) {
        int calls = 0;
        std::optional<QImage> result;
        generator.generatePreview(nullptr, kind, true, QSizeF(32, 32), {}, [&](std::optional<QImage> image) {
            ++calls;
            result = image;
        });
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and
        // this lambda returns the image.
        EXPECT_EQ(calls, 1);
        return result;
    };
    const auto withHandler = KindClass<CustomURLActionType>::fromURL(QUrl(QStringLiteral("myapp://open")));
    const auto icon = generate(withHandler);
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->isNull());
    // Differing from the kind's own image shows that the icon was taken from the handler and is
    // not the fallback.
    EXPECT_NE(*icon, withHandler->image());

    // With no handler for the scheme, the callback still delivers an image, namely the kind's own.
    const auto withoutHandler = KindClass<CustomURLActionType>::fromURL(QUrl(QStringLiteral("nohandler://x")));
    EXPECT_EQ(generate(withoutHandler), withoutHandler->image());
    // A kind without a URL falls back in the same way, to the image of its class.
    EXPECT_EQ(generate(std::make_shared<CustomURLActionType>()), CustomURLActionType::actionTypeClass()->image());
}
