#pragma once

#include <QObject>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class LicensePane;

namespace KivApp {

class KivStyledButton;
class WidgetWindowController;

// The licence agreement with Reject and Accept in the maker's button styles, 500 x 400. The
// agreement is the application's own document (a local file or a "qrc:" resource) shown by
// the framework's licence pane: read-only, its links opened in the browser. Either button
// records the choice under "didAcceptLicense" and tells onResult; Accept then ends the
// window's modal presentation, Reject quits the application.
class LicenseView : public QWidget
{
    Q_OBJECT

public:
    enum class Result { accepted, rejected };

    LicenseView(const QUrl &document, std::function<void(Result)> onResult, QWidget *parent = nullptr);

    LicensePane *pane() const { return m_pane; }
    KivStyledButton *rejectButton() const { return m_reject; }
    KivStyledButton *acceptButton() const { return m_accept; }

    static constexpr QSize fixedSize {500, 400};

private:
    void finish(Result result);

    LicensePane *m_pane;
    KivStyledButton *m_reject;
    KivStyledButton *m_accept;
    std::function<void(Result)> m_onResult;
};

// Asks once for the agreement: when the application's event loop first runs (launching has
// finished) and the user has not accepted it before, shows a LicenseView modal for the whole
// application in a window titled "License". Accept lets the application go on; Reject quits
// it, so the next start asks again; closing the window counts as Reject. The acceptance holds
// for every later version.
class LicenseAgreementController : public QObject
{
    Q_OBJECT

public:
    explicit LicenseAgreementController(QUrl licenseDocument, QObject *parent = nullptr);
    ~LicenseAgreementController() override;

    static bool didAcceptLicense();
    const QUrl &licenseDocument() const { return m_licenseDocument; }
    // The window while it is up; null otherwise.
    WidgetWindowController *windowController() const { return m_window.get(); }

    // Shows the agreement unless it was accepted (called by itself once launching finished).
    void applicationDidFinishLaunching();

Q_SIGNALS:
    // The window ended with the user's answer.
    void answered(bool accepted);

private:
    void handle(LicenseView::Result result);

    QUrl m_licenseDocument;
    std::unique_ptr<WidgetWindowController> m_window;
    bool m_answered = false;
};

} // namespace KivApp
