#include "app/model/WorkspaceStore.h"
#include "tests/support/TestSupport.h"

namespace {

// The shared store outlives each test, and with it the test's resources: one a test started
// and did not wait for would open during the next test (its run waits for the event loop),
// announce itself there and log into the ended test's fixture. Reading the store anew from
// the emptied data folder lets those resources go, and their pending runs end with them.
const bool reset = testing_support::resetBetweenTests([] { WorkspaceStore::shared().load(); });

} // namespace
