/*
 * Fixes how a Version reads its numbers and kind from a text, how two versions compare, and how a
 * version becomes text or a stored value again. Two tables drive the parameterized tests, so a new
 * rule is usually a new row. The original text stays part of a version: ordering looks at the
 * numbers and the kind, while equality looks at the text too.
 */
#include "modules/KivUtilities/Version.h"

#include <gtest/gtest.h>

using KivUtilities::Version;
using Kind = KivUtilities::Version::Kind;

namespace {

struct ParseCase
{
    const char *text;
    qint64 major, minor, patch, build;
    Kind kind;
};

class VersionParsing : public testing::TestWithParam<ParseCase>
{ };

TEST_P(VersionParsing, ReadsNumbersAndKind)
{
    const ParseCase &c = GetParam();
    const Version version(QString::fromUtf8(c.text));
    // The text is kept as given, even where parts of it could not be read as numbers.
    EXPECT_EQ(version.string(), QString::fromUtf8(c.text));
    EXPECT_EQ(version.majorNumber(), c.major);
    EXPECT_EQ(version.minorNumber(), c.minor);
    EXPECT_EQ(version.patchNumber(), c.patch);
    EXPECT_EQ(version.buildNumber(), c.build);
    EXPECT_EQ(version.kind(), c.kind);
}

// Pieces that are no number are dropped and later ones move up: "1.x.3" gives 1 and 3, and a
// number too big for 64 bits is dropped the same way. A fifth number is ignored. One suffix of
// alpha or beta, in either case, sets the kind. With another suffix or none the patch decides: 89
// is stable, 90 is beta, so "3.0.95-rc1" is beta and "3.0-rc1" stable.
INSTANTIATE_TEST_SUITE_P(Texts, VersionParsing,
    testing::Values(ParseCase {"2.4.1", 2, 4, 1, 0, Kind::Stable}, ParseCase {"3.0.95", 3, 0, 95, 0, Kind::Beta},
        ParseCase {"3.1-beta", 3, 1, 0, 0, Kind::Beta}, ParseCase {"1.0.89", 1, 0, 89, 0, Kind::Stable},
        ParseCase {"1.0.90", 1, 0, 90, 0, Kind::Beta}, ParseCase {"3.0-BETA", 3, 0, 0, 0, Kind::Beta},
        ParseCase {"3.0-Alpha", 3, 0, 0, 0, Kind::Alpha}, ParseCase {"3.0.95-alpha", 3, 0, 95, 0, Kind::Alpha},
        ParseCase {"3.0-rc1", 3, 0, 0, 0, Kind::Stable}, ParseCase {"3.0-", 3, 0, 0, 0, Kind::Stable},
        ParseCase {"3.0.95-rc1", 3, 0, 95, 0, Kind::Beta}, ParseCase {"1.2-beta-2", 1, 2, 0, 0, Kind::Stable},
        ParseCase {"1.x.3", 1, 3, 0, 0, Kind::Stable}, ParseCase {"1..2", 1, 2, 0, 0, Kind::Stable},
        ParseCase {"+3.1", 3, 1, 0, 0, Kind::Stable}, ParseCase {"1.2.3.4.5", 1, 2, 3, 4, Kind::Stable},
        ParseCase {"", 0, 0, 0, 0, Kind::Stable}, ParseCase {"version two", 0, 0, 0, 0, Kind::Stable},
        ParseCase {"1. 2.3", 1, 3, 0, 0, Kind::Stable}, ParseCase {"+.1", 1, 0, 0, 0, Kind::Stable},
        ParseCase {"-1.2", 0, 0, 0, 0, Kind::Stable},
        ParseCase {"99999999999999999999.2", 2, 0, 0, 0, Kind::Stable},
        ParseCase {"9223372036854775807.1", 9223372036854775807LL, 1, 0, 0, Kind::Stable}));

struct OrderCase
{
    const char *left;
    const char *right;
    // These three can all be false: "1.2" and "1.2.0" rank the same but are not equal.
    bool less;
    bool greater;
    bool equal;
};

class VersionOrdering : public testing::TestWithParam<OrderCase>
{ };

TEST_P(VersionOrdering, ComparesNumbersThenKind)
{
    const OrderCase &c = GetParam();
    const Version left(QString::fromUtf8(c.left));
    const Version right(QString::fromUtf8(c.right));
    EXPECT_EQ(left < right, c.less);
    EXPECT_EQ(left > right, c.greater);
    // Checked as the opposite of greater, not as less or equal, so "1.2" <= "1.2.0" holds although
    // == does not.
    EXPECT_EQ(left <= right, !c.greater);
    EXPECT_EQ(left >= right, !c.less);
    EXPECT_EQ(left == right, c.equal);
}

// Numbers compare as numbers, so 9 comes before 10, and they go before the kind: 3.0.95 is below
// 3.1-beta. With the same numbers, alpha is below beta and beta below stable. "garbage" reads as
// zeros and so sorts below 0.0.1.
INSTANTIATE_TEST_SUITE_P(Pairs, VersionOrdering,
    testing::Values(OrderCase {"1.9", "1.10", true, false, false}, OrderCase {"2.4.1", "3.0.95", true, false, false},
        OrderCase {"3.0.95", "3.1-beta", true, false, false}, OrderCase {"1.2.3-alpha", "1.2.3-beta", true, false, false},
        OrderCase {"1.2.3-beta", "1.2.3", true, false, false}, OrderCase {"1.2", "1.2.0", false, false, false},
        OrderCase {"1.2-beta", "1.2-Beta", false, false, false}, OrderCase {"2.0", "2.0", false, false, true},
        OrderCase {"1.2.3.5", "1.2.3.4", false, true, false}, OrderCase {"garbage", "0.0.1", true, false, false}));

TEST(Version, ComposesItsText)
{
    EXPECT_EQ(Version(1, 2, 0, 0, Kind::Stable).string(), QStringLiteral("1.2"));
    EXPECT_EQ(Version(1, 2, 0, 5, Kind::Beta).string(), QStringLiteral("1.2.0.5-beta"));
    EXPECT_EQ(Version(1, 2, 3, 0, Kind::Alpha).string(), QStringLiteral("1.2.3-alpha"));

    // The kind is taken as given, and derived again only when the text is read back.
    const Version composed(1, 0, 95, 0, Kind::Stable);
    EXPECT_EQ(composed.kind(), Kind::Stable);
    EXPECT_EQ(composed.string(), QStringLiteral("1.0.95"));
    EXPECT_EQ(Version(composed.string()).kind(), Kind::Beta);
}

TEST(Version, IsStoredAsItsTextVerbatim)
{
    const Version version(QStringLiteral("1.2-Beta"));
    EXPECT_EQ(version.encoded(), QVariant(QStringLiteral("1.2-Beta")));
    const std::optional<Version> decoded = Version::decoded(version.encoded());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, version);
    // QVariant could convert both the number and the one-element list to a string, so decoding has
    // to check the stored type and not just ask for text.
    EXPECT_FALSE(Version::decoded(QVariant(12)));
    EXPECT_FALSE(Version::decoded(QVariant(QStringList {QStringLiteral("1.0")})));
}

} // namespace
