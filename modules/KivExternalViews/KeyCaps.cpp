/*
 * Measures and paints keyboard shortcuts as rows of rounded key caps, and provides a widget that
 * shows one stored shortcut that way. The two row functions do the same arithmetic with or without
 * a painter, so a caller can measure with a null painter and then paint with the same arguments
 * and get matching geometry. The widget reads its shortcut at construction. Its size hint, caps
 * area and painting all start from one content size, which is either that measured row or the room
 * a fallback message needs.
 */
#include "modules/KivExternalViews/KeyCaps.h"

#include "modules/KivExternalViews/ModuleResources.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace KivExternalViews {

namespace {

constexpr double capSpacing = 6.0;
constexpr double capRadius = 7.0;

// Sizes are in pixels, rounded to whole ones: 16 * 0.7 = 11.2 gives 11. The lower bound of 1
// matters because Qt rejects a pixel size of zero or less.
QFont capFont(double points)
{
    QFont font;
    font.setPixelSize(std::max(1, qRound(points)));
    font.setWeight(QFont::Medium);
    return font;
}

// Draws just the empty plate. The painter's state is saved and restored, so callers set their own
// font and pen for the text afterwards.
void paintCapPlate(QPainter &painter, const QRectF &cap)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft dark edge in place of a shadow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    // The dark shape reaches half a unit past the cap on three sides and a full unit below. The
    // plate painted next covers all but that rim, so the order matters.
    painter.drawRoundedRect(cap.adjusted(-0.5, -0.5, 0.5, 1.0), capRadius, capRadius);
    painter.setBrush(namedColor(QStringLiteral("Shortcut Key Background")));
    painter.drawRoundedRect(cap, capRadius, capRadius);
    painter.restore();
}

// A modifier's cap reads as the key is labelled on this desktop's keyboards (Ctrl, Alt,
// Shift, Super), not as the stored symbol.
QString capText(const QString &symbol)
{
    // Text that is not a known symbol passes through unchanged, so a name such as "Ctrl" that is
    // already translated can be handed in as well.
    return modifierKeyName(symbol).value_or(symbol);
}

QString notDefinedText()
{
    return QCoreApplication::translate(
        "KivExternalViews", "Shortcut not defined", "Label displayed when no shortcut was defined");
}

} // namespace

namespace KeyCaps {

// The cap is a square on the longer side. At scale 1, a text 10 wide and 19 high needs 48 by 49
// with its margins, so the cap is 49 by 49; a longer key name widens and heightens it alike.
QSizeF keySize(const QString &key, double scale)
{
    const QFontMetricsF metrics(capFont(16 * scale));
    const double width = metrics.horizontalAdvance(key) + 2 * 19 * scale;
    const double height = metrics.height() + 2 * 15 * scale;
    const double side = std::max(width, height);
    return QSizeF(side, side);
}

QSizeF modifierSize(const QString &symbol, double scale, bool withNames)
{
    Q_UNUSED(withNames);
    const QFontMetricsF metrics(capFont(16 * scale));
    // Must measure the same text and font that paintModifier() draws, or the name would no longer
    // fit its cap.
    return QSizeF(metrics.horizontalAdvance(capText(symbol)) + 2 * 10 * scale, metrics.height() + 2 * 7 * scale);
}

void paintKey(QPainter &painter, const QRectF &cap, const QString &key, double scale)
{
    paintCapPlate(painter, cap);
    painter.save();
    painter.setFont(capFont(16 * scale));
    painter.setPen(namedColor(QStringLiteral("Shortcut Key Text")));
    painter.drawText(cap, Qt::AlignCenter, key);
    painter.restore();
}

void paintModifier(QPainter &painter, const QRectF &cap, const QString &symbol, double scale, bool withNames)
{
    Q_UNUSED(withNames);
    paintCapPlate(painter, cap);
    painter.save();
    painter.setPen(namedColor(QStringLiteral("Shortcut Key Text")));
    painter.setFont(capFont(16 * scale));
    painter.drawText(cap, Qt::AlignCenter, capText(symbol));
    painter.restore();
}

// Works in two passes: the first sizes every cap to find the tallest, the second places them,
// since a cap's vertical position depends on that height. A shortcut with neither modifiers nor a
// key gives a size of zero.
QSizeF paintShortcut(QPainter *painter, const QPointF &topLeft, const StoredShortcut &shortcut, double scale, bool withNames)
{
    QList<std::pair<QString, bool>> caps; // text, is a modifier
    for (const QString &name : shortcut.modifierKeyNames())
        caps.append({name, true});
    if (const std::optional<QString> key = shortcut.keyText())
        caps.append({*key, false});
    QList<QSizeF> sizes;
    double height = 0;
    for (const auto &[text, isModifier] : caps) {
        sizes.append(isModifier ? modifierSize(text, scale, withNames) : keySize(text, scale));
        height = std::max(height, sizes.last().height());
    }
    double x = topLeft.x();
    for (qsizetype i = 0; i < caps.size(); ++i) {
        // Key caps have larger margins than modifier caps, so lower ones are centred: a 33 high
        // cap in a row 49 high starts 8 below the top.
        const QRectF cap(QPointF(x, topLeft.y() + (height - sizes[i].height()) / 2), sizes[i]);
        if (painter) {
            if (caps[i].second)
                paintModifier(*painter, cap, caps[i].first, scale, withNames);
            else
                paintKey(*painter, cap, caps[i].first, scale);
        }
        // The gap shrinks with scales under 1 but does not grow above it: 4.2 at 0.7, 6 at 2. None
        // follows the last cap, so the returned width ends at its edge.
        x += sizes[i].width() + (i + 1 < caps.size() ? capSpacing * std::min(scale, 1.0) : 0);
    }
    return QSizeF(x - topLeft.x(), height);
}

// Everything derives from the height: at 20, the font is 12 pixels, the gap 3 and the text margin
// 10 in total.
QSizeF paintCompactShortcut(QPainter *painter, const QPointF &topLeft, const StoredShortcut &shortcut, double height)
{
    QStringList caps;
    caps.append(shortcut.modifierKeyNames());
    if (const std::optional<QString> key = shortcut.keyText())
        caps.append(*key);
    const QFont font = capFont(height * 0.62);
    const QFontMetricsF metrics(font);
    const double spacing = std::max(2.0, height * 0.15);
    double x = topLeft.x();
    for (qsizetype i = 0; i < caps.size(); ++i) {
        // Never narrower than high, so a single narrow letter still gets a square cap.
        const double width = std::max(height, metrics.horizontalAdvance(caps[i]) + height * 0.5);
        const QRectF cap(x, topLeft.y(), width, height);
        if (painter) {
            paintCapPlate(*painter, cap);
            painter->save();
            painter->setFont(font);
            painter->setPen(namedColor(QStringLiteral("Shortcut Key Text")));
            painter->drawText(cap, Qt::AlignCenter, caps[i]);
            painter->restore();
        }
        x += width + (i + 1 < caps.size() ? spacing : 0);
    }
    return QSizeF(x - topLeft.x(), height);
}

} // namespace KeyCaps

