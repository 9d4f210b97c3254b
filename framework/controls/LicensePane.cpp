/*
 * Builds the agreement's text view and its row of buttons, loads the document into the view and
 * records the user's answer. Text reaches the view through updateLicense(), which runs on each
 * show event and when a caller asks for it; it resolves the URL to a path, reads the bytes, sets
 * them as HTML and then recolours the text. A palette change repeats just the recolouring. The
 * buttons lead to accept(), decline() and done(): the first two store the answer and then emit a
 * signal, while done() acts on the surrounding dialog directly.
 */
#include "framework/controls/LicensePane.h"

#include "framework/controls/LicenseWindowController.h"
#include "framework/foundation/FrameworkDefaultsKey.h"
#include "framework/foundation/Logging.h"
#include "platform/DataFile.h"
#include "platform/UrlOpener.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Where the document's bytes are: a local file, or a resource compiled into the program.
QString documentPath(const QUrl &url)
{
    // "qrc:/docs/a.html" becomes ":/docs/a.html", the form QFile takes for resources. Any other
    // scheme gives an empty path, on which updateLicense() leaves the view alone.
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QStringLiteral("qrc"))
        return QLatin1Char(':') + url.path();
    return {};
}

} // namespace

LicensePane::LicensePane(Buttons buttons, QWidget *parent)
    : QWidget(parent)
    , m_textView(new QTextBrowser(this))
{
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    // Links go to the desktop's browser, never into the text view: the view shows only the
    // agreement.
    m_textView->setOpenLinks(false);
    m_textView->setOpenExternalLinks(false);
    m_textView->document()->setDocumentMargin(textInset);
    m_textView->setAccessibleName(tr("License agreement", "the licence-agreement window's text"));
    connect(m_textView, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        // With link opening switched off, a click does nothing but emit this signal. Schemes
        // outside these three, "file" for instance, are dropped, and so are relative links, whose
        // scheme is empty.
        const QString scheme = url.scheme();
        if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http") && scheme != QStringLiteral("mailto"))
            return;
        if (const auto opened = platform::UrlOpener::open(url); !opened)
            qCInfo(lcFoundation).noquote() << "Could not open a link of the license agreement:"
                                           << opened.error().localizedDescription();
    });

    auto *layout = new QVBoxLayout(this);
    // The bottom margin belongs to the button row; without buttons the text reaches the window's
    // edge.
    layout->setContentsMargins(0, 0, 0, buttons == Buttons::none ? 0 : 12);
    layout->addWidget(m_textView, 1);
    if (buttons == Buttons::none)
        return;

    auto *box = new QDialogButtonBox(this);
    if (buttons == Buttons::acceptDecline) {
        QPushButton *acceptButton = box->addButton(tr("Accept", "the licence agreement's button"), QDialogButtonBox::AcceptRole);
        acceptButton->setObjectName(QStringLiteral("acceptButton"));
        acceptButton->setDefault(true);
        QPushButton *declineButton = box->addButton(tr("Decline", "the licence agreement's button"), QDialogButtonBox::RejectRole);
        declineButton->setObjectName(QStringLiteral("declineButton"));
        connect(acceptButton, &QPushButton::clicked, this, &LicensePane::accept);
        connect(declineButton, &QPushButton::clicked, this, &LicensePane::decline);
    } else {
        QPushButton *doneButton = box->addButton(tr("Done", "the licence preview's button"), QDialogButtonBox::AcceptRole);
        doneButton->setObjectName(QStringLiteral("doneButton"));
        doneButton->setDefault(true);
        connect(doneButton, &QPushButton::clicked, this, &LicensePane::done);
    }

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(12, 0, 12, 0);
    buttonRow->addWidget(box);
    layout->addLayout(buttonRow);
}

void LicensePane::updateLicense()
{
    if (m_license.isEmpty())
        return;
    const QString path = documentPath(m_license);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // The leading colon marks a resource, which QFile reads; a local file goes through the
    // platform's reader, whose error can be logged.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return;
        bytes = resource.readAll();
    } else {
        const auto read = platform::readDataFile(path);
        if (!read) {
            qCInfo(lcFoundation).noquote() << "Could not read the license agreement:" << read.error().localizedDescription();
            return;
        }
        bytes = *read;
    }
    // The document is the application's own, shipped with it: it is the one text shown as
    // markup here.
    m_textView->setHtml(QString::fromUtf8(bytes));
    // Margin and colour come after setHtml(), because they have to apply to the content just
    // loaded.
    m_textView->document()->setDocumentMargin(textInset);
    applyTextColor();
}

void LicensePane::applyTextColor()
{
    QTextCharFormat format;
    format.setForeground(palette().color(QPalette::Text));
    QTextCursor cursor(m_textView->document());
    cursor.select(QTextCursor::Document);
    // Merging replaces the foreground alone, so bold, sizes and link targets survive. Links take
    // the plain text colour too, as the selection spans the whole document.
    cursor.mergeCharFormat(format);
}

void LicensePane::accept()
{
    const Setting answer = FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense);
    answer.setValue(true);
    // Written out before the signal, so whoever handles accepted() finds the answer already
    // stored.
    answer.store().synchronize();
    Q_EMIT accepted();
}

void LicensePane::decline()
{
    const Setting answer = FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense);
    answer.setValue(false);
    // This order matters more here: a handler of declined() may quit the application, and the
    // answer has to be stored by then.
    answer.store().synchronize();
    Q_EMIT declined();
}

void LicensePane::done()
{
    // Done ends the window's modal presentation (a sheet on the About window, or a modal
    // run); a window shown otherwise stays.
    auto *dialog = qobject_cast<QDialog *>(window());
    if (dialog && dialog->windowModality() != Qt::NonModal)
        dialog->accept();
}

void LicensePane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reading again on show picks up a file that changed while the window was hidden.
    updateLicense();
}

void LicensePane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change between light and dark appearance: the text follows the new palette.
    if (event->type() == QEvent::PaletteChange && !m_textView->document()->isEmpty())
        applyTextColor();
}
