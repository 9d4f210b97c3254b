#pragma once

#include "framework/foundation/table/TableViewItemModel.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class Confirmation;
class QAbstractItemView;
class QModelIndex;
class TableViewDataSourceProtocol;

// Sits between a table view and the data source that keeps its items: gives the view an item
// model over the source, turns double clicks and the add, append and delete actions into
// calls on the source, asks a confirmation before deleting, and after the source inserted or
// removed rows selects, edits and focuses as configured.
//
// The view and the source may be connected in either order. The view is held weakly, the
// source shared. The controller and the view keep one selection: the view's selection is
// the controller's selectionIndexes, which it hands on to the source (and back).
class TableViewController : public QObject
{
    Q_OBJECT

public:
    struct AfterInsert
    {
        bool edit = true; // start editing a cell of the new row (when the cell is editable)
        bool takeFocus = true; // give the view the keyboard focus on the new row
        int editingColumn = 0;
        bool selectRow = true;
    };

    struct Configuration
    {
        AfterInsert afterInsert;
        bool allowDoubleClickToAppend = true;
        // Asked before a deletion; none deletes at once.
        std::shared_ptr<Confirmation> deleteConfirmation;
        // The number of columns of the item model.
        int columns = 1;
    };

    explicit TableViewController(QObject *parent = nullptr);
    ~TableViewController() override;

    const Configuration &configuration() const { return m_configuration; }
    void setConfiguration(Configuration configuration);

    // Told the row of an item after its removal.
    std::function<void(int row)> onDelete;
    // Told the row activated by a double click on a selected row or selectAndActivateItem().
    std::function<void(int row)> onClick;

    QAbstractItemView *tableView() const { return m_tableView; }
    void setTableView(QAbstractItemView *view);

    const std::shared_ptr<TableViewDataSourceProtocol> &dataSource() const { return m_dataSource; }
    void setDataSource(std::shared_ptr<TableViewDataSourceProtocol> dataSource);

    // The model the view shows; none without a data source.
    TableViewItemModel *model() const { return m_model; }

    QList<int> selectionIndexes() const { return m_selectionIndexes; }
    void setSelectionIndexes(QList<int> rows);
    std::optional<int> selectedIndex() const;

    // Drag and drop of the view's rows (ReorderingConfiguration::rowReordering for reordering
    // within this table). Kept when the data source changes: the reordering actions were made
    // for one source, so set them again for a new one.
    const ReorderingConfiguration &reorderingConfiguration() const { return m_reordering; }
    void setReorderingConfiguration(ReorderingConfiguration configuration);

public Q_SLOTS:
    void reloadData();
    void addItem();
    void appendItem();
    void deleteSelectedItem();
    // Deletes the row of an index of the view (a row's button or menu); an invalid index does nothing.
    void deleteClickedItem(const QModelIndex &index);
    void selectAndActivateItem(int row);
    // A double click anywhere in the view: activates the selected row, or appends when none is.
    void doubleClick();

Q_SIGNALS:
    void selectionIndexesChanged(const QList<int> &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureTableView();
    void deleteItem(int row);
    void didInsertItems(int at, int count, bool canEditOrFocus);
    void didRemoveItem(int row);
    void viewSelectionChanged();
    void selectRowInView(int row);
    void showSelectionInView();

    Configuration m_configuration;
    QPointer<QAbstractItemView> m_tableView;
    std::shared_ptr<TableViewDataSourceProtocol> m_dataSource;
    QPointer<TableViewItemModel> m_model;
    ReorderingConfiguration m_reordering;
    QList<int> m_selectionIndexes;
    bool m_applyingSelection = false;
};
