#pragma once

#include <QString>

#include <optional>

// A stopwatch for developers: register a named timer, finish it later, and the elapsed time
// goes to the log (category quillary.foundation), marked when it is long. A timer that is
// never finished stays registered for the rest of the run.
class TimeMeasure
{
public:
    TimeMeasure() = delete;

    // Starts a timer, replacing a running one of the same identifier.
    static void registerTimer(const QString &id);
    // Ends the timer and logs `Time of "id" is: 0.25s`, or a not-found line.
    static void finish(const QString &id);
    // Finishes every running timer.
    static void finishAll();

    // The warning factor: a time t is marked when t x level >= 1 (level 10 marks timers of
    // 0.1 s and longer). Empty, the default, marks nothing.
    static std::optional<int> warningLevel();
    static void setWarningLevel(std::optional<int> level);

    // The log line for an elapsed time; exposed for tests.
    static QString line(const QString &id, double seconds, std::optional<int> level);
};
