#pragma once

#include <QString>

#include <optional>

namespace platform {

// The folder under which the program keeps its own data per user: what the user's
// Application Support folder is on the original platform. Here it is $XDG_DATA_HOME
// (~/.local/share when unset); the caller appends the bundle identifier.
QString applicationSupportDirectory();

// The local folder of the program's cloud container. There is no such service on this
// platform, so there is never one.
std::optional<QString> ubiquityContainerDirectory();

} // namespace platform
