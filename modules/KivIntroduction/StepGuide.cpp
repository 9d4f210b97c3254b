/*
 * Shows a list of steps beside one picture, which changes with the selected step. Each step
 * becomes a button that reports clicks and hovering to the guide by its index. The guide holds the
 * selection and the hovered row, and the buttons ask it for their colour each time they paint, so
 * a change of state needs only a repaint. Selecting a step also hands its picture to the image
 * stack, which fades from the old one to the new.
 */
#include "modules/KivIntroduction/StepGuide.h"

#include "modules/KivIntroduction/IntroductionViews.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace KivIntroduction {

namespace {
// Turns a pixel size into points at 96 dots per inch, where a point is 4/3 of a pixel: 15 becomes
// 11.25.
QFont fontOf(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pixelSize * 0.75);
    font.setWeight(weight);
    return font;
}

// Sets the opacity outright instead of scaling what the colour had. The colour is a copy, so the
// caller's palette is untouched.
QColor faded(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The round badge with the step's number.
class NumberBadge : public QWidget
{
public:
    NumberBadge(const QString &number, QFont::Weight weight, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
        , m_weight(weight)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Disc and number both take the text colour of the palette at paint time, so they follow a
        // change of colours.
        painter.setBrush(faded(palette().color(QPalette::WindowText), 0.1));
        painter.drawEllipse(rect());
        painter.setPen(faded(palette().color(QPalette::WindowText), 0.62));
        painter.setFont(fontOf(15, m_weight));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    QFont::Weight m_weight;
};

const double imageWidth = 500;
// The image widget rounds this to whole pixels by adding a half and cutting off: 281.5 becomes
// 282.
const double imageHeight = 281.5;
} // namespace

StepRow::StepRow(const QString &number, const QString &title, const QString &detail, QWidget *parent)
    : StepRow(Badge::plain, number, title, detail, parent)
{
}

StepRow::StepRow(Badge badge, const QString &number, const QString &title, const QString &detail, QWidget *parent)
    : QWidget(parent)
{
    // The row lies on top of its button, so it lets mouse events through; otherwise it would take
    // the clicks and the hovering meant for the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new NumberBadge(number, badge == Badge::image ? QFont::Medium : QFont::Bold, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    // Plain text, so that characters which look like markup are shown as written.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(fontOf(15, QFont::Bold));
    titleLabel->setWordWrap(true);
    auto *detailLabel = new QLabel(detail, this);
    detailLabel->setTextFormat(Qt::PlainText);
    detailLabel->setFont(fontOf(13, QFont::Normal));
    // Wrapping makes the row's height depend on its width, which the button's heightForWidth()
    // passes on to the layout.
    detailLabel->setWordWrap(true);
    QPalette palette = detailLabel->palette();
    palette.setColor(QPalette::WindowText, faded(palette.color(QPalette::WindowText), 0.62));
    detailLabel->setPalette(palette);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    layout->addLayout(texts, 1);
}

// The row only keeps the picture and does not paint it; the guide shows pictures from its own
// steps.
ImageStepRow::ImageStepRow(
    const QString &number, const QString &title, const QString &detail, const QPixmap &image, QWidget *parent)
    : StepRow(Badge::image, number, title, detail, parent)
    , m_image(image)
{
}

GroupContainer::GroupContainer(int padding, QWidget *parent)
    : QWidget(parent)
{
    // The padding is the widget's own margin, which a layout inside respects, while the background
    // is painted over the full rectangle.
    setContentsMargins(padding, padding, padding, padding);
}

void GroupContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(palette().color(QPalette::WindowText), 0.06));
    painter.drawRoundedRect(QRectF(rect()), 13, 13);
}

namespace {
// A row: a flat button over the step's row, filled by the guide's colour for it.
class StepButton : public QAbstractButton
{
public:
    // The guide is the parent only at first, as the list's layout moves the button into the list.
    // The reference therefore remains the way back to the guide, which owns the list and so
    // outlives the button's use of it.
    StepButton(StepGuide &guide, int index, const Step &step)
        : QAbstractButton(&guide)
        , m_guide(guide)
        , m_index(index)
    {
        // Names count from 1 while indexes count from 0, so the first row is "stepRow1".
        setObjectName(QStringLiteral("stepRow%1").arg(index + 1));
        setText(step.title);
        setAccessibleName(step.title);
        setAccessibleDescription(step.detail);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(new ImageStepRow(step.number, step.title, step.detail, step.image, this));
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // The width already includes the layout's margins of 12, so the texts wrap in what is left
    // beside them and the badge.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_guide.rowBackground(m_index));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its line, so an inset of 1 keeps the focus ring
            // inside the row; the radius shrinks from 16 to 15 to stay parallel with the edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_guide.updateHover(true, m_index);
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        // The index goes along so that the guide can ignore a row that is no longer the hovered
        // one.
        m_guide.updateHover(false, m_index);
    }

private:
    StepGuide &m_guide;
    int m_index;
};
} // namespace

