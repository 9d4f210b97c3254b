#include "app/settings/Logging.h"

Q_LOGGING_CATEGORY(lcImport, "quillary.import")
Q_LOGGING_CATEGORY(lcSettings, "quillary.settings")
