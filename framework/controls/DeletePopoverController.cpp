/*
 * Shows a delete question in a popover and calls onDelete when the user chooses to remove.
 * controller() makes the popover on first use and keeps it for later calls. Any other result calls
 * nothing, so the owner is not told of a refusal.
 */
#include "framework/controls/DeletePopoverController.h"

#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/PopoverController.h"
#include "platform/Async.h"

// DeletePopoverConfirmation opens its popover with these same two strings, so a change here
// affects it too.
const QString DeletePopoverController::sceneGroup = QStringLiteral("DeletePopover");
const QString DeletePopoverController::sceneIdentifier = QStringLiteral("DeleteViewController");

DeletePopoverController::DeletePopoverController(const QString &question, std::function<void()> onDelete,
    QObject *parent)
    : QObject(parent)
    , onDelete(std::move(onDelete))
    , m_question(question)
{
}

DeletePopoverController::~DeletePopoverController() = default;

PopoverController *DeletePopoverController::controller()
{
    if (!m_controller) {
        m_controller = new PopoverController({sceneIdentifier, sceneGroup}, this);
        m_controller->onFinish = platform::whileAlive(this, [this](const std::any &result) {
            const auto *answer = std::any_cast<DeletePopoverPane::Result>(&result);
            if (answer && *answer == DeletePopoverPane::Result::remove && onDelete)
                onDelete();
        });
    }
    return m_controller;
}

void DeletePopoverController::show(QWidget *anchor, Qt::Edge preferredEdge, const QRect &rect)
{
    PopoverController *popover = controller();
    // Set on each show, before the popover appears, because the pane belongs to a reused popover.
    if (auto *content = qobject_cast<DeletePopoverPane *>(popover->pane()))
        content->setQuestion(m_question);
    popover->show(anchor, preferredEdge, rect);
}