// The pictures on top of each other: the selected one shows, the one before fades out upwards
// while the new one comes down from 8 above.
class StepGuide::ImageStack : public QWidget
{
public:
    explicit ImageStack(QWidget *parent)
        : QWidget(parent)
        , m_fade(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("stepImage"));
        // 500 by 282, fixed, so the guide's layout does not move when pictures of different sizes
        // follow each other.
        setFixedSize(int(imageWidth), int(imageHeight + 0.5));
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->setDuration(220);
        m_fade->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_progress = value.toDouble();
            update();
        });
    }
    // Makes the picture shown so far the previous one and the given picture the current one. This
    // overload hides QWidget's show() without arguments for this type.
    void show(const QPixmap &image)
    {
        m_previous = m_current;
        m_current = image;
        // With no picture before it, the new one starts at 1, fully visible and in place, without
        // a fade.
        m_progress = m_previous.isNull() ? 1.0 : 0.0;
        if (!m_previous.isNull())
            m_fade->start();
        update();
    }
    const QPixmap &current() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 26, 26);
        // Both pictures are cut to the same rounded corners, also while they are shifted during
        // the fade.
        painter.setClipPath(clip);
        // At progress 0.25 the old picture is drawn at opacity 0.75 and 2 higher, the new one at
        // 0.25 and 6 higher. At 1 the old one is left out.
        if (!m_previous.isNull() && m_progress < 1.0) {
            painter.setOpacity(1.0 - m_progress);
            painter.drawPixmap(QRectF(rect()).translated(0, -8 * m_progress), m_previous, m_previous.rect());
        }
        if (!m_current.isNull()) {
            painter.setOpacity(m_progress);
            // The whole picture is scaled to the widget's rectangle, so one of other proportions
            // is stretched.
            painter.drawPixmap(QRectF(rect()).translated(0, -8 * (1.0 - m_progress)), m_current, m_current.rect());
        }
    }

private:
    QVariantAnimation *m_fade;
    QPixmap m_previous;
    QPixmap m_current;
    double m_progress = 1.0;
};

StepGuide::StepGuide(QList<Step> steps, QWidget *parent)
    : QWidget(parent)
    , m_steps(std::move(steps))
    , m_images(new ImageStack(this))
{
    setObjectName(QStringLiteral("stepGuide"));
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    // Equal stretches on both sides, and above and below further on, keep list and picture centred
    // in a larger window.
    row->addStretch(1);

    auto *list = new GroupContainer(20, this);
    list->setObjectName(QStringLiteral("stepList"));
    list->setMaximumWidth(360);
    // Vertically the list may shrink but not grow past its hint, so its background ends with the
    // last row.
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *listLayout = new QVBoxLayout(list);
    // No margins here, or they would add to the container's padding of 20.
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(14);
    for (int i = 0; i < m_steps.size(); ++i) {
        auto *button = new StepButton(*this, i, m_steps.at(i));
        // The index is captured by value, so each row keeps its own. Rows are appended in step
        // order, which makes one index serve both lists.
        connect(button, &QAbstractButton::clicked, this, [this, i] { select(i); });
        listLayout->addWidget(button);
        m_rows.append(button);
    }
    row->addWidget(list, 0, Qt::AlignVCenter);
    row->addWidget(m_images, 0, Qt::AlignVCenter);
    row->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    // Shown directly and not through select(), so building the guide emits no selectionChanged.
    if (!m_steps.isEmpty())
        m_images->show(m_steps.first().image);
}

QColor StepGuide::rowBackground(int index) const
{
    // Selection is tested first, so a selected row keeps its highlight while the mouse is over it.
    if (isSelected(index))
        return faded(palette().color(QPalette::Highlight), 0.24);
    if (isHovered(index))
        return faded(palette().color(QPalette::WindowText), 0.1);
    return Qt::transparent;
}

void StepGuide::select(int index)
{
    // With three steps, -1 and 3 are ignored, and so is the step already selected; none of them
    // restarts the picture or emits the signal.
    if (index < 0 || index >= m_steps.size() || index == m_selectedStepIndex)
        return;
    m_selectedStepIndex = index;
    m_images->show(m_steps.at(index).image);
    // Both the row losing the selection and the one gaining it change colour, so all are
    // repainted.
    for (QAbstractButton *row : std::as_const(m_rows))
        row->update();
    Q_EMIT selectionChanged(index);
}

void StepGuide::updateHover(bool isHovering, int index)
{
    // Leaving clears the hover only if that row still holds it. If row 2 is entered before row 1
    // reports the leave, row 2 stays hovered.
    if (isHovering)
        m_hoveredStepIndex = index;
    else if (m_hoveredStepIndex == index)
        m_hoveredStepIndex.reset();
    for (QAbstractButton *row : std::as_const(m_rows))
        row->update();
}

QPixmap StepGuide::selectedImage() const
{
    // Without a step to show, a generic image icon stands in, or the style's file icon if the
    // theme has none.
    if (m_steps.isEmpty() || m_selectedStepIndex >= m_steps.size())
        return QIcon::fromTheme(QStringLiteral("image-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)).pixmap(64);
    return m_steps.at(m_selectedStepIndex).image;
}

QAbstractButton *StepGuide::rowButton(int index) const
{
    // Null for an index outside the list, so callers must check the result.
    return m_rows.value(index);
}

} // namespace KivIntroduction
