#pragma once

#include "modules/KivExternalViews/StoredShortcut.h"

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace KivExternalViews {

// Key caps drawn with a painter: one square cap per key, and for each modifier a cap as
// wide as the modifier key's name on this desktop (Ctrl, Alt, Shift, Super). Sizes scale
// with the factor.
namespace KeyCaps {

QSizeF keySize(const QString &key, double scale);
// withNames is kept for callers that asked for a name under a symbol: the cap shows the
// name alone either way.
QSizeF modifierSize(const QString &symbol, double scale, bool withNames = true);
void paintKey(QPainter &painter, const QRectF &cap, const QString &key, double scale);
void paintModifier(QPainter &painter, const QRectF &cap, const QString &symbol, double scale, bool withNames = true);

// The caps of a shortcut in a row, 6 points apart, from the top left corner: the modifiers
// in the order this desktop writes them (Ctrl, Alt, Shift, Super), then the key. Answers
// their total size; without a painter nothing is drawn.
QSizeF paintShortcut(
    QPainter *painter, const QPointF &topLeft, const StoredShortcut &shortcut, double scale, bool withNames = true);

// Small caps for a text field: one per modifier (its key's name) and one for the key, each
// as high as given, in a font to match. Answers their total size.
QSizeF paintCompactShortcut(QPainter *painter, const QPointF &topLeft, const StoredShortcut &shortcut, double height);

} // namespace KeyCaps

// A picture of the shortcut kept under a setting, read once when made: its key caps, or
// "Shortcut not defined", on a rounded background, with an optional label after them.
class ShortcutPreview : public QWidget
{
    Q_OBJECT

public:
    struct Settings
    {
        std::optional<QColor> customBackgroundColor;
        double scale = 0.7;
        QSizeF paddingSize {8, 7};
        double cornerRadius = 0.7;
        QMarginsF messageEdgeInsets {14, 14, 14, 14};
    };

    explicit ShortcutPreview(const QString &key, QWidget *parent = nullptr);
    ShortcutPreview(const QString &key, Settings settings, QWidget *label = nullptr, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    const std::optional<StoredShortcut> &shortcut() const { return m_shortcut; }
    const Settings &settings() const { return m_settings; }
    QColor backgroundColor() const;
    // The area of the caps (or the message) with its padding.
    QRectF capsArea() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF contentSize() const;

    QString m_key;
    std::optional<StoredShortcut> m_shortcut;
    Settings m_settings;
    QWidget *m_label = nullptr;
};

} // namespace KivExternalViews
