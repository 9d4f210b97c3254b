#pragma once

#include <QDateTime>

#include <concepts>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An item that can be merged into a list of its kind:
//
//     bool isSimilar(const T &other) const;       // stands for the same thing as other
//     bool hasSameContent(const T &other) const;  // replacing one by the other changes nothing
//     void update(const T &other);                // takes over other's content in place
//
// Counterparts are found with isSimilar() alone (it should hold for an item and itself);
// equality is used only to tell apart equal elements when reordering.
template<typename T>
concept Mergable = std::copyable<T> && std::equality_comparable<T> && requires(T &item, const T &other)
{
    {
        std::as_const(item).isSimilar(other)
        } -> std::convertible_to<bool>;
    {
        std::as_const(item).hasSameContent(other)
        } -> std::convertible_to<bool>;
    item.update(other);
};

// --- The array form of a mergable collection: std::vector of mergable items ----------------
//
// Every search runs from the front, and the element of the collection is always the one
// asked: element.isSimilar(searched).

template<Mergable T>
std::optional<std::size_t> indexOfSimilarMergableItem(const std::vector<T> &items, const T &item)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].isSimilar(item))
            return i;
    }
    return std::nullopt;
}

template<Mergable T>
void appendMergableItem(std::vector<T> &items, const T &item)
{
    items.push_back(item);
}

// Removes the first element similar to the item, if there is one; at most one element.
template<Mergable T>
void removeMergableItem(std::vector<T> &items, const T &item)
{
    if (const auto index = indexOfSimilarMergableItem(items, item))
        items.erase(items.begin() + std::ptrdiff_t(*index));
}

// The first element similar to `item` takes over the content of `source`.
template<Mergable T>
void updateMergableItem(std::vector<T> &items, const T &item, const T &source)
{
    if (const auto index = indexOfSimilarMergableItem(items, item))
        items[*index].update(source);
}

template<Mergable T>
std::optional<T> findSimilarMergableItem(const std::vector<T> &items, const T &item)
{
    if (const auto index = indexOfSimilarMergableItem(items, item))
        return items[*index];
    return std::nullopt;
}

// A plain array carries no time of its own.
template<Mergable T>
std::optional<QDateTime> mergableTimestamp(const std::vector<T> &)
{
    return std::nullopt;
}

// --- Collection objects ------------------------------------------------------------------------

// A type that holds an ordered list of mergable items (a folder, a MergableArray):
//
//     using Item = ...;
//     std::vector<Item> items() const;   // or const std::vector<Item> &
//     void setItems(std::vector<Item>);
//
// It may also carry its own appendMergableItem/removeMergableItem/updateMergableItem/
// findSimilarMergableItem members; otherwise the array forms are applied to its items.
template<typename C>
concept HasMergableItems = requires(C &collection, const C &constCollection)
{
    typename C::Item;
    requires Mergable<typename C::Item>;
    {
        constCollection.items()
        } -> std::convertible_to<std::vector<typename C::Item>>;
    collection.setItems(std::vector<typename C::Item> {});
};

// A shared list of mergable items with a time for its owner's use (the merge operations never
// change it). Held by std::shared_ptr, it is merged in place: every controller and owner sees
// the same instance.
template<Mergable T>
class MergableArray
{
public:
    using Item = T;

    MergableArray() = default;
    explicit MergableArray(std::vector<T> items)
        : m_items(std::move(items))
    { }

    const std::vector<T> &items() const { return m_items; }
    void setItems(std::vector<T> items) { m_items = std::move(items); }

    void appendMergableItem(const T &item) { ::appendMergableItem(m_items, item); }
    void removeMergableItem(const T &item) { ::removeMergableItem(m_items, item); }
    void updateMergableItem(const T &item, const T &source) { ::updateMergableItem(m_items, item, source); }
    std::optional<T> findSimilarMergableItem(const T &item) const { return ::findSimilarMergableItem(m_items, item); }

    std::optional<QDateTime> timestamp() const { return m_timestamp; }
    void setTimestamp(std::optional<QDateTime> timestamp) { m_timestamp = std::move(timestamp); }

private:
    std::vector<T> m_items;
    std::optional<QDateTime> m_timestamp;
};

