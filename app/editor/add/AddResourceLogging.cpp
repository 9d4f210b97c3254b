/*
 * Defines the logging category; its debug messages are off by default.
 */
#include "app/editor/add/AddResourceLogging.h"

Q_LOGGING_CATEGORY(lcAddResource, "quillary.add", QtInfoMsg)
