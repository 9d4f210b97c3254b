#pragma once

#include "app/model/AbsoluteTime.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <compare>
#include <memory>
#include <optional>

// What the browser and the search window sort workspaces by.
class Sortable
{
public:
    virtual ~Sortable() = default;
    virtual QString name() const = 0;
    virtual qint64 numberOfRuns() const = 0;
    virtual std::optional<AbsoluteTime> lastOpen() const = 0;

    using SortDescriptor = std::weak_ordering (*)(const Sortable &, const Sortable &);

    // Each order is a strict weak ordering (equal keys compare equivalent), so sorting with
    // it is well defined; sortStable keeps the store's order among equivalent items.
    // Alphabetical, case-insensitive, by plain (not locale-aware) comparison.
    static std::weak_ordering compareByName(const Sortable &a, const Sortable &b);
    // Most run first.
    static std::weak_ordering compareByNumberOfRuns(const Sortable &a, const Sortable &b);
    // Most recently opened first; never opened after all opened ones.
    static std::weak_ordering compareByLastOpen(const Sortable &a, const Sortable &b);

    static SortDescriptor nameSortDescriptor() { return &compareByName; }
    static SortDescriptor numberOfRunsSortDescriptor() { return &compareByNumberOfRuns; }
    static SortDescriptor lastOpenSortDescriptor() { return &compareByLastOpen; }

    template<typename T>
    static void sortStable(QList<std::shared_ptr<T>> &items, SortDescriptor descriptor)
    {
        std::stable_sort(items.begin(), items.end(),
            [descriptor](const auto &a, const auto &b) { return descriptor(*a, *b) == std::weak_ordering::less; });
    }
};
