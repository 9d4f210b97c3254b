#pragma once

#include "framework/foundation/data/ItemStore.h"
#include "framework/foundation/data/Store.h"
#include "framework/foundation/table/TableViewDataSource.h"

#include <concepts>
#include <memory>

// A table's list in front of a persistent item store: filled from the store once, when made;
// after every change the whole list is written back into the store and the store controller
// asked to save. The JSON store controller takes a snapshot at that moment and writes the
// snapshots one after another, atomically, so the file always ends at the latest list.
//
// The store controller is held weakly: once its owner lets it go, the list lives on in memory
// and nothing is saved. Changes made to the store elsewhere are not read back.
template<TableViewItemType Item, typename Controller>
    requires std::copy_constructible<Item> && std::derived_from<Controller, StoreController<ItemStore<Item>>>
class StoreTableViewDataSource : public TableViewDataSource<Item>
{
public:
    explicit StoreTableViewDataSource(const std::shared_ptr<Controller> &storeController)
        : m_storeController(storeController)
    {
        if (!storeController)
            return;
        typename TableViewDataSource<Item>::Items items;
        if (const auto store = storeController->store()) {
            for (const Item &item : store->items)
                items.push_back(std::make_shared<Item>(item));
        }
        m_filling = true;
        this->setItems(std::move(items));
        m_filling = false;
    }

    std::shared_ptr<Controller> storeController() const { return m_storeController.lock(); }

protected:
    void changed() override
    {
        TableViewDataSource<Item>::changed();
        if (m_filling)
            return;
        const auto controller = m_storeController.lock();
        const auto store = controller ? controller->store() : nullptr;
        if (!store)
            return;
        store->items.clear();
        store->items.reserve(this->items().size());
        for (const auto &item : this->items())
            store->items.push_back(*item);
        controller->save();
    }

private:
    std::weak_ptr<Controller> m_storeController;
    bool m_filling = false;
};
