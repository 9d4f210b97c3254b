#include "ResourceKindTestSupport.h"
#include "app/resources/kinds/ShortcutActionType.h"

#include <gtest/gtest.h>

using namespace kind_testing;

// A shortcut saved without input keeps none through a load and a save, although new shortcuts
// take the workspace as their input by default; the missing output path is written as null.
TEST(ShortcutActionType, TheFixtureResourceLoadsAndWritesBackItsFourKeys)
{
    expectFixtureOutcomes({
        {"shortcut", R"({"identifier":"shortcut","shortcutName":"Morning","input":null,"outputPath":null})"},
    });
}
