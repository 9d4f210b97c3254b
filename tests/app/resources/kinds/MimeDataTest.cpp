/*
 * Clipboard and drag data is built in memory and read back through the MimeData helpers as URLs,
 * browser links, titles and plain text. The later tests cover the strict parsing of URL strings
 * and the splitting of paths by LocalItems. Input that cannot be read is expected to give an empty
 * optional or an empty list, not repaired text. No test touches a real clipboard or needs the
 * named files to exist.
 */
#include "app/resources/kinds/MimeData.h"

#include "KindTestSupport.h"
#include "app/resources/kinds/LocalItems.h"

#include <QMimeData>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Encodes text as little-endian UTF-16, with or without a byte order mark, so that the reader can
// be tried with both forms of link data.
QByteArray utf16LittleEndian(const QString &text, bool withMark)
{
    QStringEncoder encoder(
        QStringEncoder::Utf16LE, withMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(MimeData, ReadsUrlsFromTheUriListElseFromBrowserLinks)
{
    QMimeData files;
    // In a URI list, lines starting with # are comments and lines end in CRLF. The comment must
    // not come out as a URL, and %20 must be read as a space in the file name.
    files.setData(MimeData::uriListType(), "# a comment\r\nfile:///tmp/a%20b.txt\r\nmyapp://open?id=42\r\n");
    EXPECT_EQ(MimeData::urls(files),
        QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl(QStringLiteral("myapp://open?id=42"))}));
    EXPECT_EQ(MimeData::url(files), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")));

    const QString links = QStringLiteral("https://example.org/a\nExample A\nmyapp://b\nB \u00e9");
    // The same links arrive as UTF-16 with a mark, as UTF-16 without one and as UTF-8. The reader
    // is not told which, and has to work it out from the bytes.
    for (const QByteArray &data : {utf16LittleEndian(links, true), utf16LittleEndian(links, false), links.toUtf8()}) {
        QMimeData browser;
        browser.setData(MimeData::mozUrlType(), data);
        const auto read = MimeData::webLinks(browser);
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read.at(0).url, QUrl(QStringLiteral("https://example.org/a")));
        EXPECT_EQ(read.at(0).title, QStringLiteral("Example A"));
        EXPECT_EQ(read.at(1).title, QStringLiteral("B \u00e9"));
        EXPECT_EQ(MimeData::url(browser), QUrl(QStringLiteral("https://example.org/a")));
    }

    QMimeData textOnly;
    textOnly.setText(QStringLiteral("myapp://open"));
    EXPECT_FALSE(MimeData::url(textOnly)); // text is not a URL item
    EXPECT_TRUE(MimeData::urls(QMimeData()).isEmpty());
}

