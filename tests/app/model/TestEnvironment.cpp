#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every test of the model sees the test kind in the registry, as the resource kinds
// register theirs at start-up, and no kind an earlier test registered.
class ModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerTestActionType(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ModelEnvironment);
const bool reset = testing_support::resetBetweenTests([] {
    ActionTypeStore::unregisterAllForTesting();
    registerTestActionType();
});

} // namespace
