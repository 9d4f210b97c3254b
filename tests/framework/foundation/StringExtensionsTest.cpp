/*
 * Checks the StringExtensions functions, and Utf8::isValid against Qt's own decoding, mostly with
 * tables of cases run in a loop. Two ways of counting run through the tests: index functions count
 * characters as a reader sees them, while location functions and match ranges count UTF-16 code
 * units. The sample strings below, with a combining accent or a skin tone, make the two counts
 * differ. Functions that can fail return no value, an empty result or the unchanged text, and the
 * tables fix which.
 */
#include "framework/foundation/StringExtensions.h"

#include "framework/foundation/Utf8.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace StringExtensions;

namespace {

// Positions are a 0, b 1, line feed 2, c 3 and d 4, so 5 is the end of the text.
const QString AbLineFeedCd = QStringLiteral("ab\ncd");
// "é" as e and a combining acute: one character, two code units.
const QString DecomposedE = QStringLiteral("e\u0301");
const QString ComposedE = QStringLiteral("\u00e9");
// Thumbs up with a skin tone: one character, four code units.
const QString ThumbsUp = QStringLiteral("\U0001F44D\U0001F3FD");

// Writes line feeds and tabs as escapes, so a failing case is traced on one line with its
// whitespace visible.
std::string show(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return "\"" + shown.toStdString() + "\"";
}

} // namespace

TEST(StringExtensions, LinePositionsCountCharactersAndStopAtLineFeeds)
{
    // Here before and from are the parts of the line on either side of the position, without the
    // line feed; first and last are character indexes. No value means the position has no answer,
    // which differs from an empty string.
    struct Case
    {
        QString text;
        qsizetype position;
        std::optional<QString> before;
        std::optional<QString> from;
        std::optional<qsizetype> first;
        std::optional<qsizetype> last;
    };
    const auto none = std::nullopt;
    // The ends are not alike: position 0 has nothing before it and gives no value, while 5, the
    // end, still has "cd" before it but no character to start from. From a or b, last is 1, so the
    // line feed is left out; from the line feed itself it is 4, the end of the following line.
    const Case cases[] = {
        {AbLineFeedCd, -1, none, none, none, none},
        {AbLineFeedCd, 0, none, u"ab"_s, 0, 1},
        {AbLineFeedCd, 1, u"a"_s, u"b"_s, 0, 1},
        {AbLineFeedCd, 2, u"ab"_s, u""_s, 0, 4}, // the line feed belongs to the line it ends
        {AbLineFeedCd, 3, u""_s, u"cd"_s, 3, 4},
        {AbLineFeedCd, 4, u"c"_s, u"d"_s, 3, 4},
        {AbLineFeedCd, 5, u"cd"_s, none, none, none},
        {AbLineFeedCd, 6, none, none, none, none},
        {DecomposedE + QStringLiteral("\nx"), 1, DecomposedE, u""_s, 0, 2},
        {ThumbsUp + QStringLiteral("a\nb"), 2, ThumbsUp + QStringLiteral("a"), u""_s, 0, 3},
        // A carriage return and a line feed make one character, which is not a line feed.
        {QStringLiteral("a\r\nb"), 2, QStringLiteral("a\r\n"), u"b"_s, 0, 2},
        {QString(), 0, none, none, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.text) + " at " + std::to_string(c.position));
        EXPECT_EQ(lineBeforeIndex(c.text, c.position), c.before);
        EXPECT_EQ(lineFromIndex(c.text, c.position), c.from);
        EXPECT_EQ(firstIndexInLineAtIndex(c.text, c.position), c.first);
        EXPECT_EQ(lastIndexInLineAtIndex(c.text, c.position), c.last);
    }
}

