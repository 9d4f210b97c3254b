/*
 * Defines the category once, so log rules can address quillary.browser.
 */
#include "app/browser/Logging.h"

Q_LOGGING_CATEGORY(lcBrowser, "quillary.browser")
