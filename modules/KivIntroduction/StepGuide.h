#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace KivIntroduction {

// A numbered step of a procedure: badge text, heading, detail, and the picture shown while it
// is selected.
struct Step
{
    QString number;
    QString title;
    QString detail;
    QPixmap image;
};

// A step's row: a round badge with the number, the heading (15, bold) and the detail (13,
// secondary, wrapped). ImageStepRow's number is medium, StepRow's bold; neither draws a picture.
class StepRow : public QWidget
{
    Q_OBJECT
public:
    enum class Badge { image, plain };
    StepRow(const QString &number, const QString &title, const QString &detail, QWidget *parent = nullptr);

protected:
    StepRow(Badge badge, const QString &number, const QString &title, const QString &detail, QWidget *parent);
};

class ImageStepRow : public StepRow
{
    Q_OBJECT
public:
    ImageStepRow(const QString &number, const QString &title, const QString &detail, const QPixmap &image,
        QWidget *parent = nullptr);
    const QPixmap &image() const { return m_image; }

private:
    QPixmap m_image;
};

// The rounded, faintly filled panel behind a group (corner radius 13), with padding.
class GroupContainer : public QWidget
{
    Q_OBJECT
public:
    explicit GroupContainer(int padding, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The steps on the left, the selected step's picture on the right (500 by 281.5). A click on a
// row selects its step and fades its picture in from 8 above; the pointer over a row tints it.
// Rows are buttons: the keyboard and assistive technology select them too.
class StepGuide : public QWidget
{
    Q_OBJECT
public:
    explicit StepGuide(QList<Step> steps, QWidget *parent = nullptr);

    const QList<Step> &steps() const { return m_steps; }
    int selectedStepIndex() const { return m_selectedStepIndex; }
    std::optional<int> hoveredStepIndex() const { return m_hoveredStepIndex; }
    bool isSelected(int index) const { return index == m_selectedStepIndex; }
    bool isHovered(int index) const { return m_hoveredStepIndex == index; }
    // The row's fill: the accent colour at 24 % when selected, else the text colour at 10 %
    // under the pointer, else none.
    QColor rowBackground(int index) const;
    void select(int index);
    // Entering sets the hovered row; leaving clears it only when it is still that row.
    void updateHover(bool isHovering, int index);
    // The selected step's picture; a stand-in picture without steps.
    QPixmap selectedImage() const;
    QAbstractButton *rowButton(int index) const;

Q_SIGNALS:
    void selectionChanged(int index);

private:
    QList<Step> m_steps;
    int m_selectedStepIndex = 0;
    std::optional<int> m_hoveredStepIndex;
    QList<QAbstractButton *> m_rows;
    class ImageStack;
    ImageStack *m_images;
};

} // namespace KivIntroduction
