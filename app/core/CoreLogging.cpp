#include "app/core/CoreLogging.h"

Q_LOGGING_CATEGORY(lcCore, "quillary.core")
Q_LOGGING_CATEGORY(lcLaunch, "quillary.launch")
