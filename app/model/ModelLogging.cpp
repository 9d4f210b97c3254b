/*
 * Defines lcStore, with "quillary.store" as the name that logging rules match.
 */
#include "app/model/ModelLogging.h"

Q_LOGGING_CATEGORY(lcStore, "quillary.store")
