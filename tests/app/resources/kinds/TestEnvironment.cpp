/*
 * Calls registerKindsForEveryTest() during static initialisation, before the tests run.
 */
#include "tests/support/KindsForEveryTest.h"

namespace {

const bool kinds = testing_support::registerKindsForEveryTest();

} // namespace
