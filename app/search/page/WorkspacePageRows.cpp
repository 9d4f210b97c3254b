/*
 * Narrows the workspace's element list to its separators and enabled resources, and maps rows back
 * to elements for the page. Source rows pass through filterAcceptsRow(); row lookups go the other
 * way, through element(), which resource(), row() and firstResourceRow() build on. Dragging out is
 * open to resources of a draggable kind, while the methods for dropping and removing refuse.
 */
#include "app/search/page/WorkspacePageRows.h"

#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypeProtocols.h"

#include <QMimeData>

#include <memory>

WorkspacePageRows::WorkspacePageRows(ResourceListModel &elements, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_elements(&elements)
{
    // The initialiser list sets m_elements before this call because filterAcceptsRow() reads it
    // when rows are mapped.
    setSourceModel(&elements);
    // An element enabled or disabled in the editor comes or goes while the page shows.
    setDynamicSortFilter(true);
    setFilterRole(ResourceListModel::IsEnabledRole);
}

WorkspaceElementPointer WorkspacePageRows::element(int row) const
{
    // rowCount() counts the filtered rows, so a row number of the unfiltered list must not be
    // passed in.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_elements->element(mapToSource(index(row, 0)));
}

ActionPointer WorkspacePageRows::resource(int row) const
{
    return std::dynamic_pointer_cast<Action>(element(row));
}

int WorkspacePageRows::row(const WorkspaceElement &element) const
{
    for (int row = 0; row < rowCount(); ++row) {
        // Elements are compared by address: an equal copy of a listed element is not found.
        if (this->element(row).get() == &element)
            return row;
    }
    return -1;
}

int WorkspacePageRows::firstResourceRow() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (resource(row))
            return row;
    }
    return -1;
}

namespace {

// Null for a separator, a resource without a type and a kind that cannot be dragged.
const BrowserDraggableActionType *draggableKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const BrowserDraggableActionType *>(resource->type().get()) : nullptr;
}

} // namespace

Qt::ItemFlags WorkspacePageRows::flags(const QModelIndex &index) const
{
    // Dragging is taken away from every row first and given back below to draggable kinds.
    Qt::ItemFlags flags
        = QSortFilterProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    if (index.data(ResourceListModel::IsSeparatorRole).toBool())
        flags &= ~Qt::ItemIsSelectable;
    if (index.isValid() && draggableKind(resource(index.row())))
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList WorkspacePageRows::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

QMimeData *WorkspacePageRows::mimeData(const QModelIndexList &indexes) const
{
    // A null result makes the view start no drag.
    if (indexes.isEmpty())
        return nullptr;
    const BrowserDraggableActionType *kind = draggableKind(resource(indexes.first().row()));
    if (!kind)
        return nullptr;
    // Held here until the write succeeds; the caller then owns the data.
    auto data = std::make_unique<QMimeData>();
    if (!kind->writeToMimeData(*data))
        return nullptr;
    return data.release();
}

Qt::DropActions WorkspacePageRows::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction;
}

Qt::DropActions WorkspacePageRows::supportedDropActions() const
{
    return Qt::IgnoreAction;
}

bool WorkspacePageRows::canDropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) const
{
    return false;
}

bool WorkspacePageRows::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    return false;
}

bool WorkspacePageRows::removeRows(int, int, const QModelIndex &)
{
    return false;
}

bool WorkspacePageRows::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex source = m_elements->index(sourceRow, 0, sourceParent);
    // Checked first, so a separator is listed whatever its enabled role says.
    if (source.data(ResourceListModel::IsSeparatorRole).toBool())
        return true;
    return source.data(ResourceListModel::IsEnabledRole).toBool();
}
