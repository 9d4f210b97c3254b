#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
// Starting workspaces and running their resources.
Q_DECLARE_LOGGING_CATEGORY(lcLaunch)
