#pragma once

#include <string>
#include <vector>

namespace platform {

// How long a later start waits for the running instance's answer. The first instance answers
// from a thread of its own as soon as it has queued the request, busy or not; past this time
// (the bus's own default) it is taken to be hung, and the hand-over counts as failed.
inline constexpr int handOverTimeoutMs = 25000;
// The error an instance that has begun to quit answers a hand-over with: it took nothing, and a
// start of the program (which waits for the quitting one to go) takes the request instead.
inline constexpr char handOverQuittingError[] = "com.kivora.Quillary.Error.Quitting";

// A later start's hand-over to the running instance, made before the program loads anything
// of Qt: a start that only passes URLs on costs a bus call, not a display connection, the
// theme and the fonts, and works where no display can be reached. It makes the calls
// ApplicationService::handOver() and handOverAction() make, on a connection of its own; the
// bus is asked first whether anyone owns the name, and nothing is sent when nobody does. Plain
// C++ and libdbus, so that the program's front (app/front/) links nothing else.
struct EarlyHandOver
{
    enum class Outcome {
        // The running instance took the request (or there was nothing to hand over to it).
        handedOver,
        // It was asked and did not take the request (error says why): end, as a later start
        // that was not taken does.
        refused,
        // Nobody owns the name, no session bus is known, nothing reached an instance, or the
        // instance has begun to quit and took nothing: start as usual (which registers, and
        // hands over itself to one that came meanwhile).
        notDone,
    };
    Outcome outcome = Outcome::notDone;
    std::string error;
};

// Open with the URLs (UTF-8) when `open` is set (Activate when there are none), then, when
// `action` is not empty, ActivateAction with it, each waiting up to timeoutMs for the answer.
// Only the first call may answer notDone: once an instance took a request, a later failure is
// refused.
EarlyHandOver handOverEarly(const std::string &serviceName, const std::string &objectPath, bool open,
    const std::vector<std::string> &urls, const std::string &action, int timeoutMs);

} // namespace platform
