#include "app/models/ElementTransfer.h"

#include "app/model/WorkspaceStore.h"

#include <QSet>

namespace {

// Shares the target's ownership without a store: the target outlives the transfer.
WorkspacePointer unowned(Workspace &workspace)
{
    return WorkspacePointer(WorkspacePointer(), &workspace);
}

} // namespace

WorkspacePointer sourceWorkspace(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target)
{
    if (rows.workspaceId == target.id())
        return unowned(target);
    return store ? store->workspace(rows.workspaceId) : nullptr;
}

bool transferElements(
    WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target, int row, Qt::DropAction action)
{
    if (action != Qt::MoveAction && action != Qt::CopyAction)
        return false;
    const WorkspacePointer source = sourceWorkspace(store, rows, target);
    if (!source)
        return false;
    const QSet<QString> ids(rows.elementIds.cbegin(), rows.elementIds.cend());
    QList<WorkspaceElementPointer> dragged;
    QList<WorkspaceElementPointer> rest;
    for (const WorkspaceElementPointer &element : source->elements())
        (ids.contains(element->id()) ? dragged : rest).append(element);
    if (dragged.isEmpty())
        return false;

    const qsizetype count = target.elements().size();
    qsizetype at = row < 0 || row > count ? count : row;
    if (action == Qt::CopyAction) {
        QList<WorkspaceElementPointer> elements = target.elements();
        for (const WorkspaceElementPointer &element : std::as_const(dragged))
            elements.insert(at++, element->copyElement());
        target.setElements(std::move(elements));
        return true;
    }
    if (source.get() == &target) {
        // The position counts the rows above it that leave.
        const qsizetype end = at;
        for (qsizetype i = 0; i < end; ++i) {
            if (ids.contains(target.elements().at(i)->id()))
                --at;
        }
        for (const WorkspaceElementPointer &element : std::as_const(dragged))
            rest.insert(at++, element);
        target.setElements(std::move(rest));
        return true;
    }
    source->setElements(std::move(rest));
    QList<WorkspaceElementPointer> elements = target.elements();
    for (const WorkspaceElementPointer &element : std::as_const(dragged))
        elements.insert(at++, element);
    target.setElements(std::move(elements));
    return true;
}
