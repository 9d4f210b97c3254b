#pragma once

#include "framework/foundation/table/TableReordering.h"

#include <QAbstractTableModel>

#include <memory>

class TableViewDataSourceProtocol;

// The item model of a table over its data source: a row per item, the columns' data asked
// from the items. The data source's changes arrive as Qt's row signals (inserted, removed,
// moved, changed), so views update in place and keep their selection.
//
// Rows are dragged and dropped through the reordering configuration's actions. The model has
// no removeRows(): after a move drop, a view removes the dragged rows itself when the model
// lets it, which would delete what the drop just moved. Deleting goes through the data source.
class TableViewItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableViewItemModel(std::shared_ptr<TableViewDataSourceProtocol> dataSource, int columns = 1, QObject *parent = nullptr);
    ~TableViewItemModel() override;

    const std::shared_ptr<TableViewDataSourceProtocol> &dataSource() const { return m_dataSource; }

    const ReorderingConfiguration &reorderingConfiguration() const { return m_reordering; }
    void setReorderingConfiguration(ReorderingConfiguration configuration);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

private:
    // The gap a view's drop arguments aim at, and whether the drop is onto a row.
    std::pair<int, bool> dropTarget(int row, const QModelIndex &parent) const;

    std::shared_ptr<TableViewDataSourceProtocol> m_dataSource;
    int m_columns;
    ReorderingConfiguration m_reordering;
};
