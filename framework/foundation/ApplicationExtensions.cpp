#include "framework/foundation/ApplicationExtensions.h"

#include "framework/foundation/Logging.h"
#include "platform/ApplicationService.h"
#include "platform/DelayedLaunch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QLoggingCategory>

#include <cmath>

bool relaunch(double afterDelay)
{
    const auto delay = std::chrono::milliseconds(qint64(std::llround(std::max(0.0, afterDelay) * 1000.0)));
    // This process may take longer than the delay to quit: the new one waits for it to let
    // go of the instance's name rather than hand itself over to it.
    const QStringList arguments {platform::ApplicationService::relaunchOption()};
    if (!platform::startDetachedAfterDelay(QCoreApplication::applicationFilePath(), arguments, delay)) {
        qCWarning(lcFoundation) << "Could not start a new instance of" << QCoreApplication::applicationFilePath();
        return false;
    }
    QCoreApplication::quit();
    return true;
}

void terminateApplication()
{
    QTimer::singleShot(0, QCoreApplication::instance(),
        [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); });
}
