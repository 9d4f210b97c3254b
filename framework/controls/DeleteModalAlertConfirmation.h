#pragma once

#include "framework/foundation/table/Confirmation.h"

#include <QString>

#include <functional>
#include <optional>

// Asks "delete this?" in a modal warning alert: a message built by the owner from the items,
// "This operation cannot be undone.", and the buttons Delete and Don't delete (Escape). Only
// Delete answers true. When the builder gives no message, nothing is asked and nothing is
// answered, so the deletion does not happen.
class DeleteModalAlertConfirmation : public Confirmation
{
public:
    struct Alert
    {
        QString message;
        QString informativeText;
        QString deleteButton;
        QString keepButton;
    };
    using Items = QList<std::shared_ptr<TableViewItem>>;
    using BuildMessage = std::function<std::optional<QString>(const Items &items)>;
    // Shows the alert modally and returns; answer(true) when Delete ended it, answer(false)
    // otherwise.
    using Ask = std::function<void(const Alert &alert, std::function<void(bool)> answer)>;

    // Without `ask`, the alert is a message box.
    explicit DeleteModalAlertConfirmation(BuildMessage buildMessage, Ask ask = {});

    void run(const Items &items, Completion complete) override;

    // The message box, application-modal, shown without a loop of its own: Return chooses
    // Delete, Escape and closing it Don't delete. It deletes itself once answered.
    static void askWithMessageBox(const Alert &alert, std::function<void(bool)> answer);

private:
    BuildMessage m_buildMessage;
    Ask m_ask;
};
