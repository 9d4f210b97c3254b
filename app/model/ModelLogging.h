#pragma once

#include <QLoggingCategory>

// The stores of the workspace model log here: reading and writing the data files.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
