#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every test sees the kinds registered, as the program registers them at start-up.
class KindsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerActionTypes(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new KindsEnvironment);
const bool reset = testing_support::resetBetweenTests([] {
    ActionTypeStore::unregisterAllForTesting();
    registerActionTypes();
});

} // namespace
