/*
 * Turns search results into list rows, each a small position that is resolved through the item
 * list or the snapshot whenever a view asks. The three setters build such positions in the order
 * found and hand them to one routine, which sorts them, compares them with what is shown and tells
 * the view the difference. The found order is kept beside the shown one, so that sorting can start
 * again from it. Names and icons are read from the live objects, not from the snapshot's texts, so
 * a change notice only has to name the row and the roles to read again.
 */
#include "app/models/search/SearchResultsModel.h"

#include "app/model/WorkspaceIconStore.h"
#include "app/models/search/SearchCommandVariationAdapter.h"
#include "app/models/search/SearchIndex.h"
#include "app/models/search/SearchSnapshot.h"

#include <QPixmap>

#include <algorithm>

namespace {

// Maps a changed property to the roles whose values depend on it. A name counts for AboutRole too,
// because a resource row shows its workspace's name there. An empty answer means no particular
// role, which itemChanged() must tell apart from "nothing to do": Qt reads an empty role list in
// dataChanged as all roles.
QList<int> rolesForKey(const QString &key)
{
    using R = SearchResultsModel;
    if (key == u"name")
        return {Qt::DisplayRole, R::NameRole, Qt::AccessibleTextRole, R::WorkspaceNameRole, R::AboutRole};
    if (key == u"iconName" || key == u"type")
        return {Qt::DecorationRole, R::ImageRole};
    if (key == u"elements")
        return {R::AboutRole, Qt::AccessibleTextRole};
    return {};
}

} // namespace

SearchResultsModel::SearchResultsModel(SearchIndex *index, QObject *parent)
    : QAbstractListModel(parent)
    , m_index(index)
{
    if (index)
        connect(index, &SearchIndex::itemChanged, this, &SearchResultsModel::itemChanged);
}

