#include "platform/SpawnedChildren.h"

#include "platform/Logging.h"

#include <QDir>
#include <QLoggingCategory>

#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::SpawnedChildren {

namespace {

int openProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// One thread for all children: it sleeps in poll() on their process descriptors and on an
// event descriptor that tells it of new ones. A child whose descriptor could not be opened
// (an old kernel, no descriptors left) is asked for with WNOHANG once a second instead.
class Reaper
{
public:
    static Reaper &shared()
    {
        // Never destroyed: its thread may be waiting when the process exits.
        static Reaper *reaper = new Reaper;
        return *reaper;
    }

    void watch(pid_t pid)
    {
        const int descriptor = openProcessDescriptor(pid);
        {
            const std::lock_guard lock(m_mutex);
            m_incoming.push_back({pid, descriptor});
            ++m_count;
        }
        const uint64_t one = 1;
        if (::write(m_wake, &one, sizeof one) < 0)
            qCWarning(lcDesktop) << "Could not wake the thread that reaps launched programs";
    }

    int count()
    {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    struct Child
    {
        pid_t pid;
        int descriptor; // -1: asked for by time
    };

    Reaper()
        : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::vector<Child> children;
        std::vector<pollfd> polled;
        for (;;) {
            polled.clear();
            polled.push_back({m_wake, POLLIN, 0});
            bool anyByTime = false;
            for (const Child &child : children) {
                polled.push_back({child.descriptor, short(child.descriptor >= 0 ? POLLIN : 0), 0});
                anyByTime |= child.descriptor < 0;
            }
            const int ready = ::poll(polled.data(), polled.size(), anyByTime ? 1000 : -1);
            if (ready < 0 && errno != EINTR)
                continue;
            if (polled.front().revents & POLLIN) {
                uint64_t value = 0;
                while (::read(m_wake, &value, sizeof value) > 0) { }
                const std::lock_guard lock(m_mutex);
                children.insert(children.end(), m_incoming.begin(), m_incoming.end());
                m_incoming.clear();
            }
            // A process descriptor reads as ready once its process ended; waitpid on that one
            // process collects it.
            std::erase_if(children, [this](const Child &child) {
                if (::waitpid(child.pid, nullptr, WNOHANG) == 0)
                    return false;
                if (child.descriptor >= 0)
                    ::close(child.descriptor);
                const std::lock_guard lock(m_mutex);
                --m_count;
                return true;
            });
        }
    }

    const int m_wake;
    std::mutex m_mutex;
    std::vector<Child> m_incoming;
    int m_count = 0;
};

} // namespace

void prepareToSpawn()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11: one descriptor at a time.
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const int descriptor = entry.toInt(&isNumber);
        if (isNumber && descriptor > 2) {
            const int flags = ::fcntl(descriptor, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
        }
    }
}

void reapWhenItEnds(qint64 pid)
{
    if (pid > 0)
        Reaper::shared().watch(pid_t(pid));
}

int watchedCount()
{
    return Reaper::shared().count();
}

} // namespace platform::SpawnedChildren
