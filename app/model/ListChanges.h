#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

// Turns the replacement of a list of shared objects into the row-level steps that item
// models and their views follow: removals, one move or a reordering, insertions. Objects
// are the same when they are the same object (pointer identity).
//
// The list is changed in place, step by step, and each step is reported right after it was
// made, so that a listener always sees the list as the step left it. Work is linear in the
// length of the lists apart from the copying of the list itself that each step needs.
struct ListChangeSteps
{
    // Called after [first, last] of the earlier list were removed.
    std::function<void(int first, int last)> removed;
    // Called after the element at from was moved to to (QList::move).
    std::function<void(int from, int to)> moved;
    // Called after the elements kept were put in another order in more than one move.
    std::function<void()> reordered;
    // Called after [first, last] were inserted.
    std::function<void(int first, int last)> inserted;
    // Called after the list was replaced whole (the list held an object twice).
    std::function<void()> reset;
};

namespace list_changes {

template <typename T>
bool hasDuplicates(const QList<std::shared_ptr<T>> &list, QSet<const T *> &set)
{
    set.reserve(list.size());
    for (const std::shared_ptr<T> &item : list) {
        if (set.contains(item.get()))
            return true;
        set.insert(item.get());
    }
    return false;
}

} // namespace list_changes

// Makes current equal to target, reporting every step; false when nothing changed.
template <typename T>
bool applyListChange(QList<std::shared_ptr<T>> &current, QList<std::shared_ptr<T>> target,
    const ListChangeSteps &steps)
{
    if (current.size() == target.size()) {
        bool same = true;
        for (qsizetype i = 0; i < current.size() && same; ++i)
            same = current.at(i) == target.at(i);
        if (same)
            return false;
    }
    QSet<const T *> targetSet;
    QSet<const T *> currentSet;
    if (list_changes::hasDuplicates(target, targetSet) || list_changes::hasDuplicates(current, currentSet)) {
        current = std::move(target);
        steps.reset();
        return true;
    }

    // Removals, from the end so that the earlier indexes stay true; each run of neighbours at once.
    for (qsizetype i = current.size() - 1; i >= 0;) {
        if (targetSet.contains(current.at(i).get())) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !targetSet.contains(current.at(first - 1).get()))
            --first;
        current.remove(first, i - first + 1);
        steps.removed(int(first), int(i));
        i = first - 1;
    }

    // The kept objects in their new order.
    QList<std::shared_ptr<T>> kept;
    kept.reserve(current.size());
    for (const std::shared_ptr<T> &item : target) {
        if (currentSet.contains(item.get()))
            kept.append(item);
    }
    qsizetype a = 0;
    while (a < kept.size() && kept.at(a) == current.at(a))
        ++a;
    if (a < kept.size()) {
        qsizetype b = kept.size() - 1;
        while (kept.at(b) == current.at(b))
            --b;
        const auto rangeEquals = [&](qsizetype currentFrom, qsizetype keptFrom, qsizetype count) {
            for (qsizetype k = 0; k < count; ++k) {
                if (current.at(currentFrom + k) != kept.at(keptFrom + k))
                    return false;
            }
            return true;
        };
        if (current.at(a) == kept.at(b) && rangeEquals(a + 1, a, b - a)) {
            current.move(a, b);
            steps.moved(int(a), int(b));
        } else if (current.at(b) == kept.at(a) && rangeEquals(a, a + 1, b - a)) {
            current.move(b, a);
            steps.moved(int(b), int(a));
        } else {
            current = std::move(kept);
            steps.reordered();
        }
    }

    // Insertions in ascending order: each run lands where the target has it.
    for (qsizetype i = 0; i < target.size();) {
        if (currentSet.contains(target.at(i).get())) {
            ++i;
            continue;
        }
        qsizetype last = i;
        while (last + 1 < target.size() && !currentSet.contains(target.at(last + 1).get()))
            ++last;
        current.insert(i, last - i + 1, nullptr);
        for (qsizetype k = i; k <= last; ++k)
            current[k] = target.at(k);
        steps.inserted(int(i), int(last));
        i = last + 1;
    }
    return true;
}
