#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A later start's hand-over to the running instance, made before the program makes its
// application object: a start that only passes URLs on costs a bus call, not a display
// connection, the theme and the fonts (most of a later start's time), and works where no
// display can be reached. It makes the calls ApplicationService::handOver() and
// handOverAction() make, on a connection of its own; the bus is asked first whether anyone
// owns the name, and nothing is sent when nobody does.
struct EarlyHandOver
{
    enum class Outcome {
        // The running instance took the request (or there was nothing to hand over to it).
        handedOver,
        // It was asked and did not take the request (error says why): end, as a later start
        // that was not taken does.
        refused,
        // Nobody owns the name, no session bus is known, or nothing reached an instance:
        // start as usual (which registers, and hands over itself to one that came meanwhile).
        notDone,
    };
    Outcome outcome = Outcome::notDone;
    QString error;
};

// Open with the URLs when `open` is set (Activate when there are none), then, when `action` is
// not empty, ActivateAction with it, each waiting up to timeoutMs for the answer. Only the
// first call may answer notDone: once an instance took a request, a later failure is refused.
EarlyHandOver handOverEarly(const QString &serviceName, const QString &objectPath, bool open,
    const QStringList &urls, const QString &action, int timeoutMs);

} // namespace platform
