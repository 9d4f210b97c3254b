/*
 * Asks a delete question in a popover and turns each way it can end into one call of the
 * completion. show() stores the completion, and the controller's finish callback and its dismissed
 * signal both lead to answer(), which takes the completion out before calling it. Whichever comes
 * first therefore decides, and the other finds nothing to call.
 */
#include "app/editor/workspaces/PopoverAlert.h"

#include "framework/controls/DeletePopoverController.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"
#include "platform/Async.h"

#include <QWidget>

PopoverAlert::PopoverAlert(const QString &message, QObject *parent)
    : QObject(parent)
    , m_message(message)
    , m_controller(new PopoverController(
          {DeletePopoverController::sceneIdentifier, DeletePopoverController::sceneGroup}, this))
{
    if (auto *content = qobject_cast<DeletePopoverPane *>(m_controller->pane()))
        content->setQuestion(message);
    m_controller->onFinish = platform::whileAlive(this, [this](const std::any &result) {
        // The pointer form of any_cast gives null when the result holds another type, so anything
        // but an explicit remove counts as cancel.
        const auto *chosen = std::any_cast<DeletePopoverPane::Result>(&result);
        answer(chosen && *chosen == DeletePopoverPane::Result::remove ? PopoverAlertResponse::remove
                                                                      : PopoverAlertResponse::cancel);
    });
    connect(m_controller, &PopoverController::dismissed, this, [this] { answer(PopoverAlertResponse::cancel); });
}

// The controller is a child object, deleted by the QObject destructor after this body has run, so
// the completion is already empty by then.
PopoverAlert::~PopoverAlert()
{
    // Closing on the way out answers nothing.
    m_completion = {};
}

bool PopoverAlert::isShown() const
{
    return m_controller->isShown();
}

void PopoverAlert::show(
    QWidget *anchor, const QRect &rect, Qt::Edge preferredEdge, std::function<void(PopoverAlertResponse)> completion)
{
    // Stored before the popover opens, so that an answer arriving during the show call finds it.
    m_completion = std::move(completion);
    m_controller->show(anchor, preferredEdge, rect);
    // Focus is given after the show call, and not at all if the popover did not open.
    if (QWidget *content = m_controller->pane(); content && m_controller->isShown())
        content->setFocus(Qt::PopupFocusReason);
}

void PopoverAlert::answer(PopoverAlertResponse response)
{
    // One answer per question: a close that follows a chosen button adds none.
    std::function<void(PopoverAlertResponse)> completion = std::exchange(m_completion, {});
    if (completion)
        completion(response);
}
