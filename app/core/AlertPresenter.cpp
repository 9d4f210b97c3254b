#include "app/core/AlertPresenter.h"

#include "app/core/Logging.h"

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

// The boxes that run, the innermost last.
std::vector<QPointer<AlertBox>> &openBoxes()
{
    static std::vector<QPointer<AlertBox>> boxes;
    return boxes;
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
    // Innermost first: each box leaves its own nested event loop.
    const std::vector<QPointer<AlertBox>> boxes = openBoxes();
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        if (*box)
            (*box)->cancel();
    }
}

bool AlertPresenter::isQuitting()
{
    return quitting;
}

void AlertPresenter::setQuitting(bool isQuitting)
{
    quitting = isQuitting;
}

WindowAlertPresenter::WindowAlertPresenter(QWidget *window)
    : m_window(window)
{ }

WindowAlertPresenter::~WindowAlertPresenter() = default;

QWidget *WindowAlertPresenter::window() const
{
    return m_window;
}

Alert WindowAlertPresenter::concerningWindow(const Alert &alert) const
{
    Alert concerning = alert;
    if (!concerning.window)
        concerning.window = m_window;
    return concerning;
}

int WindowAlertPresenter::runModal(const Alert &alert)
{
    return shared().runModal(concerningWindow(alert));
}

AlertOutcome WindowAlertPresenter::run(const Alert &alert)
{
    return shared().run(concerningWindow(alert));
}

AlertOutcome MessageBoxAlertPresenter::run(const Alert &alert)
{
    if (isQuitting())
        return {alert.cancelResponse(), false};
    // A child window of the window it concerns: transient for it, so that the window manager
    // keeps it above that window and gives it the keyboard.
    QWidget *window = concernedWindow(alert);
    // On the heap: a child of the window, which may go while the box runs (and take the box
    // with it) without deleting an object of this stack frame.
    QPointer<AlertBox> guard = new AlertBox(window);
    AlertBox &box = *guard;
    // A window that stays on top (the search window) would cover a box of the normal layer
    // on window managers that do not lift transients with their parent.
    if (window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
    // Alerts show names and addresses that came from outside (a link, a file): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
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

    if (lcCore().isDebugEnabled()) {
        // What the alert shows, as a screen reader is told it.
        QStringList shown;
        for (QLabel *label : box.findChildren<QLabel *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            if (accessible && !accessible->text(QAccessible::Name).isEmpty())
                shown.append(accessible->text(QAccessible::Name));
        }
        qCDebug(lcCore).noquote() << "Showing an alert:" << shown.join(QStringLiteral(" | "));
    }

    openBoxes().push_back(guard);
    box.exec();
    openBoxes().pop_back();
    if (!guard)
        return {alert.cancelResponse(), false};
    const std::unique_ptr<AlertBox> owned(guard.data());

    const bool checked = suppression && suppression->isChecked();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    // Ended without a button of its own: Escape, closed, quit, or its event loop was left.
    if (box.wasCancelled() || index < 0)
        return {alert.cancelResponse(), checked};
    return {alertFirstButtonReturn + int(index), checked};
}
