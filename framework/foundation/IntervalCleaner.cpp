/*
 * Prepares the limits and supplies the time arithmetic that the header's itemsToRemove() relies
 * on.
 */
#include "framework/foundation/IntervalCleaner.h"

IntervalCleaner::IntervalCleaner(std::vector<double> intervals, Clock clock)
    : m_intervals(std::move(intervals))
    , m_clock(std::move(clock))
{
    // The scan there only moves forward through the limits, from newest item to oldest.
    std::ranges::sort(m_intervals);
}

double IntervalCleaner::hours(qint64 count)
{
    qint64 seconds = 0;
    const bool overflowed = qMulOverflow(count, qint64(3600), &seconds);
    Q_ASSERT_X(!overflowed, "IntervalCleaner::hours", "the count of hours is too large");
    return overflowed ? double(count) * 3600.0 : double(seconds);
}

QDateTime IntervalCleaner::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

double IntervalCleaner::ageInSeconds(const QDateTime &date, const QDateTime &now)
{
    // Negative for a date in the future, which therefore falls under the first non-negative limit.
    return double(date.msecsTo(now)) / 1000.0;
}
