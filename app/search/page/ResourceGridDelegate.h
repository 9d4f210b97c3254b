#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class WorkspacePageRowDelegate;

// Paints the page's elements as the tiles of its grid form: a resource as its image (the one
// its row shows: the preview that arrived, the kind's kept one or the kind's own) over its
// name; a separator as its title in small bold letters. A tile shows what the list's row shows
// beside the name: the START/FINISH mark in its corner (accented for what the page's button
// runs next, Alt held included) and, while modifier keys are held in the grid, what a click
// or key would do under the name. Tiles are painted, never widgets.
class ResourceGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ResourceGridDelegate(const WorkspacePageRowDelegate &rows, QObject *parent = nullptr);

    static constexpr int tileWidth = 100;
    static constexpr int tileHeight = 80;
    static constexpr int imageSide = 40;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where a tile's mark sits: its top right corner.
    static QRectF markRect(const QRect &tile);

private:
    QPointer<const WorkspacePageRowDelegate> m_rows;
};