// With no snapshot passed on, show() takes this as a new list and resets the view, even when the
// items equal the former ones.
void SearchResultsModel::setItems(QList<SearchResultItem> items)
{
    Rows found(std::size_t(items.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = {std::uint32_t(i), Source::item};
    show(std::move(found), std::move(items), nullptr);
}

// Match order is kept within both groups. The snapshot has to be the one the matches were computed
// on, since only the positions are stored.
void SearchResultsModel::setMatches(std::shared_ptr<const SearchSnapshot> snapshot,
    const std::vector<FuzzyMatch> &workspaces, const std::vector<FuzzyMatch> &resources)
{
    Rows found;
    found.reserve(workspaces.size() + resources.size());
    for (const FuzzyMatch &match : workspaces)
        found.push_back({std::uint32_t(match.index), Source::workspace});
    for (const FuzzyMatch &match : resources)
        found.push_back({std::uint32_t(match.index), Source::resource});
    show(std::move(found), {}, std::move(snapshot));
}

// A null snapshot gives an empty list.
void SearchResultsModel::setWorkspaces(std::shared_ptr<const SearchSnapshot> snapshot)
{
    Rows found(snapshot ? std::size_t(snapshot->workspaces.size()) : 0);
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = {std::uint32_t(i), Source::workspace};
    show(std::move(found), {}, std::move(snapshot));
}

void SearchResultsModel::show(Rows found, QList<SearchResultItem> items, std::shared_ptr<const SearchSnapshot> snapshot)
{
    // Rows of two lists (other items, another snapshot) cannot be compared by position.
    const bool sameLists = snapshot && snapshot == m_snapshot && items.isEmpty() && m_items.isEmpty();
    if (!sameLists) {
        beginResetModel();
        m_items = std::move(items);
        m_snapshot = std::move(snapshot);
        // Items and snapshot must be in place before arranged() runs, as it looks up the rows'
        // workspaces through them.
        m_found = std::move(found);
        m_arranged = arranged(m_found);
        endResetModel();
        return;
    }
    // From here both lists index the same snapshot, so equal positions mean equal objects and rows
    // can be compared without touching the objects.
    Rows next = arranged(found);
    m_found = std::move(found);
    const std::size_t shorter = std::min(m_arranged.size(), next.size());
    const std::size_t prefix = std::size_t(
        std::mismatch(m_arranged.begin(), m_arranged.begin() + std::ptrdiff_t(shorter), next.begin()).first
        - m_arranged.begin());
    // The suffix may use only what the prefix left of the shorter list, or a row would be counted
    // twice. Going from [1, 1] to [1], the prefix takes 1 and the suffix 0, so one row is removed;
    // an uncapped suffix would make the inserted count wrap below zero.
    const std::size_t suffix = std::size_t(
        std::mismatch(m_arranged.rbegin(), m_arranged.rbegin() + std::ptrdiff_t(shorter - prefix), next.rbegin()).first
        - m_arranged.rbegin());
    // Example: shown [0, 2, 5, 7, 9], next [0, 5, 9]. Prefix and suffix are 1 each, so removed is
    // 3 and inserted is 1: rows 1 to 3 go and row 1 comes in. Position 5 is in both lists but is
    // still removed and inserted again, as only one stretch is replaced.
    const std::size_t removed = m_arranged.size() - prefix - suffix;
    const std::size_t inserted = next.size() - prefix - suffix;
    if (removed == 0 && inserted == 0)
        return;
    // Nothing in common: the view starts afresh.
    if (prefix == 0 && suffix == 0 && removed > 0 && inserted > 0) {
        beginResetModel();
        m_arranged = std::move(next);
        endResetModel();
        return;
    }
    const auto first = std::ptrdiff_t(prefix);
    // Removal goes first, so that the insertion point is again the end of the prefix. Each change
    // of m_arranged stays between its begin and end call, where Qt expects the row count to
    // change.
    if (removed > 0) {
        beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        m_arranged.erase(m_arranged.begin() + first, m_arranged.begin() + first + std::ptrdiff_t(removed));
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        m_arranged.insert(
            m_arranged.begin() + first, next.begin() + first, next.begin() + first + std::ptrdiff_t(inserted));
        endInsertRows();
    }
}

SearchResultItem::Kind SearchResultsModel::kindOf(Row row) const
{
    switch (row.source) {
    case Source::workspace:
        return SearchResultItem::Kind::workspace;
    case Source::resource:
        return SearchResultItem::Kind::resource;
    case Source::item:
        break;
    }
    return m_items.at(row.index).kind();
}

// The reference points into the snapshot or m_items and holds only until show() replaces them.
const WorkspacePointer &SearchResultsModel::workspaceOf(Row row) const
{
    switch (row.source) {
    case Source::workspace:
        return m_snapshot->workspaces.at(row.index);
    case Source::resource:
        return m_snapshot->actionWorkspaces.at(row.index);
    case Source::item:
        break;
    }
    return m_items.at(row.index).workspace();
}

const ActionPointer &SearchResultsModel::resourceOf(Row row) const
{
    // Returned by reference for workspace rows, so it has to outlive the call.
    static const ActionPointer none;
    switch (row.source) {
    case Source::workspace:
        return none;
    case Source::resource:
        return m_snapshot->actions.at(row.index);
    case Source::item:
        break;
    }
    return m_items.at(row.index).resource();
}

QObject *SearchResultsModel::objectOf(Row row) const
{
    switch (row.source) {
    case Source::workspace:
        return m_snapshot->workspaces.at(row.index).get();
    case Source::resource:
        return m_snapshot->actions.at(row.index).get();
    case Source::item:
        break;
    }
    return m_items.at(row.index).object();
}

QString SearchResultsModel::nameOf(Row row) const
{
    switch (row.source) {
    case Source::workspace:
        return m_snapshot->workspaces.at(row.index)->name();
    case Source::resource:
        return m_snapshot->actions.at(row.index)->name();
    case Source::item:
        break;
    }
    return m_items.at(row.index).name();
}

// Makes a self-contained item with its own strong pointers, which stays usable after the model
// moves on to another snapshot.
SearchResultItem SearchResultsModel::itemOf(Row row) const
{
    switch (row.source) {
    case Source::workspace:
        return SearchResultItem::workspaceRow(m_snapshot->workspaces.at(row.index));
    case Source::resource:
        return SearchResultItem::resourceRow(
            m_snapshot->actions.at(row.index), m_snapshot->actionWorkspaces.at(row.index));
    case Source::item:
        break;
    }
    return m_items.at(row.index);
}

QList<SearchResultItem> SearchResultsModel::itemsOf(const Rows &rows) const
{
    QList<SearchResultItem> list;
    list.reserve(qsizetype(rows.size()));
    for (const Row row : rows)
        list.append(itemOf(row));
    return list;
}

QList<SearchResultItem> SearchResultsModel::items() const
{
    return itemsOf(m_found);
}

QList<SearchResultItem> SearchResultsModel::arrangedItems() const
{
    return itemsOf(m_arranged);
}

// Reads the current m_items and m_snapshot, so the rows passed in must belong to them. One
// resource, command or missing workspace among the rows leaves the whole list in the order found.
SearchResultsModel::Rows SearchResultsModel::arranged(const Rows &rows) const
{
    if (!m_sortDescriptor)
        return rows;
    const bool allWorkspaces = std::all_of(rows.cbegin(), rows.cend(), [this](Row row) {
        return kindOf(row) == SearchResultItem::Kind::workspace && workspaceOf(row);
    });
    if (!allWorkspaces)
        return rows;
    Rows sorted = rows;
    const Sortable::SortDescriptor descriptor = *m_sortDescriptor;
    // Stable, so workspaces that compare equal keep the order found, which for a search is the
    // order of the matches.
    std::stable_sort(sorted.begin(), sorted.end(), [this, &descriptor](Row a, Row b) {
        return descriptor(*workspaceOf(a), *workspaceOf(b)) == std::weak_ordering::less;
    });
    return sorted;
}

void SearchResultsModel::rearrange()
{
    // Sorted from the found order, not the shown one, so clearing the descriptor and calling this
    // brings the found order back.
    Rows rows = arranged(m_found);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<const QObject *, int> newRows;
    newRows.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        newRows.insert(objectOf(rows[i]), int(i));
    // Taken after layoutAboutToBeChanged, because views and selection models may create persistent
    // indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        // The old row leads to its object through m_arranged, which must therefore still hold the
        // old order here. An object without a new row gives -1 and an invalid index.
        const int row = std::size_t(index.row()) < m_arranged.size()
            ? newRows.value(objectOf(m_arranged[std::size_t(index.row())]), -1)
            : -1;
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_arranged = std::move(rows);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::optional<SearchResultItem> SearchResultsModel::item(int row) const
{
    if (row < 0 || std::size_t(row) >= m_arranged.size())
        return std::nullopt;
    return itemOf(m_arranged[std::size_t(row)]);
}

int SearchResultsModel::row(const QObject *object) const
{
    // A row's own object can be null, so without this check a null argument could match such a
    // row.
    if (!object)
        return -1;
    // A scan: cheaper than building a table of 50,000 rows for the one lookup an update makes.
    for (std::size_t i = 0; i < m_arranged.size(); ++i) {
        if (objectOf(m_arranged[i]) == object)
            return int(i);
    }
    return -1;
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_arranged.size());
}

QIcon SearchResultsModel::workspaceIcon(const Workspace &workspace) const
{
    const QString fallback = QStringLiteral("workspace.png");
    // A workspace without an icon name shares the cache entry of the fallback.
    const QString name = workspace.iconName().value_or(fallback);
    const auto found = m_icons.constFind(name);
    if (found != m_icons.constEnd())
        return found.value();
    std::optional<QString> path = WorkspaceIconStore::shared().iconPath(name);
    if (!path)
        path = WorkspaceIconStore::shared().iconPath(fallback);
    QIcon icon = path ? QIcon(*path) : QIcon();
    // Stored under the name asked for, even when the fallback or an empty icon was the result, so
    // the lookup is made once per name in this model's lifetime.
    m_icons.insert(name, icon);
    return icon;
}

QIcon SearchResultsModel::resourceIcon(const Action &resource) const
{
    if (!resource.type())
        return {};
    // Both icon functions share one cache; the prefix keeps type identifiers apart from icon file
    // names.
    const QString key = QStringLiteral("kind:") + resource.type()->identifier();
    const auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return found.value();
    QIcon icon(QPixmap::fromImage(resource.type()->image()));
    m_icons.insert(key, icon);
    return icon;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return {};
    const Row shown = m_arranged[std::size_t(index.row())];
    const SearchResultItem::Kind kind = kindOf(shown);
    // Answered first, since the roles below are worked out from a workspace or a resource. Command
    // rows come only through setItems(), so their position is one in m_items.
    if (kind == SearchResultItem::Kind::command)
        return commandData(m_items.at(shown.index), role);
    const bool isResource = kind == SearchResultItem::Kind::resource;
    const Workspace *workspace = workspaceOf(shown).get();
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return nameOf(shown);
    case Qt::DecorationRole:
    case ImageRole:
        if (isResource)
            return resourceOf(shown) ? resourceIcon(*resourceOf(shown)) : QIcon();
        return workspace ? workspaceIcon(*workspace) : QIcon();
    case AboutRole:
        if (isResource)
            return workspace ? workspace->name() : QString();
        if (!workspace)
            return QString();
        // Zero takes the plural text as well: "0 resources", "1 resource", "2 resources".
        if (const qsizetype count = workspace->actions().size(); count != 1)
            return tr("%1 resources").arg(count);
        return tr("1 resource");
    case Qt::AccessibleTextRole:
        if (isResource)
            return tr("Resource %1 in %2").arg(nameOf(shown), workspace ? workspace->name() : QString());
        return tr("Workspace %1").arg(nameOf(shown));
    case KindRole:
        return int(isResource ? RowKind::resource : RowKind::workspace);
    case IdentifierRole:
        return itemOf(shown).identifier();
    case ObjectRole:
        return QVariant::fromValue(objectOf(shown));
    case WorkspaceNameRole:
        return workspace ? workspace->name() : QString();
    default:
        return {};
    }
}

// A row without an adapter answers all roles with an invalid value.
QVariant SearchResultsModel::commandData(const SearchResultItem &item, int role) const
{
    const SearchCommandVariationAdapter *command = item.command().get();
    if (!command)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return command->name();
    case Qt::DecorationRole:
    case ImageRole:
        return command->image();
    case AboutRole:
        return command->about();
    case Qt::AccessibleTextRole:
        return tr("Command %1: %2").arg(command->name(), command->about());
    case KindRole:
        return int(RowKind::command);
    case IdentifierRole:
        return item.identifier();
    case ObjectRole:
        return QVariant::fromValue(item.object());
    default:
        return {};
    }
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemNeverHasChildren lets a view skip asking for children of these flat rows.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({
        {NameRole, QByteArrayLiteral("name")},
        {ImageRole, QByteArrayLiteral("image")},
        {AboutRole, QByteArrayLiteral("about")},
        {KindRole, QByteArrayLiteral("kind")},
        {IdentifierRole, QByteArrayLiteral("identifier")},
        {ObjectRole, QByteArrayLiteral("object")},
        {WorkspaceNameRole, QByteArrayLiteral("workspaceName")},
    });
    return names;
}

void SearchResultsModel::itemChanged(QObject *object, const QString &key)
{
    const QList<int> roles = rolesForKey(key);
    // These two keys map to no role, yet they pass and go out with the empty list, so the row is
    // read again in full. Other unmapped keys end here.
    if (roles.isEmpty() && key != u"numberOfRuns" && key != u"lastOpen")
        return;
    if (key == u"name" && qobject_cast<Workspace *>(object)) {
        // A workspace's name is also the line under each of its resources' names.
        for (std::size_t i = 0; i < m_arranged.size(); ++i) {
            const Row shown = m_arranged[i];
            if (objectOf(shown) == object
                || (kindOf(shown) == SearchResultItem::Kind::resource && workspaceOf(shown).get() == object))
                Q_EMIT dataChanged(index(int(i)), index(int(i)), roles);
        }
        return;
    }
    // An object that is not shown gives -1 and causes no notice.
    const int shown = row(object);
    if (shown >= 0)
        Q_EMIT dataChanged(index(shown), index(shown), roles);
}
