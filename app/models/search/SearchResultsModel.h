#pragma once

#include "app/model/Sortable.h"
#include "app/models/search/SearchResultItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SearchIndex;
struct FuzzyMatch;
struct SearchSnapshot;

// The rows of the search results: what the last update found (workspaces, resources, command
// rows), shown
// in the order of the sort descriptor when one is set, else in the order found.
//
// Rows found in a snapshot of the search index are kept as positions in its lists (the
// snapshot holds their objects), so that a keystroke that finds 50,000 resources does not take
// 100,000 strong references. A new result list of the same snapshot is told to the view as
// the rows it removed or inserted where it differs from the shown one only in one stretch
// (typing narrows, Backspace widens); an equal list changes nothing; any other new list is one
// reset (a list of 50,000 rows costs the view nothing per row: it asks for the rows it
// paints). The sort is applied when the items are set and when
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
    // The rows of a search: the matched workspaces, then the matched resources, each match's
    // index a position in the snapshot's workspaces or resources.
    void setMatches(std::shared_ptr<const SearchSnapshot> snapshot, const std::vector<FuzzyMatch> &workspaces,
        const std::vector<FuzzyMatch> &resources);
    // A row for every workspace of the snapshot, in its order.
    void setWorkspaces(std::shared_ptr<const SearchSnapshot> snapshot);
    // The rows in the order found, and as shown.
    QList<SearchResultItem> items() const;
    QList<SearchResultItem> arrangedItems() const;
    // The item shown at the row; none outside the rows.
    std::optional<SearchResultItem> item(int row) const;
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
    // Where a row's item is: in m_items, or in the snapshot's workspaces or resources.
    enum class Source : std::uint8_t { item, workspace, resource };
    struct Row
    {
        std::uint32_t index = 0;
        Source source = Source::item;
        friend bool operator==(const Row &, const Row &) = default;
    };
    using Rows = std::vector<Row>;

    // Shows the new rows (and their items and snapshot): as row changes where it can.
    void show(Rows found, QList<SearchResultItem> items, std::shared_ptr<const SearchSnapshot> snapshot);
    SearchResultItem::Kind kindOf(Row row) const;
    const WorkspacePointer &workspaceOf(Row row) const;
    const ActionPointer &resourceOf(Row row) const;
    QObject *objectOf(Row row) const;
    QString nameOf(Row row) const;
    SearchResultItem itemOf(Row row) const;
    QList<SearchResultItem> itemsOf(const Rows &rows) const;
    Rows arranged(const Rows &rows) const;
    QVariant commandData(const SearchResultItem &item, int role) const;
    QIcon workspaceIcon(const Workspace &workspace) const;
    QIcon resourceIcon(const Action &resource) const;
    void itemChanged(QObject *object, const QString &key);

    QPointer<SearchIndex> m_index;
    QList<SearchResultItem> m_items;
    std::shared_ptr<const SearchSnapshot> m_snapshot;
    Rows m_found;
    Rows m_arranged;
    std::optional<Sortable::SortDescriptor> m_sortDescriptor;
    mutable QHash<QString, QIcon> m_icons;
};
