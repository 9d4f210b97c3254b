/*
 * Checks that a tab's position comes from the order of the list in tabCases(), at compile time for
 * the concept and at run time for both directions of the mapping.
 */
#include "framework/foundation/TabEnum.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// None of 7, 3 and 0 equals its tab's position in the list, so a mapping that used raw values
// would fail here.
enum class PaneTab { General = 7, Appearance = 3, Advanced = 0 };
constexpr auto tabCases(PaneTab)
{
    return std::array {PaneTab::General, PaneTab::Appearance, PaneTab::Advanced};
}

static_assert(TabEnum<PaneTab>);
static_assert(!TabEnum<int>);

} // namespace

TEST(TabEnum, PositionsFollowTheListNotTheValues)
{
    struct Case
    {
        PaneTab tab;
        int index;
    };
    for (const Case c : {Case {PaneTab::General, 0}, Case {PaneTab::Appearance, 1}, Case {PaneTab::Advanced, 2}}) {
        EXPECT_EQ(tabIndex(c.tab), c.index);
        EXPECT_EQ(tabFromIndex<PaneTab>(c.index), c.tab);
    }
    EXPECT_EQ(tabIndex(static_cast<PaneTab>(5)), -1) << "a value that is not listed";
}

TEST(TabEnum, APositionWithoutACaseGivesNone)
{
    for (const int index : {-1, 3, 100})
        EXPECT_EQ(tabFromIndex<PaneTab>(index), std::nullopt) << index;
}
