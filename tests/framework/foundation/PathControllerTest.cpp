/*
 * Checks that a path is built from a base folder and the text that belongs to an enum value. A
 * small enum with its own table of texts stands for the definitions an application would have.
 * Both ways of asking, path() and the index operator, must agree.
 */
#include "framework/foundation/PathController.h"

#include <array>
#include <gtest/gtest.h>

namespace {

enum class TestPath { DataFolder, Workspaces, Nested };

// The unnamed parameter carries no value; its type alone ties this table to TestPath. The order of
// the pairs agrees with the order allCases() is expected to give.
constexpr auto rawValueTable(TestPath)
{
    return std::array {std::pair {TestPath::DataFolder, ""}, std::pair {TestPath::Workspaces, "workspaces.json"},
        std::pair {TestPath::Nested, "Sub/file.json"}};
}

} // namespace

TEST(PathController, JoinsTheBaseWithTheDefinitionsRawValue)
{
    struct Case
    {
        const char *base;
        TestPath definition;
        const char *expected;
    };
    // Slashes at the end of the base collapse, so "/tmp/data//" joins with a single one, while the
    // root keeps its own. DataFolder yields the base itself without a closing slash.
    const Case cases[] = {
        {"/tmp/data", TestPath::Nested, "/tmp/data/Sub/file.json"},
        {"/tmp/data/", TestPath::Nested, "/tmp/data/Sub/file.json"},
        {"/tmp/data//", TestPath::Workspaces, "/tmp/data/workspaces.json"},
        {"/tmp/data", TestPath::DataFolder, "/tmp/data"},
        {"/tmp/data/", TestPath::DataFolder, "/tmp/data"},
        {"/", TestPath::Workspaces, "/workspaces.json"},
        {"relative", TestPath::Workspaces, "relative/workspaces.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + rawValue(c.definition).toStdString());
        const PathController<TestPath> controller {QString::fromUtf8(c.base)};
        EXPECT_EQ(controller.path(c.definition), QString::fromUtf8(c.expected));
        EXPECT_EQ(controller[c.definition], QString::fromUtf8(c.expected));
    }
}

TEST(PathController, TheBaseCanBeReplacedAndDefinitionsComeBackFromTheirText)
{
    PathController<TestPath> controller {QStringLiteral("/a")};
    controller.setBasePath(QStringLiteral("/b"));
    EXPECT_EQ(controller.basePath(), QStringLiteral("/b"));
    EXPECT_EQ(controller.path(TestPath::Workspaces), QStringLiteral("/b/workspaces.json"));

    EXPECT_EQ(fromRawValue<TestPath>(u"Sub/file.json"), TestPath::Nested);
    // Texts are matched with their case, and an unknown one gives no value instead of a default.
    EXPECT_EQ(fromRawValue<TestPath>(u"WORKSPACES.json"), std::nullopt);
    EXPECT_EQ(allCases<TestPath>(), (QList<TestPath> {TestPath::DataFolder, TestPath::Workspaces, TestPath::Nested}));
}
