/*
 * Changes how a cell looks by editing the style option the base delegate has filled in, and leaves
 * the drawing itself to the style. The emphasized style copies the highlighted text colour over
 * the plain one; the others copy the opposite way and also wrap the icon, so that it ignores
 * selection. The named cells only choose a style in their constructors.
 */
#include "framework/controls/BackgroundStyleCells.h"

#include <QAbstractItemView>
#include <QIconEngine>
#include <QPainter>

namespace {

// An icon that draws its normal (or disabled) image in every mode, so that the style's
// tint of selected icons never shows.
class UnselectedIconEngine : public QIconEngine
{
public:
    explicit UnselectedIconEngine(const QIcon &icon)
        : m_icon(icon)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_icon.paint(painter, rect, Qt::AlignCenter, unselected(mode), state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.pixmap(size, unselected(mode), state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return m_icon.pixmap(size, scale, unselected(mode), state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, unselected(mode), state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(unselected(mode), state);
    }
    // QIcon clones its engine when a shared icon is about to be changed; the copy has to be of
    // this class too, or it would show the selected tint again.
    QIconEngine *clone() const override { return new UnselectedIconEngine(m_icon); }
    bool isNull() override { return m_icon.isNull(); }

private:
    // Disabled passes through, so a disabled item still looks disabled; Active and Selected both
    // become Normal.
    static QIcon::Mode unselected(QIcon::Mode mode) { return mode == QIcon::Disabled ? mode : QIcon::Normal; }

    QIcon m_icon;
};

// All three colour groups are copied, so the text keeps its colour when the window loses focus or
// the item is disabled.
void copyRole(QPalette &palette, QPalette::ColorRole to, QPalette::ColorRole from)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, to, palette.brush(group, from));
}

} // namespace

FixedBackgroundStyleCell::FixedBackgroundStyleCell(BackgroundStyle style, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_style(style)
{ }

void FixedBackgroundStyleCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call has to come first: it fills in the palette and the icon changed below, and a
    // foreground colour from the model lands in the Text role, so the non-emphasized styles carry
    // it over to selected rows as well.
    QStyledItemDelegate::initStyleOption(option, index);
    // The style sets the text colour from the selection: Text on a plain row,
    // HighlightedText on a selected one. Both roles are made to say the same.
    switch (m_style) {
    case BackgroundStyle::Emphasized:
        copyRole(option->palette, QPalette::Text, QPalette::HighlightedText);
        copyRole(option->palette, QPalette::WindowText, QPalette::HighlightedText);
        break;
    case BackgroundStyle::Normal:
    case BackgroundStyle::Raised:
    case BackgroundStyle::Lowered:
        copyRole(option->palette, QPalette::HighlightedText, QPalette::Text);
        break;
    }
    // The emphasized style keeps the original icon, which can still be tinted on a selected row.
    // The new QIcon owns the engine and deletes it.
    if (m_style != BackgroundStyle::Emphasized && !option->icon.isNull())
        option->icon = QIcon(new UnselectedIconEngine(option->icon));
}

LightTextFieldCell::LightTextFieldCell(QObject *parent)
    : FixedBackgroundStyleCell(BackgroundStyle::Normal, parent)
{ }

DarkTextFieldCell::DarkTextFieldCell(QObject *parent)
    : FixedBackgroundStyleCell(BackgroundStyle::Emphasized, parent)
{ }

// Takes the same branch as the normal style, though backgroundStyle() still reports Lowered.
LoweredTextFieldCell::LoweredTextFieldCell(QObject *parent)
    : FixedBackgroundStyleCell(BackgroundStyle::Lowered, parent)
{ }

NotSelectableImageCell::NotSelectableImageCell(QObject *parent)
    : FixedBackgroundStyleCell(BackgroundStyle::Normal, parent)
{ }
