#pragma once

#include <QDateTime>

#include <compare>

// A moment as the data files store it: seconds, with fraction, since 2001-01-01 00:00:00
// UTC. Kept as that number, so a date read from a file is written back bit for bit (a
// QDateTime would round it to milliseconds).
class AbsoluteTime
{
public:
    // Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
    static constexpr double referenceDateOffset = 978307200.0;

    constexpr AbsoluteTime() = default;
    constexpr explicit AbsoluteTime(double secondsSinceReferenceDate)
        : m_seconds(secondsSinceReferenceDate)
    { }

    static AbsoluteTime now();
    static AbsoluteTime fromDateTime(const QDateTime &dateTime);

    constexpr double secondsSinceReferenceDate() const { return m_seconds; }
    QDateTime toDateTime() const;

    constexpr auto operator<=>(const AbsoluteTime &) const = default;

private:
    double m_seconds = 0;
};
