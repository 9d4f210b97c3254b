/*
 * Defines the lcStore logging category under the name "quillary.store".
 */
#include "app/model/Logging.h"

Q_LOGGING_CATEGORY(lcStore, "quillary.store")
