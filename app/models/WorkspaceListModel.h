#pragma once

#include "app/model/Workspace.h"

#include "app/models/ObjectListModel.h"

#include <QPointer>

class WorkspaceStore;

// The store's workspaces as a list, in store order, optionally only the active ones, the
// archived ones or the templates (as WorkspaceStore::activeWorkspaces(), archivedWorkspaces()
// and templates() choose them).
//
// It follows the store's row-level signals and never resets on an edit: an added, removed,
// moved or changed workspace is one inserted, removed, moved or changed row, and a workspace
// archived or made a template leaves or joins the rows of a filter. The rows are kept as a
// list of their own, so data() is a lookup by row. The name is editable.
//
// Drag and drop: dragged rows carry their workspaces (RowDrag) and the first one's start
// link. Workspace rows dropped between rows move the workspaces there in the store's order
// (or insert copies of the same name); resource rows dropped on a row move or copy the
// resources to the end of that workspace, separators are refused. The store is changed, and the rows follow its signals; there is no
// removeRows(), so a view's own removal after a move does nothing.
//
// Main-thread object, like the store.
class WorkspaceListModel : public ObjectListModel<Workspace>
{
    Q_OBJECT

public:
    enum class Filter { all, active, archived, templates };
    Q_ENUM(Filter)

    enum Role {
        IdentifierRole = Qt::UserRole + 1,
        NameRole,
        NoteRole,
        IsArchivedRole,
        IsTemplateRole,
        IconNameRole, // none: no value
        NumberOfRunsRole,
        LastOpenRole, // QDateTime; none: no value
        ElementCountRole,
        WorkspaceRole, // the Workspace as a QObject
    };
    Q_ENUM(Role)

    explicit WorkspaceListModel(WorkspaceStore &store, Filter filter = Filter::all, QObject *parent = nullptr);

    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    static bool accepts(Filter filter, const Workspace &workspace);

    WorkspacePointer workspace(const QModelIndex &index) const;
    // The row of the workspace; -1 when it has none.
    int row(const Workspace &workspace) const;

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
    QList<WorkspacePointer> acceptedWorkspaces() const;
    // The number of rows for the store's workspaces before the index.
    int rowsBefore(int storeIndex) const;
    bool dropWorkspaces(const QStringList &ids, Qt::DropAction action, int row);

    void storeInserted(int first, int last);
    void storeRemoved(int first, int last);
    void storeMoved(int from, int to);
    void storeReordered();
    void storeReset();
    void storeChanged(int index, const QString &key);

    QPointer<WorkspaceStore> m_store;
    Filter m_filter;
};
