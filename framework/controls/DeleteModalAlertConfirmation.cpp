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
    if (!message)
        return;
    const Alert alert {
        *message,
        QCoreApplication::translate("DeleteModalAlertConfirmation", "This operation cannot be undone.",
            "Delete message informative text"),
        QCoreApplication::translate("DeleteModalAlertConfirmation", "Delete", "Yes button"),
        QCoreApplication::translate("DeleteModalAlertConfirmation", "Don't delete", "No button"),
    };
    const bool confirmed = m_ask(alert);
    if (complete)
        complete(confirmed);
}

bool DeleteModalAlertConfirmation::askWithMessageBox(const Alert &alert)
{
    QMessageBox box(QMessageBox::Warning, QString(), alert.message);
    // The message quotes names from the user's data: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(alert.informativeText);
    QPushButton *deleteButton = box.addButton(alert.deleteButton, QMessageBox::AcceptRole);
    QPushButton *keepButton = box.addButton(alert.keepButton, QMessageBox::RejectRole);
    box.setDefaultButton(deleteButton);
    box.setEscapeButton(keepButton);
    box.exec();
    return box.clickedButton() == deleteButton;
}
