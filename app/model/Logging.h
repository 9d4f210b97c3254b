#pragma once

#include <QLoggingCategory>

// The log category of the model library, defined in Logging.cpp: the stores of the workspace model,
// reading and writing the data files.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
