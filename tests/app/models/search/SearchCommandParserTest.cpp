/*
 * Feeds typed text to SearchCommandParser and compares the names of the rows it returns, in order,
 * with the expected ones. The fixture's source holds commands of several kinds: bare, with
 * constant parameters, with free text, and mixtures of these. Rows that are run write to a shared
 * log, which shows what really happened. Tests change the source's list between parses to show
 * that rows come from the commands as they stand. The last two tests check the trimming of the
 * text and the splitting into keyword and parameter on their own.
 */
#include "app/models/search/SearchCommandParser.h"

#include "app/models/search/SearchCommandPattern.h"
#include "tests/app/models/search/TestCommands.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A source whose public list the tests replace, shorten or empty between two parses.
class ListSource : public SearchCommandSource
{
public:
    QList<SearchCommandPointer> commands() override { return list; }
    QList<SearchCommandPointer> list;
};

// Reduces rows to their names and keeps their order, so a comparison also checks the ranking.
QStringList names(const QList<SearchCommandVariation> &rows)
{
    QStringList result;
    for (const SearchCommandVariation &row : rows)
        result.append(row.name());
    return result;
}

class SearchCommandParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "Office" is also the start of "Office Two", so one parameter can find both, while "two"
        // finds only the second.
        workspaces = {QStringLiteral("Office"), QStringLiteral("Home"), QStringLiteral("Office Two")};
        // The order counts: allBare repeats it, and RowsFollowTheCommandsAsTheyAreNow reaches edit
        // at place 1 and quit at place 0.
        source->list = {
            std::make_shared<BareCommand>(QStringLiteral("quit"), log),
            std::make_shared<BareOrConstantCommand>(QStringLiteral("edit"), log, workspaces),
            std::make_shared<BareOrVariableCommand>(QStringLiteral("new"), log),
            std::make_shared<BareCommand>(QStringLiteral("whats-new"), log),
            std::make_shared<ConstantCommand>(QStringLiteral("start"), log, workspaces),
            std::make_shared<ConstantCommand>(QStringLiteral("sort"), log,
                QStringList {
                    QStringLiteral("none"), QStringLiteral("name"), QStringLiteral("usage"), QStringLiteral("last")}),
            std::make_shared<ConstantAndVariableCommand>(
                QStringLiteral("archive"), log, QStringList {QStringLiteral("Old")}),
            std::make_shared<ConstantCommand>(QStringLiteral("unarchive"), log, QStringList {QStringLiteral("Older")}),
            std::make_shared<ParameterOnlyCommand>(QStringLiteral("param"), log),
        };
    }

    // Builds a new parser for each text, so nothing can be carried from one parse to the next
    // except through the source.
    QStringList parse(const QString &text) const { return names(SearchCommandParser(source).parse(text)); }

    // Declared before the source and so destroyed after it, because the source's commands write
    // their runs here.
    CommandLog log;
    QStringList workspaces;
    std::shared_ptr<ListSource> source = std::make_shared<ListSource>();
};

// Must list the same commands in the same order as SetUp(). Commands that cannot run without a
// parameter, such as sort, have a bare row too.
const QStringList allBare {
    u"quit"_s, u"edit"_s, u"new"_s, u"whats-new"_s, u"start"_s, u"sort"_s, u"archive"_s, u"unarchive"_s, u"param"_s};

