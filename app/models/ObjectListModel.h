#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <iterator>
#include <memory>

// The row plumbing of a list model over shared objects (workspaces, a workspace's elements)
// that follows the row-level signals of what it shows: the rows are a list of their own, so
// data() is a lookup by row, and each change of that list is announced as the rows it touches.
// A reordering keeps the persistent indexes (a view's selection and current row) on their
// objects. Subclasses translate their source's signals into these calls and answer data().
//
// No Q_OBJECT here (a template cannot have one); the subclasses have theirs.
template <typename Item>
class ObjectListModel : public QAbstractListModel
{
public:
    using Row = std::shared_ptr<Item>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

protected:
    // The object of a row of this model; none for an invalid index, another model's index or
    // a row gone since the index was made.
    Row rowObject(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
            return nullptr;
        return m_rows.at(index.row());
    }

    // The rows of the indexes that are rows of this model, ascending, each once.
    QList<int> rowsOf(const QModelIndexList &indexes) const
    {
        QList<int> rows;
        for (const QModelIndex &index : indexes) {
            if (rowObject(index))
                rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

    // The objects [first, last) become rows from the row on.
    template <typename Iterator>
    void insertObjects(int row, Iterator first, Iterator last)
    {
        const auto count = std::distance(first, last);
        if (count <= 0)
            return;
        beginInsertRows({}, row, row + int(count) - 1);
        m_rows.insert(row, count, nullptr);
        std::copy(first, last, m_rows.begin() + row);
        endInsertRows();
    }

    void removeObjects(int row, int count)
    {
        if (count <= 0)
            return;
        beginRemoveRows({}, row, row + count - 1);
        m_rows.remove(row, count);
        endRemoveRows();
    }

    // One row moves so that it ends at the row "to" (the list's move()).
    void moveObject(int from, int to)
    {
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }

    // The same objects (or some of them) in another order: one layout change, with the
    // persistent indexes following their objects (those of objects no longer listed become
    // invalid).
    void reorderObjects(QList<Row> rows)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QHash<const Item *, int> newRows;
        newRows.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            newRows.insert(rows.at(i).get(), int(i));
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before) {
            const int row = index.row() < m_rows.size() ? newRows.value(m_rows.at(index.row()).get(), -1) : -1;
            after.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
        }
        m_rows = std::move(rows);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Other rows altogether: a reset.
    void resetObjects(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    void objectChanged(int row, const QList<int> &roles)
    {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, roles);
    }

    QList<Row> m_rows;
};
