/*
 * Shows the elements of one workspace as editable, draggable list rows. The model keeps its own
 * row list, filled by setWorkspace and then kept in step by the workspace's signals, whose slots
 * run only while a workspace is connected. Edits and drops go the other way round: they change the
 * workspace, and the rows follow when its signals come back. The store serves only to find the
 * source of rows dragged from another workspace.
 */
#include "app/models/ResourceListModel.h"

#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/ElementTransfer.h"
#include "app/models/RowDrag.h"

#include <QImage>
#include <QMimeData>

namespace {

// Maps a changed property to the roles computed from it, so views refresh no more than they must.
// A property that feeds a new role in data() has to be added here too, or views that filter by
// role may miss its change.
QList<int> rolesForKey(const QString &key)
{
    using R = ResourceListModel;
    if (key == u"name" || key == u"title")
        return {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole, R::NameRole};
    if (key == u"isEnabled")
        return {R::IsEnabledRole};
    if (key == u"isHidden")
        return {R::IsHiddenRole};
    if (key == u"launch" || key == u"isAutomatic")
        return {R::LaunchRole};
    if (key == u"launchDelay")
        return {R::LaunchDelayRole};
    if (key == u"numberOfRuns")
        return {R::NumberOfRunsRole};
    // The type supplies the icon, the kind and whether there is a target, so all three go stale
    // together.
    if (key == u"type")
        return {Qt::DecorationRole, R::KindRole, R::HasTargetRole};
    // For an unlisted key the empty list is the cautious answer: Qt reads a dataChanged without
    // roles as a change of all of them.
    return {};
}

} // namespace

ResourceListModel::ResourceListModel(WorkspaceStore *store, QObject *parent)
    : ObjectListModel(parent)
    , m_store(store)
{ }

void ResourceListModel::setWorkspace(WorkspacePointer workspace)
{
    // Setting the same workspace again costs no reset, so views keep their selection and scroll
    // position.
    if (workspace == m_workspace)
        return;
    beginResetModel();
    // The old workspace may live on elsewhere. Were it still connected, its row numbers would be
    // applied to the rows of the new one.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_workspace = std::move(workspace);
    // A list of the model's own, not a view of the workspace's: Qt needs the old row count to
    // stand until each change has been announced.
    m_rows = m_workspace ? m_workspace->elements() : QList<WorkspaceElementPointer>();
    if (Workspace *shown = m_workspace.get()) {
        m_connections = {
            connect(shown, &Workspace::elementsInserted, this, &ResourceListModel::elementsInserted),
            connect(shown, &Workspace::elementsRemoved, this, &ResourceListModel::elementsRemoved),
            connect(shown, &Workspace::elementMoved, this, &ResourceListModel::elementMoved),
            connect(shown, &Workspace::elementsReordered, this, &ResourceListModel::elementsReordered),
            connect(shown, &Workspace::elementsReset, this, &ResourceListModel::elementsReset),
            connect(shown, &Workspace::elementChanged, this, &ResourceListModel::elementChanged),
        };
    }
    endResetModel();
}

WorkspaceElementPointer ResourceListModel::element(const QModelIndex &index) const
{
    return rowObject(index);
}

QVariant ResourceListModel::data(const QModelIndex &index, int role) const
{
    const WorkspaceElementPointer element = this->element(index);
    if (!element)
        return {};
    const auto *action = qobject_cast<const Action *>(element.get());
    const auto *separator = qobject_cast<const Separator *>(element.get());
    // Roles that both kinds of row answer come first; the second switch is reached only by
    // actions, so a separator gives an empty value for the rest.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case NameRole:
        return action ? action->name() : separator ? separator->title() : QVariant();
    case Qt::DecorationRole:
        return action && action->type() ? QVariant(action->type()->image()) : QVariant();
    case Qt::AccessibleTextRole:
        // A separator without a title is still a row a screen reader can name.
        if (separator && separator->title().isEmpty())
            return tr("Separator");
        return action ? action->name() : separator ? separator->title() : QVariant();
    case IdentifierRole:
        return element->id();
    case IsSeparatorRole:
        return separator != nullptr;
    case ElementRole:
        // A bare pointer: the variant does not keep the element alive.
        return QVariant::fromValue<QObject *>(element.get());
    default:
        break;
    }
    if (!action)
        return {};
    switch (role) {
    case KindRole:
        return action->type() ? QVariant(action->type()->identifier()) : QVariant();
    case IsEnabledRole:
        return action->isEnabled();
    case IsHiddenRole:
        return action->isHidden();
    case LaunchRole:
        return int(action->launch());
    case LaunchDelayRole:
        // An unset delay gives an invalid value, which a view can tell from a delay of 0.
        return action->launchDelay() ? QVariant(*action->launchDelay()) : QVariant();
    case NumberOfRunsRole:
        return action->numberOfRuns();
    case HasTargetRole:
        return action->type() && action->type()->hasResource();
    default:
        return {};
    }
}

