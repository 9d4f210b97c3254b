/*
 * Paints a combo box whose label is elided to the room the style leaves for it. shownText and
 * paintEvent take the same text and the same textWidth, so the one reports what the other draws.
 * Only a local style option is shortened; the items keep their whole text.
 */
#include "framework/controls/ElidedComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// The room the style leaves for the text beside the icon.
int textWidth(const QComboBox &box, const QStyleOptionComboBox &option)
{
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // A field 100 wide with a 16 wide icon leaves 100 - 2 - 16 - 4 = 78.
    int width = field.width() - 2;
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    return qMax(0, width);
}

} // namespace

QString ElidedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, textWidth(*this, option));
}

void ElidedComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, textWidth(*this, option));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
