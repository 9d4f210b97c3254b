#include "app/search/results/SearchResultDelegate.h"

#include "app/models/search/SearchResultsModel.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;

    if (selected) {
        // Inset and rounded; the active colour also while the window is not active.
        QPainterPath path;
        path.addRoundedRect(QRectF(row.adjusted(10, 1, -10, -1)), 5, 5);
        painter->fillPath(path, palette.color(QPalette::Active, QPalette::Highlight));
    }

    const int margin = 20;
    const QRect iconRect(row.left() + margin, row.top() + (row.height() - iconSize) / 2, iconSize, iconSize);
    const QIcon icon = index.data(SearchResultsModel::ImageRole).value<QIcon>();
    if (!icon.isNull())
        // The icon keeps its own colours on the selection (the selected mode would wash them out).
        icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal);

    const int textLeft = iconRect.right() + 12;
    const QRect textRect(textLeft, row.top() + 4, row.right() - margin - textLeft, row.height() - 8);
    const QString name = index.data(SearchResultsModel::NameRole).toString();
    const QString about = index.data(SearchResultsModel::AboutRole).toString();

    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    QFont aboutFont = option.font;
    aboutFont.setPointSizeF(std::max(6.0, option.font.pointSizeF() * 0.85));
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics aboutMetrics(aboutFont);
    const QColor nameColor
        = selected ? palette.color(QPalette::Active, QPalette::HighlightedText) : palette.color(QPalette::Text);
    QColor aboutColor = selected ? nameColor : palette.color(QPalette::PlaceholderText);
    if (selected)
        aboutColor.setAlphaF(0.8f);

    const int lines = about.isEmpty() ? nameMetrics.height() : nameMetrics.height() + aboutMetrics.height();
    int y = textRect.top() + (textRect.height() - lines) / 2;
    painter->setFont(nameFont);
    painter->setPen(nameColor);
    painter->drawText(QRect(textRect.left(), y, textRect.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(name, Qt::ElideRight, textRect.width()));
    if (!about.isEmpty()) {
        y += nameMetrics.height();
        painter->setFont(aboutFont);
        painter->setPen(aboutColor);
        // The first line of the text only: a row is one line tall.
        const QString firstLine = about.section(QLatin1Char('\n'), 0, 0);
        painter->drawText(QRect(textRect.left(), y, textRect.width(), aboutMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, aboutMetrics.elidedText(firstLine, Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The list gives every row its whole width; a row asks for none, so a scroll bar that
    // comes narrows the rows instead of scrolling them sideways.
    return {1, rowHeight};
}
