#pragma once

#include "framework/foundation/table/TableViewItem.h"

#include <QList>
#include <QObject>

#include <memory>

// The rows of a table as a data source keeps them: an ordered list of items, a record of the
// selection, and the changes announced as they happen. Item models and table controllers are
// built on this interface; TableViewDataSource and StoreTableViewDataSource implement it.
//
// Every change is announced twice, before and after (the "about to" signals carry the same
// numbers), so that an item model can keep Qt's row protocol. Indexes outside the list are
// refused (false, nothing changes, nothing is announced): a stale index never reaches the list.
//
// Sources are shared (std::shared_ptr) by their owner, item models and controllers, so they
// have no QObject parent that could delete them under those.
class TableViewDataSourceProtocol : public QObject
{
    Q_OBJECT

public:
    using ItemList = QList<std::shared_ptr<TableViewItem>>;

    TableViewDataSourceProtocol();
    ~TableViewDataSourceProtocol() override;

    virtual int count() const = 0;
    // The item of a row; null outside 0..count-1.
    virtual std::shared_ptr<TableViewItem> tableViewItem(int row) const = 0;
    virtual ItemList tableViewItems() const = 0;
    // Replaces the whole list; false when an item is not of the source's item type.
    virtual bool setTableViewItems(const ItemList &items) = 0;

    // A new empty item at the top, or at the end; the new row may be edited or focused.
    virtual void addItem() = 0;
    virtual void appendItem() = 0;
    // Inserts the items in their order as one block starting at `at` (0..count); false when
    // `at` is outside or an item is not of the source's item type.
    virtual bool insert(const ItemList &items, int at, bool canEditOrFocus) = 0;
    // Moves one item; `to` counts in the list without the moved item.
    virtual bool moveItem(int from, int to) = 0;
    virtual bool deleteItem(int row) = 0;
    // Changes one column of an item through an edit.
    virtual bool setItemData(int row, int column, const QVariant &value, int role) = 0;
    // Persists the items (what that means is the source's own).
    virtual void save() = 0;

    // The row of the very item (identity), or -1.
    int indexOf(const TableViewItem *item) const;

    // Moves the rows (each once, all within the list) as one block, in their list order, into
    // the gap before `destinationRow` as counted before the move (count: the end). The other
    // items keep their order. False, and nothing moves, when a row is out of range or repeated
    // or the destination is outside 0..count.
    bool moveItemsAsBlock(QList<int> rows, int destinationRow);

    // The selection as the source records it: ascending rows, no repeats. Setting it always
    // announces it, also when unchanged.
    QList<int> selectionIndexes() const { return m_selectionIndexes; }
    void setSelectionIndexes(QList<int> rows);

Q_SIGNALS:
    void itemsAboutToBeInserted(int at, int count);
    void itemsInserted(int at, int count, bool canEditOrFocus);
    void itemAboutToBeRemoved(int row);
    void itemRemoved(int row);
    void itemAboutToBeMoved(int from, int to);
    void itemMoved(int from, int to);
    void itemsAboutToBeReset();
    void itemsReset();
    void itemChanged(int row);
    void selectionChanged(const QList<int> &rows);

private:
    QList<int> m_selectionIndexes;
};
