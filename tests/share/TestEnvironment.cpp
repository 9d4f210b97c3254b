#include "tests/support/KindsForEveryTest.h"

namespace {

// The program's kinds are registered, as at its start-up: what the share target sends is
// checked against the kinds the program would make of it.
const bool registered = testing_support::registerKindsForEveryTest();

} // namespace
