#include "framework/controls/InstanceDetectorAlert.h"

#include "framework/foundation/AnotherAppInstanceDetector.h"

#include <QMessageBox>

void useModalAlertsForInstanceDetector()
{
    AnotherAppInstanceDetector::setAlertPresenter([](const QString &message, const QString &informativeText) {
        QMessageBox box;
        box.setTextFormat(Qt::PlainText);
        box.setText(message);
        box.setInformativeText(informativeText);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    });
}
