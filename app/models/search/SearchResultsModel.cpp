#include "app/models/search/SearchResultsModel.h"

#include "app/model/WorkspaceIconStore.h"
#include "app/models/search/SearchCommandVariationAdapter.h"
#include "app/models/search/SearchIndex.h"

#include <QPixmap>

#include <algorithm>

namespace {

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

void SearchResultsModel::setItems(QList<SearchResultItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    m_arranged = arranged(m_items);
    endResetModel();
}

QList<SearchResultItem> SearchResultsModel::arranged(const QList<SearchResultItem> &items) const
{
    if (!m_sortDescriptor)
        return items;
    const bool allWorkspaces = std::all_of(
        items.cbegin(), items.cend(), [](const SearchResultItem &item) { return item.isWorkspace() && item.workspace(); });
    if (!allWorkspaces)
        return items;
    QList<SearchResultItem> sorted = items;
    const Sortable::SortDescriptor descriptor = *m_sortDescriptor;
    std::stable_sort(sorted.begin(), sorted.end(), [descriptor](const SearchResultItem &a, const SearchResultItem &b) {
        return descriptor(*a.workspace(), *b.workspace()) == std::weak_ordering::less;
    });
    return sorted;
}

void SearchResultsModel::rearrange()
{
    QList<SearchResultItem> rows = arranged(m_items);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<const QObject *, int> newRows;
    newRows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        newRows.insert(rows.at(i).object(), int(i));
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = index.row() < m_arranged.size() ? newRows.value(m_arranged.at(index.row()).object(), -1) : -1;
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_arranged = std::move(rows);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const SearchResultItem *SearchResultsModel::item(int row) const
{
    if (row < 0 || row >= m_arranged.size())
        return nullptr;
    return &m_arranged.at(row);
}

int SearchResultsModel::row(const QObject *object) const
{
    if (!object)
        return -1;
    // A scan: cheaper than building a table of 50,000 rows for the one lookup an update makes.
    for (qsizetype i = 0; i < m_arranged.size(); ++i) {
        if (m_arranged.at(i).object() == object)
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
    const QString name = workspace.iconName().value_or(fallback);
    const auto found = m_icons.constFind(name);
    if (found != m_icons.constEnd())
        return found.value();
    std::optional<QString> path = WorkspaceIconStore::shared().iconPath(name);
    if (!path)
        path = WorkspaceIconStore::shared().iconPath(fallback);
    QIcon icon = path ? QIcon(*path) : QIcon();
    m_icons.insert(name, icon);
    return icon;
}

QIcon SearchResultsModel::resourceIcon(const Action &resource) const
{
    if (!resource.type())
        return {};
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
    const SearchResultItem &item = m_arranged.at(index.row());
    if (item.isCommand())
        return commandData(item, role);
    const Workspace *workspace = item.workspace().get();
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return item.name();
    case Qt::DecorationRole:
    case ImageRole:
        if (item.isResource())
            return item.resource() ? resourceIcon(*item.resource()) : QIcon();
        return workspace ? workspaceIcon(*workspace) : QIcon();
    case AboutRole:
        if (item.isResource())
            return workspace ? workspace->name() : QString();
        if (!workspace)
            return QString();
        if (const qsizetype count = workspace->actions().size(); count != 1)
            return tr("%1 resources").arg(count);
        return tr("1 resource");
    case Qt::AccessibleTextRole:
        if (item.isResource())
            return tr("Resource %1 in %2").arg(item.name(), workspace ? workspace->name() : QString());
        return tr("Workspace %1").arg(item.name());
    case KindRole:
        return int(item.isResource() ? RowKind::resource : RowKind::workspace);
    case IdentifierRole:
        return item.identifier();
    case ObjectRole:
        return QVariant::fromValue(item.object());
    case WorkspaceNameRole:
        return workspace ? workspace->name() : QString();
    default:
        return {};
    }
}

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
    if (roles.isEmpty() && key != u"numberOfRuns" && key != u"lastOpen")
        return;
    if (key == u"name" && qobject_cast<Workspace *>(object)) {
        // A workspace's name is also the line under each of its resources' names.
        for (qsizetype i = 0; i < m_arranged.size(); ++i) {
            const SearchResultItem &item = m_arranged.at(i);
            if (item.object() == object || (item.isResource() && item.workspace().get() == object))
                Q_EMIT dataChanged(index(int(i)), index(int(i)), roles);
        }
        return;
    }
    const int shown = row(object);
    if (shown >= 0)
        Q_EMIT dataChanged(index(shown), index(shown), roles);
}
