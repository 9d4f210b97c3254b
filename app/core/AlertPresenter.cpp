#include "app/core/AlertPresenter.h"

#include "app/core/Logging.h"
#include "app/core/PendingAlerts.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<AlertPresenter> &sharedPresenter()
{
    static std::unique_ptr<AlertPresenter> presenter;
    return presenter;
}

bool quitting = false;

// A message box that ends with the cancel response on Escape and when it is closed, whatever
// its buttons are (a box of Qt's own refuses both when it has more than one button of the
// reject role, and a refused close also stops the application from quitting).
class AlertBox : public QMessageBox
{
public:
    explicit AlertBox(QWidget *parent)
        : QMessageBox(parent)
    { }

    bool wasCancelled() const { return m_cancelled; }

    void cancel()
    {
        m_cancelled = true;
        done(QDialog::Rejected);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        if (isVisible())
            cancel();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            cancel();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    bool m_cancelled = false;
};

// The window an alert stands over: the one it names, else the window the user acts in. A
// window that is not on screen cannot hold an alert above it.
QWidget *concernedWindow(const Alert &alert)
{
    if (QWidget *named = alert.window ? alert.window->window() : nullptr; named && named->isVisible())
        return named;
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

// An alert asked for and its askers' continuations: the same alert asked again while it is
// shown or waiting is one alert, whose answer goes to every asker.
struct PendingAlert
{
    Alert alert;
    std::shared_ptr<std::vector<AlertAnswer>> answers;

    void answerAll(const AlertOutcome &outcome) const
    {
        for (const AlertAnswer &answer : std::exchange(*answers, {}))
            answer(outcome);
    }
};

bool isSameAlert(const Alert &a, const Alert &b)
{
    return a.messageText == b.messageText && a.informativeText == b.informativeText && a.buttons == b.buttons
        && a.style == b.style && a.showsSuppressionButton == b.showsSuppressionButton
        && a.cancelButton == b.cancelButton && a.window == b.window;
}

// The message boxes' alerts: the one shown (if any) and those waiting their turn, in order.
struct AlertQueue
{
    // The box shown, as an object: it is compared while it is being destroyed, when it is no
    // longer an AlertBox.
    QPointer<QObject> shown;
    // The alert shown and its askers, while it is up.
    std::optional<PendingAlert> shownAlert;
    std::deque<PendingAlert> waiting;
    // Run once no alert is shown or waiting.
    std::vector<std::function<void()>> whenAnswered;
};

AlertQueue &alertQueue()
{
    static AlertQueue queue;
    return queue;
}

void showNextAlert();

// Builds the box of an alert, a child of the window it concerns.
AlertBox *makeBox(const Alert &alert, QList<QAbstractButton *> &buttons, QCheckBox *&suppression)
{
    // A child window of the window it concerns: transient for it, so that the window manager
    // keeps it above that window and gives it the keyboard.
    QWidget *window = concernedWindow(alert);
    auto *box = new AlertBox(window);
    // A window that stays on top (the search window) would cover a box of the normal layer
    // on window managers that do not lift transients with their parent.
    if (window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (alert.style) {
    case Alert::Style::warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Alert::Style::informational:
        box->setIcon(QMessageBox::Information);
        break;
    case Alert::Style::critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    // Alerts show names and addresses that came from outside (a link, a file): never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    QStringList titles = alert.buttons;
    if (titles.isEmpty())
        titles.append(QCoreApplication::translate("Alert", "OK"));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default one, as on the original; the others keep their
        // order after it.
        QPushButton *button = box->addButton(titles.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.append(button);
        if (i == 0)
            box->setDefaultButton(button);
    }
    if (alert.showsSuppressionButton) {
        suppression = new QCheckBox(QCoreApplication::translate("Alert", "Do not show this message again"), box);
        box->setCheckBox(suppression);
    }
    if (lcCore().isDebugEnabled()) {
        // What the alert shows, as a screen reader is told it.
        QStringList shown;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            if (accessible && !accessible->text(QAccessible::Name).isEmpty())
                shown.append(accessible->text(QAccessible::Name));
        }
        qCDebug(lcCore).noquote() << "Showing an alert:" << shown.join(QStringLiteral(" | "));
    }
    return box;
}

// Shows the first waiting alert, unless one is shown. Its answer shows the next one.
void showNextAlert()
{
    AlertQueue &queue = alertQueue();
    if (queue.shown)
        return;
    if (queue.waiting.empty()) {
        queue.shownAlert.reset();
        for (const std::function<void()> &then : std::exchange(queue.whenAnswered, {}))
            then();
        return;
    }
    PendingAlert pending = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    queue.shownAlert = pending;

    QList<QAbstractButton *> buttons;
    QCheckBox *suppression = nullptr;
    AlertBox *box = makeBox(pending.alert, buttons, suppression);
    queue.shown = box;

    // Answered once: by a button, Escape, closing, a quit, or the box going with its window.
    auto answered = std::make_shared<bool>(false);
    auto finish = [answered, pending](const AlertOutcome &outcome) {
        if (*answered)
            return;
        *answered = true;
        alertQueue().shownAlert.reset();
        pending.answerAll(outcome);
        showNextAlert();
    };
    const int cancelResponse = pending.alert.cancelResponse();
    QObject::connect(box, &QDialog::finished, box, [box, buttons, suppression, cancelResponse, finish] {
        const bool checked = suppression && suppression->isChecked();
        const qsizetype index = buttons.indexOf(box->clickedButton());
        box->deleteLater();
        if (alertQueue().shown == box)
            alertQueue().shown = nullptr;
        // Ended without a button of its own: Escape, closed or a quit.
        if (box->wasCancelled() || index < 0)
            finish({cancelResponse, checked});
        else
            finish({alertFirstButtonReturn + int(index), checked});
    });
    // The window it stands over went (its owner quit) and took the box with it.
    QObject::connect(box, &QObject::destroyed, qApp, [object = static_cast<QObject *>(box), cancelResponse, finish] {
        if (alertQueue().shown == object)
            alertQueue().shown = nullptr;
        finish({cancelResponse, false});
    });

    if (box->parentWidget()) {
        // Window-modal: it blocks the window it concerns (and the windows above it), never the
        // event loop.
        box->open();
    } else {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
    box->raise();
    box->activateWindow();
}

} // namespace

int Alert::cancelResponse() const
{
    if (cancelButton && *cancelButton >= 0 && *cancelButton < qMax<qsizetype>(buttons.size(), 1))
        return alertFirstButtonReturn + int(*cancelButton);
    if (buttons.size() <= 1)
        return alertFirstButtonReturn;
    return alertCancelReturn;
}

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

void AlertPresenter::endAlertsForQuit()
{
    quitting = true;
    AlertQueue &queue = alertQueue();
    // The waiting ones first, so that answering the shown one shows none of them.
    std::deque<PendingAlert> waiting;
    waiting.swap(queue.waiting);
    if (queue.shown)
        static_cast<AlertBox *>(queue.shown.data())->cancel();
    for (PendingAlert &pending : waiting)
        pending.answerAll({pending.alert.cancelResponse(), false});
    for (const std::function<void()> &then : std::exchange(queue.whenAnswered, {}))
        then();
}

bool PendingAlerts::isShowingAlerts()
{
    return count() > 0;
}

qsizetype PendingAlerts::count()
{
    const AlertQueue &queue = alertQueue();
    return (queue.shown ? 1 : 0) + qsizetype(queue.waiting.size());
}

void PendingAlerts::whenAlertsAnswered(const QObject *context, std::function<void()> then)
{
    const bool guarded = context != nullptr;
    const QPointer<const QObject> receiver(context);
    std::function<void()> guardedThen = [guarded, receiver, then = std::move(then)] {
        if (then && !(guarded && !receiver))
            then();
    };
    if (!isShowingAlerts()) {
        guardedThen();
        return;
    }
    alertQueue().whenAnswered.push_back(std::move(guardedThen));
}

bool AlertPresenter::isQuitting()
{
    return quitting;
}

void AlertPresenter::setQuitting(bool isQuitting)
{
    quitting = isQuitting;
}

void AlertPresenter::show(const Alert &alert, const QObject *context, AlertAnswer answer)
{
    const bool guarded = context != nullptr;
    const QPointer<const QObject> receiver(context);
    present(alert, [guarded, receiver, answer = std::move(answer)](const AlertOutcome &outcome) {
        if (!answer || (guarded && !receiver))
            return;
        answer(outcome);
    });
}

void AlertPresenter::ask(const Alert &alert, const QObject *context, std::function<void(int)> answer)
{
    show(alert, context, [answer = std::move(answer)](const AlertOutcome &outcome) {
        if (answer)
            answer(outcome.response);
    });
}

WindowAlertPresenter::WindowAlertPresenter(QWidget *window)
    : m_window(window)
{ }

WindowAlertPresenter::~WindowAlertPresenter() = default;

QWidget *WindowAlertPresenter::window() const
{
    return m_window;
}

void WindowAlertPresenter::present(const Alert &alert, AlertAnswer answer)
{
    Alert concerning = alert;
    if (!concerning.window)
        concerning.window = m_window;
    shared().show(concerning, nullptr, std::move(answer));
}

void MessageBoxAlertPresenter::present(const Alert &alert, AlertAnswer answer)
{
    if (isQuitting()) {
        answer({alert.cancelResponse(), false});
        return;
    }
    AlertQueue &queue = alertQueue();
    // The same alert shown or waiting already: its askers share the one answer.
    if (queue.shown && queue.shownAlert && isSameAlert(queue.shownAlert->alert, alert)) {
        queue.shownAlert->answers->push_back(std::move(answer));
        return;
    }
    for (PendingAlert &pending : queue.waiting) {
        if (isSameAlert(pending.alert, alert)) {
            pending.answers->push_back(std::move(answer));
            return;
        }
    }
    // A flood of different alerts (a program sending bad links) would keep the user answering
    // for ever and hold their texts: past the limit an alert is answered as cancelled unseen.
    if (qsizetype(queue.waiting.size()) >= PendingAlerts::maximumWaiting) {
        qCWarning(lcCore).noquote() << "Too many alerts are waiting; one is dropped unseen:"
                                    << alert.messageText.left(200);
        answer({alert.cancelResponse(), false});
        return;
    }
    queue.waiting.push_back(
        PendingAlert {alert, std::make_shared<std::vector<AlertAnswer>>(std::vector<AlertAnswer> {std::move(answer)})});
    showNextAlert();
}
