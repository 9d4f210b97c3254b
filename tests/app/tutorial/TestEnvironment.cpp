#include "app/model/AppPaths.h"
#include "tests/support/TestSupport.h"

namespace {

// The application's paths are worked out once per process: each test gets them anew, from
// the data folder the test main has just reset.
const bool reset = testing_support::resetBetweenTests([] { resetAppPathControllerForTesting(); });

} // namespace
