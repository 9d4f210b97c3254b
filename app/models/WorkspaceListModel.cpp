/*
 * Shows the store's workspaces, or those a filter accepts, as rows, and turns edits and drops into
 * changes of the store. Edits do not touch the rows directly: they go to a workspace or the store,
 * whose signals come back through the store handlers and change the rows. Those handlers run when
 * the store already holds its new state while the rows still hold the old one, and they work out
 * the row change by comparing the two. rowsBefore() translates a store index into a row for them,
 * so it and accepts() must agree with how the rows were filled.
 */
#include "app/models/WorkspaceListModel.h"

#include "app/model/WorkspaceStore.h"
#include "app/models/ElementTransfer.h"
#include "app/models/RowDrag.h"

#include <QMimeData>
#include <QSet>

namespace {

// Maps a workspace's change key to the roles whose data() answer depends on it. A name change
// covers three roles because data() answers them all with the name; a new role in data() needs its
// key here.
QList<int> rolesForKey(const QString &key)
{
    using R = WorkspaceListModel;
    if (key == u"name")
        return {Qt::DisplayRole, Qt::EditRole, R::NameRole};
    if (key == u"note")
        return {R::NoteRole};
    if (key == u"isArchived")
        return {R::IsArchivedRole};
    if (key == u"isTemplate")
        return {R::IsTemplateRole};
    if (key == u"iconName")
        return {R::IconNameRole};
    if (key == u"numberOfRuns")
        return {R::NumberOfRunsRole};
    if (key == u"lastOpen")
        return {R::LastOpenRole};
    if (key == u"elements")
        return {R::ElementCountRole};
    return {};
}

} // namespace

WorkspaceListModel::WorkspaceListModel(WorkspaceStore &store, Filter filter, QObject *parent)
    : ObjectListModel(parent)
    , m_store(&store)
    , m_filter(filter)
{
    // Filled directly, without a reset, since no view can be attached to the model during
    // construction.
    m_rows = acceptedWorkspaces();
    connect(&store, &WorkspaceStore::workspacesInserted, this, &WorkspaceListModel::storeInserted);
    connect(&store, &WorkspaceStore::workspacesRemoved, this, &WorkspaceListModel::storeRemoved);
    connect(&store, &WorkspaceStore::workspaceMoved, this, &WorkspaceListModel::storeMoved);
    connect(&store, &WorkspaceStore::workspacesReordered, this, &WorkspaceListModel::storeReordered);
    connect(&store, &WorkspaceStore::workspacesReset, this, &WorkspaceListModel::storeReset);
    connect(&store, &WorkspaceStore::workspaceChanged, this, &WorkspaceListModel::storeChanged);
    // QPointer is already cleared when destroyed() is emitted, so acceptedWorkspaces() finds no
    // store and this reset empties the rows.
    connect(&store, &QObject::destroyed, this, &WorkspaceListModel::storeReset);
}

// The filters overlap: an archived template is accepted by both archived and templates, and not by
// active.
bool WorkspaceListModel::accepts(Filter filter, const Workspace &workspace)
{
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::active:
        return !workspace.isTemplate() && !workspace.isArchived();
    case Filter::archived:
        return workspace.isArchived();
    case Filter::templates:
        return workspace.isTemplate();
    }
    return false;
}

void WorkspaceListModel::setFilter(Filter filter)
{
    // A reset makes views drop their selection and current row, so setting the same filter again
    // does nothing.
    if (filter == m_filter)
        return;
    m_filter = filter;
    resetObjects(acceptedWorkspaces());
}

QList<WorkspacePointer> WorkspaceListModel::acceptedWorkspaces() const
{
    if (!m_store)
        return {};
    if (m_filter == Filter::all)
        return m_store->workspaces();
    QList<WorkspacePointer> result;
    for (const WorkspacePointer &workspace : m_store->workspaces()) {
        if (accepts(m_filter, *workspace))
            result.append(workspace);
    }
    return result;
}

// Counts the accepted workspaces ahead of the index in the store as it is now, not in m_rows. With
// the active filter and a store of A, archived B, C, rowsBefore(2) is 1, the row of C. The index
// may equal the store's size. With a filter other than all the store must still exist, as it is
// read without a check.
int WorkspaceListModel::rowsBefore(int storeIndex) const
{
    if (m_filter == Filter::all)
        return storeIndex;
    const QList<WorkspacePointer> &workspaces = m_store->workspaces();
    int rows = 0;
    for (int i = 0; i < storeIndex; ++i) {
        if (accepts(m_filter, *workspaces.at(i)))
            ++rows;
    }
    return rows;
}

WorkspacePointer WorkspaceListModel::workspace(const QModelIndex &index) const
{
    return rowObject(index);
}

// Compares addresses, so a copy of a listed workspace has no row even when its contents are equal.
int WorkspaceListModel::row(const Workspace &workspace) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).get() == &workspace)
            return int(i);
    }
    return -1;
}

