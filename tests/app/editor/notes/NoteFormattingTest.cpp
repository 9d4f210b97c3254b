/*
 * Checks the note format commands as plain text functions, without a view. Line commands go
 * through transformLines, which takes a list of lines and adds or removes a marker at the start of
 * each; text commands go through wrapText, which puts the same marker before and after the text.
 * Two parameterised suites run tables of cases, and two more tests check properties across several
 * inputs and commands.
 */
#include "app/editor/notes/NoteFormatting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using NoteFormatting::Command;

namespace {

// The expected list has as many lines as the input: a command changes lines but neither adds nor
// drops any.
struct LineCase
{
    Command command;
    QStringList lines;
    QStringList expected;
};

class NoteLineCommands : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(NoteLineCommands, ChangeEveryLine)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(NoteFormatting::transformLines(c.command, c.lines), c.expected);
}

// Lines toggle one by one, so a mixed list swaps its markers. Numbering counts the lines that
// receive a number: "7. a", "b", "c" becomes "a", "1. b", "2. c". A # without a space after it is
// text, and an empty line gets a marker too.
INSTANTIATE_TEST_SUITE_P(Cases, NoteLineCommands,
    ::testing::Values(
        // A plain line gets a box; a ticked line followed by a space loses box and space.
        LineCase {Command::insertTask, {u"buy milk"_s, u"[x] done"_s}, {u"[ ] buy milk"_s, u"done"_s}},
        LineCase {Command::insertTask, {u"[ ]\tlater"_s}, {u"later"_s}},
        // The box alone, without white space after it, stays.
        LineCase {Command::insertTask, {u"[ ]"_s, u"[x]"_s}, {u"[ ]"_s, u"[x]"_s}},
        // Only the very start counts: an indented box gets a second one in front.
        LineCase {Command::insertTask, {u"  [ ] sub"_s}, {u"[ ]   [ ] sub"_s}},
        LineCase {Command::makeHeader, {u"Title"_s, u"# Old"_s}, {u"# Title"_s, u"Old"_s}},
        LineCase {Command::makeHeader, {u"  indented"_s}, {u"#   indented"_s}},
        LineCase {Command::makeHeader, {u"#"_s}, {u"# #"_s}},
        LineCase {Command::makeQuote, {u"said"_s, u"> quoted"_s}, {u"> said"_s, u"quoted"_s}},
        LineCase {Command::makeList, {u"a"_s, u"* b"_s, u""_s}, {u"* a"_s, u"b"_s, u"* "_s}},
        LineCase {Command::makeOrderedList, {u"a"_s, u"b"_s, u"c"_s}, {u"1. a"_s, u"2. b"_s, u"3. c"_s}},
        LineCase {Command::makeOrderedList, {u"1. a"_s, u"2. b"_s, u"10. c"_s}, {u"a"_s, u"b"_s, u"c"_s}},
        LineCase {Command::makeOrderedList, {u"7. a"_s, u"b"_s, u"c"_s}, {u"a"_s, u"1. b"_s, u"2. c"_s}},
        // A number without its full stop and space is no number.
        LineCase {Command::makeOrderedList, {u"3.x"_s}, {u"1. 3.x"_s}},
        // Text commands leave lines alone.
        LineCase {Command::makeBold, {u"a"_s}, {u"a"_s}}));

struct WrapCase
{
    Command command;
    QString expected;
};

class NoteTextCommands : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(NoteTextCommands, WrapTheText)
{
    EXPECT_EQ(NoteFormatting::wrapText(GetParam().command, u"two words"_s), GetParam().expected);
}

// The last case is a line command, which wrapText hands back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, NoteTextCommands,
    ::testing::Values(WrapCase {Command::makeBold, u"**two words**"_s},
        WrapCase {Command::makeItalic, u"*two words*"_s}, WrapCase {Command::makeBoldItalic, u"***two words***"_s},
        WrapCase {Command::makeStrike, u"~~two words~~"_s}, WrapCase {Command::makeMarked, u"::two words::"_s},
        WrapCase {Command::makeCode, u"`two words`"_s}, WrapCase {Command::makeCodeBlock, u"```two words```"_s},
        WrapCase {Command::makeHeader, u"two words"_s}));

TEST(NoteFormatting, HeaderTwiceLeavesTheLine)
{
    // In the last input the # is not at the very start, so the line first gains a second one: " #
    // x" becomes "#  # x" and then itself again.
    for (const QString &line : {u"Plan"_s, u"# Plan"_s, u""_s, u" # x"_s}) {
        const QStringList once = NoteFormatting::transformLines(Command::makeHeader, {line});
        EXPECT_EQ(NoteFormatting::transformLines(Command::makeHeader, once), QStringList {line}) << line.toStdString();
    }
}

TEST(NoteFormatting, CommandsAreLineOrTextCommands)
{
    QStringList lineCommands;
    for (Command command : NoteFormatting::allCommands()) {
        if (NoteFormatting::isLineCommand(command))
            lineCommands.append(NoteFormatting::transformLines(command, {u"x"_s}).first());
        else
            EXPECT_NE(NoteFormatting::wrapText(command, u"x"_s), u"x"_s);
    }
    // The order is that of allCommands, so a new or moved line command changes this list.
    EXPECT_EQ(lineCommands, (QStringList {u"[ ] x"_s, u"# x"_s, u"> x"_s, u"* x"_s, u"1. x"_s}));
}

} // namespace
