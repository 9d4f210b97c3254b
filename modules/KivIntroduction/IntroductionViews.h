#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QVariantAnimation;

namespace KivIntroduction {

// The module's own texts (the navigation buttons' titles and the licence page's), translated
// in the module's context; without a translation the English text shows.
QString moduleText(const char *text);

// Buttons at the extra-large control size the pages use; a prominent one takes the accent
// colour.
void styleLargeButton(QAbstractButton *button, bool prominent);

// The large bold heading of a page (56 points).
class TitleView : public QLabel
{
    Q_OBJECT
public:
    static constexpr int size = 56;
    explicit TitleView(const QString &text, QWidget *parent = nullptr);
};

// The secondary text under a heading (24 points, lines 30 % apart), 16 below what is above it.
class SubtitleView : public QLabel
{
    Q_OBJECT
public:
    static constexpr int size = 24;
    SubtitleView(const QString &text, Qt::Alignment alignment, QWidget *parent = nullptr);
};

// A line of tertiary text (15 points), centred.
class AdditionalInfoView : public QLabel
{
    Q_OBJECT
public:
    static constexpr int size = 15;
    explicit AdditionalInfoView(const QString &text, QWidget *parent = nullptr);
};

// Puts the content in the middle of the available height; answers the wrapper.
QWidget *verticallyCentered(QWidget *content, QWidget *parent = nullptr);

// The application's icon, scaled to the square it is given (proportions kept, not clipped).
class AppIcon : public QWidget
{
    Q_OBJECT
public:
    explicit AppIcon(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {128, 128}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A picture scaled to fit the space it gets, proportions kept.
class ScaledImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ScaledImageView(const QPixmap &image, QWidget *parent = nullptr);
    const QPixmap &image() const { return m_image; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !m_image.isNull(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};

// A progress circle: a ring filled to the value (0 to 1), or, while indeterminate, an arc that
// turns.
class ProgressCircle : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressCircle(int diameter, QWidget *parent = nullptr);
    void setValue(double value);
    double value() const { return m_value; }
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    double m_value = 0;
    bool m_indeterminate = false;
    int m_angle = 0;
    QVariantAnimation *m_spin = nullptr;
};

// The green checkmark of finished work.
class CheckmarkView : public QWidget
{
    Q_OBJECT
public:
    explicit CheckmarkView(int size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
};

} // namespace KivIntroduction
