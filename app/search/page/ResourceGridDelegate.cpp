/*
 * Paints each grid tile and answers tool tips over its mark. A separator gets its title and a line
 * and is done early; a resource is painted in layers: highlight, image, mark, name and hint.
 * Images, mark colours and hint texts come from the row delegate, so the grid agrees with the
 * list. Painting and tool tips both place the mark through markRect, so the tip follows what is
 * drawn.
 */
#include "app/search/page/ResourceGridDelegate.h"

#include "app/models/ResourceListModel.h"
#include "app/search/page/WorkspacePageRowDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int markSide = 7;

} // namespace

// The row delegate is borrowed, not owned: once it is destroyed the guarded pointer reads null,
// and tiles are painted without image, mark or hint.
ResourceGridDelegate::ResourceGridDelegate(const WorkspacePageRowDelegate &rows, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rows(&rows)
{ }

// One size for every index, separators included, as the grid's uniform item sizes need.
QSize ResourceGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {tileWidth, tileHeight};
}

// Takes the whole item rectangle and trims the 2 pixel margin itself; a tile already trimmed would
// push the mark inwards twice. For a tile at 0,0 of 100 by 80, inner.right() is 97, so the mark
// starts at x = 97 - 8 - 7 = 82 and y = 2 + 8 = 10.
QRectF ResourceGridDelegate::markRect(const QRect &tile)
{
    const QRect inner = tile.adjusted(2, 2, -2, -2);
    return {qreal(inner.right() - 8 - markSide), qreal(inner.top() + 8), qreal(markSide), qreal(markSide)};
}

bool ResourceGridDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Four pixels added on each side make the 7 pixel mark easier to hit: 15 by 15 pixels answer.
    if (event && event->type() == QEvent::ToolTip && m_rows && m_rows->markColor(index, option.palette)
        && markRect(option.rect).adjusted(-4, -4, 4, 4).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), m_rows->markToolTip(index), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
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
        // This early return needs its own restore to balance the save above.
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
    // For a tile at 0,0 the centre of 2 to 97 rounds down to 49; the + 1 makes up for it, so the
    // image spans x 30 to 69 with 30 pixels free on both sides.
    const QRect imageRect(tile.center().x() - imageSide / 2 + 1, tile.top() + 8, imageSide, imageSide);
    if (m_rows) {
        const QImage image = m_rows->rowImage(index);
        if (!image.isNull()) {
            painter->drawImage(imageRect,
                image.scaled(imageRect.size() * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                    Qt::SmoothTransformation));
        }
    }
    // The mark tells what the page's button runs next, as the list's rows do.
    if (m_rows) {
        if (const std::optional<QColor> mark = m_rows->markColor(index, palette)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(*mark);
            painter->drawRoundedRect(markRect(option.rect), 2, 2);
        }
    }
    // A resource whose target is gone reads dimmed, as in the list.
    const bool hasTarget = index.data(ResourceListModel::HasTargetRole).toBool();
    // The pen must be set again here: painting a mark leaves NoPen, with which no text is drawn.
    painter->setPen(palette.color(hasTarget ? QPalette::Text : QPalette::PlaceholderText));
    painter->setFont(option.font);
    const int nameHeight = painter->fontMetrics().height();
    const QRect textRect(tile.left() + 4, imageRect.bottom() + 4, tile.width() - 8, nameHeight);
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideMiddle, textRect.width()));
    // What a click or key would do with the keys held, under the name in smaller letters.
    if (const QString options = m_rows ? m_rows->optionsText(index) : QString(); !options.isEmpty()) {
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.8);
        painter->setFont(small);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        // The hint gets only the height left under the name: with a name 16 pixels high in a tile
        // at 0,0, it starts at y = 69 and has 9 pixels.
        const QRect hintRect(textRect.left(), textRect.bottom() + 1, textRect.width(), tile.bottom() - textRect.bottom());
        painter->drawText(hintRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(options, Qt::ElideRight, hintRect.width()));
    }
    painter->restore();
}
