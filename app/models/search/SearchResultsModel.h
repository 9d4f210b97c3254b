#pragma once

#include "app/model/Sortable.h"
#include "app/models/search/SearchResultItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <optional>

class SearchIndex;

// The rows of the search results: what the last update found (workspaces, resources, command
// rows), shown
// in the order of the sort descriptor when one is set, else in the order found.
//
// A new result list is one reset (a list of 50,000 rows costs the view nothing per row: it
// asks for the rows it paints). The sort is applied when the items are set and when
// rearrange() is called, not when a shown workspace changes the value it is sorted by, so a
// start does not move rows under the pointer. A shown workspace or resource that changes (its
// name, its icon, its run count) is one changed row, through the search index's notices.
//
// Main-thread object.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class RowKind { workspace, resource, command };
    Q_ENUM(RowKind)

    enum Role {
        NameRole = Qt::UserRole + 1,
        ImageRole, // QIcon
        AboutRole, // the line under the name
        KindRole, // RowKind as int
        IdentifierRole,
        ObjectRole, // the workspace or resource as a QObject
        WorkspaceNameRole, // the workspace of a resource row, or the workspace itself
    };
    Q_ENUM(Role)

    explicit SearchResultsModel(SearchIndex *index = nullptr, QObject *parent = nullptr);

    // The rows in the order found; the shown order follows the sort descriptor.
    void setItems(QList<SearchResultItem> items);
    const QList<SearchResultItem> &items() const { return m_items; }
    const QList<SearchResultItem> &arrangedItems() const { return m_arranged; }
    // The item shown at the row; none outside the rows.
    const SearchResultItem *item(int row) const;
    // The first row that shows the object (a workspace, a resource, a command row's adapter);
    // -1 when none does.
    int row(const QObject *object) const;

    // The order of the shown rows from the next setItems() or rearrange() on; none keeps the
    // order found. Only rows that are all workspaces are sorted.
    std::optional<Sortable::SortDescriptor> sortDescriptor() const { return m_sortDescriptor; }
    void setSortDescriptor(std::optional<Sortable::SortDescriptor> descriptor) { m_sortDescriptor = descriptor; }
    // Sorts the shown rows again (a layout change: selections follow their items).
    void rearrange();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SearchResultItem> arranged(const QList<SearchResultItem> &items) const;
    QVariant commandData(const SearchResultItem &item, int role) const;
    QIcon workspaceIcon(const Workspace &workspace) const;
    QIcon resourceIcon(const Action &resource) const;
    void itemChanged(QObject *object, const QString &key);

    QPointer<SearchIndex> m_index;
    QList<SearchResultItem> m_items;
    QList<SearchResultItem> m_arranged;
    std::optional<Sortable::SortDescriptor> m_sortDescriptor;
    mutable QHash<QString, QIcon> m_icons;
};
