#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <QSortFilterProxyModel>

class ResourceListModel;

// The rows of the workspace page: the shown workspace's enabled resources and its separators,
// in the workspace's order. Disabled resources are left out; separators are listed but cannot
// be selected. A filter over the workspace's element list, so a change of one element is a
// change of the row that shows it, and an element that is enabled or disabled comes or goes
// as one row.
class WorkspacePageRows : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit WorkspacePageRows(ResourceListModel &elements, QObject *parent = nullptr);

    ResourceListModel &elements() const { return *m_elements; }

    WorkspaceElementPointer element(int row) const;
    // The resource at the row; none for a separator or a row outside the list.
    ActionPointer resource(int row) const;
    // The row that shows the element; -1 when it is not listed.
    int row(const WorkspaceElement &element) const;
    // The first resource row (leading separators skipped); -1 when no resource is listed.
    int firstResourceRow() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ResourceListModel *m_elements;
};
