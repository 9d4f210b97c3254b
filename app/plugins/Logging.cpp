/*
 * Defines the log category under which plug-in installation messages are filtered.
 */
#include "app/plugins/Logging.h"

Q_LOGGING_CATEGORY(lcPlugins, "quillary.plugins")
