#pragma once

#include <QColor>
#include <QMargins>
#include <QPushButton>

#include <utility>

namespace KivApp {

// The maker's filled buttons: a label on a top-to-bottom gradient made from one base colour,
// in a rounded rectangle, darker while pressed. Two looks: the standard button (14 x 8
// padding, 9 px smooth corners, 13 px medium text, a faint drop shadow) and the toolbar
// button (12 x 6 padding, 13 px round corners, 11 px bold text, never a shadow).
struct KivButtonStyle
{
    enum class Look { standard, toolbar };
    // Ready-made colourings of the standard look.
    enum class ColorStyle { regular, accentColor, semiTransparent };

    KivButtonStyle(QColor baseColor, QColor baseTextColor, Look look = Look::standard);
    explicit KivButtonStyle(ColorStyle colorStyle);

    QColor baseColor;
    QColor baseTextColor;
    // Draws the pressed fill while released too (the text keeps baseTextColor).
    bool isForcePressed = false;
    // Standard look only: the toolbar look keeps the value and draws no shadow.
    bool allowShadow = true;
    Look look = Look::standard;

    QMargins padding() const;
    int cornerRadius() const;
    bool drawsShadow() const { return look == Look::standard && allowShadow; }
    // The label's font: the given font at the look's size and weight.
    QFont font(QFont base) const;
};

// The gradient's two colours, top first: released, the base colour lightened a tenth above
// the base colour; pressed (or force-pressed), the same two with the pressed effect.
std::pair<QColor, QColor> buttonBackgroundGradient(bool isPressed, const QColor &baseColor, bool isForcePressed);
// A colour as it looks pressed: a little darker (a near-black one a little lighter), the
// alpha kept.
QColor pressedColor(const QColor &color);
// A colour lightened toward white by level (0 to 1), the alpha kept.
QColor highlightedColor(const QColor &color, qreal level);

// A push button drawn in a KivButtonStyle; the change between released and pressed fades in
// a tenth of a second. Its icon (when set) comes before the text.
class KivStyledButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(qreal pressAmount READ pressAmount WRITE setPressAmount)

public:
    explicit KivStyledButton(const QString &text, KivButtonStyle style, QWidget *parent = nullptr);

    const KivButtonStyle &buttonStyle() const { return m_style; }
    void setButtonStyle(const KivButtonStyle &style);
    // Where icon and text sit inside the button: centred, or at the leading edge.
    void setContentAlignment(Qt::Alignment alignment);

    // 0 released, 1 pressed; moved by the fade.
    qreal pressAmount() const { return m_pressAmount; }
    void setPressAmount(qreal amount);
    // The gradient and text colour painted now.
    std::pair<QColor, QColor> currentGradient() const;
    QColor currentTextColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animatePress(bool pressed);

    KivButtonStyle m_style;
    Qt::Alignment m_contentAlignment = Qt::AlignCenter;
    qreal m_pressAmount = 0;
};

} // namespace KivApp
