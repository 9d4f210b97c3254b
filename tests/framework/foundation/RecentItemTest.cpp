/*
 * Pins down how recentItemsInMenuOrder sorts, shortens and cleans a list of recent items. Each
 * test builds shared items with item(), passes them in and compares titles(), so a failure prints
 * readable names instead of pointers. Dates are day numbers within one month, so a higher number
 * means more recent. The last test compares pointers instead, because equal titles would not show
 * that the same objects come back.
 */
#include "framework/foundation/RecentItem.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Item : public RecentItem
{
public:
    Item(QString title, std::optional<QDateTime> date)
        : m_title(std::move(title))
        , m_date(std::move(date))
    {
    }
    QString recentItemTitle() const override { return m_title; }
    std::optional<QDateTime> recentItemDate() const override { return m_date; }
    // Changes the date in place, so a list that already holds this object sees the new date the
    // next time it is put in order.
    void open(const QDateTime &when) { m_date = when; }

private:
    QString m_title;
    std::optional<QDateTime> m_date;
};

// Takes n from 1 to 31; outside that range the QDate is invalid and ordering by it means nothing.
// UTC keeps the dates independent of the machine's time zone.
QDateTime day(int n)
{
    return QDateTime(QDate(2026, 3, n), QTime(12, 0), Qt::UTC);
}

// Copies the title, so the caller may pass a buffer that dies at the end of the statement, as the
// loop over twelve items does.
std::shared_ptr<Item> item(const char *title, std::optional<int> dayNumber)
{
    return std::make_shared<Item>(QString::fromUtf8(title),
        dayNumber ? std::optional<QDateTime>(day(*dayNumber)) : std::nullopt);
}

// Dereferences every entry, so the list must not hold null pointers.
QStringList titles(const QList<std::shared_ptr<RecentItem>> &items)
{
    QStringList result;
    for (const auto &listed : items)
        result.append(listed->recentItemTitle());
    return result;
}

} // namespace

TEST(RecentItemsInMenuOrder, ListsTheMostRecentFirstAndUndatedItemsLastInTheirOrder)
{
    // The undated items stand among the dated ones, so the test sees both that dated items move
    // ahead and that A stays before B.
    const QList<std::shared_ptr<RecentItem>> items {item("never A", std::nullopt), item("old", 1),
        item("never B", std::nullopt), item("newest", 20), item("middle", 10)};
    EXPECT_EQ(titles(recentItemsInMenuOrder(items, -1)),
        (QStringList {QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("old"),
            QStringLiteral("never A"), QStringLiteral("never B")}));
}

TEST(RecentItemsInMenuOrder, KeepsTheMostRecentUpToTheLimit)
{
    QList<std::shared_ptr<RecentItem>> twelve;
    // Appended oldest first, the reverse of menu order, so cutting the list before sorting it
    // would keep the wrong items.
    for (int n = 1; n <= 12; ++n)
        twelve.append(item(QByteArray::number(n).constData(), n));
    struct Case
    {
        const char *name;
        qsizetype limit;
        QStringList expected;
    };
    // Zero and negative limits differ: 0 gives an empty list, -1 gives all twelve.
    const QList<Case> cases {
        {"ten of twelve", 10,
            {QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("9"),
                QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"),
                QStringLiteral("4"), QStringLiteral("3")}},
        {"two", 2, {QStringLiteral("12"), QStringLiteral("11")}},
        {"none", 0, {}},
        {"negative: all", -1,
            {QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("9"),
                QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5"),
                QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(recentItemsInMenuOrder(twelve, c.limit)), c.expected) << c.name;
}

TEST(RecentItemsInMenuOrder, AnItemOpenedAgainMovesToTheTopAndIsListedOnceWhenGivenTwice)
{
    const auto first = item("first", 1);
    const auto second = item("second", 2);
    const auto third = item("third", 3);
    QList<std::shared_ptr<RecentItem>> items {first, second, third, first};
    EXPECT_EQ(titles(recentItemsInMenuOrder(items, -1)),
        (QStringList {QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));

    // Day 4 is later than the third item's day 3, so the first item goes from last place to the
    // top. The list shares the object and need not be rebuilt.
    first->open(day(4));
    EXPECT_EQ(titles(recentItemsInMenuOrder(items, -1)),
        (QStringList {QStringLiteral("first"), QStringLiteral("third"), QStringLiteral("second")}));
    // The duplicate takes no place under the limit.
    EXPECT_EQ(titles(recentItemsInMenuOrder(items, 3)),
        (QStringList {QStringLiteral("first"), QStringLiteral("third"), QStringLiteral("second")}));
}

TEST(RecentItemsInMenuOrder, GivesTheVeryObjectsAndSkipsNone)
{
    const auto only = item("only", 1);
    const QList<std::shared_ptr<RecentItem>> listed = recentItemsInMenuOrder({nullptr, only, nullptr}, 10);
    // Stops the test here on a wrong size, since first() must not be called on an empty list.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().get(), only.get());
    EXPECT_TRUE(recentItemsInMenuOrder({}, 10).isEmpty());
}
