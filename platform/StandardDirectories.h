#pragma once

#include <QString>

#include <optional>

namespace platform {

// The folder under which the program keeps its own data per user: what the user's
// Application Support folder is on the original platform. Here it is $XDG_DATA_HOME
// (~/.local/share when unset); the caller appends the bundle identifier.
QString applicationSupportDirectory();

// Where a chooser of applications opens: the user's own desktop entries first, where there are
// some ($XDG_DATA_HOME/applications), else the first of the system's ($XDG_DATA_DIRS).
QString applicationsFolder();

// The local folder of the program's cloud container. There is no such service on this
// platform, so there is never one.
std::optional<QString> ubiquityContainerDirectory();

} // namespace platform
