/*
 * Presents a shared data source to Qt's views as a flat table and keeps Qt's row bookkeeping in
 * step with it. The constructor ties the source's before and after signals to the matching begin
 * and end calls, so rows are read live from the source and not copied here. Edits travel the other
 * way: setData passes them on, and views hear of them through itemChanged. Drags and drops are
 * handed to the actions of the reordering configuration.
 */
#include "framework/foundation/table/TableViewItemModel.h"

#include "framework/foundation/table/TableViewDataSourceProtocol.h"

#include <QMimeData>

#include <algorithm>

// At least one column is kept, since the itemChanged handler builds its last index from m_columns
// - 1. A null data source is accepted and gives a model that stays at zero rows.
TableViewItemModel::TableViewItemModel(std::shared_ptr<TableViewDataSourceProtocol> dataSource, int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSource(std::move(dataSource))
    , m_columns(std::max(columns, 1))
{
    if (!m_dataSource)
        return;
    // The model is the context object of each connection, so Qt cuts them when it is destroyed;
    // the source is shared and may live on.
    auto *source = m_dataSource.get();
    connect(source, &TableViewDataSourceProtocol::itemsAboutToBeInserted, this,
        [this](int at, int count) { beginInsertRows({}, at, at + count - 1); });
    // TableViewDataSource announces an empty block with itemsInserted alone, so there would be no
    // beginInsertRows for endInsertRows to close.
    connect(source, &TableViewDataSourceProtocol::itemsInserted, this, [this](int, int count, bool) {
        if (count > 0)
            endInsertRows();
    });
    connect(source, &TableViewDataSourceProtocol::itemAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(source, &TableViewDataSourceProtocol::itemRemoved, this, [this] { endRemoveRows(); });
    // Moving row 0 to 2 in A B C D gives B C A D: the source says 2, Qt wants 3, the row of D
    // before the move. Moving up from 2 to 0, both say 0.
    connect(source, &TableViewDataSourceProtocol::itemAboutToBeMoved, this, [this](int from, int to) {
        // Qt counts the destination before the move, the data source after taking the item out.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(source, &TableViewDataSourceProtocol::itemMoved, this, [this] { endMoveRows(); });
    connect(source, &TableViewDataSourceProtocol::itemsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &TableViewDataSourceProtocol::itemsReset, this, [this] { endResetModel(); });
    connect(source, &TableViewDataSourceProtocol::itemChanged, this,
        [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1)); });
}

TableViewItemModel::~TableViewItemModel() = default;

void TableViewItemModel::setReorderingConfiguration(ReorderingConfiguration configuration)
{
    m_reordering = std::move(configuration);
}

int TableViewItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSource ? 0 : m_dataSource->count();
}

int TableViewItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TableViewItemModel::data(const QModelIndex &index, int role) const
{
    // rowCount() is 0 without a data source, so getting past this check also means that
    // m_dataSource is set.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto item = m_dataSource->tableViewItem(index.row());
    if (!item)
        return {};
    QVariant value = item->tableViewData(index.column(), role);
    // Every row has an accessible name: its text, unless the item gives one of its own.
    if (!value.isValid() && role == Qt::AccessibleTextRole)
        value = item->tableViewData(index.column(), Qt::DisplayRole);
    return value;
}

bool TableViewItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    // dataChanged is not emitted here: the source announces an accepted edit with itemChanged, and
    // the constructor's connection turns that into Qt's signal.
    return m_dataSource->setItemData(index.row(), index.column(), value, role);
}

Qt::ItemFlags TableViewItemModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table's root; its drop flag lets a view offer the gaps
    // between rows.
    if (!index.isValid())
        return m_reordering.dropActions.empty() ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_reordering.dragActions.empty())
        result |= Qt::ItemIsDragEnabled;
    const auto item = m_dataSource ? m_dataSource->tableViewItem(index.row()) : nullptr;
    if (item && item->isTableViewEditable(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList TableViewItemModel::mimeTypes() const
{
    const QSet<QString> types = m_reordering.draggedTypes();
    QStringList result(types.cbegin(), types.cend());
    // QSet has no fixed order; sorting makes the answer repeatable.
    result.sort();
    return result;
}

QMimeData *TableViewItemModel::mimeData(const QModelIndexList &indexes) const
{
    if (m_reordering.dragActions.empty())
        return nullptr;
    // Views pass an index per selected cell, so rows repeat: with two columns, rows 3 and 1 may
    // arrive as 3, 3, 1, 1 and become 1, 3.
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == this)
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return nullptr;
    // The drag actions fill this one object in turn, and the caller takes ownership of it.
    auto *data = new QMimeData;
    for (const auto &action : m_reordering.dragActions)
        action->configure(*data, rows);
    return data;
}

Qt::DropActions TableViewItemModel::supportedDragActions() const
{
    return m_reordering.dragActions.empty() ? Qt::IgnoreAction : Qt::MoveAction;
}

Qt::DropActions TableViewItemModel::supportedDropActions() const
{
    return m_reordering.dropActions.empty() ? Qt::IgnoreAction : Qt::MoveAction;
}

std::pair<int, bool> TableViewItemModel::dropTarget(int row, const QModelIndex &parent) const
{
    // A valid parent means a drop onto that row, whatever `row` says: parent row 2 gives {2,
    // true}. In a table of four rows, row -1 without a parent gives {4, false}.
    if (parent.isValid())
        return {parent.row(), true};
    // Below the last row (or on an empty table): the end.
    return {row < 0 ? rowCount() : row, false};
}

bool TableViewItemModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent) const
{
    if (!data || action != Qt::MoveAction)
        return false;
    const auto [gap, onRow] = dropTarget(row, parent);
    return std::ranges::any_of(
        m_reordering.dropActions, [&](const auto &dropAction) { return dropAction->canDrop(*data, gap, onRow); });
}

bool TableViewItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (!data || action != Qt::MoveAction)
        return false;
    const auto [gap, onRow] = dropTarget(row, parent);
    // any_of stops at the first action whose drop returns true, so the order of dropActions
    // decides which one handles the data. An action that returns false passes the drop on to the
    // next.
    return std::ranges::any_of(
        m_reordering.dropActions, [&](const auto &dropAction) { return dropAction->drop(*data, gap, onRow); });
}
