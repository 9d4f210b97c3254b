#include "framework/controls/ConfirmedDeletion.h"

#include "framework/controls/Confirmation.h"

#include <QPersistentModelIndex>

void askToRemoveRow(Confirmation *confirmation, const QModelIndex &index, const QVariantList &items,
    std::function<void(int row)> removeRow)
{
    if (!index.isValid() || !removeRow)
        return;
    if (!confirmation) {
        removeRow(index.row());
        return;
    }
    // The model moves a persistent index with its row, and clears it when the row goes.
    const QPersistentModelIndex asked(index);
    confirmation->run(items, [asked, removeRow = std::move(removeRow)](bool confirmed) {
        if (confirmed && asked.isValid())
            removeRow(asked.row());
    });
}
