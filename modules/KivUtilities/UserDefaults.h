#pragma once

// Typed settings of the module's users: the framework's controller, observation, value
// types and key-value binding are the module's own, so a module and the program share one
// store, one conversion of values and one change report.
#include "framework/foundation/DefaultsBinding.h"
#include "framework/foundation/UserDefaultsController.h"
#include "framework/foundation/UserDefaultsKey.h"
#include "framework/foundation/UserDefaultsObservation.h"
#include "framework/foundation/UserDefaultsValue.h"
