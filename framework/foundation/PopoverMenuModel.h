#pragma once

#include "framework/foundation/PopoverMenuItem.h"

#include <QAbstractListModel>
#include <QList>

// The rows a popover menu shows, one per item, for a list view. A new level or a new search
// replaces the rows whole; a change of one item (its image arriving, say) changes only its row.
class PopoverMenuModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::DisplayRole,
        ImageRole = Qt::DecorationRole,
        CellIdentifierRole = Qt::UserRole + 1,
        CanBeSelectedRole,
        IsLoadingRole,
        ShortcutRole,          // text items: the trailing text, else the key hint of a mode row
        ShowsShortcutBadgeRole,
        KindRole,              // PopoverMenuItem::Kind as an int
    };

    explicit PopoverMenuModel(QObject *parent = nullptr);

    const QList<PopoverMenuItemPointer> &items() const { return m_items; }
    void setItems(QList<PopoverMenuItemPointer> items);
    PopoverMenuItemPointer itemAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void itemChanged(PopoverMenuItem *item);

    QList<PopoverMenuItemPointer> m_items;
};
