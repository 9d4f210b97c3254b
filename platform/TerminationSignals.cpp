/*
 * Carries termination signals from a signal handler into the Qt event loop through a pipe. The
 * handler writes the signal's number as one byte; a socket notifier on the other end drains the
 * pipe and emits terminationRequested for each byte. The constructor sets up pipe, write end and
 * notifier before it installs the handlers; the destructor takes the handlers away first and
 * closes the pipe last.
 */
#include "platform/TerminationSignals.h"

#include "platform/Logging.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array handledSignals {SIGTERM, SIGINT, SIGHUP};
// Written by the handler, so a plain int that is set before the handlers are installed.
volatile sig_atomic_t writeEnd = -1;

void handleSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        // Nothing can be done about a full pipe: the signals already in it will quit.
        const ssize_t written = ::write(writeEnd, &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}
} // namespace

class TerminationSignals::Private
{
public:
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    bool installed = false;
};

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the read loop below
    // must end once the pipe is empty.
    if (::pipe2(d->fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "Cannot watch for termination signals: the program will not save when killed";
        return;
    }
    writeEnd = d->fds[1];
    d->notifier = std::make_unique<QSocketNotifier>(d->fds[0], QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(d->fds[0], &byte, 1) == 1)
            Q_EMIT terminationRequested(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
    d->installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (d->installed) {
        struct sigaction action
        {
        };
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int signalNumber : handledSignals)
            ::sigaction(signalNumber, &action, nullptr);
    }
    writeEnd = -1;
    // Goes before the descriptors are closed, so that it never watches a closed or reused one.
    d->notifier.reset();
    for (int fd : d->fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool TerminationSignals::isInstalled() const
{
    return d->installed;
}

} // namespace platform
