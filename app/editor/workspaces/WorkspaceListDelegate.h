#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

// Paints one row of the editor's workspace list (icon and name, 32 pixels high) and edits
// the name in place. An emptied name is not written: the workspace keeps its name.
class WorkspaceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;
    static constexpr int iconSide = 20;

    explicit WorkspaceListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The workspace's icon: the icon store's image for its icon name, else the built-in
    // workspace image; loaded once a name.
    QPixmap icon(const QVariant &iconName) const;

private:
    QRect textRect(const QRect &row) const;

    mutable QHash<QString, QPixmap> m_icons;
};
