/*
 * Exercises typed regular expressions, where a pattern type supplies the expression, optional
 * flags and the type that a match is turned into. Extracting runs the expression over a text and
 * builds a PairMatch from the groups of each hit; replacing passes such a match to a function and
 * puts its answer in the text. The pattern types differ in one respect at a time, such as case,
 * anchors or a syntax error, so that a test can show its effect. The last test looks at the raw
 * groups beneath all this.
 */
#include "framework/foundation/Pattern.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "key=value" pairs, the value optional: "key" alone leaves its group out.
struct PairMatch
{
    // Group 0 is the whole match, 1 the key and 3 the value without its "=". Reading group 3 needs
    // an entry for it even when it took no part in the match, so the list must hold all four
    // groups.
    explicit PairMatch(const PatternMatchGroups &groups)
        : key(groups.at(1).text.value_or(QString()))
        , value(groups.at(3).text)
        , start(groups.at(0).range.location)
    { }
    QString key;
    std::optional<QString> value;
    qsizetype start;
};

// Without options() of its own this type gets the default, which ignores case. In "key1=a" group 1
// is "key1", group 2 "=a" and group 3 "a".
struct PairPattern
{
    using MatchType = PairMatch;
    static QString pattern() { return QStringLiteral("(key\\w*)(=(\\w*))?"); }
};

// Inherits the expression and adds empty options, which replace the default instead of adding to
// it, so case counts.
struct CaseSensitivePairPattern : PairPattern
{
    static QRegularExpression::PatternOptions options() { return {}; }
};

// The bracket is never closed, so the expression does not compile.
struct BrokenPattern
{
    using MatchType = PairMatch;
    static QString pattern() { return QStringLiteral("(key"); }
};

struct EmptyPattern
{
    using MatchType = PairMatch;
    static QString pattern() { return QString(); }
};

// Writes a match as key@start:value. The dash marks an absent value and keeps it apart from an
// empty one: "keyB" gives "keyB@7:-", but "KEY2=" gives "KEY2@12:".
QStringList describe(const QList<PairMatch> &matches)
{
    QStringList result;
    for (const PairMatch &match : matches)
        result.append(
            QStringLiteral("%1@%2:%3").arg(match.key).arg(match.start).arg(match.value.value_or(QStringLiteral("-"))));
    return result;
}

