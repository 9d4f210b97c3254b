#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class LicensePane;

// The licence agreement asked for at start-up: a window with the agreement and Accept and
// Decline. Accept records "didAcceptLicense" and ends the modal run; Decline records that it
// was not accepted and quits the application (through the application's Quit event, so that
// whatever is open ends first). The window cannot be closed otherwise, except by the
// application quitting, which ends the run unanswered. Main thread only.
class LicenseWindowController : public QObject
{
    Q_OBJECT

public:
    // The name of the setting of the user's answer (FrameworkDefaultsKey::didAcceptLicense).
    static QString didAcceptLicenseKey();
    static bool hasAcceptedLicense();

    // The controller with its window, showing the document (a local file or a "qrc:"
    // resource).
    static std::unique_ptr<LicenseWindowController> createWithWindow(const QUrl &license);
    ~LicenseWindowController() override;

    QDialog *window() const { return m_window; }
    LicensePane *contentPane() const;

    const QUrl &license() const { return m_license; }
    // Hands the document to the content and renders it at once.
    void setLicense(const QUrl &license);

    // Unless the user accepted the agreement before, shows the window application-modal and
    // returns; once Accept or Decline ends it, answered() is told whether the agreement is
    // accepted: false after Decline (the application is then quitting) and when the window
    // ended because the application quits. With an earlier acceptance, answered(true) runs
    // before this returns. No event loop runs inside: nothing waits for the answer.
    void showIfNeeded(std::function<void(bool accepted)> answered);

private:
    LicenseWindowController();
    void windowFinished(int result);

    QPointer<QDialog> m_window;
    QUrl m_license;
    // The callers waiting for the answer of the window that shows.
    std::vector<std::function<void(bool)>> m_waiting;
};

// The agreement to read again, from the About window: the same document with Done. Shown as
// a sheet on a window (window-modal), or modally on its own; Done ends either. Main thread
// only.
class LicensePreviewWindowController : public QObject
{
    Q_OBJECT

public:
    static std::unique_ptr<LicensePreviewWindowController> createWithWindow(const QUrl &license);
    ~LicensePreviewWindowController() override;

    QDialog *window() const { return m_window; }
    LicensePane *contentPane() const;

    const QUrl &license() const { return m_license; }
    void setLicense(const QUrl &license);

    // Shows the window application-modal until Done, and returns at once.
    void show();
    // Shows the window as a sheet of the parent window: the parent takes no input until Done.
    void presentAsSheet(QWidget *parent);

private:
    LicensePreviewWindowController();

    QPointer<QDialog> m_window;
    QUrl m_license;
};
