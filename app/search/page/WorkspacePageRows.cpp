#include "app/search/page/WorkspacePageRows.h"

#include "app/models/ResourceListModel.h"

WorkspacePageRows::WorkspacePageRows(ResourceListModel &elements, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_elements(&elements)
{
    setSourceModel(&elements);
    // An element enabled or disabled in the editor comes or goes while the page shows.
    setDynamicSortFilter(true);
    setFilterRole(ResourceListModel::IsEnabledRole);
}

WorkspaceElementPointer WorkspacePageRows::element(int row) const
{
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

Qt::ItemFlags WorkspacePageRows::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.data(ResourceListModel::IsSeparatorRole).toBool())
        flags &= ~Qt::ItemIsSelectable;
    return flags;
}

bool WorkspacePageRows::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex source = m_elements->index(sourceRow, 0, sourceParent);
    if (source.data(ResourceListModel::IsSeparatorRole).toBool())
        return true;
    return source.data(ResourceListModel::IsEnabledRole).toBool();
}
