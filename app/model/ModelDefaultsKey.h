#pragma once

#include "framework/foundation/SettingDeclaration.h"

#include <array>

namespace platform {
class UserDefaults;
}

// The settings the model reads, declared here because it is the lowest layer that reads them;
// the program's table (QuillaryDefaultsKey) has a row made from each one it shares.
enum class ModelDefaultsKey {
    // The look (text): "system", "light" or "dark"; the built-in workspace icons follow it.
    appearance,
    // The locations the user granted access to (data): a keyed archive of a list of bookmarks.
    bookmarks,
};

namespace ModelDefaults {

using Declaration = SettingDeclaration<ModelDefaultsKey>;

inline constexpr std::array declarations {
    Declaration::text(ModelDefaultsKey::appearance, "appearance", "system")
        .labelled(QT_TRANSLATE_NOOP("Settings", "Appearance")),
    Declaration::data(ModelDefaultsKey::bookmarks, "bookmarks"),
};
static_assert(declaresEveryCaseInOrder(declarations), "every key is declared once, in the order of the enumeration");

constexpr const Declaration &declaration(ModelDefaultsKey key)
{
    return declarations[static_cast<std::size_t>(key)];
}

// The setting in the standard store, or in the given one.
Setting setting(ModelDefaultsKey key);
Setting setting(ModelDefaultsKey key, platform::UserDefaults &store);

} // namespace ModelDefaults

constexpr auto rawValueTable(ModelDefaultsKey)
{
    return rawValueTableOf(ModelDefaults::declarations);
}
