/*
 * Shows the model's current page above a bottom bar and keeps window levels in step with it. A
 * page change goes through showCurrentPage, which settles the window level first and then swaps or
 * slides the page widgets; other navigation changes go through followModel to the bar. The level
 * is one number for the process, and a change between floating and normal is announced through one
 * shared notification object that the modifiers of other windows listen to. The model learns its
 * window when the view is shown.
 */
#include "modules/KivIntroduction/IntroductionView.h"

#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/NavigationButtons.h"
#include "platform/Async.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegion>
#include <QVBoxLayout>

namespace KivIntroduction {

namespace {
// Hands out a reference to the one stored level, so the getter, the setter and windowLevelOf work
// on the same number.
int &introductionLevel()
{
    static int level = 24;
    return level;
}
const char *const levelProperty = "introductionWindowLevel";
} // namespace

// Records the exact level as a property but applies just its sign: above 0 floats, 0 or below does
// not. Going from 24 to 10 therefore changes the property and leaves the flag alone.
void applyWindowLevel(QWidget *window, int level)
{
    if (!window)
        return;
    window->setProperty(levelProperty, level);
    const bool floating = level > 0;
    // Setting the flag again would hide and reshow a window for nothing, so a created window that
    // already has the right flag is left as it is.
    if (window->testAttribute(Qt::WA_WState_Created) && bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == floating)
        return;
    // Read before the flag changes, because afterwards the window is hidden and the answer would
    // be lost.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // Changing the flags hides a shown window; it comes back where it was.
    if (visible)
        window->show();
}

// A recorded level wins. A window that never went through applyWindowLevel is judged by its flag:
// with the level at 24, a stays-on-top window reads as 24 and any other as 0.
int windowLevelOf(const QWidget *window)
{
    if (!window)
        return 0;
    const QVariant level = window->property(levelProperty);
    if (level.isValid())
        return level.toInt();
    return window->windowFlags() & Qt::WindowStaysOnTopHint ? introductionLevel() : 0;
}

IntroductionWindowLevelNotifications &IntroductionWindowLevelNotifications::center()
{
    static IntroductionWindowLevelNotifications notifications;
    return notifications;
}

// Connects and does nothing else, so the window keeps its present level until the next
// announcement. The window is looked up when the signal arrives, which lets the content move to
// another window in the meantime. Both connections end with this object.
AdjustWindowLevelToIntroductionModifier::AdjustWindowLevelToIntroductionModifier(QWidget *content, int regularWindowLevel)
    : QObject(content)
    , m_content(content)
    , m_regularWindowLevel(regularWindowLevel)
{
    IntroductionWindowLevelNotifications &center = IntroductionWindowLevelNotifications::center();
    connect(&center, &IntroductionWindowLevelNotifications::didIncreaseIntroductionWindowLevel, this, [this] {
        if (m_content)
            applyWindowLevel(m_content->window(), IntroductionView::windowLevel());
    });
    connect(&center, &IntroductionWindowLevelNotifications::didDecreaseIntroductionWindowLevel, this, [this] {
        if (m_content)
            applyWindowLevel(m_content->window(), m_regularWindowLevel);
    });
}

int IntroductionView::windowLevel()
{
    return introductionLevel();
}

// Stores the number without touching open windows. They take it up when the level is next applied,
// for instance on moving from a page with the normal level to one without it.
void IntroductionView::setWindowLevel(int level)
{
    introductionLevel() = level;
}

// The model is built from m_configuration, as the argument has been moved from by then, so that
// field must stay declared before m_model.
IntroductionView::IntroductionView(IntroductionConfiguration configuration, IntroductionStyle style, QWidget *parent)
    : QWidget(parent)
    , m_configuration(std::move(configuration))
    , m_style(std::move(style))
    , m_model(std::make_unique<IntroductionModel>(m_configuration.pages, m_configuration))
    , m_pageArea(new QWidget(this))
    , m_bottomBar(new QWidget(this))
{
    setObjectName(QStringLiteral("introductionView"));
    if (m_style.backgroundBuilder) {
        m_background = m_style.backgroundBuilder(this);
        // The page area and bottom bar already exist here, so a background made as a child of the
        // view would otherwise lie over them.
        if (m_background)
            m_background->lower();
    }
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    m_pageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The page widget is in no layout, so the filter is what makes it follow the size of the page
    // area.
    m_pageArea->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *pageFrame = new QVBoxLayout;
    pageFrame->setContentsMargins(m_style.contentPadding);
    pageFrame->addWidget(m_pageArea);
    layout->addLayout(pageFrame, 1);
    if (m_style.canShowBottomBarDivider) {
        m_divider = new QFrame(this);
        m_divider->setObjectName(QStringLiteral("bottomBarDivider"));
        m_divider->setFrameShape(QFrame::HLine);
        m_divider->setFrameShadow(QFrame::Sunken);
        layout->addWidget(m_divider);
    }

    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    auto *bar = new QHBoxLayout(m_bottomBar);
    m_progress = new ProgressCircle(18, m_bottomBar);
    m_progress->setObjectName(QStringLiteral("progressCircle"));
    m_progress->setAccessibleName(tr("Progress"));
    m_goBack = new GoBackButton(*m_model, {}, m_bottomBar);
    m_continue = new ContinueButton(*m_model, {}, m_bottomBar);
    m_finish = new FinishButton(*m_model, {}, m_bottomBar);
    bar->addWidget(m_progress);
    bar->addStretch(1);
    bar->addWidget(m_goBack);
    bar->addWidget(m_continue);
    bar->addWidget(m_finish);
    layout->addWidget(m_bottomBar);

    // The model may close the introduction when it has no window of its own.
    m_model->setDismissAction(platform::whileAlive(this, [this] {
        hide();
        Q_EMIT dismissed();
    }));
    connect(m_model.get(), &IntroductionModel::currentPageChanged, this, &IntroductionView::showCurrentPage);
    connect(m_model.get(), &IntroductionModel::navigationStateChanged, this, &IntroductionView::followModel);
    // The signals report later changes; the starting page and the state of the bar have to be
    // fetched once by hand.
    showCurrentPage();
    followModel();
    m_requiresNormalLevel = m_model->currentPage() && m_model->currentPage()->requiresNormalWindowLevel();
}

// Members are destroyed before the QWidget base deletes the child widgets, so without this delete
// the pages would outlive m_model.
IntroductionView::~IntroductionView()
{
    // The pages' widgets act on the model: they go first.
    delete m_pageArea;
    // showCurrentPage and applyPageMask test this pointer and return early once it is null.
    m_pageArea = nullptr;
}

// By now the view sits in its final window, which may not have been so at construction.
void IntroductionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setWindow(window());
}

