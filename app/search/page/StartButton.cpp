/*
 * Sets up the button's fixed look once and derives the rest, colours and texts, from its kind and
 * the palette in updateAppearance.
 */
#include "app/search/page/StartButton.h"

namespace {

const QColor titleColor(255, 255, 255, 230);
constexpr double fadeSeconds = 0.2;
constexpr double buttonCornerRadius = 7;
constexpr int titlePixelSize = 13;

} // namespace

StartButton::StartButton(QWidget *parent)
    : FlatButton(parent)
{
    setBorderWidth(0);
    setTextColor(titleColor);
    setActiveTextColor(titleColor);
    setOnAnimationDuration(fadeSeconds);
    setOffAnimationDuration(fadeSeconds);
    setCornerRadius(buttonCornerRadius);
    setTitleAlignment(Qt::AlignRight);
    setIconColor(titleColor);
    setActiveIconColor(titleColor);
    setImagePosition(ImagePosition::NoImage);
    QFont titleFont = font();
    titleFont.setPixelSize(titlePixelSize);
    titleFont.setBold(true);
    setFont(titleFont);
    // Gives the new button its START title and colours before an owner sets a kind.
    updateAppearance();
}

// Scales red, green and blue by 0.7 and keeps alpha: (1.0, 0.5, 0.0) becomes (0.7, 0.35, 0.0). An
// invalid colour is returned unchanged.
QColor StartButton::restingColor(const QColor &accent)
{
    const QColor rgb = accent.toRgb();
    if (!rgb.isValid())
        return accent;
    return QColor::fromRgbF(rgb.redF() * 0.7f, rgb.greenF() * 0.7f, rgb.blueF() * 0.7f, rgb.alphaF());
}

void StartButton::updateAppearance()
{
    // Read from the palette on each call, so a changed accent needs no separate handling.
    const QColor accent = palette().color(QPalette::Highlight);
    setActiveButtonColor(accent);
    setButtonColor(restingColor(accent));
    const bool finish = m_kind == Kind::finish;
    setText(finish ? tr("FINISH") : tr("START"));
    setToolTip(finish ? tr("Start all resources with red dot") : tr("Start all resources with dot"));
    setAccessibleName(finish ? tr("Finish") : tr("Start"));
}
