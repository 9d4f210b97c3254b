#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class TableViewDataSourceProtocol;

// What a drag of a table's rows writes into its data: one action per format, in list order.
class TableDragAction
{
public:
    virtual ~TableDragAction() = default;
    virtual QString type() const = 0;
    // `rows` ascending, the rows being dragged.
    virtual void configure(QMimeData &data, const QList<int> &rows) const = 0;
};

// What a drop on a table may do. `row` is the gap the drop is aimed at (rows above it, 0 to
// the row count), `onRow` tells a drop onto a row from one between rows.
class TableDropAction
{
public:
    virtual ~TableDropAction() = default;
    virtual QString type() const = 0;
    virtual bool canDrop(const QMimeData &data, int row, bool onRow) const = 0;
    // True when the drop was performed.
    virtual bool drop(const QMimeData &data, int row, bool onRow) = 0;
};

// The drag and drop actions of one table, asked in list order.
struct ReorderingConfiguration
{
    std::vector<std::shared_ptr<TableDragAction>> dragActions;
    std::vector<std::shared_ptr<TableDropAction>> dropActions;

    // Every action's type, once.
    QSet<QString> draggedTypes() const;

    // The pair that reorders rows within one table by drag and drop, over the data source:
    // the rows travel under `type`, marked with this process and with a table id of the pair
    // itself, so a drop takes only rows dragged from this very table.
    static ReorderingConfiguration rowReordering(const QString &type, std::weak_ptr<TableViewDataSourceProtocol> dataSource);
};

// Writes the dragged rows, this process and the table's id under its type.
class ReorderDragAction final : public TableDragAction
{
public:
    ReorderDragAction(QString type, QString tableId);
    QString type() const override { return m_type; }
    void configure(QMimeData &data, const QList<int> &rows) const override;

private:
    QString m_type;
    QString m_tableId;
};

// Moves the rows of a drag from the same table (same process, same table id) as one block,
// in their order, into the gap dropped on. The dragged rows are checked against the data
// source's rows at drop time; drops onto a row, drops that would change nothing and rows
// that no longer exist are refused.
class ReorderDropAction final : public TableDropAction
{
public:
    ReorderDropAction(QString type, QString tableId, std::weak_ptr<TableViewDataSourceProtocol> dataSource);
    QString type() const override { return m_type; }
    bool canDrop(const QMimeData &data, int row, bool onRow) const override;
    bool drop(const QMimeData &data, int row, bool onRow) override;

    // The rows of a drag that this action would move to the row; none when it would not.
    std::optional<QList<int>> rowsToMove(const QMimeData &data, int row, bool onRow) const;

private:
    QString m_type;
    QString m_tableId;
    std::weak_ptr<TableViewDataSourceProtocol> m_dataSource;
};