TEST(StringExtensions, CharactersAreUserPerceivedAndLocationsAreUtf16)
{
    // In code units the thumb takes 0 to 3, e is 4, its accent 5, the line feed 6 and x 7. That
    // makes a length of 8, but only four characters.
    const QString text = ThumbsUp + DecomposedE + QStringLiteral("\nx");
    EXPECT_EQ(characterCount(text), 4);
    EXPECT_EQ(characterAt(text, 0), ThumbsUp);
    EXPECT_EQ(characterAt(text, 1), DecomposedE);
    EXPECT_EQ(characterAt(text, 4), std::nullopt);
    EXPECT_EQ(characterAt(text, -1), std::nullopt);

    EXPECT_EQ(lineBeforeLocation(text, 4), ThumbsUp);
    EXPECT_EQ(lineBeforeLocation(text, 6), ThumbsUp + DecomposedE);
    // Location 7 is just after the line feed, so the line before it is empty but present. Location
    // 0 below gives no value instead.
    EXPECT_EQ(lineBeforeLocation(text, 7), QString());
    EXPECT_EQ(lineBeforeLocation(text, 8), QStringLiteral("x")) << "the end is a position too";
    EXPECT_EQ(lineBeforeLocation(text, 2), std::nullopt) << "inside a character";
    EXPECT_EQ(lineBeforeLocation(text, 5), std::nullopt) << "between a letter and its accent";
    EXPECT_EQ(lineBeforeLocation(text, 9), std::nullopt);
    EXPECT_EQ(lineBeforeLocation(text, 0), std::nullopt);

    // An empty text still has one line, which is empty.
    EXPECT_EQ(lines(QString()), QStringList {QString()});
    // Splits at each line feed and leaves the carriage return on its line, unlike the position
    // functions, which treat the pair as one character. A final line feed adds an empty last line.
    EXPECT_EQ(lines(QStringLiteral("a\r\nb\n")), (QStringList {u"a\r"_s, u"b"_s, u""_s}));
}

