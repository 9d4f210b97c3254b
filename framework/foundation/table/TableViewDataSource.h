#pragma once

#include "framework/foundation/table/TableViewDataSourceProtocol.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

template<typename Item>
concept TableViewItemType = std::derived_from<Item, TableViewItem> && std::default_initializable<Item>;

// An in-memory, ordered list of items of one type behind a table. Changes are announced
// through the protocol's signals and, once each, through onUpdate with the whole list, which
// is where an owner saves.
template<TableViewItemType Item>
class TableViewDataSource : public TableViewDataSourceProtocol
{
public:
    using ItemPointer = std::shared_ptr<Item>;
    using Items = std::vector<ItemPointer>;
    using UpdateHandler = std::function<void(const Items &)>;

    TableViewDataSource() = default;

    // Called with the whole list after each change of the list or of an item.
    UpdateHandler onUpdate;

    const Items &items() const { return m_items; }
    void setItems(Items items)
    {
        std::erase(items, nullptr);
        Q_EMIT itemsAboutToBeReset();
        m_items = std::move(items);
        Q_EMIT itemsReset();
        // The rows selected belonged to the old list.
        if (!selectionIndexes().isEmpty())
            setSelectionIndexes({});
        changed();
    }

    ItemPointer item(int row) const { return contains(row) ? m_items[std::size_t(row)] : nullptr; }

    Items selectedItems() const
    {
        Items result;
        for (int row : selectionIndexes()) {
            if (contains(row))
                result.push_back(m_items[std::size_t(row)]);
        }
        return result;
    }
    // Selects the very items given (identity, not equal values); items not in the list are skipped.
    void setSelectedItems(const Items &items)
    {
        QList<int> rows;
        for (const ItemPointer &wanted : items) {
            const int row = indexOf(wanted.get());
            if (row >= 0)
                rows.append(row);
        }
        setSelectionIndexes(rows);
    }

    bool insert(Items items, int at, bool canEditOrFocus)
    {
        if (at < 0 || at > count() || std::ranges::find(items, nullptr) != items.end())
            return false;
        const int inserted = int(items.size());
        if (inserted > 0) {
            Q_EMIT itemsAboutToBeInserted(at, inserted);
            m_items.insert(m_items.begin() + at, items.begin(), items.end());
        }
        // Told also for an empty block: the table still selects the row at `at`.
        Q_EMIT itemsInserted(at, inserted, canEditOrFocus);
        changed();
        return true;
    }
    bool insert(ItemPointer item, int at, bool canEditOrFocus) { return insert(Items {std::move(item)}, at, canEditOrFocus); }
    void add(ItemPointer item) { insert(std::move(item), 0, true); }

    int count() const override { return int(m_items.size()); }
    std::shared_ptr<TableViewItem> tableViewItem(int row) const override { return item(row); }
    ItemList tableViewItems() const override { return ItemList(m_items.begin(), m_items.end()); }
    bool setTableViewItems(const ItemList &items) override
    {
        auto typed = cast(items);
        if (!typed)
            return false;
        setItems(std::move(*typed));
        return true;
    }

    void addItem() override { add(std::make_shared<Item>()); }
    void appendItem() override { insert(std::make_shared<Item>(), count(), true); }
    bool insert(const ItemList &items, int at, bool canEditOrFocus) override
    {
        auto typed = cast(items);
        return typed && insert(std::move(*typed), at, canEditOrFocus);
    }
    bool moveItem(int from, int to) override
    {
        if (!contains(from) || !contains(to))
            return false;
        if (from == to)
            return true;
        Q_EMIT itemAboutToBeMoved(from, to);
        ItemPointer moved = std::move(m_items[std::size_t(from)]);
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, std::move(moved));
        Q_EMIT itemMoved(from, to);
        changed();
        return true;
    }
    bool deleteItem(int row) override
    {
        if (!contains(row))
            return false;
        Q_EMIT itemAboutToBeRemoved(row);
        m_items.erase(m_items.begin() + row);
        Q_EMIT itemRemoved(row);
        changed();
        return true;
    }
    bool setItemData(int row, int column, const QVariant &value, int role) override
    {
        if (!contains(row) || !m_items[std::size_t(row)]->setTableViewData(column, value, role))
            return false;
        Q_EMIT itemChanged(row);
        changed();
        return true;
    }
    void save() override { changed(); }

protected:
    // After every change: onUpdate with the whole list. Subclasses that persist add their write.
    virtual void changed()
    {
        if (onUpdate)
            onUpdate(m_items);
    }

private:
    bool contains(int row) const { return row >= 0 && row < count(); }

    static std::optional<Items> cast(const ItemList &items)
    {
        Items typed;
        typed.reserve(std::size_t(items.size()));
        for (const auto &item : items) {
            auto cast = std::dynamic_pointer_cast<Item>(item);
            if (!cast)
                return std::nullopt;
            typed.push_back(std::move(cast));
        }
        return typed;
    }

    Items m_items;
};
