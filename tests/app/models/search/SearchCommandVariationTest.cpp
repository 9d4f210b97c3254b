/*
 * Checks the rows that stand for commands in the search list. A row joins a command with an
 * optional parameter, and running it picks the bare or the parameter form, or does nothing if the
 * command does not take what the row holds. The tests build rows directly or let the commands list
 * them, then read their names, their adapters and the log the commands write to. Rows share
 * ownership of their command, which the last two tests look at from both sides.
 */
#include "app/models/search/SearchCommandVariation.h"

#include "app/models/search/SearchCommandVariationAdapter.h"
#include "tests/app/models/search/TestCommands.h"
#include "tests/support/QtPrinters.h"

#include <QDebug>
#include <QPixmap>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the rows, so the comparisons below check it too.
QStringList names(const QList<SearchCommandVariation> &rows)
{
    QStringList result;
    for (const SearchCommandVariation &row : rows)
        result.append(row.name());
    return result;
}

TEST(SearchCommandVariationTest, RunsTheFormTheRowStandsForWhenTheCommandHasIt)
{
    // Declared first so that it outlives the commands, which write their runs into it.
    CommandLog log;
    const auto quit = std::make_shared<BareCommand>(QStringLiteral("quit"), log);
    const auto sort = std::make_shared<ConstantCommand>(
        QStringLiteral("sort"), log, QStringList {QStringLiteral("none"), QStringLiteral("name")});
    const auto edit
        = std::make_shared<BareOrConstantCommand>(QStringLiteral("edit"), log, QStringList {QStringLiteral("Office")});
    const auto fresh = std::make_shared<BareOrVariableCommand>(QStringLiteral("new"), log);
    const auto archive = std::make_shared<ConstantAndVariableCommand>(
        QStringLiteral("archive"), log, QStringList {QStringLiteral("Old")});

    const struct
    {
        const char *description;
        SearchCommandPointer command;
        // No value asks for the bare form, while an empty text is a parameter like any other: quit
        // does nothing with it, and new runs as "new()".
        std::optional<QString> parameter;
        // What the log must hold afterwards; an empty list means that the row ran nothing.
        QStringList runs;
    } cases[] = {
        {"a bare row of a bare command runs it", quit, std::nullopt, {u"quit"_s}},
        {"a bare command shown with a parameter does nothing", quit, QStringLiteral("x"), {}},
        {"an empty parameter counts as a parameter", quit, QStringLiteral(""), {}},
        {"a required-parameter command without one does nothing", sort, std::nullopt, {}},
        {"a constant parameter runs", sort, QStringLiteral("name"), {u"sort(name)"_s}},
        {"a parameter that is not a constant does nothing", sort, QStringLiteral("foo"), {}},
        {"constants compare case-sensitively", sort, QStringLiteral("Name"), {}},
        {"a command of both forms runs bare without parameter", edit, std::nullopt, {u"edit"_s}},
        {"and with its parameter when given one", edit, QStringLiteral("Office"), {u"edit(Office)"_s}},
        {"free text runs as typed", fresh, QStringLiteral(" Two  words "), {u"new( Two  words )"_s}},
        {"an empty free text runs the parameter form", fresh, QStringLiteral(""), {u"new()"_s}},
        {"a command's own acceptance check decides", archive, QStringLiteral("ok then"), {u"archive(ok then)"_s}},
        {"even over its constants", archive, QStringLiteral("Old"), {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // One log serves all cases, so the runs of the case before have to go first.
        log.runs.clear();
        // For sort with "foo", the text is neither none nor name, so the command is not run and
        // the log stays empty.
        SearchCommandVariation(testCase.command, testCase.parameter).execute();
        EXPECT_EQ(log.runs, testCase.runs);
    }
}

TEST(SearchCommandVariationTest, NamesRowsAndAdaptersApartOnAnEmptyParameter)
{
    CommandLog log;
    const auto fresh = std::make_shared<BareOrVariableCommand>(QStringLiteral("new"), log);
    // A real picture, because null icons all have the cache key 0 and the comparison below would
    // then prove nothing.
    fresh->m_image = QIcon(QPixmap(4, 4));
    const struct
    {
        std::optional<QString> parameter;
        // The row puts a space between keyword and parameter even if the parameter is empty, which
        // gives "new " with a trailing space. The adapter leaves that space out. For " x" both
        // show two spaces, the separator and the parameter's own.
        const char *variationName;
        const char *adapterName;
    } cases[] = {
        {std::nullopt, "new", "new"},
        {QStringLiteral(""), "new ", "new"},
        {QStringLiteral("Plan B"), "new Plan B", "new Plan B"},
        {QStringLiteral(" x"), "new  x", "new  x"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.variationName);
        const SearchCommandVariation row(fresh, testCase.parameter);
        EXPECT_EQ(row.name(), QString::fromUtf8(testCase.variationName));
        QString debugText;
        // nospace() keeps QDebug from adding spaces of its own, which would spoil the exact
        // comparison.
        QDebug(&debugText).nospace() << row;
        EXPECT_EQ(debugText, row.name());

        const SearchCommandVariationAdapter adapter(row);
        EXPECT_EQ(adapter.name(), QString::fromUtf8(testCase.adapterName));
        // Read by name through the meta-object as well, the way a QML binding reaches it.
        EXPECT_EQ(adapter.property("name").toString(), adapter.name());
        // The description never carries the parameter.
        EXPECT_EQ(adapter.about(), QStringLiteral("About new"));
        EXPECT_EQ(adapter.property("about").toString(), QStringLiteral("About new"));
        // Equal keys mean the same icon data, not merely a picture that looks alike.
        EXPECT_EQ(adapter.image().cacheKey(), fresh->m_image.cacheKey());
    }
}

TEST(SearchCommandVariationTest, CommandsListTheirRowsByInterface)
{
    CommandLog log;
    // The constants are deliberately out of alphabetical order, to show that the rows keep the
    // order given and are not sorted.
    const auto edit = std::make_shared<BareOrConstantCommand>(
        QStringLiteral("edit"), log, QStringList {QStringLiteral("B"), QStringLiteral("A")});
    const auto empty = std::make_shared<ConstantCommand>(QStringLiteral("start"), log, QStringList());
    // Not const like the others, because it is reset further down.
    auto fresh = std::make_shared<BareOrVariableCommand>(QStringLiteral("new"), log);

    EXPECT_EQ(names(edit->variations()), QStringList {u"edit"_s});
    EXPECT_EQ(names(edit->constantVariations()), (QStringList {u"edit B"_s, u"edit A"_s}));
    EXPECT_TRUE(empty->constantVariations().isEmpty());
    EXPECT_EQ(names(fresh->variableVariations(QStringLiteral("x y"))), QStringList {u"new x y"_s});
    // The rows hold the command itself.
    EXPECT_EQ(edit->constantVariations().first().command(), edit);
    EXPECT_EQ(fresh->variableVariations(QString()).first().parameter(), QString());

    // Rows keep their command alive after everything else let it go.
    const SearchCommandVariation kept = fresh->variations().first();
    // A weak pointer only watches. After the reset below, the kept row is the one owner left.
    std::weak_ptr<SearchCommand> watch = fresh;
    fresh.reset();
    // Ends the test before the row is run if its command is already gone.
    ASSERT_FALSE(watch.expired());
    kept.execute();
    EXPECT_EQ(log.runs, QStringList {u"new"_s});
}

TEST(SearchCommandVariationTest, ACommandNotOwnedBySharedPointerGivesNoRows)
{
    CommandLog log;
    // Lives on the stack, so no shared pointer owns it. A row needs shared ownership of its
    // command and there is none to give, so both lists come back empty instead of holding a
    // pointer that could dangle.
    BareOrVariableCommand unowned(QStringLiteral("new"), log);
    EXPECT_TRUE(unowned.variations().isEmpty());
    EXPECT_TRUE(unowned.variableVariations(QStringLiteral("x")).isEmpty());
}

} // namespace
