#pragma once

#include <QLoggingCategory>

// The log categories of the platform layer, each declared once here and defined in Logging.cpp.
namespace platform {

// The session's services: the single running instance, termination signals, mounted volumes,
// notifications to other programs, global key grabs.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
// Desktop entries: launching them, and opening a URL with its default one.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
// Other programs' windows: finding, hiding and watching them.
Q_DECLARE_LOGGING_CATEGORY(lcWindows)
// Network reachability and favicon downloads.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
// The user-defaults store and its settings file.
Q_DECLARE_LOGGING_CATEGORY(lcDefaults)

} // namespace platform