// Two steps show in the table. For ":sort na" the keyword finds the command sort, then "na" is
// matched against none, name, usage and last, which leaves "sort name". Without the space there is
// no second step and only bare rows come back.
TEST_F(SearchCommandParserTest, ReadsKeywordsAndParameters)
{
    const struct
    {
        const char *text;
        QStringList rows;
    } cases[] = {
        // A colon alone lists every command bare, in the source's order.
        {":", allBare},
        {"   :", allBare},
        {":  \t", allBare},
        {"\u00a0:\u2003", allBare},
        // The keyword follows the colon directly; no colon, no command.
        {": sort", {}},
        {"sort", {}},
        {"", {}},
        {"   ", {}},
        // The bare rows of the keywords that match, best first.
        {":sort", {u"sort"_s}},
        {"  :sort", {u"sort"_s}},
        {":SoRt", {u"sort"_s}},
        {":so", {u"sort"_s}},
        {":whats-new", {u"whats-new"_s}},
        {":arch", {u"archive"_s, u"unarchive"_s}},
        {":unarch", {u"unarchive"_s, u"archive"_s}},
        {":zzzz", {}},
        // A character that can be no part of a keyword ends it.
        {":sort:", {u"sort"_s}},
        {":sort.name", {u"sort"_s}},
        // A space begins the parameter: parameter rows only, of commands that take one.
        {":sort ", {u"sort none"_s, u"sort name"_s, u"sort usage"_s, u"sort last"_s}},
        {":sort na", {u"sort name"_s}},
        {":sort NA", {u"sort name"_s}},
        {":sort xyz", {}},
        {":quit ", {}},
        {":quit now", {}},
        {":param ", {}},
        {":param x", {}},
        {":edit ", {u"edit Office"_s, u"edit Home"_s, u"edit Office Two"_s}},
        {":edit two", {u"edit Office Two"_s}},
        {":edit office", {u"edit Office"_s, u"edit Office Two"_s}},
        {":start hom", {u"start Home"_s}},
        // Free text is the one row, spaces inside included; empty until something is typed.
        {":new ", {u"new "_s}},
        {":new My  Plan", {u"new My  Plan"_s}},
        // A command that is both constant and variable offers its constants only ("archive"
        // also reads as the end of "unarchive").
        {":archive ", {u"archive Old"_s, u"unarchive Older"_s}},
        {":archive old", {u"archive Old"_s, u"unarchive Older"_s}},
        {":archive whatever", {}},
        // The second space belongs to the parameter, and is matched with it.
        {":sort  name", {u"sort name"_s}},
        // Only spaces after the keyword's space: nothing for the matcher to find.
        {":new  ", {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // The table holds UTF-8, and some of its blanks, such as the no-break space, take more
        // than one byte, so the text has to be decoded as such.
        EXPECT_EQ(parse(QString::fromUtf8(testCase.text)), testCase.rows);
    }
}

TEST_F(SearchCommandParserTest, AFuzzyKeywordOffersTheParameterRowsOfEveryCommandItMatches)
{
    // "unarch" also reads as "archive" (two letters too many at its start), so both commands'
    // constants follow, in the keyword's match order.
    EXPECT_EQ(parse(QStringLiteral(":unarch ")), (QStringList {u"unarchive Older"_s, u"archive Old"_s}));
    // The keyword's ranking outweighs the parameter's: "old" equals Old exactly, yet Older comes
    // first because "unarch" fits unarchive better. With ":archive old" in the table above the two
    // rows stand the other way round.
    EXPECT_EQ(parse(QStringLiteral(":unarch old")), (QStringList {u"unarchive Older"_s, u"archive Old"_s}));
}

TEST_F(SearchCommandParserTest, RowsFollowTheCommandsAsTheyAreNow)
{
    EXPECT_EQ(parse(QStringLiteral(":edit ")), (QStringList {u"edit Office"_s, u"edit Home"_s, u"edit Office Two"_s}));
    // Place 1 is edit. Its constants are changed in the command itself, with no word to the source
    // or a parser.
    std::dynamic_pointer_cast<ConstantCommand>(source->list.at(1))->constants = {QStringLiteral("Garden")};
    EXPECT_EQ(parse(QStringLiteral(":edit ")), QStringList {u"edit Garden"_s});

    // Place 0 is quit; no other keyword in the list matches "quit", so nothing is left to show.
    source->list.removeAt(0);
    EXPECT_EQ(parse(QStringLiteral(":quit")), QStringList());
}

TEST_F(SearchCommandParserTest, RowsRunTheirCommand)
{
    const QList<SearchCommandVariation> rows = SearchCommandParser(source).parse(QStringLiteral(":sort us"));
    // Stops here if the count is wrong, since first() needs a row.
    ASSERT_EQ(rows.size(), 1);
    rows.first().execute();
    // The command gets the whole constant, not the "us" that was typed.
    EXPECT_EQ(log.runs, QStringList {u"sort(usage)"_s});
}

TEST_F(SearchCommandParserTest, NoSourceOrNoCommandsGiveNoRows)
{
    // Outlives the block below, where the only owner of the source goes away.
    std::weak_ptr<SearchCommandSource> gone;
    {
        auto temporary = std::make_shared<ListSource>();
        // Filled on purpose: the empty answers must come from the expired source, not from a
        // source without commands.
        temporary->list = source->list;
        gone = temporary;
    }
    EXPECT_TRUE(SearchCommandParser(gone).parse(QStringLiteral(":")).isEmpty());
    EXPECT_TRUE(SearchCommandParser(gone).parse(QStringLiteral(":sort ")).isEmpty());

    // The other half: the source is alive but has nothing to offer.
    source->list.clear();
    for (const char *text : {":", ":sort", ":sort name"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parse(QString::fromUtf8(text)).isEmpty());
    }
}

// Works on both ends and stops at the first character that is neither a space nor a tab. In " \n
// :a" only the first space goes, as the line break shields the one after it. QString::trimmed()
// would take the line breaks as well.
TEST(SearchCommandParserTrimTest, TrimsSpacesAndTabsButNotLineBreaks)
{
    const struct
    {
        const char *text;
        const char *trimmed;
    } cases[] = {
        {"  :a  ", ":a"},
        {"\t:a\t", ":a"},
        {"\u00a0\u2003:a\u3000", ":a"},
        {"\n:a\n", "\n:a\n"},
        {" \n :a", "\n :a"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(SearchCommandParser::trimmedSpacesAndTabs(QString::fromUtf8(testCase.text)),
            QString::fromUtf8(testCase.trimmed));
    }
}

TEST(SearchCommandPatternTest, ReadsItsFourGroups)
{
    const struct
    {
        const char *text;
        // The whole stretch that was read, leading blanks included. It ends where the command
        // does, so ":whats-new:x" gives ":whats-new".
        const char *match;
        const char *command;
        // No value means that no space followed the keyword, which is not the same as an empty
        // parameter: ":new " has one, of length zero. Only the first space separates, so ":new  a
        // b" gives " a b" as the parameter. A tab does not begin a parameter.
        std::optional<QString> parameterWithSpace;
        std::optional<QString> parameter;
    } cases[] = {
        {":sort", ":sort", "sort", std::nullopt, std::nullopt},
        {" \t:Sort name", " \t:Sort name", "Sort", QStringLiteral(" name"), QStringLiteral("name")},
        {":new ", ":new ", "new", QStringLiteral(" "), QStringLiteral("")},
        {":new  a b", ":new  a b", "new", QStringLiteral("  a b"), QStringLiteral(" a b")},
        {":whats-new:x", ":whats-new", "whats-new", std::nullopt, std::nullopt},
        {":a_1\tb", ":a_1", "a_1", std::nullopt, std::nullopt},
        // The parameter is the rest of the line.
        {":new a\nb", ":new a", "new", QStringLiteral(" a"), QStringLiteral("a")},
        {":café crème", ":café crème", "café", QStringLiteral(" crème"), QStringLiteral("crème")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto matches = Pattern::extract<SearchCommandPattern>(QString::fromUtf8(testCase.text));
        // Exactly one, even for ":whats-new:x", where a second colon and word follow.
        ASSERT_EQ(matches.size(), 1);
        EXPECT_EQ(matches.first().match, QString::fromUtf8(testCase.match));
        EXPECT_EQ(matches.first().command, QString::fromUtf8(testCase.command));
        EXPECT_EQ(matches.first().parameterWithSpace, testCase.parameterWithSpace);
        EXPECT_EQ(matches.first().parameter, testCase.parameter);
    }
    // Only blanks may stand before the colon, and a keyword character has to follow it directly.
    for (const char *text : {"", ":", "::", ": a", "a:b", "x :sort"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Pattern::extract<SearchCommandPattern>(QString::fromUtf8(text)).isEmpty());
    }
}

} // namespace
