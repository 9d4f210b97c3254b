#pragma once

#include "framework/foundation/SettingDeclaration.h"

#include <array>

// The settings the framework and the maker's modules read, declared here because the framework
// is the lowest layer that reads them (the licence window, the introduction's licence page and
// its checker, the update detector); the program's start-up reads them through the same
// declarations.
enum class FrameworkDefaultsKey {
    // The user's answer to the licence agreement (a Bool); absent or any other value counts as
    // not accepted.
    didAcceptLicense,
    // The version that ran first on this computer (text), or "Unknown"; absent until recorded
    // (KivUtilities::UpdateDetector).
    firstInstalledVersion,
};

namespace FrameworkDefaults {

using Declaration = SettingDeclaration<FrameworkDefaultsKey>;

inline constexpr std::array declarations {
    Declaration::boolean(FrameworkDefaultsKey::didAcceptLicense, "didAcceptLicense", false),
    Declaration::text(FrameworkDefaultsKey::firstInstalledVersion, "FirstInstalledVersion"),
};
static_assert(declaresEveryCaseInOrder(declarations), "every key is declared once, in the order of the enumeration");

constexpr const Declaration &declaration(FrameworkDefaultsKey key)
{
    return declarations[static_cast<std::size_t>(key)];
}

// The setting in the standard store.
inline Setting setting(FrameworkDefaultsKey key)
{
    return Setting(declaration(key));
}

} // namespace FrameworkDefaults

constexpr auto rawValueTable(FrameworkDefaultsKey)
{
    return rawValueTableOf(FrameworkDefaults::declarations);
}
