#include "app/core/CoreLogging.h"

Q_LOGGING_CATEGORY(lcCore, "quillary.core")
