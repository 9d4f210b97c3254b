/*
 * Runs the two agreement windows: one that must be answered and one for rereading. For the first,
 * showIfNeeded() queues the caller's callback and shows the dialog; a button makes the pane store
 * the answer and emit a signal, which ends the dialog through answer(), and finished() then brings
 * windowFinished() to call the queued callbacks. AgreementDialog ignores other ways of closing
 * unless it has seen the application's Quit event. The preview uses a plain dialog, shown either
 * on its own or as a sheet. Both controllers hold their window in a QPointer, since a parent
 * window may destroy it first.
 */
#include "framework/controls/LicenseWindowController.h"

#include "framework/controls/LicensePane.h"
#include "framework/foundation/ApplicationExtensions.h"
#include "framework/foundation/FrameworkDefaultsKey.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace {

// The agreement at start-up ends only through its buttons or the application quitting:
// Escape and the window's close button do not answer it, but a quit (which closes every
// window first, and gives up when one refuses) ends the run unanswered.
class AgreementDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // Ends the run with the user's answer.
    void answer(int result)
    {
        // Set before done(), so that reject() and closeEvent() no longer refuse, whichever of them
        // closing passes through.
        m_answered = true;
        done(result);
    }
    void prepareRun()
    {
        // The same dialog can be shown again, so flags left from an earlier run are cleared; a
        // stale one would let Escape close it.
        m_answered = false;
        m_quitting = false;
        setResult(QDialog::Rejected);
        // A filter on the application object also sees the events of other objects in its thread,
        // so it stays installed only while the window is up; endRun() takes it off.
        QCoreApplication::instance()->installEventFilter(this);
    }
    void endRun() { QCoreApplication::instance()->removeEventFilter(this); }

    void reject() override
    {
        // Escape arrives here. Without an answer or a quit the call is swallowed and the window
        // stays.
        if (m_answered || m_quitting)
            QDialog::reject();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_quitting = true;
        // The Quit event is only noted, not consumed: the application still handles it, and by the
        // time it closes the windows the flag lets this one go.
        return false;
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Closing ends the window as Decline's run would, unanswered (reject() lets it).
        if (m_answered || m_quitting)
            QDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_answered = false;
    bool m_quitting = false;
};

QDialog *makeWindow(QDialog *dialog, LicensePane *content)
{
    dialog->setObjectName(QStringLiteral("licenseWindow"));
    dialog->setWindowTitle(QCoreApplication::translate("LicenseWindowController", "License Agreement",
        "title of the licence-agreement window"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the pane to the dialog's layout makes it the dialog's child, which is how contentOf()
    // finds it and why it is freed with the dialog.
    layout->addWidget(content);
    dialog->resize(640, 560);
    return dialog;
}

LicensePane *contentOf(const QDialog *window)
{
    return window ? window->findChild<LicensePane *>() : nullptr;
}

} // namespace

QString LicenseWindowController::didAcceptLicenseKey()
{
    return FrameworkDefaults::declaration(FrameworkDefaultsKey::didAcceptLicense).storedName();
}

bool LicenseWindowController::hasAcceptedLicense()
{
    return FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense).toBool();
}

LicenseWindowController::LicenseWindowController() = default;

LicenseWindowController::~LicenseWindowController()
{
    // The window starts without a parent, so the controller frees it; if it is already gone the
    // pointer is null and the delete does nothing.
    delete m_window;
}

std::unique_ptr<LicenseWindowController> LicenseWindowController::createWithWindow(const QUrl &license)
{
    std::unique_ptr<LicenseWindowController> controller(new LicenseWindowController);
    auto *content = new LicensePane(LicensePane::Buttons::acceptDecline);
    auto *window = new AgreementDialog;
    makeWindow(window, content);
    window->setWindowModality(Qt::ApplicationModal);
    controller->m_window = window;
    connect(window, &QDialog::finished, controller.get(), &LicenseWindowController::windowFinished);
    connect(content, &LicensePane::accepted, window, [window] { window->answer(QDialog::Accepted); });
    connect(content, &LicensePane::declined, window, [window] {
        // Ending the dialog emits finished() within this call, so the waiting callbacks hear false
        // before the application starts to quit.
        window->answer(QDialog::Rejected);
        // Quitting goes through the application's Quit event: whatever is open ends first,
        // and start-up, which waits for this answer, opens nothing more.
        terminateApplication();
    });
    // Comes after m_window is set: setLicense() finds the pane through it and would otherwise only
    // store the URL.
    controller->setLicense(license);
    return controller;
}

