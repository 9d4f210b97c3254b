/*
 * Defines the core's log category, which logging filter rules match as quillary.core.
 */
#include "app/core/Logging.h"

Q_LOGGING_CATEGORY(lcCore, "quillary.core")