// How the merge controllers reach a collection. A value collection (a std::vector, a folder)
// is held by the controller as its own copy and read back from it; a std::shared_ptr to a
// collection object is worked on in place.
template<typename C>
struct MergableCollectionTraits;

template<Mergable T>
struct MergableCollectionTraits<std::vector<T>>
{
    using Item = T;
    static std::vector<T> items(const std::vector<T> &c) { return c; }
    static void setItems(std::vector<T> &c, std::vector<T> items) { c = std::move(items); }
    static void append(std::vector<T> &c, const T &item) { appendMergableItem(c, item); }
    static void remove(std::vector<T> &c, const T &item) { removeMergableItem(c, item); }
    static void update(std::vector<T> &c, const T &item, const T &source) { updateMergableItem(c, item, source); }
    static std::optional<T> findSimilar(const std::vector<T> &c, const T &item)
    {
        return findSimilarMergableItem(c, item);
    }
    static std::optional<QDateTime> timestamp(const std::vector<T> &c) { return mergableTimestamp(c); }
};

template<HasMergableItems C>
struct MergableCollectionTraits<C>
{
    using Item = typename C::Item;

    static std::vector<Item> items(const C &c) { return c.items(); }
    static void setItems(C &c, std::vector<Item> items) { c.setItems(std::move(items)); }
    static void append(C &c, const Item &item)
    {
        if constexpr (requires { c.appendMergableItem(item); })
            c.appendMergableItem(item);
        else
            onCopy(c, [&](std::vector<Item> &items) { appendMergableItem(items, item); });
    }
    static void remove(C &c, const Item &item)
    {
        if constexpr (requires { c.removeMergableItem(item); })
            c.removeMergableItem(item);
        else
            onCopy(c, [&](std::vector<Item> &items) { removeMergableItem(items, item); });
    }
    static void update(C &c, const Item &item, const Item &source)
    {
        if constexpr (requires { c.updateMergableItem(item, source); })
            c.updateMergableItem(item, source);
        else
            onCopy(c, [&](std::vector<Item> &items) { updateMergableItem(items, item, source); });
    }
    static std::optional<Item> findSimilar(const C &c, const Item &item)
    {
        if constexpr (requires { c.findSimilarMergableItem(item); })
            return c.findSimilarMergableItem(item);
        else
            return findSimilarMergableItem(std::vector<Item>(c.items()), item);
    }
    static std::optional<QDateTime> timestamp(const C &c)
    {
        if constexpr (requires { c.timestamp(); })
            return c.timestamp();
        else
            return std::nullopt;
    }

private:
    template<typename F>
    static void onCopy(C &c, F change)
    {
        std::vector<Item> items = c.items();
        change(items);
        c.setItems(std::move(items));
    }
};

template<HasMergableItems C>
struct MergableCollectionTraits<std::shared_ptr<C>>
{
    using Item = typename C::Item;
    using Object = MergableCollectionTraits<C>;

    static std::vector<Item> items(const std::shared_ptr<C> &c) { return Object::items(*c); }
    static void setItems(std::shared_ptr<C> &c, std::vector<Item> items) { Object::setItems(*c, std::move(items)); }
    static void append(std::shared_ptr<C> &c, const Item &item) { Object::append(*c, item); }
    static void remove(std::shared_ptr<C> &c, const Item &item) { Object::remove(*c, item); }
    static void update(std::shared_ptr<C> &c, const Item &item, const Item &source)
    {
        Object::update(*c, item, source);
    }
    static std::optional<Item> findSimilar(const std::shared_ptr<C> &c, const Item &item)
    {
        return Object::findSimilar(*c, item);
    }
    static std::optional<QDateTime> timestamp(const std::shared_ptr<C> &c) { return Object::timestamp(*c); }
};

// A collection the merge controllers can work on: a std::vector of mergable items, a type
// with mergable items, or a std::shared_ptr to one.
template<typename C>
concept MergableCollection = std::copyable<C> && requires
{
    typename MergableCollectionTraits<C>::Item;
} && Mergable<typename MergableCollectionTraits<C>::Item>;

template<MergableCollection C>
using MergableItemOf = typename MergableCollectionTraits<C>::Item;

// An item that is itself a list of items: folders are compared as items among folders, and
// their items with the items of their counterpart.
template<typename F>
concept MergableFolder = Mergable<F> && HasMergableItems<F>;