TEST(PatternTest, ExtractsEveryMatchInTextOrderWithAbsentGroupsAsNoText)
{
    const struct
    {
        const char *text;
        QStringList ignoringCase;
        QStringList withCase;
    } cases[] = {
        {"key1=a keyB KEY2=", {u"key1@0:a"_s, u"keyB@7:-"_s, u"KEY2@12:"_s}, {u"key1@0:a"_s, u"keyB@7:-"_s}},
        // Positions count UTF-16 units: the emoji takes two.
        {"\U0001F600key=\u00e9t\u00e9", {u"key@2:\u00e9t\u00e9"_s}, {u"key@2:\u00e9t\u00e9"_s}},
        {"", {}, {}},
        {"nothing here", {}, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const QString text = QString::fromUtf8(testCase.text);
        EXPECT_EQ(describe(Pattern::extract<PairPattern>(text)), testCase.ignoringCase);
        EXPECT_EQ(describe(Pattern::extract<CaseSensitivePairPattern>(text)), testCase.withCase);
    }
}

TEST(PatternTest, AnEmptyOrBrokenExpressionFindsNothing)
{
    EXPECT_TRUE(Pattern::extract<BrokenPattern>(QStringLiteral("key")).isEmpty());
    EXPECT_TRUE(Pattern::extract<EmptyPattern>(QStringLiteral("key")).isEmpty());
    EXPECT_EQ(Pattern::options<PairPattern>(), QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(Pattern::options<CaseSensitivePairPattern>(), QRegularExpression::PatternOptions());
}

} // namespace

namespace {

using namespace Qt::StringLiterals;

// Doubles the value, leaves the key; "fail" as a key makes the function fail.
Result<QString> doubleValue(const PairMatch &match)
{
    if (match.key == u"keyfail")
        return failure(Error(u"test"_s, 1, u"refused"_s));
    return match.key + u'=' + match.value.value_or(QString()).repeated(2);
}

TEST(PatternTest, ReplacesEveryMatchWhereverEarlierReplacementsMovedIt)
{
    // In the first text the second match starts at 7, but the first replacement grows by two
    // characters and moves it to 9. The emoji case adds characters of two UTF-16 units to that
    // sum.
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"key=ab key=c", "key=abab key=cc"},
        {"\U0001F600 key=ab \U0001F600 key=c end", "\U0001F600 key=abab \U0001F600 key=cc end"},
        {"nothing", "nothing"},
        {"", ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const Result<QString> replaced = Pattern::replace<PairPattern>(QString::fromUtf8(testCase.text), doubleValue);
        // The result is dereferenced below, which needs a value, so a failure has to end the test
        // here.
        ASSERT_TRUE(replaced);
        EXPECT_EQ(*replaced, QString::fromUtf8(testCase.expected));
    }
    // Shorter replacements, with a plain function.
    EXPECT_EQ(
        Pattern::replace<PairPattern>(u"key=abc, key=d."_s, [](const PairMatch &) { return u"k"_s; }), u"k, k."_s);
}

// Its options replace the default, so extracting with it respects case, and the anchors match at
// line breaks.
struct AnchoredPattern
{
    using MatchType = PairMatch;
    static QString pattern() { return QStringLiteral("^(key\\w*)(=(\\w*))?$"); }
    static QRegularExpression::PatternOptions options() { return QRegularExpression::MultilineOption; }
};

TEST(PatternTest, ReplacingIgnoresThePatternsOptionsAndReportsFailures)
{
    // Line anchors stay whole-text anchors when replacing, while extracting honours them.
    EXPECT_EQ(Pattern::extract<AnchoredPattern>(u"key=a\nkey=b"_s).size(), 2);
    // With the anchors tied to the whole text, the line break in the middle prevents a match, and
    // the text comes back unchanged.
    EXPECT_EQ(Pattern::replace<AnchoredPattern>(u"key=a\nkey=b"_s, doubleValue), u"key=a\nkey=b"_s);
    // The upper-case key is still found, although this pattern's options do not ask to ignore
    // case: replacing ignores case whatever the pattern says.
    EXPECT_EQ(Pattern::replace<AnchoredPattern>(u"KEY=a"_s, doubleValue), u"KEY=aa"_s);

    const Result<QString> broken = Pattern::replace<BrokenPattern>(u"key"_s, doubleValue);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().is(PatternError::InvalidExpression));
    // An empty text is answered as it is, without compiling anything.
    EXPECT_EQ(Pattern::replace<BrokenPattern>(QString(), doubleValue), QString());
    EXPECT_EQ(Pattern::replace<EmptyPattern>(u"key"_s, doubleValue), u"key"_s);

    // The first match is accepted before "keyfail" is refused. The failure takes the place of the
    // whole result, so no half-replaced text comes back, and the function's own error is passed
    // on.
    const Result<QString> refused = Pattern::replace<PairPattern>(u"key=a keyfail key=b"_s, doubleValue);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().localizedDescription(), u"refused"_s);
}

TEST(PatternTest, GroupRangesKeepTheEnginesMarkForAbsentGroups)
{
    const QRegularExpression expression(u"(key)(=(\\w*))?"_s);
    const QString text = u"xx key"_s;
    const QRegularExpressionMatch match = expression.match(text);
    ASSERT_TRUE(match.hasMatch());
    // The key starts at 3 and is 3 long, both as the whole match and as group 1. The two groups
    // that took no part are listed as well, although the engine's last captured index is 1 here.
    EXPECT_EQ(Pattern::matchGroupRanges(match),
        (QList<StringExtensions::TextRange> {{3, 3}, {3, 3}, {Pattern::notFound, 0}, {Pattern::notFound, 0}}));
    const PatternMatchGroups groups = Pattern::matchGroups(match, text);
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups.at(1), (StringExtensions::RegexGroupMatch {{3, 3}, u"key"_s}));
    // Here an absent group has the range {0, 0}, not the notFound mark, so the missing text is
    // what tells it from a real group at the start.
    EXPECT_EQ(groups.at(2), (StringExtensions::RegexGroupMatch {{0, 0}, std::nullopt}));
    // After "key=" the value group did take part, with no characters at position 4, so it has an
    // empty text instead of none.
    const QRegularExpressionMatch empty = expression.match(u"key="_s);
    EXPECT_EQ(Pattern::matchGroups(empty, u"key="_s).at(3), (StringExtensions::RegexGroupMatch {{4, 0}, QString()}));
}

} // namespace
