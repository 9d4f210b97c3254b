#pragma once

#include <QVariantList>

#include <functional>

class Confirmation;
class QModelIndex;

// Asks `confirmation` about the item at `index` and, when the answer is yes, calls `removeRow`
// with the row that item holds when the answer comes: rows inserted or removed above it in the
// meantime do not turn the answer onto another item. When the item itself is gone by then,
// nothing is removed. Without a confirmation the row is removed at once.
void askToRemoveRow(Confirmation *confirmation, const QModelIndex &index, const QVariantList &items,
    std::function<void(int row)> removeRow);
