#include "app/core/AlertPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
std::unique_ptr<AlertPresenter> &sharedPresenter()
{
    static std::unique_ptr<AlertPresenter> presenter;
    return presenter;
}
} // namespace

AlertPresenter &AlertPresenter::shared()
{
    if (!sharedPresenter())
        sharedPresenter() = std::make_unique<MessageBoxAlertPresenter>();
    return *sharedPresenter();
}

void AlertPresenter::setShared(std::unique_ptr<AlertPresenter> presenter)
{
    sharedPresenter() = std::move(presenter);
}

AlertOutcome MessageBoxAlertPresenter::run(const Alert &alert)
{
    QMessageBox box;
    switch (alert.style) {
    case Alert::Style::warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Alert::Style::informational:
        box.setIcon(QMessageBox::Information);
        break;
    case Alert::Style::critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    QStringList titles = alert.buttons;
    if (titles.isEmpty())
        titles.append(QCoreApplication::translate("Alert", "OK"));
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default one, as on the original; the others keep their
        // order after it.
        QPushButton *button = box.addButton(titles.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    QCheckBox *suppression = nullptr;
    if (alert.showsSuppressionButton) {
        suppression = new QCheckBox(QCoreApplication::translate("Alert", "Do not show this message again"), &box);
        box.setCheckBox(suppression);
    }
    box.exec();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    return {alertFirstButtonReturn + int(index < 0 ? 0 : index), suppression && suppression->isChecked()};
}
