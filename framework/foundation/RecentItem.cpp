#include "framework/foundation/RecentItem.h"

#include <QSet>

#include <algorithm>

QList<std::shared_ptr<RecentItem>> recentItemsInMenuOrder(const QList<std::shared_ptr<RecentItem>> &items,
    qsizetype limit)
{
    QList<std::shared_ptr<RecentItem>> sorted;
    sorted.reserve(items.size());
    QSet<const RecentItem *> seen;
    for (const auto &item : items) {
        // A menu that shows the same object twice offers one choice under two entries.
        if (item && !seen.contains(item.get())) {
            seen.insert(item.get());
            sorted.append(item);
        }
    }
    // Dates are read once: an item's date may be computed, and a sort needs a stable answer.
    QList<std::pair<std::optional<QDateTime>, std::shared_ptr<RecentItem>>> keyed;
    keyed.reserve(sorted.size());
    for (const auto &item : sorted)
        keyed.append({item->recentItemDate(), item});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first && b.first)
            return *a.first > *b.first;
        return a.first.has_value() && !b.first.has_value();
    });
    QList<std::shared_ptr<RecentItem>> result;
    for (const auto &[date, item] : keyed) {
        if (result.size() == limit)
            break;
        result.append(item);
    }
    return result;
}
