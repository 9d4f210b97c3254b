/*
 * Shows a page that runs a client's operation and holds the introduction still meanwhile. The page
 * keeps the settings and makes a view from them; the view starts the operation when it is first
 * shown. The view then locks the model in both directions, and finishWork() swaps the circle for
 * the checkmark, unlocks the model and may move on.
 */
#include "modules/KivIntroduction/OperationPage.h"

#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionPages.h"
#include "modules/KivIntroduction/IntroductionViews.h"

#include <QVBoxLayout>

namespace KivIntroduction {

OperationPage::OperationPage(QString id, QString title, std::optional<QString> subtitle,
    std::optional<QColor> background, bool moveForwardAutomatically, Operation operation)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_background(std::move(background))
    , m_moveForwardAutomatically(moveForwardAutomatically)
    , m_operation(std::move(operation))
{
}

QWidget *OperationPage::makeView(IntroductionModel &model) const
{
    // The view gets its own copies, so a later setMoveForwardAutomatically() affects only views
    // made afterwards.
    auto *content = new OperationPageView(model, m_title, m_subtitle, m_moveForwardAutomatically, m_operation);
    return styledIntroductionPage(content, m_background.value_or(Qt::transparent));
}

OperationPageView::OperationPageView(IntroductionModel &model, const QString &title,
    const std::optional<QString> &subtitle, bool moveForwardAutomatically, OperationPage::Operation operation,
    QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_moveForwardAutomatically(moveForwardAutomatically)
    , m_operation(std::move(operation))
    , m_progress(new ProgressCircle(32))
    , m_checkmark(new CheckmarkView(64))
{
    setObjectName(QStringLiteral("operationPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleView(title));
    if (subtitle)
        layout->addWidget(new SubtitleView(*subtitle, Qt::AlignHCenter));
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("statusArea"));
    // 128 in all: 48 of space above and 80 for the sign. The fixed height keeps the page from
    // shifting when the 32 circle gives way to the 64 checkmark.
    status->setFixedHeight(80 + 48);
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 48, 0, 0);
    m_progress->setObjectName(QStringLiteral("progressCircle"));
    m_progress->setAccessibleName(tr("Working"));
    m_checkmark->setObjectName(QStringLiteral("checkmark"));
    m_checkmark->setAccessibleName(tr("Done"));
    statusLayout->addWidget(m_progress, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    statusLayout->addWidget(m_checkmark, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addWidget(status);
    showStatus();
}

void OperationPageView::showStatus()
{
    m_progress->setIndeterminate(m_isWorking);
    m_progress->setVisible(m_isWorking);
    m_checkmark->setVisible(!m_isWorking);
}

void OperationPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    appear();
}

void OperationPageView::appear()
{
    // Shown again, the same view does not repeat the work; if it is done and the page advances by
    // itself, it only moves on.
    if (m_didAppear) {
        if (m_isDone && m_moveForwardAutomatically && m_model)
            m_model->moveForward();
        return;
    }
    m_didAppear = true;
    m_isWorking = true;
    showStatus();
    if (m_model) {
        // Locked before the operation starts, so that nothing it triggers can leave the page.
        m_model->setMovingForwardLocked(true);
        m_model->setMovingBackwardLocked(true);
    }
    // Without an operation this is a default future, which is not valid and so counts as finished
    // work.
    QFuture<void> work = m_operation ? m_operation() : QFuture<void>();
    if (!work.isValid() || work.isFinished()) {
        // Posted, as the end of real work is: the page finishes showing first.
        QMetaObject::invokeMethod(this, &OperationPageView::finishWork, Qt::QueuedConnection);
        return;
    }
    // With this view as context, the continuation runs on the view's thread even if the work ran
    // on another.
    work.then(this, [this] { finishWork(); });
}

void OperationPageView::finishWork()
{
    m_isWorking = false;
    m_isDone = true;
    showStatus();
    // Slots connected directly run while the model is still locked. The model is checked only
    // afterwards, as a slot may have destroyed it.
    Q_EMIT workFinished();
    if (!m_model)
        return;
    // The locks go before moveForward(), which would otherwise meet the page's own lock.
    m_model->setMovingForwardLocked(false);
    m_model->setMovingBackwardLocked(false);
    if (m_moveForwardAutomatically)
        m_model->moveForward();
}

} // namespace KivIntroduction
