#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A modal alert: a message, an informative text and its buttons in order (none given:
// one default "OK" button).
struct Alert
{
    enum class Style { warning, informational, critical };

    QString messageText;
    QString informativeText;
    QStringList buttons;
    Style style = Style::warning;
};

// The modal responses of an alert's buttons, by position.
enum ModalResponse : int {
    alertFirstButtonReturn = 1000,
    alertSecondButtonReturn = 1001,
    alertThirdButtonReturn = 1002,
};

// Shows alerts and answers which button the user took. Flows call the shared presenter, so
// that tests answer alerts without a screen. Main thread only.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;

    // Runs the alert modally; answers the response of the chosen button.
    virtual int runModal(const Alert &alert) = 0;

    // The presenter of the program: message boxes, unless replaced.
    static AlertPresenter &shared();
    // Replaces the shared presenter (tests); null brings back the message boxes.
    static void setShared(std::unique_ptr<AlertPresenter> presenter);
};

// The alert as a QMessageBox, run modally.
class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override;
};
