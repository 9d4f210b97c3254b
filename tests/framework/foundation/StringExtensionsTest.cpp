#include "framework/foundation/StringExtensions.h"

#include <gtest/gtest.h>

using namespace StringExtensions;

namespace {

const QString AbLineFeedCd = QStringLiteral("ab\ncd");
// "é" as e and a combining acute: one character, two code units.
const QString DecomposedE = QStringLiteral("e\u0301");
const QString ComposedE = QStringLiteral("\u00e9");
// Thumbs up with a skin tone: one character, four code units.
const QString ThumbsUp = QStringLiteral("\U0001F44D\U0001F3FD");

std::string show(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return "\"" + shown.toStdString() + "\"";
}

} // namespace

TEST(StringExtensions, LinePositionsCountCharactersAndStopAtLineFeeds)
{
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
    const Case cases[] = {
        {AbLineFeedCd, -1, none, none, none, none},
        {AbLineFeedCd, 0, none, "ab", 0, 1},
        {AbLineFeedCd, 1, "a", "b", 0, 1},
        {AbLineFeedCd, 2, "ab", "", 0, 4}, // the line feed belongs to the line it ends
        {AbLineFeedCd, 3, "", "cd", 3, 4},
        {AbLineFeedCd, 4, "c", "d", 3, 4},
        {AbLineFeedCd, 5, "cd", none, none, none},
        {AbLineFeedCd, 6, none, none, none, none},
        {DecomposedE + QStringLiteral("\nx"), 1, DecomposedE, "", 0, 2},
        {ThumbsUp + QStringLiteral("a\nb"), 2, ThumbsUp + QStringLiteral("a"), "", 0, 3},
        // A carriage return and a line feed make one character, which is not a line feed.
        {QStringLiteral("a\r\nb"), 2, QStringLiteral("a\r\n"), "b", 0, 2},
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
    const QString text = ThumbsUp + DecomposedE + QStringLiteral("\nx");
    EXPECT_EQ(characterCount(text), 4);
    EXPECT_EQ(characterAt(text, 0), ThumbsUp);
    EXPECT_EQ(characterAt(text, 1), DecomposedE);
    EXPECT_EQ(characterAt(text, 4), std::nullopt);
    EXPECT_EQ(characterAt(text, -1), std::nullopt);

    EXPECT_EQ(lineBeforeLocation(text, 4), ThumbsUp);
    EXPECT_EQ(lineBeforeLocation(text, 6), ThumbsUp + DecomposedE);
    EXPECT_EQ(lineBeforeLocation(text, 7), QString());
    EXPECT_EQ(lineBeforeLocation(text, 8), QStringLiteral("x")) << "the end is a position too";
    EXPECT_EQ(lineBeforeLocation(text, 2), std::nullopt) << "inside a character";
    EXPECT_EQ(lineBeforeLocation(text, 5), std::nullopt) << "between a letter and its accent";
    EXPECT_EQ(lineBeforeLocation(text, 9), std::nullopt);
    EXPECT_EQ(lineBeforeLocation(text, 0), std::nullopt);

    EXPECT_EQ(lines(QString()), QStringList {QString()});
    EXPECT_EQ(lines(QStringLiteral("a\r\nb\n")), (QStringList {"a\r", "b", ""}));
}

TEST(StringExtensions, Indentation)
{
    struct Case
    {
        QString text;
        QString common;
        QString without;
    };
    const Case cases[] = {
        {"    a\n  b", "  ", "  a\nb"},
        {"\ta\n b", "", "\ta\n b"},
        {"    a\n\n    b", "    ", "a\n\nb"},
        {"  a\n    b", "  ", "a\n  b"},
        {"\t a\n\t\tb", "\t", " a\n\tb"},
        {"  \n  a", "  ", "\na"},
        {"", "", ""},
        {"\n\n", "", "\n\n"},
        {"no indent", "", "no indent"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(commonIndention(c.text), c.common);
        EXPECT_EQ(withoutIndentions(c.text), c.without);
        EXPECT_EQ(lines(withoutIndentions(c.text)).size(), lines(c.text).size());
    }
    EXPECT_EQ(indention(QStringLiteral("\t  x  ")), QStringLiteral("\t  "));
    EXPECT_EQ(indention(QStringLiteral("x  ")), QString());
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
    const Case cases[] = {
        {"withPrefix always adds", withPrefix("abc", "ab"), "ababc"},
        {"withoutPrefix", withoutPrefix("abc", "ab"), "c"},
        {"withoutPrefix, empty prefix", withoutPrefix("abc", ""), "abc"},
        {"withoutPrefix, no match", withoutPrefix("abc", "x"), "abc"},
        {"withoutPrefix, canonically equal", withoutPrefix(ComposedE + "x", DecomposedE), "x"},
        {"withoutPrefix, half a character", withoutPrefix(DecomposedE + "x", "e"), DecomposedE + "x"},
        {"withoutSuffix", withoutSuffix("file.txt", ".txt"), "file"},
        {"withoutSuffix, empty suffix", withoutSuffix("abc", ""), "abc"},
        {"withoutSuffix, longer suffix", withoutSuffix("bc", "abc"), "bc"},
        {"withoutSuffix, canonically equal", withoutSuffix("caf" + DecomposedE, ComposedE), "caf"},
        {"commonPrefix", commonPrefix("abc", "abd"), "ab"},
        {"commonPrefix, other empty", commonPrefix("abc", ""), "abc"},
        {"commonPrefix, receiver empty", commonPrefix("", "abc"), "abc"},
        {"commonPrefix, nothing shared", commonPrefix("abc", "xyz"), ""},
        {"commonPrefix, canonically equal", commonPrefix(ComposedE + "a", DecomposedE + "b"), ComposedE},
        {"substring", substring("h" + ComposedE + "llo", 2), "h" + ComposedE},
        {"substring, beyond the end", substring("ab", 5), "ab"},
        {"substring, whole characters", substring(ThumbsUp + "x", 1), ThumbsUp},
        {"substring, zero", substring("ab", 0), ""},
        {"trimmed", trimmedWhitespaces(" \t\u00a0\u3000a b\n "), "a b\n"},
        {"trimmed keeps line feeds", trimmedWhitespaces("\nx\n"), "\nx\n"},
        {"title with limit", titleFromLongString("  Hello world\nmore text", 5), "Hello"},
        {"title without limit", titleFromLongString("  Hello world\nmore text"), "Hello world"},
        {"title of a text starting with a line feed", titleFromLongString("\nabc"), ""},
        {"title, limit zero", titleFromLongString("abc", 0), ""},
        {"upperCaseFirst", upperCaseFirst("hello World"), "Hello World"},
        {"upperCaseFirst, accent", upperCaseFirst(DecomposedE + "t" + DecomposedE), "E\u0301t" + DecomposedE},
        {"upperCaseFirst, sharp s", upperCaseFirst(QStringLiteral("\u00dfa")), "SSa"},
        {"upperCaseFirst, empty", upperCaseFirst(""), ""},
        {"lowerCaseFirst", lowerCaseFirst("ABC"), "aBC"},
        {"lowerCaseFirst, empty", lowerCaseFirst(""), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_TRUE(hasPrefix(ComposedE + "x", DecomposedE));
    EXPECT_TRUE(canonicallyEqual(ComposedE, DecomposedE));
    EXPECT_FALSE(canonicallyEqual(QStringLiteral("a"), QStringLiteral("A")));
}

TEST(StringExtensions, RegularExpressions)
{
    EXPECT_EQ(replace("a1b22", "\\d+", "#"), QStringLiteral("a#b#"));
    EXPECT_EQ(replace("John Smith", "(\\w+) (\\w+)", "\\2, \\1"), QStringLiteral("Smith, John"));
    EXPECT_EQ(replace("Gr\u00fc\u00dfe!", "\\w+", "x"), QStringLiteral("x!")) << "\\w follows Unicode";
    EXPECT_EQ(replace("a(b", "(", "x"), QStringLiteral("a(b")) << "an invalid expression changes nothing";

    struct MatchCase
    {
        QString text;
        QString argument;
        bool regex;
        bool text_;
    };
    const MatchCase matchCases[] = {
        {"", "", true, true},
        {"abc", "", true, true},
        {"abc", "b+", true, false},
        {"abc", "^b", false, false},
        {"abc", "(", false, false},
        {"Cr\u00e8me Br\u00fbl\u00e9e", "BRULEE", false, true},
        {"Cr\u00e8me Br\u00fbl\u00e9e", "creme", false, true},
        {"Cre\u0300me", "CR\u00c8ME", false, true},
        {"abc", "d", false, false},
        {"", "a", false, false},
    };
    for (const MatchCase &c : matchCases) {
        SCOPED_TRACE(show(c.text) + " / " + show(c.argument));
        EXPECT_EQ(matchesRegex(c.text, c.argument), c.regex);
        EXPECT_EQ(matchesText(c.text, c.argument), c.text_);
    }

    EXPECT_EQ(firstMatchRegEx("a1 b22 c333", "\\d+", true), QStringLiteral("1"));
    EXPECT_EQ(firstMatchRegEx("a1 b22 c333", "\\d+", false), QStringLiteral("333"));
    EXPECT_EQ(firstMatchRegEx("abc", "\\d", true), std::nullopt);
    EXPECT_EQ(firstMatchRegEx("abc", "", true), std::nullopt);
    EXPECT_EQ(firstMatchRegEx("abc", "[", false), std::nullopt);
}

TEST(StringExtensions, AllFullMatchesGiveOneRecordPerGroup)
{
    using Groups = QList<RegexGroupMatch>;
    const auto matches = allFullMatchesWithRanges("a1 b", "([a-z])(\\d)?");
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0], (Groups {{{0, 2}, "a1"}, {{0, 1}, "a"}, {{1, 1}, "1"}}));
    EXPECT_EQ(matches[1], (Groups {{{3, 1}, "b"}, {{3, 1}, "b"}, {{0, 0}, std::nullopt}}))
        << "a group that took no part has range (0, 0) and no text";

    EXPECT_TRUE(allFullMatchesWithRanges("abc", "(").isEmpty());
    EXPECT_TRUE(allFullMatchesWithRanges("abc", "").isEmpty());
    EXPECT_EQ(allFullMatchesWithRanges("AbC", "b", QRegularExpression::CaseInsensitiveOption).size(), 1);
    const auto afterEmoji = allFullMatchesWithRanges(ThumbsUp + "x", "x");
    ASSERT_EQ(afterEmoji.size(), 1);
    EXPECT_EQ(afterEmoji[0][0].range, (TextRange {4, 1})) << "ranges count UTF-16 code units";
}

TEST(StringExtensions, Escaping)
{
    EXPECT_EQ(escapedForRegEx(QStringLiteral("\\.")), QStringLiteral("\\\\\\."));
    EXPECT_EQ(escapedForRegEx(QStringLiteral("a-b+c")), QStringLiteral("a-b\\+c"));
    const QString special = QStringLiteral("\\+(){}[]^$.*|?!");
    EXPECT_EQ(escapedForRegEx(special), QStringLiteral("\\\\\\+\\(\\)\\{\\}\\[\\]\\^\\$\\.\\*\\|\\?\\!"));
    const QString literal = QStringLiteral("x") + special + QStringLiteral("y");
    EXPECT_EQ(firstMatchRegEx(QStringLiteral("..") + literal + QStringLiteral(".."), escapedForRegEx(literal), true),
        literal);

    EXPECT_EQ(escape(QStringLiteral("a.b"), {}), QStringLiteral("a.b"));
    EXPECT_EQ(escape(QStringLiteral("a.b-c"), {QStringLiteral("-"), QStringLiteral(".")}), QStringLiteral("a\\.b\\-c"));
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

    EXPECT_EQ(osTypeNumber(QStringLiteral("abcd")), 0x61626364u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("ab\u20acd")), 0x6162DB64u) << "Mac OS Roman";
    EXPECT_EQ(osTypeNumber(QStringLiteral("abc")), 0u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("abcde")), 0u);
    EXPECT_EQ(osTypeNumber(QStringLiteral("ab\u2713d")), 0u);

    struct Case
    {
        QVariant number;
        std::optional<QString> expected;
    };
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
