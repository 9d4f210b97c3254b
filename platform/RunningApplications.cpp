/*
 * Answers for the session's applications out of the shared WindowTracker, asked afresh on each
 * call. One replaceable instance stands behind shared(): it is built on first use and lives until
 * it is replaced or the program ends.
 */
#include "platform/RunningApplications.h"

#include "platform/WindowTracker.h"

#include <QFileInfo>

namespace platform {

namespace {

class WindowedApplications : public RunningApplications
{
public:
    bool isAvailable() const override { return WindowTracker::shared().isAvailable(); }

    QList<Application> applications() const override
    {
        QList<Application> result;
        for (const WindowTracker::ApplicationWindows &windows : WindowTracker::shared().applications()) {
            // canonicalFilePath() is empty when the link doesn't resolve; the application is
            // listed all the same.
            const QFileInfo program(QStringLiteral("/proc/%1/exe").arg(windows.processIdentifier));
            result.append(Application {
                windows.processIdentifier, program.canonicalFilePath(), windows.windowClass, windows.isHidden});
        }
        return result;
    }

    void hide(qint64 processIdentifier) override { WindowTracker::shared().hide(processIdentifier); }
};

std::unique_ptr<RunningApplications> &sharedApplications()
{
    static std::unique_ptr<RunningApplications> applications;
    return applications;
}

} // namespace

RunningApplications &RunningApplications::shared()
{
    if (!sharedApplications())
        sharedApplications() = std::make_unique<WindowedApplications>();
    return *sharedApplications();
}

void RunningApplications::setShared(std::unique_ptr<RunningApplications> applications)
{
    // Destroys the previous instance, so a reference from shared() must not be kept across this
    // call.
    sharedApplications() = std::move(applications);
}

} // namespace platform
