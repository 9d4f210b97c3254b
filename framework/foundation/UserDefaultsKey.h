#pragma once

#include "framework/foundation/StringEnum.h"

// The names of a family of settings: an enumeration whose raw values are the names under
// which the store keeps them (see StringEnum.h for how it declares them). The program's own
// keys and the keys of each module are such enumerations.
template<typename K>
concept UserDefaultsKey = StringEnum<K>;
