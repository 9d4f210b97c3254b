/*
 * Lets a table's rows be reordered by drag and drop. The drag action writes the row numbers and a
 * table id into the mime data; the drop action reads them back, checks them against the data
 * source as it is at that moment and has the source move them as one block. canDrop and drop share
 * the check in rowsToMove, so both apply the same rules.
 */
#include "framework/foundation/table/TableReordering.h"

#include "framework/foundation/ProcessDragPayload.h"
#include "framework/foundation/table/TableViewDataSourceProtocol.h"

#include <QJsonArray>
#include <QMimeData>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QLatin1String tableKey("table");
const QLatin1String rowsKey("rows");

} // namespace

QSet<QString> ReorderingConfiguration::draggedTypes() const
{
    // The pair from rowReordering uses one type for dragging and dropping, which the set holds
    // once.
    QSet<QString> types;
    for (const auto &action : dragActions)
        types.insert(action->type());
    for (const auto &action : dropActions)
        types.insert(action->type());
    return types;
}

ReorderingConfiguration ReorderingConfiguration::rowReordering(
    const QString &type, std::weak_ptr<TableViewDataSourceProtocol> dataSource)
{
    // Each call makes a new id shared by its two actions, so rows dragged under one configuration
    // are refused by another, even over the same data source.
    const QString tableId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ReorderingConfiguration configuration;
    configuration.dragActions.push_back(std::make_shared<ReorderDragAction>(type, tableId));
    configuration.dropActions.push_back(std::make_shared<ReorderDropAction>(type, tableId, std::move(dataSource)));
    return configuration;
}

ReorderDragAction::ReorderDragAction(QString type, QString tableId)
    : m_type(std::move(type))
    , m_tableId(std::move(tableId))
{ }

void ReorderDragAction::configure(QMimeData &data, const QList<int> &rows) const
{
    QJsonArray array;
    for (int row : rows)
        array.append(row);
    ProcessDragPayload::write(data, m_type, QJsonObject {{tableKey, m_tableId}, {rowsKey, array}});
}

ReorderDropAction::ReorderDropAction(QString type, QString tableId, std::weak_ptr<TableViewDataSourceProtocol> dataSource)
    : m_type(std::move(type))
    , m_tableId(std::move(tableId))
    , m_dataSource(std::move(dataSource))
{ }

std::optional<QList<int>> ReorderDropAction::rowsToMove(const QMimeData &data, int row, bool onRow) const
{
    const auto source = m_dataSource.lock();
    if (onRow || !source)
        return std::nullopt;
    const auto payload = ProcessDragPayload::read(data, m_type);
    if (!payload || payload->value(tableKey).toString() != m_tableId)
        return std::nullopt;
    const QJsonValue rowsValue = payload->value(rowsKey);
    if (!rowsValue.isArray())
        return std::nullopt;
    const int count = source->count();
    QList<int> rows;
    const QJsonArray array = rowsValue.toArray();
    for (const QJsonValue &value : array) {
        // Whole numbers only: 1.5 or "1" are not rows.
        const double number = value.toDouble(-1);
        // The range is tested before the conversion to int below. With 5 rows, 4 passes while 5 or
        // -1 refuses the whole drag.
        if (!value.isDouble() || !(number >= 0 && number < count) || number != std::floor(number))
            return std::nullopt;
        rows.append(int(number));
    }
    // Sorting puts duplicates side by side for adjacent_find and makes first() and last() the
    // block's bounds. A gap equal to count is valid: it lies below the last row.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() || row < 0 || row > count || std::adjacent_find(rows.cbegin(), rows.cend()) != rows.cend())
        return std::nullopt;
    // A block that already stands where it would land changes nothing.
    const bool contiguous = rows.last() - rows.first() + 1 == rows.size();
    // Rows 2 and 3 are refused at gaps 2, 3 and 4 but may go to 1 or 5. Rows 1 and 3 are not
    // contiguous, so even gap 2 changes the order.
    if (contiguous && row >= rows.first() && row <= rows.last() + 1)
        return std::nullopt;
    return rows;
}

bool ReorderDropAction::canDrop(const QMimeData &data, int row, bool onRow) const
{
    return rowsToMove(data, row, onRow).has_value();
}

bool ReorderDropAction::drop(const QMimeData &data, int row, bool onRow)
{
    // Checked afresh, since the rows may have changed after canDrop answered.
    const auto rows = rowsToMove(data, row, onRow);
    const auto source = m_dataSource.lock();
    return rows && source && source->moveItemsAsBlock(*rows, row);
}
