#pragma once

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// Registers the program's kinds before the first test, as the program does at start-up.
class KindsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerActionTypes(); }
};

// Every test of the program sees the kinds registered, as the program registers them at
// start-up, with no stand-in kind an earlier test registered and no shortcut list an earlier
// test loaded; `more` then resets what else the program's tests share. Called once, from a
// static initialiser of the test program.
inline bool registerKindsForEveryTest(std::function<void()> more = {})
{
    ::testing::AddGlobalTestEnvironment(new KindsEnvironment);
    return resetBetweenTests([more = std::move(more)] {
        ActionTypeStore::unregisterAllForTesting();
        registerActionTypes();
        ShortcutsManager::resetForTesting();
        if (more)
            more();
    });
}

} // namespace testing_support
