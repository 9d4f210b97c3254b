#include "framework/foundation/Pattern.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "key=value" pairs, the value optional: "key" alone leaves its group out.
struct PairMatch
{
    explicit PairMatch(const PatternMatchGroups &groups)
        : key(groups.at(1).text.value_or(QString()))
        , value(groups.at(3).text)
        , start(groups.at(0).range.location)
    { }
    QString key;
    std::optional<QString> value;
    qsizetype start;
};

struct PairPattern
{
    using MatchType = PairMatch;
    static QString pattern() { return QStringLiteral("(key\\w*)(=(\\w*))?"); }
};

struct CaseSensitivePairPattern : PairPattern
{
    static QRegularExpression::PatternOptions options() { return {}; }
};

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
