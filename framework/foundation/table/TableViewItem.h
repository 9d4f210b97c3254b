#pragma once

#include <QVariant>

// What a table's data source keeps in its rows. Items are objects: data sources hold them by
// std::shared_ptr and tell them apart by identity, never by value, so an item keeps meaning
// "this one" while rows move around it.
//
// Item types of the generic data sources are also made empty (default constructible) for
// "add" and "append".
class TableViewItem
{
public:
    TableViewItem() = default;
    TableViewItem(const TableViewItem &) = default;
    TableViewItem &operator=(const TableViewItem &) = default;
    virtual ~TableViewItem() = default;

    // What the item shows in a column for an item-data role; an invalid value for none.
    virtual QVariant tableViewData(int column, int role) const = 0;
    // Whether the column can be edited in place; editing then goes through setTableViewData.
    virtual bool isTableViewEditable(int /*column*/) const { return false; }
    // Changes the item from an edit; false when the value does not fit.
    virtual bool setTableViewData(int /*column*/, const QVariant & /*value*/, int /*role*/) { return false; }
};
