/*
 * Keeps one popover for all its questions and at most one pending completion. run() prepares the
 * popover, settles any earlier question and then stores the new completion. Both ways out of the
 * popover, a result or a dismissal, lead to answer(), which empties m_pending first, so each
 * completion is called at most once.
 */
#include "framework/controls/DeletePopoverConfirmation.h"

#include "framework/controls/DeletePopoverController.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/PopoverController.h"

#include <QAbstractItemView>
#include <QCoreApplication>

DeletePopoverConfirmation::DeletePopoverConfirmation(QWidget *anchor, BuildQuestion buildQuestion,
    Qt::Edge preferredEdge)
    : m_anchor(anchor)
    , m_buildQuestion(std::move(buildQuestion))
    , m_preferredEdge(preferredEdge)
{
}

DeletePopoverConfirmation::~DeletePopoverConfirmation()
{
    // Closing the popover now must not answer into an owner that is going away.
    if (m_controller)
        m_controller->disconnect();
    m_pending = nullptr;
}

void DeletePopoverConfirmation::run(const Items &items, Completion complete)
{
    const std::optional<QString> question = m_buildQuestion ? m_buildQuestion(items) : std::nullopt;
    if (!question || !m_anchor)
        return;
    if (!m_controller) {
        m_controller = std::make_unique<PopoverController>(
            SceneIdentifier {DeletePopoverController::sceneIdentifier, DeletePopoverController::sceneGroup});
        m_controller->onFinish = [this](const std::any &result) {
            // The pointer form of any_cast gives null for a result of another type, which then
            // counts as no.
            const auto *choice = std::any_cast<DeletePopoverPane::Result>(&result);
            answer(choice && *choice == DeletePopoverPane::Result::remove);
        };
        QObject::connect(m_controller.get(), &PopoverController::dismissed, m_controller.get(), [this] { answer(false); });
    }
    auto *content = qobject_cast<DeletePopoverPane *>(m_controller->pane());
    if (!content)
        return;
    if (m_controller->isShown()) {
        // The open question is answered no before the new one takes its place.
        m_controller->close();
    }
    // Does nothing if closing has already answered. It must precede the next assignment, which
    // would otherwise discard an earlier completion unanswered.
    answer(false);
    m_pending = std::move(complete);
    content->setQuestion(*question);

    QWidget *anchor = m_anchor;
    QRect rect;
    if (auto *view = qobject_cast<QAbstractItemView *>(m_anchor.data()); view && view->currentIndex().isValid()) {
        // visualRect() is in viewport coordinates, so the anchor changes along with the rectangle.
        // The intersection trims a row that is partly scrolled out: one 24 high starting at y -10
        // leaves 14.
        anchor = view->viewport();
        rect = view->visualRect(view->currentIndex()).intersected(anchor->rect());
    }
    m_controller->show(anchor, m_preferredEdge, rect);
}

void DeletePopoverConfirmation::answer(bool confirmed)
{
    // Taken before the call: the completion may ask again or release this object.
    const auto complete = std::exchange(m_pending, nullptr);
    if (complete)
        complete(confirmed);
}

std::optional<QString> DeletePopoverConfirmation::questionAboutFirstItem(const Items &items)
{
    // Guards against an empty list and a null first item. With several items, the question still
    // names just the first.
    if (items.isEmpty() || !items.first())
        return std::nullopt;
    const QString text = items.first()->tableViewData(0, Qt::DisplayRole).toString();
    return QCoreApplication::translate("DeletePopoverConfirmation", "Delete \u201c%1\u201d?",
        "Question of the delete popover; %1 is the item's name")
        .arg(text);
}
