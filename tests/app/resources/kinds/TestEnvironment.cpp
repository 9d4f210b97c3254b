#include "app/resources/kinds/ActionTypes.h"

#include <gtest/gtest.h>

namespace {

// Every test sees the kinds registered, as the program registers them at start-up.
class KindsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerActionTypes(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new KindsEnvironment);

} // namespace
