#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class WorkspacePageRowDelegate;

// Paints the page's elements as the tiles of its grid form: a resource as its image (the one
// its row shows: the preview that arrived, the kind's kept one or the kind's own) over its
// name; a separator as its title in small bold letters. Tiles are painted, never widgets.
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

private:
    QPointer<const WorkspacePageRowDelegate> m_rows;
};
