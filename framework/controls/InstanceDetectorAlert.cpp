/*
 * Hands the detector a presenter that builds a heap-allocated message box per alert and returns as
 * soon as the box shows, so whoever raises the alert does not wait for the answer.
 */
#include "framework/controls/InstanceDetectorAlert.h"

#include "framework/foundation/AnotherAppInstanceDetector.h"

#include <QMessageBox>

void useModalAlertsForInstanceDetector()
{
    AnotherAppInstanceDetector::setAlertPresenter([](const QString &message, const QString &informativeText) {
        // Shown without a loop of its own; it goes once answered.
        auto *box = new QMessageBox;
        // No pointer to the box is kept, so closing it has to free it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Markup in either text appears literally.
        box->setTextFormat(Qt::PlainText);
        box->setText(message);
        box->setInformativeText(informativeText);
        box->setStandardButtons(QMessageBox::Ok);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    });
}
