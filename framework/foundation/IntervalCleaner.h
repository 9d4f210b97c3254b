#pragma once

#include <QDateTime>

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <vector>

// An item with a date that a cleaner can thin out; equality recognises the items to keep.
template<typename T>
concept CleanableByDate = std::copyable<T> && std::equality_comparable<T> && requires(const T &item)
{
    {
        item.date()
        } -> std::convertible_to<QDateTime>;
};

// Thins out dated items so that recent ones stay dense and older ones sparse: given age
// limits (say one day, one week, four weeks), of the items younger than the first limit the
// newest and the oldest stay, of each later span between two limits only the oldest stays,
// and everything older than the last limit goes. An item whose age equals a limit exactly
// always stays. The cleaner only answers which items to remove; it removes nothing.
class IntervalCleaner
{
public:
    // The current time; injected so that a cleaner can be tested without waiting.
    using Clock = std::function<QDateTime()>;

    // Keeps the limits (seconds) sorted ascending. Without a clock, the system's is used.
    explicit IntervalCleaner(std::vector<double> intervals, Clock clock = {});

    const std::vector<double> &intervals() const { return m_intervals; }
    // Stored as given, unsorted: the limits are then used in the given order.
    void setIntervals(std::vector<double> intervals) { m_intervals = std::move(intervals); }

    // The items to remove: first every item older than the last limit (newest first), then
    // those thinned out of the spans between limits. Nothing is changed.
    template<CleanableByDate T>
    std::vector<T> itemsToRemove(const std::vector<T> &items) const;

    // Counts of hours, days and weeks in seconds, for building limits.
    static double hour(qint64 count) { return hours(count); }
    static double hours(qint64 count);
    static double day(qint64 count) { return days(count); }
    static double days(qint64 count) { return double(count) * 86400.0; }
    static double week(qint64 count) { return weeks(count); }
    static double weeks(qint64 count) { return double(count) * 604800.0; }

private:
    QDateTime now() const;
    static double ageInSeconds(const QDateTime &date, const QDateTime &now);

    std::vector<double> m_intervals;
    Clock m_clock;
};

template<CleanableByDate T>
std::vector<T> IntervalCleaner::itemsToRemove(const std::vector<T> &items) const
{
    if (m_intervals.empty())
        return {};
    const QDateTime current = now();

    std::vector<T> sorted = items;
    std::ranges::stable_sort(sorted, [](const T &a, const T &b) { return QDateTime(a.date()) > QDateTime(b.date()); });

    std::vector<T> result;
    // Buckets by the index of their limit; the limit only moves forward during the scan.
    std::map<std::size_t, std::vector<T>> buckets;
    std::size_t limit = 0;
    bool pastEveryLimit = false;
    for (const T &item : sorted) {
        if (!pastEveryLimit) {
            const double age = ageInSeconds(item.date(), current);
            while (limit < m_intervals.size() && m_intervals[limit] < age)
                ++limit;
            pastEveryLimit = limit == m_intervals.size();
            if (!pastEveryLimit) {
                if (age != m_intervals[limit])
                    buckets[limit].push_back(item);
                continue;
            }
        }
        result.push_back(item);
    }

    for (const auto &[index, bucket] : buckets) {
        const T &newest = bucket.front();
        const T &oldest = bucket.back();
        for (const T &item : bucket) {
            const bool keep = item == oldest || (index == 0 && item == newest);
            if (!keep)
                result.push_back(item);
        }
    }
    return result;
}
