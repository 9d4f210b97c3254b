#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// A modal alert: a message, an informative text and its buttons in order (none given:
// one default "OK" button). Its texts are shown as they are, never read as markup.
struct Alert
{
    enum class Style { warning, informational, critical };

    QString messageText;
    QString informativeText;
    QStringList buttons;
    Style style = Style::warning;
    // The standard "Do not show this message again" check box, shown clear.
    bool showsSuppressionButton = false;
    // The index of the button that Escape, closing the alert and a request to quit answer.
    // None: the one button of an alert that has no more than one, else no button at all
    // (alertCancelReturn).
    std::optional<qsizetype> cancelButton = std::nullopt;
    // The window the alert concerns: the alert is transient for it and stands above it, also
    // when that window stays on top of the others. None, or a window not on screen: the
    // window the user is acting in (the application's active window), when there is one.
    QPointer<QWidget> window = {};

    // The response of Escape, of closing the alert and of a request to quit.
    int cancelResponse() const;
};

// What the user did with an alert: the chosen button's response and whether the
// suppression check box was ticked.
struct AlertOutcome
{
    int response = 0;
    bool suppressionButtonChecked = false;
};

// The modal responses of an alert's buttons, by position, and the response of an alert
// that ended without one of its buttons (it had no cancel button).
enum ModalResponse : int {
    alertCancelReturn = 0,
    alertFirstButtonReturn = 1000,
    alertSecondButtonReturn = 1001,
    alertThirdButtonReturn = 1002,
};

// What an alert's asker does with the answer.
using AlertAnswer = std::function<void(const AlertOutcome &)>;

// Shows alerts and tells their askers which button the user took. Flows call the shared
// presenter, so that tests answer alerts without a screen. Nothing waits for an alert: show()
// returns at once and the answer comes later through the continuation, while the event loop
// goes on (timers fire, D-Bus calls arrive). Main thread only.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert. `answer` runs once, on the main thread, with what the user did, unless
    // `context` was destroyed by then (a null context never stops it). It may run before
    // show() returns: a presenter that answers at once (a quit, a test's presenter).
    void show(const Alert &alert, const QObject *context = nullptr, AlertAnswer answer = {});
    // The same, answering the chosen button's response alone.
    void ask(const Alert &alert, const QObject *context, std::function<void(int)> answer);

    // The presenter of the program: message boxes, unless replaced.
    static AlertPresenter &shared();
    // Replaces the shared presenter (tests); null brings back the message boxes.
    static void setShared(std::unique_ptr<AlertPresenter> presenter);

    // A request to quit: every open or waiting alert is answered at once with its cancel
    // response, and the message boxes answer every later alert with it without showing it.
    // Tests set it back with setQuitting(false).
    static void endAlertsForQuit();
    static bool isQuitting();
    static void setQuitting(bool quitting);

protected:
    // Shows the alert and calls `answer` once with the outcome (never null).
    virtual void present(const Alert &alert, AlertAnswer answer) = 0;
};

// The presenter for the flows of one window: an alert that names no window of its own
// concerns this one. It hands every alert on to the shared presenter, so tests that replace
// that one answer these too.
class WindowAlertPresenter : public AlertPresenter
{
public:
    explicit WindowAlertPresenter(QWidget *window);
    ~WindowAlertPresenter() override;

    QWidget *window() const;

protected:
    void present(const Alert &alert, AlertAnswer answer) override;

private:
    QPointer<QWidget> m_window;
};

// The alert as a QMessageBox, opened window-modal over the window it concerns (transient for
// it, centred over it, kept on top with it when that window stays on top) without an event
// loop of its own. Alerts come one at a time, in the order they were asked: a later one
// waits until the one shown is answered. Escape and closing a box answer the cancel response,
// and so does a request to quit (endAlertsForQuit()) for the box shown and every waiting one;
// a box that ends without a button never answers the first one.
class MessageBoxAlertPresenter : public AlertPresenter
{
protected:
    void present(const Alert &alert, AlertAnswer answer) override;
};
