/*
 * Gives each logging category the runtime name that filter rules match.
 */
#include "app/resources/Logging.h"

Q_LOGGING_CATEGORY(lcLaunch, "quillary.launch")
Q_LOGGING_CATEGORY(lcShortcuts, "quillary.shortcuts")
Q_LOGGING_CATEGORY(lcPreviews, "quillary.previews")
Q_LOGGING_CATEGORY(lcFavicons, "quillary.favicons")
