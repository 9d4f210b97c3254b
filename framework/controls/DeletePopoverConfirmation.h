#pragma once

#include "framework/foundation/table/Confirmation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PopoverController;

// Asks "delete this?" in a popover beside a control, without blocking: Delete answers true;
// Cancel, Escape and a press outside answer false. When the anchor is an item view, the
// popover stands beside its current row. The question comes from `buildQuestion` (by default
// "Delete “<the first item's text>”?"); when it gives none, nothing is asked and nothing is
// answered. A second question while one is open answers the first one false.
class DeletePopoverConfirmation : public Confirmation
{
public:
    using Items = QList<std::shared_ptr<TableViewItem>>;
    using BuildQuestion = std::function<std::optional<QString>(const Items &items)>;

    explicit DeletePopoverConfirmation(QWidget *anchor, BuildQuestion buildQuestion = questionAboutFirstItem,
        Qt::Edge preferredEdge = Qt::BottomEdge);
    ~DeletePopoverConfirmation() override;

    void run(const Items &items, Completion complete) override;

    // "Delete “<text of column 0>”?" for the first item; none without an item.
    static std::optional<QString> questionAboutFirstItem(const Items &items);

    // The popover's controller, made on the first question.
    PopoverController *controller() const { return m_controller.get(); }

private:
    void answer(bool confirmed);

    QPointer<QWidget> m_anchor;
    BuildQuestion m_buildQuestion;
    Qt::Edge m_preferredEdge;
    std::unique_ptr<PopoverController> m_controller;
    Completion m_pending;
};
