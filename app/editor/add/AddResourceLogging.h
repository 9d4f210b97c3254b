#pragma once

#include <QLoggingCategory>

// The windows that add resources offered by other programs ("quillary.add").
Q_DECLARE_LOGGING_CATEGORY(lcAddResource)
