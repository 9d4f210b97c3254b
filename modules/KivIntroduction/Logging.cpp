/*
 * Defines the logging category whose messages are filtered under the name quillary.introduction.
 */
#include "modules/KivIntroduction/Logging.h"

Q_LOGGING_CATEGORY(lcIntroduction, "quillary.introduction")
