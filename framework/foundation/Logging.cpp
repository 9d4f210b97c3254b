/*
 * Defines the category declared in the header, with the name that logging rules match.
 */
#include "framework/foundation/Logging.h"

Q_LOGGING_CATEGORY(lcFoundation, "quillary.foundation")
