#include "app/search/page/ResourceGridDelegate.h"

#include "app/models/ResourceListModel.h"
#include "app/search/page/WorkspacePageRowDelegate.h"

#include <QPainter>
#include <QPainterPath>

ResourceGridDelegate::ResourceGridDelegate(const WorkspacePageRowDelegate &rows, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rows(&rows)
{ }

QSize ResourceGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {tileWidth, tileHeight};
}

void ResourceGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const QRect tile = option.rect.adjusted(2, 2, -2, -2);
    const QString text = index.data(Qt::DisplayRole).toString();

    if (index.data(ResourceListModel::IsSeparatorRole).toBool()) {
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const QRect textRect = tile.adjusted(4, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        painter->drawLine(textRect.left(), textRect.center().y() + painter->fontMetrics().height() / 2 + 2,
            textRect.right(), textRect.center().y() + painter->fontMetrics().height() / 2 + 2);
        painter->restore();
        return;
    }

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(tile), 7, 7);
        QColor fill = palette.color(QPalette::Highlight);
        fill.setAlpha(selected ? 70 : 30);
        painter->fillPath(frame, fill);
        if (selected) {
            painter->setPen(QPen(palette.color(QPalette::Highlight), 1.5));
            painter->drawPath(frame);
        }
    }
    const QRect imageRect(tile.center().x() - imageSide / 2 + 1, tile.top() + 8, imageSide, imageSide);
    if (m_rows) {
        const QImage image = m_rows->rowImage(index);
        if (!image.isNull()) {
            painter->drawImage(imageRect,
                image.scaled(imageRect.size() * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                    Qt::SmoothTransformation));
        }
    }
    // A resource whose target is gone reads dimmed, as in the list.
    const bool hasTarget = index.data(ResourceListModel::HasTargetRole).toBool();
    painter->setPen(palette.color(hasTarget ? QPalette::Text : QPalette::PlaceholderText));
    painter->setFont(option.font);
    const QRect textRect(tile.left() + 4, imageRect.bottom() + 4, tile.width() - 8, tile.bottom() - imageRect.bottom() - 4);
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}