TEST(MimeData, ReadsTextAndTheProposedTitleOnlyAsUtf8)
{
    QMimeData data;
    EXPECT_FALSE(MimeData::plainText(data));
    EXPECT_FALSE(MimeData::proposedTitle(data));
    data.setText(QStringLiteral("Caf\u00e9"));
    MimeData::setProposedTitle(data, QStringLiteral("Plan \u2013 2025"));
    EXPECT_EQ(MimeData::plainText(data), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(MimeData::proposedTitle(data), QStringLiteral("Plan \u2013 2025"));
    // The format name is spelled out instead of taken from proposedTitleType, so a change to it is
    // noticed here.
    EXPECT_TRUE(data.hasFormat(QStringLiteral("com.kivora.Quillary.Resource.ProposedTitle")));

    QMimeData broken;
    // The byte E9 opens a three-byte sequence in UTF-8 and cannot stand at the end, and FF and FE
    // never occur in it. Both values must be refused, not filled with replacement characters.
    broken.setData(MimeData::plainTextType(), QByteArray("caf\xe9"));
    broken.setData(MimeData::proposedTitleType(), QByteArray("\xff\xfe"));
    EXPECT_FALSE(MimeData::plainText(broken));
    EXPECT_FALSE(MimeData::proposedTitle(broken));
}

TEST(MimeData, ReadsTheNameOfTheFirstBrowserLink)
{
    struct Case
    {
        const char *name;
        QString links;
        // Holds nothing when there is no title line, and an empty text when the line is there but
        // blank.
        std::optional<QString> urlName;
    };
    // A single line break separates the second row from the third: with it the title exists and is
    // empty, without it there is none. In the last row the first pair of lines is skipped as a
    // whole, so "x" is not taken for an address or a title, and the \r before the line break is
    // dropped.
    const Case cases[] = {
        {"a link and its title", QStringLiteral("https://example.org/\n Title \u00e9 "),
            QStringLiteral(" Title \u00e9 ")},
        {"an empty title line", QStringLiteral("https://example.org/\n"), QString()},
        {"no title line", QStringLiteral("https://example.org/"), std::nullopt},
        {"a first line that is no link", QStringLiteral("not a link\nx\nhttps://example.org/\r\nSecond"),
            QStringLiteral("Second")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(MimeData::mozUrlType(), utf16LittleEndian(c.links, true));
        EXPECT_EQ(MimeData::urlName(data), c.urlName);
    }
    QMimeData none;
    none.setData(MimeData::plainTextType(), "https://example.org/");
    EXPECT_FALSE(MimeData::urlName(none));
    EXPECT_TRUE(MimeData::hasPlainText(none));
}

TEST(MimeData, ParsesUrlStringsStrictly)
{
    struct Case
    {
        const char *text;
        bool parses;
        const char *scheme;
    };
    // "words" parses because a relative reference is a valid URL, only without a scheme. A space
    // is refused wherever it stands, leading or inside, instead of being encoded to %20, and the
    // empty text is no URL either.
    const Case cases[] = {
        {"myapp://open?id=42", true, "myapp"},
        {"mailto:ann@example.org", true, "mailto"},
        {"words", true, ""},
        {"plain words", false, ""},
        {"", false, ""},
        {" myapp://x", false, ""},
        {"myapp://a b", false, ""},
        {"https://example.org/%7Eann", true, "https"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = MimeData::urlFromString(QString::fromUtf8(c.text));
        ASSERT_EQ(url.has_value(), c.parses);
        // Rows that must not parse have no URL to ask for its scheme.
        if (url) {
            EXPECT_EQ(url->scheme(), QString::fromLatin1(c.scheme));
        }
    }
    // QUrl lowercases the scheme, so HTTPS counts as a web address. In the next check https stands
    // after the scheme myapp and must not count.
    EXPECT_TRUE(MimeData::isWebAddress(QUrl(QStringLiteral("HTTPS://example.org"))));
    EXPECT_FALSE(MimeData::isWebAddress(QUrl(QStringLiteral("myapp://https://x"))));
}

TEST(LocalItems, SplitsPathComponentsAndExtensions)
{
    struct Case
    {
        const char *path;
        const char *last;
        const char *extension;
        const char *title;
    };
    // The extension starts at the last dot, so "Notes.final.md" gives "md" and the title
    // "Notes.final". A dot at the very start or end makes no extension: ".profile" and "odd." stay
    // whole. A trailing slash is ignored, except that the root, which is nothing but a slash,
    // remains "/".
    const Case cases[] = {
        {"/tmp/Notes.final.md", "Notes.final.md", "md", "Notes.final"},
        {"/tmp/Makefile", "Makefile", "", "Makefile"},
        {"/home/ann/.profile", ".profile", "", ".profile"},
        {"/tmp/Projects/", "Projects", "", "Projects"},
        {"/tmp/odd.", "odd.", "", "odd."},
        {"/Applications/Editor.app", "Editor.app", "app", "Editor"},
        {"/", "/", "", "/"},
        {"name.txt", "name.txt", "txt", "name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(LocalItems::lastPathComponent(path), QString::fromUtf8(c.last));
        EXPECT_EQ(LocalItems::pathExtension(path), QString::fromUtf8(c.extension));
        EXPECT_EQ(LocalItems::lastPathComponentWithoutExtension(path), QString::fromUtf8(c.title));
    }
}
