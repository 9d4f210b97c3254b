/*
 * Moves or copies dragged elements between workspaces or within one. The rows name their source by
 * identifier; once that is resolved, the elements still present are split into those that leave
 * their place and those that are copied, and whole new lists go to setElements. Nothing changes
 * until at least one element is known to qualify.
 */
#include "app/models/ElementTransfer.h"

#include "app/model/Action.h"
#include "app/model/WorkspaceStore.h"

#include <QSet>

namespace {

// Shares the target's ownership without a store: the target outlives the transfer.
WorkspacePointer unowned(Workspace &workspace)
{
    // Built on an empty pointer, this one tests as true but owns nothing, so its end never deletes
    // the workspace.
    return WorkspacePointer(WorkspacePointer(), &workspace);
}

} // namespace

WorkspacePointer sourceWorkspace(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target)
{
    // Checked before the store, so a drag inside one list needs no store and can be told later by
    // comparing addresses.
    if (rows.workspaceId == target.id())
        return unowned(target);
    return store ? store->workspace(rows.workspaceId) : nullptr;
}

bool transferElements(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target, int row,
    Qt::DropAction action, ElementDropPlace place)
{
    if (action != Qt::MoveAction && action != Qt::CopyAction)
        return false;
    const WorkspacePointer source = sourceWorkspace(store, rows, target);
    if (!source)
        return false;
    const bool copy = action == Qt::CopyAction;
    const QSet<QString> ids(rows.elementIds.cbegin(), rows.elementIds.cend());
    // The dragged elements in their list order; those that leave their place (moved) are
    // also counted by identity, to take them out of the source.
    QList<WorkspaceElementPointer> dragged;
    QSet<const WorkspaceElement *> leaving;
    for (const WorkspaceElementPointer &element : source->elements()) {
        if (!ids.contains(element->id()))
            continue;
        const bool isResource = qobject_cast<const Action *>(element.get()) != nullptr;
        if (place == ElementDropPlace::workspaceRow && !isResource)
            continue;
        dragged.append(element);
        // A move takes everything picked; a copy of resource A and separator S leaves A in place
        // and takes S along.
        if (!copy || !isResource)
            leaving.insert(element.get());
    }
    if (dragged.isEmpty())
        return false;

    // What goes in, in the dragged order: the moved elements themselves and the copies.
    QList<WorkspaceElementPointer> inserted;
    inserted.reserve(dragged.size());
    for (const WorkspaceElementPointer &element : std::as_const(dragged)) {
        // Whatever is not leaving is a resource, so the cast to Action below holds.
        if (leaving.contains(element.get()))
            inserted.append(element);
        else if (place == ElementDropPlace::resourceList)
            inserted.append(static_cast<const Action &>(*element).copy(false));
        else
            inserted.append(element->copyElement());
    }
    const auto stays = [&leaving](const WorkspaceElementPointer &element) { return !leaving.contains(element.get()); };

    const qsizetype count = target.elements().size();
    qsizetype at = row < 0 || row > count ? count : row;
    QList<WorkspaceElementPointer> elements;
    if (source.get() == &target) {
        // The position counts the rows above it that leave.
        for (qsizetype i = 0; i < at; ++i) {
            if (!stays(target.elements().at(i)))
                --at;
        }
        for (const WorkspaceElementPointer &element : target.elements()) {
            if (stays(element))
                elements.append(element);
        }
    } else {
        // The source gives up its elements before the target gets them, so the transfer never puts
        // one in both lists; a copy of resources alone leaves the source untouched.
        if (!leaving.isEmpty()) {
            QList<WorkspaceElementPointer> rest;
            for (const WorkspaceElementPointer &element : source->elements()) {
                if (stays(element))
                    rest.append(element);
            }
            source->setElements(std::move(rest));
        }
        elements = target.elements();
    }
    // Stepping the position keeps the dragged order: X and Y inserted from 2 land at 2 and 3.
    for (const WorkspaceElementPointer &element : std::as_const(inserted))
        elements.insert(at++, element);
    target.setElements(std::move(elements));
    return true;
}
