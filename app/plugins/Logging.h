#pragma once

#include <QLoggingCategory>

// Installing, updating and removing plug-ins.
Q_DECLARE_LOGGING_CATEGORY(lcPlugins)
