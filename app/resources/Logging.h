#pragma once

#include <QLoggingCategory>

// The log categories of the resources library, each declared once here and defined in Logging.cpp.

// Starting workspaces and running their resources (the launch layer, and the application core's
// launching flow above it).
Q_DECLARE_LOGGING_CATEGORY(lcLaunch)
// The shortcuts tool behind shortcut resources.
Q_DECLARE_LOGGING_CATEGORY(lcShortcuts)
// Previews of resources.
Q_DECLARE_LOGGING_CATEGORY(lcPreviews)
// The favicon cache and its store.
Q_DECLARE_LOGGING_CATEGORY(lcFavicons)
