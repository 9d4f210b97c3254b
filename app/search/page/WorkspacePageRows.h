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

    // Dragging a resource out of the page gives its target to the place it is dropped on, to
    // copy or to link: the user's files are not the list's to move, and nothing is dropped
    // into the page. Only resources whose kind can be dragged are; only the first of the
    // dragged rows counts.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    // A view removes the rows of a drag that ended as a move; the page never removes anything.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ResourceListModel *m_elements;
};
