/*
 * Defines the layer's log categories; their dotted names let one rule, such as quillary.launch.*,
 * cover several.
 */
#include "platform/Logging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcPlatform, "quillary.platform")
Q_LOGGING_CATEGORY(lcDesktop, "quillary.launch.desktop")
Q_LOGGING_CATEGORY(lcWindows, "quillary.launch.windows")
Q_LOGGING_CATEGORY(lcNetwork, "quillary.network")
Q_LOGGING_CATEGORY(lcDefaults, "quillary.defaults")

} // namespace platform
