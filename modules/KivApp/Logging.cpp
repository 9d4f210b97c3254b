/*
 * Defines the logging category used for the module's warnings.
 */
#include "modules/KivApp/Logging.h"

Q_LOGGING_CATEGORY(lcKivApp, "quillary.kivapp")
