#include "platform/VolumeMonitor.h"

#include "platform/Logging.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

class VolumeMonitor::Private
{
public:
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

VolumeMonitor::VolumeMonitor(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (d->fd < 0) {
        qCWarning(lcPlatform) << "Cannot watch the mount table: volume changes will not be noticed";
        return;
    }
    // A poll of the file takes the pending change notice; the first one after opening
    // reports nothing new, so take it now.
    pollfd probe {d->fd, POLLPRI, 0};
    ::poll(&probe, 1, 0);
    d->notifier = std::make_unique<QSocketNotifier>(d->fd, QSocketNotifier::Exception);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
        // The event dispatcher's own poll already took the notice; one more poll
        // makes sure it is taken even where the dispatcher does not.
        pollfd again {d->fd, POLLPRI, 0};
        ::poll(&again, 1, 0);
        Q_EMIT mountsChanged();
    });
}

VolumeMonitor::~VolumeMonitor()
{
    d->notifier.reset();
    if (d->fd >= 0)
        ::close(d->fd);
}

bool VolumeMonitor::isWatching() const
{
    return d->notifier != nullptr;
}

} // namespace platform
