/*
 * Provides a minimal editable row with one title, plus helpers that turn a list of titles into
 * shared rows and back. A test can build rows with makeTableTestItems, let a table change or
 * reorder them, and compare the outcome through tableTestTitles. The JSON pair uses the same
 * "title" key, so a row survives being stored and read again.
 */
#pragma once

#include "framework/foundation/data/JsonCoding.h"
#include "framework/foundation/table/TableViewItem.h"

#include <QStringList>

#include <memory>
#include <vector>

// A table row for the table kit's tests: a title, shown and edited in column 0, stored as
// {"title": ...}.
struct TableTestItem : TableViewItem
{
    TableTestItem() = default;
    explicit TableTestItem(QString title)
        : title(std::move(title))
    { }

    QString title;

    QVariant tableViewData(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return title;
        return {};
    }
    bool isTableViewEditable(int column) const override { return column == 0; }
    // Takes only a real QString: the number 5 is refused, although toString() could convert it,
    // and the title stays as it was.
    bool setTableViewData(int column, const QVariant &value, int role) override
    {
        if (column != 0 || role != Qt::EditRole || value.typeId() != QMetaType::QString)
            return false;
        title = value.toString();
        return true;
    }

    QJsonObject toJson() const { return {{QStringLiteral("title"), title}}; }
    static Result<TableTestItem> fromJson(const QJsonObject &object)
    {
        // A decoding error is handed on to the caller, and no row is made.
        auto title = JsonCoder<QString>::decode(object.value(QStringLiteral("title")));
        if (!title)
            return failure(title.error());
        return TableTestItem(*title);
    }
};

using TableTestItems = std::vector<std::shared_ptr<TableTestItem>>;

inline TableTestItems makeTableTestItems(const QStringList &titles)
{
    TableTestItems items;
    for (const QString &title : titles)
        items.push_back(std::make_shared<TableTestItem>(title));
    return items;
}

// An empty pointer shows as "<null>", so positions still match the rows.
inline QStringList tableTestTitles(const TableTestItems &items)
{
    QStringList titles;
    for (const auto &item : items)
        titles.append(item ? item->title : QStringLiteral("<null>"));
    return titles;
}
