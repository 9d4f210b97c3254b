#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// An entry of a recent-items menu: the text it shows and, when it has one, when it was last
// opened.
class RecentItem
{
public:
    virtual ~RecentItem() = default;
    virtual QString recentItemTitle() const = 0;
    virtual std::optional<QDateTime> recentItemDate() const = 0;
};

// The items a recent-items menu lists, in its order: items with a date first, the newest
// first; items without one after them, in the order given. An item given more than once (the
// same object) is listed once, where its first occurrence sorts. At most `limit` items are
// listed; a negative limit lists every item.
QList<std::shared_ptr<RecentItem>> recentItemsInMenuOrder(const QList<std::shared_ptr<RecentItem>> &items,
    qsizetype limit);
