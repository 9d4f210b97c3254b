/*
 * Plays the opening page's entrance, in which the icon shrinks and the texts and the Continue
 * button then appear. The view is built in its first state, with texts and button hidden, and its
 * first show event starts two timers. Each timer asks setState() for a later state, which starts
 * the animations and then signals the change.
 */
#include "modules/KivIntroduction/StartIntroductionPage.h"

#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionPages.h"
#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/NavigationButtons.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace KivIntroduction {

namespace {
// Shared by all start pages and read when a view first appears, so setEntranceTimes() has no
// effect on an entrance already under way.
std::chrono::milliseconds titleTime {300};
std::chrono::milliseconds readyTime {1300};
constexpr int largeIcon = 256;
constexpr int smallIcon = 120;
} // namespace

StartIntroductionPage::StartIntroductionPage(QString header, QString text)
    : m_header(std::move(header))
    , m_text(std::move(text))
{
}

void StartIntroductionPage::setEntranceTimes(std::chrono::milliseconds title, std::chrono::milliseconds ready)
{
    titleTime = title;
    readyTime = ready;
}

QWidget *StartIntroductionPage::makeView(IntroductionModel &model) const
{
    return styledIntroductionPage(new StartIntroductionPageView(model, m_header, m_text));
}

StartIntroductionPageView::StartIntroductionPageView(
    IntroductionModel &model, const QString &header, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_icon(new AppIcon)
    , m_shadow(new QGraphicsDropShadowEffect(this))
    , m_texts(new QWidget)
    , m_textOpacity(new QGraphicsOpacityEffect(this))
    , m_continueButton(new ContinueButton(model))
{
    setObjectName(QStringLiteral("startPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_icon->setFixedSize(largeIcon, largeIcon);
    m_shadow->setColor(QColor(0, 0, 0, 84));
    m_shadow->setOffset(0, 0);
    m_shadow->setBlurRadius(10);
    m_icon->setGraphicsEffect(m_shadow);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);

    auto *textLayout = new QVBoxLayout(m_texts);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    auto *title = new TitleView(header);
    title->setContentsMargins(0, 20, 0, 0);
    textLayout->addWidget(title);
    textLayout->addWidget(new SubtitleView(text, Qt::AlignHCenter));
    // Invisible in two ways: hidden, the texts take no room, and at opacity 0 they stay unseen
    // once the title step shows them to open that room.
    m_textOpacity->setOpacity(0);
    m_texts->setGraphicsEffect(m_textOpacity);
    m_texts->hide();
    layout->addWidget(m_texts);

    layout->addSpacing(80);
    layout->addWidget(m_continueButton, 0, Qt::AlignHCenter);
    // Its room is kept from the start, so the text does not move when it comes.
    QSizePolicy keep = m_continueButton->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_continueButton->setSizePolicy(keep);
    m_continueButton->hide();
}

int StartIntroductionPageView::iconSide() const
{
    return m_icon->width();
}

void StartIntroductionPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page that is hidden and shown again keeps its state instead of replaying the entrance.
    if (m_didAppear)
        return;
    m_didAppear = true;
    // The entrance is a timed behaviour of its own; each step asks whether the page is still there.
    QTimer::singleShot(titleTime, this, [this] { setState(StartIntroductionPage::AnimationState::title); });
    QTimer::singleShot(readyTime, this, [this] { setState(StartIntroductionPage::AnimationState::ready); });
}

// Moves icon size and shadow together from their present values, so a call can start from any
// size. Each call makes its own animation, which deletes itself when it stops.
void StartIntroductionPageView::animateIcon(int side, double shadowRadius, int durationMs)
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    // This curve runs past 1 before settling, so the icon briefly overshoots its target size.
    animation->setEasingCurve(QEasingCurve::OutBack);
    const int fromSide = m_icon->width();
    const double fromRadius = m_shadow->blurRadius();
    connect(animation, &QVariantAnimation::valueChanged, this, [this, fromSide, side, fromRadius, shadowRadius](const QVariant &value) {
        const double t = value.toDouble();
        // From 256 to 120, t = 0.5 gives 188 and an overshoot of t = 1.1 gives 106. The lower
        // bound of 1 keeps the icon from vanishing when the target is small.
        const int current = qMax(1, int(fromSide + (side - fromSide) * t));
        m_icon->setFixedSize(current, current);
        // The radius is capped at t = 1, so going from 10 to 30 it does not overshoot with the
        // icon.
        m_shadow->setBlurRadius(fromRadius + (shadowRadius - fromRadius) * qMin(1.0, t));
    });
    // Sets the exact end values, whatever rounding the last step left.
    connect(animation, &QVariantAnimation::finished, this, [this, side, shadowRadius] {
        m_icon->setFixedSize(side, side);
        m_shadow->setBlurRadius(shadowRadius);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void StartIntroductionPageView::setState(StartIntroductionPage::AnimationState state)
{
    using State = StartIntroductionPage::AnimationState;
    // States only advance, in the order icon, title, ready. If the ready timer fires first, the
    // later title step is dropped here instead of undoing it.
    if (state <= m_state)
        return;
    m_state = state;
    if (state == State::title) {
        // The heading's room opens while it is still invisible.
        m_texts->show();
        animateIcon(smallIcon, 30, 1000);
    } else if (state == State::ready) {
        // By default the shrinking starts at 300 ms and lasts 1000, so it ends just when ready is
        // due at 1300. If the icon is not at its small size by then, or the title step never ran,
        // a 1 ms animation brings it there.
        if (m_icon->width() != smallIcon)
            animateIcon(smallIcon, 30, 1);
        // Needed when the title step was skipped; otherwise the texts are showing already.
        m_texts->show();
        auto *fade = new QPropertyAnimation(m_textOpacity, "opacity", this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(1000);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        m_continueButton->show();
    }
    Q_EMIT stateChanged(state);
}

} // namespace KivIntroduction