QVariant WorkspaceListModel::data(const QModelIndex &index, int role) const
{
    const WorkspacePointer workspace = this->workspace(index);
    if (!workspace)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case NameRole:
        return workspace->name();
    case IdentifierRole:
        return workspace->id();
    case NoteRole:
        return workspace->note();
    case IsArchivedRole:
        return workspace->isArchived();
    case IsTemplateRole:
        return workspace->isTemplate();
    case IconNameRole:
        return workspace->iconName() ? QVariant(*workspace->iconName()) : QVariant();
    case NumberOfRunsRole:
        return workspace->numberOfRuns();
    case LastOpenRole:
        return workspace->lastOpen() ? QVariant(workspace->lastOpen()->toDateTime()) : QVariant();
    case ElementCountRole:
        return int(workspace->elements().size());
    case WorkspaceRole:
        // The variant holds a plain pointer and does not keep the workspace alive; the shared
        // pointers in the rows and the store do.
        return QVariant::fromValue<QObject *>(workspace.get());
    default:
        return {};
    }
}

bool WorkspaceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const WorkspacePointer workspace = this->workspace(index);
    // Takes only a real string: a number or an empty variant is refused, not converted.
    if (!workspace || (role != Qt::EditRole && role != NameRole) || value.typeId() != QMetaType::QString)
        return false;
    // The store's change signal updates the row.
    workspace->setName(value.toString());
    return true;
}

Qt::ItemFlags WorkspaceListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between and below the rows. Views ask its flags
    // before a drop there, so without this flag workspaces could not be reordered by dragging.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
        | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> WorkspaceListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({
        {IdentifierRole, QByteArrayLiteral("identifier")},
        {NameRole, QByteArrayLiteral("name")},
        {NoteRole, QByteArrayLiteral("note")},
        {IsArchivedRole, QByteArrayLiteral("isArchived")},
        {IsTemplateRole, QByteArrayLiteral("isTemplate")},
        {IconNameRole, QByteArrayLiteral("iconName")},
        {NumberOfRunsRole, QByteArrayLiteral("numberOfRuns")},
        {LastOpenRole, QByteArrayLiteral("lastOpen")},
        {ElementCountRole, QByteArrayLiteral("elementCount")},
        {WorkspaceRole, QByteArrayLiteral("workspace")},
    });
    return names;
}

QStringList WorkspaceListModel::mimeTypes() const
{
    // No separator rows: a separator has no place in another workspace's list from here.
    return {RowDrag::workspaceRowsType(), RowDrag::elementRowsType(), QStringLiteral("text/uri-list"),
        QStringLiteral("text/plain")};
}

QMimeData *WorkspaceListModel::mimeData(const QModelIndexList &indexes) const
{
    // The early return also guards ids.first() below, which needs at least one id. The caller owns
    // the returned data.
    const QList<int> rows = rowsOf(indexes);
    if (rows.isEmpty())
        return nullptr;
    QStringList ids;
    for (int row : std::as_const(rows))
        ids.append(m_rows.at(row)->id());
    auto *data = new QMimeData;
    RowDrag::setWorkspaceRows(*data, ids);
    RowDrag::setStartLink(*data, ids.first());
    return data;
}

bool WorkspaceListModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent) const
{
    if (!data || !m_store || (action != Qt::MoveAction && action != Qt::CopyAction))
        return false;
    if (!parent.isValid()) {
        // Between rows: workspaces.
        const auto ids = RowDrag::workspaceRows(*data);
        // A row of -1, a drop on the empty area, passes this test too; dropMimeData() turns it
        // into the end of the list.
        return ids && !ids->isEmpty() && row <= rowCount();
    }
    // On a row: resources. A drag whose first row is a separator is refused here; the
    // separators among resources stay in their list (transferElements).
    const WorkspacePointer target = workspace(parent);
    const auto rows = RowDrag::elementRows(*data);
    return target && rows && !rows->firstIsSeparator && !rows->elementIds.isEmpty()
        && sourceWorkspace(m_store, *rows, *target);
}

bool WorkspaceListModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    // Besides refusing bad drops, this check is what allows the dereferences below: it has
    // established that the rows can be read and that a valid parent has a workspace.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (!parent.isValid())
        return dropWorkspaces(*RowDrag::workspaceRows(*data), action, row < 0 ? rowCount() : row);
    return transferElements(
        m_store, *RowDrag::elementRows(*data), *workspace(parent), -1, action, ElementDropPlace::workspaceRow);
}

