#pragma once

#include <QString>

#include <optional>

struct Alert;

namespace platform {
class UserDefaults;
}

// What the user is told about the settings file the program found at start-up: damaged (its
// bytes kept aside, the program going on with what it could read, or afresh), or not a file
// it can use (the settings then live in memory only). None for a sound file.
namespace SettingsFileAlert {

std::optional<Alert> forStore(const platform::UserDefaults &store);
// While changes cannot be saved, what the settings window says about it; empty otherwise.
QString unsavedChangesText(const platform::UserDefaults &store);

} // namespace SettingsFileAlert