LicensePane *LicenseWindowController::contentPane() const
{
    return contentOf(m_window);
}

void LicenseWindowController::setLicense(const QUrl &license)
{
    m_license = license;
    if (LicensePane *content = contentPane()) {
        content->setLicense(license);
        content->updateLicense();
    }
}

void LicenseWindowController::showIfNeeded(std::function<void(bool)> answered)
{
    if (hasAcceptedLicense() || !m_window) {
        if (answered)
            answered(true);
        return;
    }
    // A call made while the window is up just joins the queue; one answer then reaches the callers
    // in the order they asked.
    if (answered)
        m_waiting.push_back(std::move(answered));
    // The cast holds because createWithWindow(), the sole place that sets m_window, puts an
    // AgreementDialog there.
    auto *window = static_cast<AgreementDialog *>(m_window.data());
    // A visible window is in the middle of its run, which prepareRun() must not reset.
    if (!window->isVisible()) {
        window->prepareRun();
        // Application-modal, shown without a loop of its own: a quit or a signal that comes
        // meanwhile is handled by the application's loop, never inside this call.
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void LicenseWindowController::windowFinished(int result)
{
    if (auto *window = static_cast<AgreementDialog *>(m_window.data()))
        window->endRun();
    const bool accepted = result == QDialog::Accepted;
    // The queue is emptied before the first callback runs, so a callback may call showIfNeeded()
    // again without changing the list being walked.
    for (const std::function<void(bool)> &answered : std::exchange(m_waiting, {}))
        answered(accepted);
}

LicensePreviewWindowController::LicensePreviewWindowController() = default;

LicensePreviewWindowController::~LicensePreviewWindowController()
{
    delete m_window;
}

std::unique_ptr<LicensePreviewWindowController> LicensePreviewWindowController::createWithWindow(const QUrl &license)
{
    std::unique_ptr<LicensePreviewWindowController> controller(new LicensePreviewWindowController);
    // A plain QDialog, since no answer is needed: Escape and the close button work as usual.
    controller->m_window = makeWindow(new QDialog, new LicensePane(LicensePane::Buttons::done));
    controller->m_window->setObjectName(QStringLiteral("licensePreviewWindow"));
    controller->setLicense(license);
    return controller;
}

LicensePane *LicensePreviewWindowController::contentPane() const
{
    return contentOf(m_window);
}

void LicensePreviewWindowController::setLicense(const QUrl &license)
{
    m_license = license;
    if (LicensePane *content = contentPane()) {
        content->setLicense(license);
        content->updateLicense();
    }
}

void LicensePreviewWindowController::show()
{
    if (!m_window)
        return;
    // Detaches the window from a parent that an earlier presentAsSheet() gave it. Passing the
    // flags keeps it a dialog, and show() has to follow because setParent() hides the widget.
    m_window->setParent(nullptr, m_window->windowFlags());
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void LicensePreviewWindowController::presentAsSheet(QWidget *parent)
{
    if (!m_window || !parent)
        return;
    // Reparenting hides the window, so it is skipped when the parent is already right. The sheet
    // now belongs to that parent and is destroyed with it, after which m_window is null and later
    // calls return early.
    if (m_window->parentWidget() != parent->window())
        m_window->setParent(parent->window(), Qt::Dialog);
    m_window->setWindowModality(Qt::WindowModal);
    // open() shows the sheet and returns without waiting for Done.
    m_window->open();
}
