#include "modules/KivUtilities/FileNameNormalizer.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

using KivUtilities::FileNameNormalizer;

namespace {

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool endsOnGraphemeBoundary(const QString &whole, const QString &prefix)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(prefix.size());
    return whole.startsWith(prefix) && finder.isAtBoundary();
}

struct NormalizeCase
{
    const char *name;
    QString input;
    QString expected;
};

class FileNameNormalizing : public testing::TestWithParam<NormalizeCase>
{ };

TEST_P(FileNameNormalizing, GivesAUsableName)
{
    EXPECT_EQ(FileNameNormalizer::normalize(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, FileNameNormalizing,
    testing::Values(NormalizeCase {"Empty", QString(), QStringLiteral("Untitled")},
        NormalizeCase {"BlanksDotsTabs", QStringLiteral(" . \t..  "), QStringLiteral("Untitled")},
        NormalizeCase {"OnlyForbidden", QStringLiteral("/\\:*?\"<>|"), QStringLiteral("Untitled")},
        NormalizeCase {"Slashes", QStringLiteral("Report 12/05/2024"), QStringLiteral("Report 12052024")},
        NormalizeCase {"Colons", QStringLiteral("Re: 10:30 meeting"), QStringLiteral("Re 1030 meeting")},
        NormalizeCase {"LineFeed", QStringLiteral("first\nsecond"), QStringLiteral("first second")},
        NormalizeCase {"CarriageReturnLineFeed", QStringLiteral("first\r\nsecond"), QStringLiteral("first second")},
        NormalizeCase {"ControlCharacters", QStringLiteral("a\u0001b\u007Fc\u200Bd\u00ADe"), QStringLiteral("abcde")},
        NormalizeCase {"RunsOfSpaces", QStringLiteral("a     b  c"), QStringLiteral("a b c")},
        NormalizeCase {"OuterDots", QStringLiteral("..version 2.4.1.."), QStringLiteral("version 2.4.1")},
        NormalizeCase {"NonBreakingSpaces", QStringLiteral("\u00A0a\u00A0 \u00A0b\u00A0"), QStringLiteral("a\u00A0 \u00A0b")},
        NormalizeCase {"Emoji", QStringLiteral("Trip 🏖️ 🇫🇷"), QStringLiteral("Trip 🏖️ 🇫🇷")},
        NormalizeCase {"HundredLetters", QString(100, u'x'), QString(100, u'x')},
        NormalizeCase {"HundredFiftyLetters", QString(150, u'x'), QString(100, u'x')},
        NormalizeCase {"CutAfterTrim", QString(99, u'x') + QStringLiteral(" yz"), QString(99, u'x') + u' '}),
    [](const testing::TestParamInfo<NormalizeCase> &caseInfo) { return caseInfo.param.name; });

TEST(FileNameNormalizer, KeepsLongNamesWithinTheFileSystemLimit)
{
    struct Case
    {
        const char *name;
        QString input;
        qsizetype characters;
    };
    const QString family = QStringLiteral("👩‍👩‍👧‍👦"); // joiners are format characters: they go
    const QString flag = QStringLiteral("🇯🇵"); // two regional indicators, one character, 8 bytes
    const QString accented = QStringLiteral("e\u0301\u0301"); // one character, 5 bytes
    const Case cases[] = {
        {"ThreeHundredCjk", QString(300, QChar(0x6F22)), 85}, // 3 bytes each
        {"Flags", flag.repeated(60), 31}, // 255 / 8
        {"Accents", accented.repeated(80), 51}, // 255 / 5
        {"AsciiThenCjk", QString(90, u'a') + QString(20, QChar(0x4E2D)), 100}, // 90 + 10 * 3 = 120 bytes
        {"AsciiThenFlags", QString(50, u'a') + flag.repeated(40), 75}, // 50 + 25 * 8 = 250 bytes
        {"Families", family.repeated(40), 63}, // without joiners 160 emoji of 4 bytes each
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = FileNameNormalizer::normalize(c.input);
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_LE(graphemeCount(name), 100);
        const QString cleaned = c.input.contains(QChar(0x200D)) ? QString(c.input).remove(QChar(0x200D)) : c.input;
        EXPECT_TRUE(endsOnGraphemeBoundary(cleaned, name)) << name.toStdString();
        EXPECT_EQ(graphemeCount(name), c.characters);
    }
}

TEST(FileNameNormalizer, ACharacterLongerThanTheLimitLeavesTheDefaultName)
{
    const QString huge = QStringLiteral("a") + QString(200, QChar(0x0301));
    EXPECT_EQ(FileNameNormalizer::normalize(huge), QStringLiteral("Untitled"));
}

} // namespace