bool ResourceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const WorkspaceElementPointer element = this->element(index);
    // The value must already be a string; a number is refused rather than converted.
    if (!element || (role != Qt::EditRole && role != NameRole) || value.typeId() != QMetaType::QString)
        return false;
    // The workspace's change signal updates the row.
    if (auto *action = qobject_cast<Action *>(element.get()))
        action->setName(value.toString());
    else if (auto *separator = qobject_cast<Separator *>(element.get()))
        separator->setTitle(value.toString());
    else
        return false;
    return true;
}

Qt::ItemFlags ResourceListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself. Only it takes drops, while the rows do not, so
    // a drop lands between rows or on the empty area and never on an element.
    if (!index.isValid())
        return m_workspace ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> ResourceListModel::roleNames() const
{
    // Starts from Qt's own names, so the standard roles stay reachable by name beside the added
    // ones.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({
        {IdentifierRole, QByteArrayLiteral("identifier")},
        {NameRole, QByteArrayLiteral("name")},
        {IsSeparatorRole, QByteArrayLiteral("isSeparator")},
        {KindRole, QByteArrayLiteral("kind")},
        {IsEnabledRole, QByteArrayLiteral("isEnabled")},
        {IsHiddenRole, QByteArrayLiteral("isHidden")},
        {LaunchRole, QByteArrayLiteral("launch")},
        {LaunchDelayRole, QByteArrayLiteral("launchDelay")},
        {NumberOfRunsRole, QByteArrayLiteral("numberOfRuns")},
        {HasTargetRole, QByteArrayLiteral("hasTarget")},
        {ElementRole, QByteArrayLiteral("element")},
    });
    return names;
}

QStringList ResourceListModel::mimeTypes() const
{
    return {RowDrag::elementRowsType(), RowDrag::separatorRowsType(), QStringLiteral("text/uri-list"),
        QStringLiteral("text/plain")};
}

QMimeData *ResourceListModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_workspace)
        return nullptr;
    // Sorted and without repeats, so the identifiers follow the list and not the order of
    // selection: indexes at rows 4, 1 and 4 give rows 1 and 4.
    const QList<int> rows = rowsOf(indexes);
    if (rows.isEmpty())
        return nullptr;
    RowDrag::ElementRows dragged {m_workspace->id(), {}};
    for (int row : std::as_const(rows))
        dragged.elementIds.append(m_rows.at(row)->id());
    dragged.firstIsSeparator = !qobject_cast<const Action *>(m_rows.at(rows.first()).get());
    // The caller takes over this object; in a drag, Qt's QDrag becomes its owner.
    auto *data = new QMimeData;
    RowDrag::setElementRows(*data, dragged);
    // Separators have no start link.
    if (qobject_cast<const Action *>(m_rows.at(rows.first()).get()))
        RowDrag::setStartLink(*data, dragged.elementIds.first());
    return data;
}

bool ResourceListModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent) const
{
    // Row -1, which Qt passes for a drop on the empty area, gets through and means the end of the
    // list, as does a row equal to the count.
    if (!data || !m_workspace || parent.isValid() || row > rowCount()
        || (action != Qt::MoveAction && action != Qt::CopyAction))
        return false;
    const auto rows = RowDrag::elementRows(*data);
    // Only the source workspace is looked up, not its elements: if those have gone since the drag
    // began, the drop can still come to nothing in transferElements.
    return rows && !rows->elementIds.isEmpty() && sourceWorkspace(m_store, *rows, *m_workspace);
}

bool ResourceListModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    // Asking again here is what allows the next statement to dereference both the decoded rows and
    // the workspace without checks of its own.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return transferElements(m_store, *RowDrag::elementRows(*data), *m_workspace, row, action, ElementDropPlace::resourceList);
}

Qt::DropActions ResourceListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ResourceListModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

void ResourceListModel::elementsInserted(int first, int last)
{
    const QList<WorkspaceElementPointer> &elements = m_workspace->elements();
    // Reads the new elements from the workspace, so its list must already hold them when the
    // signal arrives. The last row is inclusive, hence the + 1: rows 2 to 4 copy three elements.
    insertObjects(first, elements.cbegin() + first, elements.cbegin() + last + 1);
}

void ResourceListModel::elementsRemoved(int first, int last)
{
    // Both ends are inclusive, so rows 2 to 4 make a count of 3.
    removeObjects(first, last - first + 1);
}

void ResourceListModel::elementMoved(int from, int to)
{
    // Here "to" is the row where the element ends up; moveObject turns it into the row Qt expects,
    // so a move from 1 to 3 is announced with destination 4.
    moveObject(from, to);
}

void ResourceListModel::elementsReordered()
{
    // Unlike a reset, this carries the persistent indexes along, so a selected element stays
    // selected at its new row.
    reorderObjects(m_workspace->elements());
}

void ResourceListModel::elementsReset()
{
    resetObjects(m_workspace->elements());
}

void ResourceListModel::elementChanged(int index, const QString &key)
{
    // The index is used as a row unchanged, which holds only while the rows match the workspace's
    // list one to one.
    objectChanged(index, rolesForKey(key));
}