ShortcutPreview::ShortcutPreview(const QString &key, QWidget *parent)
    : ShortcutPreview(key, Settings(), nullptr, parent)
{ }

ShortcutPreview::ShortcutPreview(const QString &key, Settings settings, QWidget *label, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_shortcut(storedShortcut(key))
    , m_settings(settings)
    , m_label(label)
{
    setObjectName(QStringLiteral("shortcutPreview"));
    setAccessibleName(m_shortcut ? m_shortcut->readableText() : notDefinedText());
    if (m_label) {
        // The preview becomes the label's parent and so deletes it with itself.
        m_label->setParent(this);
        auto *layout = new QHBoxLayout(this);
        // The caps are painted and not a child widget, so the layout knows nothing of them. The
        // left margin reserves their room: content 60 wide with padding 8 gives 76, plus the gap
        // of 6 that sizeHint() also adds.
        layout->setContentsMargins(qCeil(contentSize().width() + 2 * m_settings.paddingSize.width()) + 6, 0, 0, 0);
        layout->addWidget(m_label, 0, Qt::AlignVCenter);
    }
}

QColor ShortcutPreview::backgroundColor() const
{
    return m_settings.customBackgroundColor.value_or(namedColor(QStringLiteral("Shortcut View Background")));
}

QSizeF ShortcutPreview::contentSize() const
{
    if (m_shortcut)
        return KeyCaps::paintShortcut(nullptr, QPointF(), *m_shortcut, m_settings.scale);
    // The insets follow the scale but the message keeps the widget's own font size. With the
    // defaults, 14 * 0.7 adds 9.8 on each side.
    const QMarginsF insets = m_settings.messageEdgeInsets * m_settings.scale;
    const QFontMetricsF metrics(font());
    return QSizeF(metrics.horizontalAdvance(notDefinedText()) + insets.left() + insets.right(),
        metrics.height() + insets.top() + insets.bottom());
}

// Starts at the left edge and is centred vertically: an area 30 high in a widget 40 high begins at
// 5.
QRectF ShortcutPreview::capsArea() const
{
    const QSizeF content = contentSize();
    const QSizeF area(content.width() + 2 * m_settings.paddingSize.width(), content.height() + 2 * m_settings.paddingSize.height());
    return QRectF(QPointF(0, (height() - area.height()) / 2), area);
}

QSize ShortcutPreview::sizeHint() const
{
    const QSizeF content = contentSize();
    QSizeF size(content.width() + 2 * m_settings.paddingSize.width(), content.height() + 2 * m_settings.paddingSize.height());
    if (m_label) {
        size.rwidth() += 6 + m_label->sizeHint().width();
        size.rheight() = std::max(size.height(), double(m_label->sizeHint().height()));
    }
    // toSize() rounds to the nearest whole number, so 80.4 would become 80 and cut the content;
    // the extra unit makes up for that.
    return size.toSize() + QSize(1, 1);
}

void ShortcutPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = capsArea();
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(area, m_settings.cornerRadius, m_settings.cornerRadius);
    const QPointF inner = area.topLeft() + QPointF(m_settings.paddingSize.width(), m_settings.paddingSize.height());
    if (m_shortcut) {
        KeyCaps::paintShortcut(&painter, inner, *m_shortcut, m_settings.scale);
        return;
    }
    const QMarginsF insets = m_settings.messageEdgeInsets * m_settings.scale;
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.45f);
    painter.setPen(tertiary);
    const QSizeF content = contentSize();
    // contentSize() already includes the insets, so taking them off again leaves the text's own
    // rectangle.
    painter.drawText(QRectF(inner, content).marginsRemoved(insets), Qt::AlignCenter, notDefinedText());
}

} // namespace KivExternalViews