TEST(StringExtensions, Indentation)
{
    struct Case
    {
        QString text;
        QString common;
        QString without;
    };
    // Indentation is compared character by character, so a tab and a space share nothing, and "\t
    // " with "\t\t" share one tab. Empty lines do not count: in the third row the two indented
    // lines still share four spaces. A line holding only the common indentation becomes empty.
    const Case cases[] = {
        {u"    a\n  b"_s, u"  "_s, u"  a\nb"_s},
        {u"\ta\n b"_s, u""_s, u"\ta\n b"_s},
        {u"    a\n\n    b"_s, u"    "_s, u"a\n\nb"_s},
        {u"  a\n    b"_s, u"  "_s, u"a\n  b"_s},
        {u"\t a\n\t\tb"_s, u"\t"_s, u" a\n\tb"_s},
        {u"  \n  a"_s, u"  "_s, u"\na"_s},
        {u""_s, u""_s, u""_s},
        {u"\n\n"_s, u""_s, u"\n\n"_s},
        {u"no indent"_s, u""_s, u"no indent"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(commonIndention(c.text), c.common);
        EXPECT_EQ(withoutIndentions(c.text), c.without);
        // Removing indentation may empty a line but must not drop it, or line numbers would shift.
        EXPECT_EQ(lines(withoutIndentions(c.text)).size(), lines(c.text).size());
    }
    EXPECT_EQ(indention(QStringLiteral("\t  x  ")), QStringLiteral("\t  "));
    EXPECT_EQ(indention(QStringLiteral("x  ")), QString());
    // The line feed ends the indentation although it is whitespace too, so the space after it is
    // not counted.
    EXPECT_EQ(indention(QStringLiteral(" \n x")), QStringLiteral(" ")) << "only the very start counts";
}

TEST(StringExtensions, PrefixesSuffixesAndLengths)
{
    struct Case
    {
        const char *name;
        QString result;
        QString expected;
    };
    // The functions run while this table is built, before the loop names any case. Matching goes
    // by whole characters and canonical equality: a composed accent matches a decomposed one, but
    // a bare e is no prefix of e with an accent. For commonPrefix an empty side sets no limit, so
    // "abc" and "" give "abc". Titles are trimmed before they are cut, so limit 5 yields "Hello"
    // and not "  Hel". Trimming leaves line feeds, which is why a text starting with one has an
    // empty title.
    const Case cases[] = {
        {"withPrefix always adds", withPrefix(u"abc"_s, u"ab"_s), u"ababc"_s},
        {"withoutPrefix", withoutPrefix(u"abc"_s, u"ab"_s), u"c"_s},
        {"withoutPrefix, empty prefix", withoutPrefix(u"abc"_s, u""_s), u"abc"_s},
        {"withoutPrefix, no match", withoutPrefix(u"abc"_s, u"x"_s), u"abc"_s},
        {"withoutPrefix, canonically equal", withoutPrefix(ComposedE + u"x"_s, DecomposedE), u"x"_s},
        {"withoutPrefix, half a character", withoutPrefix(DecomposedE + u"x"_s, u"e"_s), DecomposedE + u"x"_s},
        {"withoutSuffix", withoutSuffix(u"file.txt"_s, u".txt"_s), u"file"_s},
        {"withoutSuffix, empty suffix", withoutSuffix(u"abc"_s, u""_s), u"abc"_s},
        {"withoutSuffix, longer suffix", withoutSuffix(u"bc"_s, u"abc"_s), u"bc"_s},
        {"withoutSuffix, canonically equal", withoutSuffix(u"caf"_s + DecomposedE, ComposedE), u"caf"_s},
        {"commonPrefix", commonPrefix(u"abc"_s, u"abd"_s), u"ab"_s},
        {"commonPrefix, other empty", commonPrefix(u"abc"_s, u""_s), u"abc"_s},
        {"commonPrefix, receiver empty", commonPrefix(u""_s, u"abc"_s), u"abc"_s},
        {"commonPrefix, nothing shared", commonPrefix(u"abc"_s, u"xyz"_s), u""_s},
        {"commonPrefix, canonically equal", commonPrefix(ComposedE + u"a"_s, DecomposedE + u"b"_s), ComposedE},
        {"substring", substring(u"h"_s + ComposedE + u"llo"_s, 2), u"h"_s + ComposedE},
        {"substring, beyond the end", substring(u"ab"_s, 5), u"ab"_s},
        {"substring, whole characters", substring(ThumbsUp + u"x"_s, 1), ThumbsUp},
        {"substring, zero", substring(u"ab"_s, 0), u""_s},
        {"trimmed", trimmedWhitespaces(u" \t\u00a0\u3000a b\n "_s), u"a b\n"_s},
        {"trimmed keeps line feeds", trimmedWhitespaces(u"\nx\n"_s), u"\nx\n"_s},
        {"title with limit", titleFromLongString(u"  Hello world\nmore text"_s, 5), u"Hello"_s},
        {"title without limit", titleFromLongString(u"  Hello world\nmore text"_s), u"Hello world"_s},
        {"title of a text starting with a line feed", titleFromLongString(u"\nabc"_s), u""_s},
        {"title, limit zero", titleFromLongString(u"abc"_s, 0), u""_s},
        {"upperCaseFirst", upperCaseFirst(u"hello World"_s), u"Hello World"_s},
        {"upperCaseFirst, accent", upperCaseFirst(DecomposedE + u"t"_s + DecomposedE), u"E\u0301t"_s + DecomposedE},
        {"upperCaseFirst, sharp s", upperCaseFirst(QStringLiteral("\u00dfa")), u"SSa"_s},
        {"upperCaseFirst, empty", upperCaseFirst(u""_s), u""_s},
        {"lowerCaseFirst", lowerCaseFirst(u"ABC"_s), u"aBC"_s},
        {"lowerCaseFirst, empty", lowerCaseFirst(u""_s), u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_TRUE(hasPrefix(ComposedE + u"x"_s, DecomposedE));
    EXPECT_TRUE(canonicallyEqual(ComposedE, DecomposedE));
    // Canonical equality joins different encodings of one character but still tells upper from
    // lower case.
    EXPECT_FALSE(canonicallyEqual(QStringLiteral("a"), QStringLiteral("A")));
}

TEST(StringExtensions, RegularExpressions)
{
    EXPECT_EQ(replace(u"a1b22"_s, u"\\d+"_s, u"#"_s), QStringLiteral("a#b#"));
    // Groups in the replacement are written with a backslash and a number.
    EXPECT_EQ(replace(u"John Smith"_s, u"(\\w+) (\\w+)"_s, u"\\2, \\1"_s), QStringLiteral("Smith, John"));
    // If \w covered only ASCII, the umlaut and the sharp s would split the word and give several
    // x.
    EXPECT_EQ(replace(u"Gr\u00fc\u00dfe!"_s, u"\\w+"_s, u"x"_s), QStringLiteral("x!")) << "\\w follows Unicode";
    EXPECT_EQ(replace(u"a(b"_s, u"("_s, u"x"_s), QStringLiteral("a(b")) << "an invalid expression changes nothing";

    // The regex and text_ fields are the answers expected from matchesRegex and matchesText; text
    // is the input to both.
    struct MatchCase
    {
        QString text;
        QString argument;
        bool regex;
        bool text_;
    };
    // An empty argument matches any text here, even an empty one. An invalid expression matches
    // nothing. matchesText takes its argument literally, so "b+" is not found in "abc", and it
    // ignores case and accents, composed or not.
    const MatchCase matchCases[] = {
        {u""_s, u""_s, true, true},
        {u"abc"_s, u""_s, true, true},
        {u"abc"_s, u"b+"_s, true, false},
        {u"abc"_s, u"^b"_s, false, false},
        {u"abc"_s, u"("_s, false, false},
        {u"Cr\u00e8me Br\u00fbl\u00e9e"_s, u"BRULEE"_s, false, true},
        {u"Cr\u00e8me Br\u00fbl\u00e9e"_s, u"creme"_s, false, true},
        {u"Cre\u0300me"_s, u"CR\u00c8ME"_s, false, true},
        {u"abc"_s, u"d"_s, false, false},
        {u""_s, u"a"_s, false, false},
    };
    for (const MatchCase &c : matchCases) {
        SCOPED_TRACE(show(c.text) + " / " + show(c.argument));
        EXPECT_EQ(matchesRegex(c.text, c.argument), c.regex);
        EXPECT_EQ(matchesText(c.text, c.argument), c.text_);
    }

    EXPECT_EQ(firstMatchRegEx(u"a1 b22 c333"_s, u"\\d+"_s, true), QStringLiteral("1"));
    // With false the last match is returned: of 1, 22 and 333 it is 333.
    EXPECT_EQ(firstMatchRegEx(u"a1 b22 c333"_s, u"\\d+"_s, false), QStringLiteral("333"));
    EXPECT_EQ(firstMatchRegEx(u"abc"_s, u"\\d"_s, true), std::nullopt);
    // An empty expression finds nothing here, although matchesRegex accepts it.
    EXPECT_EQ(firstMatchRegEx(u"abc"_s, u""_s, true), std::nullopt);
    EXPECT_EQ(firstMatchRegEx(u"abc"_s, u"["_s, false), std::nullopt);
}

TEST(StringExtensions, AllFullMatchesGiveOneRecordPerGroup)
{
    using Groups = QList<RegexGroupMatch>;
    // The first record of each match is the whole match, followed by one per group. "a1" gives a
    // at 0 and 1 at 1; "b" at 3 has no digit, yet its second group keeps a record, so group
    // numbers stay fixed.
    const auto matches = allFullMatchesWithRanges(u"a1 b"_s, u"([a-z])(\\d)?"_s);
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0], (Groups {{{0, 2}, u"a1"_s}, {{0, 1}, u"a"_s}, {{1, 1}, u"1"_s}}));
    EXPECT_EQ(matches[1], (Groups {{{3, 1}, u"b"_s}, {{3, 1}, u"b"_s}, {{0, 0}, std::nullopt}}))
        << "a group that took no part has range (0, 0) and no text";

    EXPECT_TRUE(allFullMatchesWithRanges(u"abc"_s, u"("_s).isEmpty());
    EXPECT_TRUE(allFullMatchesWithRanges(u"abc"_s, u""_s).isEmpty());
    EXPECT_EQ(allFullMatchesWithRanges(u"AbC"_s, u"b"_s, QRegularExpression::CaseInsensitiveOption).size(), 1);
    const auto afterEmoji = allFullMatchesWithRanges(ThumbsUp + u"x"_s, u"x"_s);
    ASSERT_EQ(afterEmoji.size(), 1);
    EXPECT_EQ(afterEmoji[0][0].range, (TextRange {4, 1})) << "ranges count UTF-16 code units";
}

TEST(StringExtensions, Escaping)
{
    EXPECT_EQ(escapedForRegEx(QStringLiteral("\\.")), QStringLiteral("\\\\\\."));
    // The hyphen is left as it is, so the result is meant for use outside a character class, where
    // a hyphen can form a range.
    EXPECT_EQ(escapedForRegEx(QStringLiteral("a-b+c")), QStringLiteral("a-b\\+c"));
    const QString special = QStringLiteral("\\+(){}[]^$.*|?!");
    EXPECT_EQ(escapedForRegEx(special), QStringLiteral("\\\\\\+\\(\\)\\{\\}\\[\\]\\^\\$\\.\\*\\|\\?\\!"));
    const QString literal = QStringLiteral("x") + special + QStringLiteral("y");
    // Used as an expression, the escaped text must find exactly the original. One special
    // character left unescaped would change the match or make the expression invalid.
    EXPECT_EQ(firstMatchRegEx(QStringLiteral("..") + literal + QStringLiteral(".."), escapedForRegEx(literal), true),
        literal);

    EXPECT_EQ(escape(QStringLiteral("a.b"), {}), QStringLiteral("a.b"));
    EXPECT_EQ(escape(QStringLiteral("a.b-c"), {QStringLiteral("-"), QStringLiteral(".")}), QStringLiteral("a\\.b\\-c"));
    // Entries are applied one after another, each to the result of the one before. The full stop
    // first gains a backslash, making two, and then both are doubled to four. With the list
    // reversed there would be three.
    EXPECT_EQ(escape(QStringLiteral("\\."), {QStringLiteral("."), QStringLiteral("\\")}), QStringLiteral("\\\\\\\\."))
        << "list order: the backslash added for the full stop is escaped too";
}

TEST(StringExtensions, DigestAndFourCharacterCodes)
{
    EXPECT_EQ(sha1(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(sha1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(sha1(ComposedE), QStringLiteral("bf15be717ac1b080b4f1c456692825891ff5073d"));
    EXPECT_EQ(sha1(QStringLiteral("Gr\u00fc\u00dfe ") + ThumbsUp),
        QStringLiteral("f65625b5c2f35dec57888c560fd5c66e5b4e1311"));

    // The first character goes into the highest byte: a is 0x61, b 0x62, c 0x63 and d 0x64.
    EXPECT_EQ(osTypeNumber(QStringLiteral("abcd")), 0x61626364u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("ab\u20acd")), 0x6162DB64u) << "Mac OS Roman";
    // Text that is not four characters long gives 0, as does a character that Mac OS Roman lacks,
    // such as the check mark below. A result of 0 therefore means failure.
    EXPECT_EQ(osTypeNumber(QStringLiteral("abc")), 0u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("abcde")), 0u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("ab\u2713d")), 0u);

    struct Case
    {
        QVariant number;
        std::optional<QString> expected;
    };
    // Any numeric type will do if its value is whole and fits in 32 unsigned bits: 0xFFFFFFFF is
    // the largest accepted and 0x100000000 is refused. So are negative numbers, 1.5 and text. Byte
    // 0xFF is a caron in Mac OS Roman, hence four of them.
    const Case cases[] = {
        {QVariant(0x61626364), QStringLiteral("abcd")},
        {QVariant(quint32(0x6162DB64u)), QStringLiteral("ab\u20acd")},
        {QVariant(double(0x61626364)), QStringLiteral("abcd")},
        {QVariant(qint64(0xFFFFFFFFll)), QString::fromUtf16(u"\u02c7\u02c7\u02c7\u02c7")},
        {QVariant(), std::nullopt},
        {QVariant(-1), std::nullopt},
        {QVariant(qint64(0x100000000ll)), std::nullopt},
        {QVariant(1.5), std::nullopt},
        {QVariant(QStringLiteral("abcd")), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromFourCharacterCodeNumber(c.number), c.expected) << c.number.toString().toStdString();
    EXPECT_EQ(fromFourCharacterCodeNumber(QVariant(osTypeNumber(QStringLiteral("TEXT")))), QStringLiteral("TEXT"));
}

// The parts without Qt (the front, the command-line client) decide alone whether bytes are
// text; they may never take what Qt's decoding would not give back as the same bytes.
TEST(StringExtensions, BytesAreUtf8ExactlyWhenQtsDecodingGivesThemBack)
{
    // The first seven entries are valid, including the empty one and the noncharacter U+FFFF; the
    // others are not. Overlong means more bytes than needed: C0 AF would decode to U+002F, a
    // slash, which must be written as one byte. F4 90 80 80 would be 0x110000, one past the last
    // code point.
    const QList<QByteArray> cases {
        "quillary://start/5A1D0C3E",
        "",
        "caf\xc3\xa9",                 // two bytes
        "\xe2\x82\xac",                // three bytes
        "\xf0\x9f\x98\x80",            // four bytes
        "\xef\xbf\xbf",                // a noncharacter
        "\xf4\x8f\xbf\xbf",            // the last code point
        "\xc0\xaf",                    // overlong
        "\xe0\x80\xaf",                // overlong
        "\xf0\x80\x80\xaf",            // overlong
        "\xed\xa0\x80",                // a surrogate
        "\xf4\x90\x80\x80",            // past U+10FFFF
        "\xf8\x88\x80\x80\x80",        // five bytes
        "\xc3",                        // cut short
        "ab\xe2\x82",                  // cut short
        "\x80",                        // a lone continuation
        "\xc3\x28",                    // a lead without its continuation
        "\xff",
    };
    for (const QByteArray &bytes : cases) {
        // Qt replaces malformed bytes with U+FFFD, which encodes as EF BF BD, so a lone FF does
        // not come back as itself. The expected answer is computed from this, so a new case needs
        // only its bytes.
        const bool roundTrips = QString::fromUtf8(bytes).toUtf8() == bytes;
        EXPECT_EQ(Utf8::isValid(bytes.toStdString()), roundTrips) << bytes.toHex().toStdString();
    }
}
