#pragma once

#include <QLoggingCategory>

// The log category of the framework library (foundation, data, text, controls), defined in Logging.cpp:
// throttled actions, time measures, bookmark and JSON stores.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
