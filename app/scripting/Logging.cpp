#include "app/scripting/Logging.h"

Q_LOGGING_CATEGORY(lcScripting, "quillary.scripting")
