/*
 * Turns a deletion into a yes-or-no question and passes the answer on. run() builds the texts and
 * hands them to m_ask, either the function given at construction or the message box. The answer
 * callback holds the completion itself and not this object, so it can still arrive after the
 * confirmation is gone.
 */
#include "framework/controls/DeleteModalAlertConfirmation.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

DeleteModalAlertConfirmation::DeleteModalAlertConfirmation(BuildMessage buildMessage, Ask ask)
    : m_buildMessage(std::move(buildMessage))
    , m_ask(ask ? std::move(ask) : Ask(&DeleteModalAlertConfirmation::askWithMessageBox))
{
}

void DeleteModalAlertConfirmation::run(const Items &items, Completion complete)
{
    const std::optional<QString> message = m_buildMessage ? m_buildMessage(items) : std::nullopt;
    // Only a missing message stops the question; an empty string would still be asked.
    if (!message)
        return;
    const Alert alert {
        *message,
        QCoreApplication::translate("DeleteModalAlertConfirmation", "This operation cannot be undone.",
            "Delete message informative text"),
        QCoreApplication::translate("DeleteModalAlertConfirmation", "Delete", "Yes button"),
        QCoreApplication::translate("DeleteModalAlertConfirmation", "Don't delete", "No button"),
    };
    m_ask(alert, [complete = std::move(complete)](bool confirmed) {
        if (complete)
            complete(confirmed);
    });
}

void DeleteModalAlertConfirmation::askWithMessageBox(const Alert &alert, std::function<void(bool)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), alert.message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The message quotes names from the user's data: never markup.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(alert.informativeText);
    QPushButton *deleteButton = box->addButton(alert.deleteButton, QMessageBox::AcceptRole);
    QPushButton *keepButton = box->addButton(alert.keepButton, QMessageBox::RejectRole);
    box->setDefaultButton(deleteButton);
    box->setEscapeButton(keepButton);
    // Compares the clicked button instead of the result code, which is not a standard value for
    // custom buttons. Every other way of ending the box therefore answers false.
    QObject::connect(box, &QMessageBox::finished, box, [box, deleteButton, answer = std::move(answer)] {
        if (answer)
            answer(box->clickedButton() == deleteButton);
    });
    // Modality has to be set before show(); changing it on a visible window has no effect.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
