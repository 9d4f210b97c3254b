/*
 * Pins down which dated items a cleaner picks for removal, given a list of age limits and a clock.
 * Tests build backups with ages relative to one fixed instant, hand them to a cleaner whose clock
 * returns that instant, and compare the names that come back. The limits of a day, a week and four
 * weeks split the ages into spans, and what survives depends on an item's place within its span.
 * Separate tests cover the order of the result, equal items, an empty list of limits and a clock
 * that moves.
 */
#include "framework/foundation/IntervalCleaner.h"

#include "tests/support/QtPrinters.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed instant keeps ages exact, so an item can lie precisely on a limit however long the test
// takes.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// A backup with a name, dated some seconds before `now`.
struct Backup
{
    QString name;
    QDateTime when;

    QDateTime date() const { return when; }
    bool operator==(const Backup &) const = default;
};

// Ages become whole milliseconds. A negative age gives a date after `now`, which the case with a
// future item uses.
Backup aged(const char *name, double seconds)
{
    return Backup {QString::fromLatin1(name), now.addMSecs(-qint64(seconds * 1000.0))};
}

QStringList names(const std::vector<Backup> &backups)
{
    QStringList result;
    for (const Backup &b : backups)
        result << b.name;
    return result;
}

// Lets tests compare which names were removed without depending on their order; the list is a
// copy, so the caller's stays as it was.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

constexpr double hour = 3600.0;
constexpr double day = 24 * hour;
constexpr double week = 7 * day;

IntervalCleaner dayWeekFourWeeks()
{
    // The limits are deliberately out of order, so that the constructor has something to sort.
    return IntervalCleaner({4 * week, day, week}, [] { return now; });
}

TEST(IntervalCleaner, LimitsAreSortedWhenMadeButNotWhenAssigned)
{
    IntervalCleaner cleaner = dayWeekFourWeeks();
    EXPECT_EQ(cleaner.intervals(), (std::vector<double> {day, week, 4 * week}));
    cleaner.setIntervals({week, day});
    EXPECT_EQ(cleaner.intervals(), (std::vector<double> {week, day}));
}

TEST(IntervalCleaner, KeepsNewestAndOldestOfTheFirstSpanAndTheOldestOfEachLaterOne)
{
    struct Case
    {
        const char *name;
        std::vector<Backup> items;
        QStringList removed;
    };
    // In the last case the first span holds d1, d2 and d3: the newest and the oldest stay, d2
    // goes. Of w1 and w2, and of m1 and m2, the older one stays. The item of 30 days is past the
    // limit of 28 and goes. In the case with ages equal to a limit, "b" stays as the oldest of its
    // span; if "edge" counted there, "b" would go too.
    const std::vector<Case> cases = {
        {"no items", {}, {}},
        {"one recent item stays", {aged("a", hour)}, {}},
        {"middle of the first span goes", {aged("a", hour), aged("b", 2 * hour), aged("c", 3 * hour)}, {u"b"_s}},
        {"all but the oldest of a later span go", {aged("a", 2 * day), aged("b", 3 * day), aged("c", 4 * day)},
            {u"a"_s, u"b"_s}},
        {"items past the last limit go, every one of them",
            {aged("keep", hour), aged("old", 5 * week), aged("older", 9 * week)}, {u"old"_s, u"older"_s}},
        {"an age equal to a limit stays and is no bucket's oldest",
            {aged("a", 2 * day), aged("b", 3 * day), aged("edge", week), aged("day", day), aged("four", 4 * week)},
            {u"a"_s}},
        {"future items fall into the first span", {aged("future", -hour), aged("mid", hour), aged("last", 5 * hour)},
            {u"mid"_s}},
        {"every span at once",
            {aged("d1", hour), aged("d2", 2 * hour), aged("d3", 3 * hour), aged("w1", 2 * day), aged("w2", 3 * day),
                aged("m1", 2 * week), aged("m2", 3 * week), aged("gone", 30 * day)},
            {u"gone"_s, u"d2"_s, u"w1"_s, u"m1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Backup> shuffled = c.items;
        // The reversed list must give the same names, so callers need not sort their items first.
        std::ranges::reverse(shuffled);
        EXPECT_EQ(sorted(names(dayWeekFourWeeks().itemsToRemove(c.items))), sorted(c.removed));
        EXPECT_EQ(sorted(names(dayWeekFourWeeks().itemsToRemove(shuffled))), sorted(c.removed));
    }
}

TEST(IntervalCleaner, TooOldItemsComeFirstNewestFirst)
{
    const auto removed = dayWeekFourWeeks().itemsToRemove(std::vector<Backup> {
        aged("older", 9 * week), aged("a", hour), aged("b", 2 * hour), aged("c", 3 * hour), aged("old", 5 * week)});
    // The items past four weeks lead, 5 weeks before 9 weeks although they were passed the other
    // way round; the middle of the first span follows.
    EXPECT_EQ(names(removed), (QStringList {u"old"_s, u"older"_s, u"b"_s}));
}

TEST(IntervalCleaner, AnItemEqualToTheOldestOfItsSpanStays)
{
    const Backup twin = aged("twin", 3 * day);
    // Both twins equal the oldest item of the span, so neither is removed; a choice by position
    // would have dropped one of them.
    const auto removed = dayWeekFourWeeks().itemsToRemove(std::vector<Backup> {aged("a", 2 * day), twin, twin});
    EXPECT_EQ(names(removed), QStringList {u"a"_s});
}

TEST(IntervalCleaner, WithoutLimitsNothingIsRemoved)
{
    const IntervalCleaner cleaner({}, [] { return now; });
    // With limits even the item of 99 weeks would go; an empty list switches cleaning off instead
    // of making everything too old.
    EXPECT_TRUE(cleaner.itemsToRemove(std::vector<Backup> {aged("a", hour), aged("b", 2 * hour), aged("c", 99 * week)})
                    .empty());
}

TEST(IntervalCleaner, TheClockIsReadAtEachCall)
{
    QDateTime clock = now;
    // The clock is captured by reference, so the assignment below reaches the cleaner that already
    // exists.
    const IntervalCleaner cleaner({day}, [&] { return clock; });
    const std::vector<Backup> items {aged("a", hour)};
    EXPECT_TRUE(cleaner.itemsToRemove(items).empty());
    clock = now.addDays(2);
    // The item is now 49 hours old, past the single limit of 24 hours, whereas before it stayed as
    // the only item of the first span.
    EXPECT_EQ(names(cleaner.itemsToRemove(items)), QStringList {u"a"_s});
}

TEST(IntervalCleaner, CountsInSeconds)
{
    EXPECT_EQ(IntervalCleaner::hours(3), 10800.0);
    EXPECT_EQ(IntervalCleaner::hour(1), 3600.0);
    EXPECT_EQ(IntervalCleaner::days(2), 172800.0);
    EXPECT_EQ(IntervalCleaner::day(2), IntervalCleaner::days(2));
    EXPECT_EQ(IntervalCleaner::week(1), 604800.0);
    EXPECT_EQ(IntervalCleaner::weeks(4), 4 * 604800.0);
}

} // namespace
