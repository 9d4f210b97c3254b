#include "tests/support/TestActionType.h"

#include <gtest/gtest.h>

namespace {

// Every test of the model sees the test kind in the registry, as the resource kinds
// register theirs at start-up.
class ModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerTestActionType(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ModelEnvironment);

} // namespace
