#pragma once

#include "framework/controls/Confirmation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PopoverController;

// Asks "delete this?" in a popover beside a control, without blocking: Delete answers true;
// Cancel, Escape and a press outside answer false. When the anchor is an item view, the
// popover stands beside its current row. The question comes from `buildQuestion`; when it
// gives none, nothing is asked and nothing is answered. A second question while one is open
// answers the first one false.
class DeletePopoverConfirmation : public Confirmation
{
public:
    using BuildQuestion = std::function<std::optional<QString>(const QVariantList &items)>;

    DeletePopoverConfirmation(QWidget *anchor, BuildQuestion buildQuestion, Qt::Edge preferredEdge = Qt::BottomEdge);
    ~DeletePopoverConfirmation() override;

    void run(const QVariantList &items, std::function<void(bool)> complete) override;

    // The popover's controller, made on the first question.
    PopoverController *controller() const { return m_controller.get(); }

private:
    void answer(bool confirmed);

    QPointer<QWidget> m_anchor;
    BuildQuestion m_buildQuestion;
    Qt::Edge m_preferredEdge;
    std::unique_ptr<PopoverController> m_controller;
    std::function<void(bool)> m_pending;
};
