#pragma once

#include <QLoggingCategory>

// The log category of the workspace browser and the status item, defined in Logging.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)
