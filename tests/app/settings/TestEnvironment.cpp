#include "app/model/AppPaths.h"
#include "tests/support/KindsForEveryTest.h"

namespace {

// Every test sees the program's kinds, and the application's paths worked out anew from the
// data folder the test main has just reset.
const bool registered = testing_support::registerKindsForEveryTest([] { resetAppPathControllerForTesting(); });

} // namespace
