#include "app/search/page/BrowserRowView.h"

#include <QPainter>
#include <QPalette>

namespace BrowserRowView {

QColor backgroundColor(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    constexpr qreal wash = 0.25;
    return QColor::fromRgbF(base.redF() + (highlight.redF() - base.redF()) * wash,
        base.greenF() + (highlight.greenF() - base.greenF()) * wash,
        base.blueF() + (highlight.blueF() - base.blueF()) * wash);
}

void drawSelection(QPainter &painter, const QRect &rowBounds, const QPalette &palette)
{
    painter.save();
    // The clip, not the asked rectangle, limits what shows: the shape is always the whole row.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rowBounds, backgroundColor(palette));
    painter.restore();
}

} // namespace BrowserRowView
