/*
 * Checks that the plugin-action fixture loads and is written back with its identifier and two
 * explicit nulls.
 */
#include "ResourceKindTestSupport.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"

#include <gtest/gtest.h>

using namespace kind_testing;

TEST(WorkspaceActionActionType, TheFixtureResourceLoadsAndWritesBackItsThreeKeys)
{
    expectFixtureOutcomes({
        {"plugin-action", R"({"identifier":"action_resource","application":null,"configuration":null})"},
    });
}