bool IntroductionView::eventFilter(QObject *watched, QEvent *event)
{
    // The current page fills the page area (pages that slide are placed by their animation).
    if (watched == m_pageArea && event->type() == QEvent::Resize) {
        if (m_pageView)
            m_pageView->setGeometry(m_pageArea->rect());
        // A mask has a fixed shape, so it is cut again for the new size.
        applyPageMask();
    }
    return QWidget::eventFilter(watched, event);
}

void IntroductionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_background)
        m_background->setGeometry(rect());
}

// Clips the page area to rounded corners, which also cuts pages while they slide. A radius of 0 or
// less leaves the area whole.
void IntroductionView::applyPageMask()
{
    if (m_style.contentCornerRadius <= 0 || !m_pageArea)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(m_pageArea->rect()), m_style.contentCornerRadius, m_style.contentCornerRadius);
    m_pageArea->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Replaces the page widget when the id of the current page differs from the one shown. Without an
// old page, with no duration or while the view is hidden, the new page is put in place directly;
// otherwise both pages slide together.
void IntroductionView::showCurrentPage()
{
    const IntroductionPagePointer &page = m_model->currentPage();
    if (!page || !m_pageArea)
        return;
    // Comes before the test for the same page, so a page that stays but changes its wish for the
    // normal level is still followed.
    followWindowLevel();
    // The same page again is updated in place.
    if (m_pageView && page->id() == m_shownPageId)
        return;
    QWidget *old = m_pageView;
    QWidget *next = page->makeView(*m_model);
    next->setParent(m_pageArea);
    m_pageView = next;
    m_shownPageId = page->id();
    const QRect area = m_pageArea->rect();
    // The configuration counts in seconds and the animation in milliseconds: 0.5 becomes 500.
    const int duration = int(m_configuration.transitionDuration * 1000);
    if (!old || duration <= 0 || !isVisible()) {
        next->setGeometry(area);
        next->show();
        if (old) {
            // Out of sight at once: it may be the page whose button is being clicked, so it
            // goes when the event loop next runs.
            old->hide();
            old->deleteLater();
        }
        return;
    }
    // Forward: the new page comes in from the trailing edge, the old one leaves at the
    // leading edge; backward the other way round.
    const int direction = (m_model->isMovingForward() ? 1 : -1) * (layoutDirection() == Qt::RightToLeft ? -1 : 1);
    next->setGeometry(area.translated(direction * area.width(), 0));
    next->show();
    // Animations created with the group as parent join it by themselves, and they are deleted with
    // it when it stops.
    auto *slide = new QParallelAnimationGroup(this);
    auto *in = new QPropertyAnimation(next, "pos", slide);
    in->setStartValue(next->pos());
    in->setEndValue(area.topLeft());
    auto *out = new QPropertyAnimation(old, "pos", slide);
    out->setStartValue(old->pos());
    out->setEndValue(area.topLeft() - QPoint(direction * area.width(), 0));
    for (QPropertyAnimation *animation : {in, out}) {
        animation->setDuration(duration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
    connect(slide, &QAbstractAnimation::finished, old, &QObject::deleteLater);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Continue and Finish share one place in the bar, and hasNextStep picks which of them shows.
// Finish can be visible yet disabled until the model allows finishing.
void IntroductionView::followModel()
{
    const IntroductionPagePointer &page = m_model->currentPage();
    const bool barShown = page && page->showBottomBar();
    m_bottomBar->setVisible(barShown);
    if (m_divider)
        m_divider->setVisible(barShown);
    m_progress->setValue(m_model->progress());
    const bool hasNext = m_model->hasNextStep();
    m_continue->setVisible(hasNext);
    m_finish->setVisible(!hasNext);
    m_finish->setEnabled(m_model->canFinish());
}

void IntroductionView::followWindowLevel()
{
    const IntroductionPagePointer &page = m_model->currentPage();
    const bool normal = page && page->requiresNormalWindowLevel();
    // Two pages in a row with the same wish cause no announcement, so listeners hear of real
    // changes.
    if (normal == m_requiresNormalLevel)
        return;
    m_requiresNormalLevel = normal;
    IntroductionWindowLevelNotifications &center = IntroductionWindowLevelNotifications::center();
    if (normal) {
        // The introduction's own window is changed before the others are told. A null window is
        // ignored by applyWindowLevel, but the signal still goes out.
        applyWindowLevel(m_model->window(), 0);
        Q_EMIT center.didDecreaseIntroductionWindowLevel();
    } else {
        applyWindowLevel(m_model->window(), windowLevel());
        Q_EMIT center.didIncreaseIntroductionWindowLevel();
    }
}

} // namespace KivIntroduction
