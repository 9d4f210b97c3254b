#include "platform/DelayedLaunch.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

// QProcess::startDetached would start the program at once, while this process still holds
// what the new one must find free; it runs nothing of ours between its fork and exec, so the
// wait has to be done here: a detached grandchild (reparented to init) that closes every
// inherited descriptor, waits, and then executes the program with its argument list.
bool startDetachedAfterDelay(const QString &program, const QStringList &arguments, std::chrono::milliseconds delay)
{
    if (program.isEmpty())
        return false;
    const QString executable = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable())
        return false;

    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto count = std::max<qint64>(0, delay.count());
    const timespec wait {time_t(count / 1000), long(count % 1000) * 1000000L};

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        ::close_range(3, ~0U, 0);
        timespec remaining = wait;
        while (::nanosleep(&remaining, &remaining) == -1 && errno == EINTR) { }
        ::execv(path.constData(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
