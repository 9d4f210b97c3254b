#include "app/editor/panes/PaneEnvironment.h"
#include "tests/support/KindsForEveryTest.h"

namespace {

// The panes' environment goes back to the program's services too.
const bool kinds = testing_support::registerKindsForEveryTest([] { PaneEnvironment::resetShared(); });

} // namespace
