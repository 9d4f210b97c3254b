#include "framework/foundation/ApplicationExtensions.h"

#include "framework/foundation/Logging.h"
#include "platform/DelayedLaunch.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

bool relaunch(double afterDelay)
{
    const auto delay = std::chrono::milliseconds(qint64(std::llround(std::max(0.0, afterDelay) * 1000.0)));
    if (!platform::startDetachedAfterDelay(QCoreApplication::applicationFilePath(), {}, delay)) {
        qCWarning(lcFoundation) << "Could not start a new instance of" << QCoreApplication::applicationFilePath();
        return false;
    }
    QCoreApplication::quit();
    return true;
}
