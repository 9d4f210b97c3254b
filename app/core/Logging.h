#pragma once

#include <QLoggingCategory>

// The log category of the application core, defined in Logging.cpp. The launching flow logs to the
// launch layer's category, lcLaunch (app/resources/Logging.h).
Q_DECLARE_LOGGING_CATEGORY(lcCore)
