#include "app/editor/add/ResourceDrops.h"

#include "app/resources/kinds/Pasteboard.h"
#include "app/resources/pasteboard/DraggedResource.h"
#include "app/resources/pasteboard/PasteboardActionBuilder.h"

#include <QMimeData>

namespace ResourceDrops {

bool mayHoldResources(const QMimeData &data)
{
    return data.hasUrls() || data.hasFormat(Pasteboard::mozUrlType()) || Pasteboard::hasPlainText(data)
        || data.hasFormat(DraggedResource::actionForWorkspaceType());
}

bool insert(const QMimeData &data, const WorkspacePointer &target, int index)
{
    if (!target)
        return false;
    const PasteboardActions built = PasteboardActionBuilderController(data).buildActions();
    if (!built || built->isEmpty())
        return false;
    QList<WorkspaceElementPointer> elements = target->elements();
    qsizetype at = index < 0 ? elements.size() : std::clamp<qsizetype>(index, 0, elements.size());
    for (const ActionPointer &resource : *built) {
        // A resource that comes back with the identifier of one the workspace holds (dragged
        // out of this very list) would be the same row twice: it goes in as a copy.
        const bool taken = std::any_of(elements.cbegin(), elements.cend(),
            [&resource](const WorkspaceElementPointer &element) { return element->id() == resource->id(); });
        elements.insert(at++, taken ? WorkspaceElementPointer(resource->copy(true)) : WorkspaceElementPointer(resource));
    }
    target->setElements(std::move(elements));
    return true;
}

} // namespace ResourceDrops
