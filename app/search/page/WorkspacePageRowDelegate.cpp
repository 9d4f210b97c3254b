#include "app/search/page/WorkspacePageRowDelegate.h"

#include "app/model/Action.h"
#include "app/models/ResourceListModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int resourceRowHeight = 32;
constexpr int separatorRowHeight = 24;
constexpr int iconSize = 20;
constexpr int horizontalInset = 10;
constexpr int dotSize = 7;
constexpr int startLaunch = int(Action::Launch::onStart);
constexpr int finishLaunch = int(Action::Launch::onFinish);

} // namespace

QSize WorkspacePageRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool separator = index.data(ResourceListModel::IsSeparatorRole).toBool();
    return {option.rect.width() > 0 ? option.rect.width() : 200, separator ? separatorRowHeight : resourceRowHeight};
}

void WorkspacePageRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();

    if (index.data(ResourceListModel::IsSeparatorRole).toBool()) {
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        const QRect textRect = rect.adjusted(horizontalInset + 4, 0, -horizontalInset, -4);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        painter->drawLine(rect.left() + horizontalInset, rect.bottom(), rect.right() - horizontalInset, rect.bottom());
        painter->restore();
        return;
    }

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect.adjusted(horizontalInset, 1, -horizontalInset, -1)), 5, 5);
        QColor fill = palette.color(QPalette::Highlight);
        if (!selected)
            fill.setAlpha(40);
        painter->fillPath(highlight, fill);
    }

    int textLeft = rect.left() + horizontalInset + 8;
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        const QRect iconRect(textLeft, rect.top() + (rect.height() - iconSize) / 2, iconSize, iconSize);
        painter->drawImage(iconRect,
            image.scaled(iconRect.size() * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                Qt::SmoothTransformation));
        textLeft += iconSize + 8;
    }
    // A resource whose target is gone reads dimmed; running it offers to edit or delete it.
    const bool hasTarget = index.data(ResourceListModel::HasTargetRole).toBool();
    QColor color = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (!hasTarget && !selected)
        color = palette.color(QPalette::PlaceholderText);
    // The dot marks what the button runs: a resource run on start, a red one run on finish.
    int textRight = rect.right() - horizontalInset - 8;
    const int launch = index.data(ResourceListModel::LaunchRole).toInt();
    if (launch == startLaunch || launch == finishLaunch) {
        QColor dot = launch == startLaunch ? palette.color(QPalette::Highlight) : QColor(220, 60, 50);
        if (selected)
            dot = palette.color(QPalette::HighlightedText);
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        painter->drawEllipse(QPointF(textRight - dotSize / 2.0, rect.center().y() + 0.5), dotSize / 2.0, dotSize / 2.0);
        textRight -= dotSize + 8;
    }
    painter->setPen(color);
    painter->setFont(option.font);
    const QRect textRect(textLeft, rect.top(), textRight - textLeft, rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}
