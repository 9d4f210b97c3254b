#pragma once

#include <QLoggingCategory>

// The log category of scripting over D-Bus, defined in Logging.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcScripting)
