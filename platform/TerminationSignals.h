#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP) into a Qt signal
// on the main thread, so that the program quits through its event loop and writes what it
// has pending, instead of dying in the middle. The signal handler only writes the signal's
// number into a pipe; a socket notifier reads it on the main thread. One instance per
// process; destroying it restores the default handlers.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (one line in the log).
    bool isInstalled() const;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
