#pragma once

#include <QList>

#include <iterator>

// A tree that can be iterated over its nodes, first to last: `for (const auto &node : tree)`.
// The list of nodes is taken once, when the iteration starts.
template<typename Node>
class Tree
{
public:
    virtual ~Tree() = default;
    virtual QList<Node> nodes() const = 0;

    class Iterator
    {
    public:
        using value_type = Node;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(QList<Node> nodes)
            : m_nodes(std::move(nodes))
        { }
        const Node &operator*() const { return m_nodes.at(m_index); }
        Iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        void operator++(int) { ++m_index; }
        bool operator==(std::default_sentinel_t) const { return m_index >= m_nodes.size(); }

    private:
        QList<Node> m_nodes;
        qsizetype m_index = 0;
    };

    Iterator begin() const { return Iterator(nodes()); }
    std::default_sentinel_t end() const { return {}; }
};
