#pragma once

#include "app/model/Workspace.h"

#include "app/models/ObjectListModel.h"

#include <QMetaObject>
#include <QPointer>

class WorkspaceStore;

// One workspace's elements (resources and separators) as a list, in the workspace's order.
//
// It follows the workspace's row-level signals and never resets on an edit: an added,
// removed, moved or changed element is one inserted, removed, moved or changed row. The rows
// are kept as a list of their own, so data() is a lookup by row. The name (a separator's
// title) is editable.
//
// Drag and drop: dragged rows carry their elements (RowDrag) and the first resource's start
// link; element rows dropped between rows are moved there (reordering, or taken out of
// another workspace of the store) or copied there (resources as "<name> (Copy)"; separators
// move even then). The workspace is changed, and the rows
// follow its signals; there is no removeRows(), so a view's own removal after a move does
// nothing. Drops of outside data (files, links) need the resource kinds and are not taken
// here.
//
// Main-thread object, like the workspace.
class ResourceListModel : public ObjectListModel<WorkspaceElement>
{
    Q_OBJECT

public:
    enum Role {
        IdentifierRole = Qt::UserRole + 1,
        NameRole, // a resource's name, a separator's title
        IsSeparatorRole,
        KindRole, // the kind's identifier ("file", ...); resources only
        IsEnabledRole,
        IsHiddenRole,
        LaunchRole, // Action::Launch as int
        LaunchDelayRole, // seconds; none: no value
        NumberOfRunsRole,
        HasTargetRole,
        ElementRole, // the WorkspaceElement as a QObject
    };
    Q_ENUM(Role)

    // The store, when given, is where drops from other workspaces find their workspace.
    explicit ResourceListModel(WorkspaceStore *store = nullptr, QObject *parent = nullptr);

    const WorkspacePointer &workspace() const { return m_workspace; }
    // Shows another workspace (a reset); none shows nothing.
    void setWorkspace(WorkspacePointer workspace);

    WorkspaceElementPointer element(const QModelIndex &index) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void elementsInserted(int first, int last);
    void elementsRemoved(int first, int last);
    void elementMoved(int from, int to);
    void elementsReordered();
    void elementsReset();
    void elementChanged(int index, const QString &key);

    QPointer<WorkspaceStore> m_store;
    WorkspacePointer m_workspace;
    QList<QMetaObject::Connection> m_connections;
};
