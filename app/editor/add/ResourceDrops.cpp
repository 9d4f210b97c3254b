#include "app/editor/add/ResourceDrops.h"

#include "app/resources/kinds/MimeData.h"
#include "app/resources/mimedata/DraggedResource.h"
#include "app/resources/mimedata/MimeDataActionBuilder.h"

#include <QMimeData>
#include <QSet>

namespace ResourceDrops {

bool mayHoldResources(const QMimeData &data)
{
    return data.hasUrls() || data.hasFormat(MimeData::mozUrlType()) || MimeData::hasPlainText(data)
        || data.hasFormat(DraggedResource::actionForWorkspaceType());
}

bool insert(const QMimeData &data, const WorkspacePointer &target, int index)
{
    if (!target)
        return false;
    const MimeDataActions built = MimeDataActionBuilderController(data).buildActions();
    if (!built || built->isEmpty())
        return false;
    const QList<WorkspaceElementPointer> &before = target->elements();
    const qsizetype at = index < 0 ? before.size() : std::clamp<qsizetype>(index, 0, before.size());
    // What the workspace holds, and what this drop adds, by identifier: one look-up per
    // dropped resource, so a drop of thousands of files costs what it adds.
    QSet<QString> taken;
    taken.reserve(before.size() + built->size());
    for (const WorkspaceElementPointer &element : before)
        taken.insert(element->id());
    QList<WorkspaceElementPointer> elements;
    elements.reserve(before.size() + built->size());
    elements.append(before.mid(0, at));
    for (const ActionPointer &resource : *built) {
        // A resource that comes back with the identifier of one the workspace holds (dragged
        // out of this very list) would be the same row twice: it goes in as a copy.
        const bool isTaken = taken.contains(resource->id());
        const WorkspaceElementPointer element
            = isTaken ? WorkspaceElementPointer(resource->copy(true)) : WorkspaceElementPointer(resource);
        taken.insert(element->id());
        elements.append(element);
    }
    elements.append(before.mid(at));
    target->setElements(std::move(elements));
    return true;
}

} // namespace ResourceDrops