// Builds the store's complete new order and sets it in one call. The row counts the rows as shown
// before the drop, so the place is remembered as a neighbouring workspace, not a number, which
// removals and filtered-out workspaces would shift. Moving A to row 2 of A, B, C, D: the neighbour
// is C, the list without A is B, C, D, and A goes in at 1, giving B, A, C, D.
bool WorkspaceListModel::dropWorkspaces(const QStringList &ids, Qt::DropAction action, int row)
{
    QList<WorkspacePointer> dragged;
    QSet<const Workspace *> draggedSet;
    for (const QString &id : ids) {
        const WorkspacePointer workspace = m_store->workspace(id);
        // Ids the store does not know are skipped, and a repeated id counts once; otherwise a
        // workspace could be inserted twice.
        if (workspace && !draggedSet.contains(workspace.get())) {
            dragged.append(workspace);
            draggedSet.insert(workspace.get());
        }
    }
    if (dragged.isEmpty())
        return false;
    const bool move = action == Qt::MoveAction;
    // The workspaces go before the one shown at the row (the first not moved); past the last
    // row, after the last one shown.
    const Workspace *before = nullptr;
    // A workspace being moved cannot mark the place, because it is taken out of the list below.
    // When copying, the originals stay, so any row can.
    for (int r = row; r < m_rows.size() && !before; ++r) {
        if (!move || !draggedSet.contains(m_rows.at(r).get()))
            before = m_rows.at(r).get();
    }
    const Workspace *after = nullptr;
    // Runs only when nothing was found at or after the row. With the active filter, a store of A,
    // archived X, C and A moved to row 2, this finds C, and the result is X, C, A.
    for (int r = int(m_rows.size()) - 1; r >= 0 && !before && !after; --r) {
        if (!move || !draggedSet.contains(m_rows.at(r).get()))
            after = m_rows.at(r).get();
    }

    QList<WorkspacePointer> list = m_store->workspaces();
    if (move)
        list.removeIf([&draggedSet](const WorkspacePointer &workspace) { return draggedSet.contains(workspace.get()); });
    else {
        for (WorkspacePointer &workspace : dragged)
            workspace = workspace->copy(true);
    }
    // The end of the store is used when neither neighbour exists: the filter shows no rows, or
    // every row shown is being moved.
    qsizetype at = list.size();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == before) {
            at = i;
            break;
        }
        if (list.at(i).get() == after) {
            at = i + 1;
            break;
        }
    }
    for (const WorkspacePointer &workspace : std::as_const(dragged))
        list.insert(at++, workspace);
    m_store->setWorkspaces(std::move(list));
    return true;
}

Qt::DropActions WorkspaceListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions WorkspaceListModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// The workspaces from first to last are already in the store. Those accepted are neighbours among
// the rows whatever lies between them in the store, so one insertion is enough, and
// rowsBefore(first) is not affected by the new ones.
void WorkspaceListModel::storeInserted(int first, int last)
{
    QList<WorkspacePointer> added;
    for (int i = first; i <= last; ++i) {
        const WorkspacePointer &workspace = m_store->workspaces().at(i);
        if (accepts(m_filter, *workspace))
            added.append(workspace);
    }
    if (added.isEmpty())
        return;
    insertObjects(rowsBefore(first), added.cbegin(), added.cend());
}

void WorkspaceListModel::storeRemoved(int first, int)
{
    // The removed workspaces are gone from the store: the rows that leave are those up to the
    // row of the next workspace still listed.
    const int row = rowsBefore(first);
    const QList<WorkspacePointer> &workspaces = m_store->workspaces();
    const Workspace *next = nullptr;
    for (qsizetype i = first; i < workspaces.size() && !next; ++i) {
        if (accepts(m_filter, *workspaces.at(i)))
            next = workspaces.at(i).get();
    }
    // With rows A, B, C and B removed, row is 1, next is C and end stops at 2: one row leaves.
    // With no next workspace, all rows from row on leave; when none of the removed ones was shown,
    // the count is 0.
    int end = row;
    while (end < m_rows.size() && m_rows.at(end).get() != next)
        ++end;
    removeObjects(row, end - row);
}

// The store is already in its new order, so the old row is searched in m_rows and the new one
// counted from the store. With the active filter and A, archived X, B, moving B from 2 to 1 gives
// row 1 both times: it only passed a hidden workspace, and no row moves.
void WorkspaceListModel::storeMoved(int, int to)
{
    const Workspace &moved = *m_store->workspaces().at(to);
    if (!accepts(m_filter, moved))
        return;
    const int from = row(moved);
    const int destination = rowsBefore(to);
    if (from < 0 || from == destination)
        return;
    moveObject(from, destination);
}

void WorkspaceListModel::storeReordered()
{
    reorderObjects(acceptedWorkspaces());
}

void WorkspaceListModel::storeReset()
{
    resetObjects(acceptedWorkspaces());
}

// A change can alter what the filter accepts, so the row is where the workspace stands or would
// stand, and comparing it with m_rows tells which. With active rows A, B, C, archiving B finds it
// at row 1 and removes it; restoring it finds C at row 1 and inserts B before C. A workspace
// neither listed nor accepted needs nothing.
void WorkspaceListModel::storeChanged(int index, const QString &key)
{
    const WorkspacePointer &workspace = m_store->workspaces().at(index);
    const int row = rowsBefore(index);
    const bool listed = row < m_rows.size() && m_rows.at(row) == workspace;
    const bool accepted = accepts(m_filter, *workspace);
    if (accepted && !listed)
        insertObjects(row, &workspace, &workspace + 1);
    else if (!accepted && listed)
        removeObjects(row, 1);
    else if (listed)
        objectChanged(row, rolesForKey(key));
}
