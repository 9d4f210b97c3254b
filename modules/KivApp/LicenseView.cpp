/*
 * Shows the licence agreement and acts on the answer. LicenseAgreementController waits for the
 * event loop, then opens a LicenseView in a modal window unless the agreement was accepted before.
 * A button's click goes through finish(), which has the pane record the choice and then calls back
 * into handle(); that ends the modal state, announces the answer and quits on a rejection. Closing
 * the window is turned into a click on Reject, so it takes the same path.
 */
#include "modules/KivApp/LicenseView.h"

#include "framework/controls/LicensePane.h"
#include "framework/controls/LicenseWindowController.h"
#include "framework/foundation/ApplicationExtensions.h"
#include "modules/KivApp/KivButtonStyle.h"
#include "modules/KivApp/WindowHelpers.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace KivApp {

namespace {

// QFile knows resources by a ":" prefix, so "qrc:/a/b.html" is looked up as ":/a/b.html". An empty
// URL or one of another scheme counts as missing.
bool documentExists(const QUrl &document)
{
    if (document.isLocalFile())
        return QFile::exists(document.toLocalFile());
    if (document.scheme() == QStringLiteral("qrc"))
        return QFile::exists(QLatin1Char(':') + document.path());
    return false;
}

} // namespace

LicenseView::LicenseView(const QUrl &document, std::function<void(Result)> onResult, QWidget *parent)
    : QWidget(parent)
    , m_pane(new LicensePane(LicensePane::Buttons::none, this))
    , m_reject(new KivStyledButton(QCoreApplication::translate("KivApp", "Reject", "Reject agreement button"),
          KivButtonStyle(KivButtonStyle::ColorStyle::regular), this))
    , m_accept(new KivStyledButton(QCoreApplication::translate("KivApp", "Accept", "Accept agreement button"),
          KivButtonStyle(KivButtonStyle::ColorStyle::accentColor), this))
    , m_onResult(std::move(onResult))
{
    setObjectName(QStringLiteral("licenseView"));
    setFixedSize(fixedSize);
    m_pane->setLicense(document);
    // Comes after setLicense() so that this text replaces whatever the pane shows.
    if (!documentExists(document)) {
        // Said plainly rather than an empty page the user could only reject.
        m_pane->textView()->setPlainText(QCoreApplication::translate(
            "KivApp", "The license agreement is missing from this installation of %1.")
                                             .arg(QCoreApplication::applicationName()));
    }
    m_reject->setObjectName(QStringLiteral("rejectButton"));
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setDefault(true);
    connect(m_reject, &QPushButton::clicked, this, [this] { finish(Result::rejected); });
    connect(m_accept, &QPushButton::clicked, this, [this] { finish(Result::accepted); });

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 12, 12, 12);
    buttons->addStretch();
    buttons->addWidget(m_reject);
    buttons->addWidget(m_accept);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pane, 1);
    layout->addWidget(divider);
    layout->addLayout(buttons);
}

void LicenseView::finish(Result result)
{
    // The choice is recorded before anyone hears of it, whatever the host does with it.
    if (result == Result::accepted)
        m_pane->accept();
    else
        m_pane->decline();
    // The callback may be empty. It is called last, so nothing of the view is used after the host
    // has reacted.
    if (m_onResult)
        m_onResult(result);
}

// Nothing is shown until an event loop runs. If the controller is destroyed before that, Qt drops
// the queued call.
LicenseAgreementController::LicenseAgreementController(QUrl licenseDocument, QObject *parent)
    : QObject(parent)
    , m_licenseDocument(std::move(licenseDocument))
{
    // Launching has finished once the event loop delivers this.
    QMetaObject::invokeMethod(this, &LicenseAgreementController::applicationDidFinishLaunching, Qt::QueuedConnection);
}

// Defined here because the header only declares WidgetWindowController, and unique_ptr needs the
// complete type to delete it.
LicenseAgreementController::~LicenseAgreementController() = default;

bool LicenseAgreementController::didAcceptLicense()
{
    return LicenseWindowController::hasAcceptedLicense();
}

// The check of m_window keeps a second call from opening another window while one is up.
void LicenseAgreementController::applicationDidFinishLaunching()
{
    if (didAcceptLicense() || m_window)
        return;
    auto *view = new LicenseView(
        m_licenseDocument, platform::whileAlive(this, [this](LicenseView::Result result) { handle(result); }));
    m_window = std::make_unique<WidgetWindowController>(
        view, QCoreApplication::translate("KivApp", "License", "title of the license agreement window"));
    m_window->window()->setObjectName(QStringLiteral("licenseAgreementWindow"));
    // Closing the window without an answer is no acceptance: it counts as Reject.
    connect(m_window.get(), &WidgetWindowController::modalEnded, this, [this, view] {
        // An answer given by a button sets m_answered before stopModal(), so the end of the modal
        // state that follows is not taken for a second, negative answer.
        if (m_answered)
            return;
        view->rejectButton()->click();
    });
    // Cleared before the window shows, since an answer can come as soon as it is up.
    m_answered = false;
    m_window->showModal();
}

// The order matters: m_answered is set before stopModal() so the modalEnded handler stays quiet,
// and answered() is emitted before quitting so listeners hear of a rejection too. During that
// signal windowController() still returns the window, because its release is queued.
void LicenseAgreementController::handle(LicenseView::Result result)
{
    const bool accepted = result == LicenseView::Result::accepted;
    m_answered = true;
    if (m_window) {
        m_window->stopModal();
        // Released after the window has told it closed, not inside its button's click.
        QMetaObject::invokeMethod(this, [this] { m_window.reset(); }, Qt::QueuedConnection);
    }
    Q_EMIT answered(accepted);
    if (!accepted)
        terminateApplication();
}

} // namespace KivApp
