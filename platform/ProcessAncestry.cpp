#include "platform/ProcessAncestry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// A descriptor that stands for one process whatever becomes of its number.
class ProcessHandle
{
public:
    explicit ProcessHandle(qint64 pid)
    {
#ifdef SYS_pidfd_open
        m_fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
        Q_UNUSED(pid);
#endif
    }
    ~ProcessHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Whether the process still runs (or waits to be reaped): once ended and collected, the
    // descriptor says so, even when its number is another's by now.
    bool isAlive() const
    {
#ifdef SYS_pidfd_send_signal
        return m_fd >= 0 && ::syscall(SYS_pidfd_send_signal, m_fd, 0, nullptr, 0) == 0;
#else
        return false;
#endif
    }

private:
    int m_fd = -1;
};

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The parent's number from /proc/<pid>/stat; the command name before it is in parentheses
// and may hold anything, ")" included, so the fields are read after its last ")".
std::optional<qint64> parentOf(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // state, then the parent.
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    return ok ? std::optional(parent) : std::nullopt;
}

ProcessRecord read(qint64 pid)
{
    ProcessRecord record;
    record.pid = pid;
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    record.executable = exe.isEmpty() ? QString() : QFileInfo(exe).canonicalFilePath();
    const QByteArray cmdline = readProcFile(pid, "cmdline");
    for (const QByteArray &argument : cmdline.split('\0'))
        record.arguments.append(QString::fromLocal8Bit(argument));
    // The last one is what follows the final NUL.
    if (!record.arguments.isEmpty() && record.arguments.constLast().isEmpty())
        record.arguments.removeLast();
    record.workingDirectory = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
    return record;
}

} // namespace

QList<ProcessRecord> processAncestry(qint64 pid)
{
    QList<ProcessRecord> chain;
    const qint64 self = QCoreApplication::applicationPid();
    // Far more than any real chain; a loop of numbers read while they changed ends here.
    constexpr int deepest = 128;
    auto handle = std::make_unique<ProcessHandle>(pid);
    while (pid > 1 && pid != self && chain.size() < deepest && handle->isOpen()) {
        ProcessRecord record = read(pid);
        const std::optional<qint64> parent = parentOf(pid);
        // Read while it lived: what was read is its own.
        if (!handle->isAlive() || !parent)
            break;
        chain.append(std::move(record));
        auto parentHandle = std::make_unique<ProcessHandle>(*parent);
        // The child still names it: the parent had not ended before its descriptor was made
        // (an orphan is handed to another parent at once).
        if (parentOf(pid) != parent || !handle->isAlive())
            break;
        pid = *parent;
        handle = std::move(parentHandle);
    }
    return chain;
}

} // namespace platform
