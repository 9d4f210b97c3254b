#pragma once

#include "app/model/Sortable.h"

#include <QSortFilterProxyModel>

#include <optional>

class WorkspaceListModel;

// The browsers' rows: the active workspaces of a WorkspaceListModel, in store order or in the
// order of a sort descriptor (the one the search results use, Sortable). Rows with equal keys
// keep the store's order. A workspace whose name, runs or last opening changes moves to its
// place; persistent indexes and selections follow their workspace through every reorder.
class WorkspaceBrowserModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit WorkspaceBrowserModel(WorkspaceListModel &source, QObject *parent = nullptr);

    std::optional<Sortable::SortDescriptor> sortDescriptor() const { return m_descriptor; }
    // None shows the store's order.
    void setSortDescriptor(std::optional<Sortable::SortDescriptor> descriptor);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    WorkspaceListModel *m_source;
    std::optional<Sortable::SortDescriptor> m_descriptor;
};
