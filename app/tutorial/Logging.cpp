/*
 * Defines the log category to which the tutorial writes its warnings.
 */
#include "app/tutorial/Logging.h"

Q_LOGGING_CATEGORY(lcTutorial, "quillary.tutorial")
