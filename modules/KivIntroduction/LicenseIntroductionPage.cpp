/*
 * Shows a licence text from the program's resources with Reject and Accept buttons, and records
 * the answer. makeView finds and loads the document, recolours it for the box it sits in and wires
 * the buttons. Accept stores true and moves the model on; Reject stores false and ends the
 * application. The stored answer is the state shared between the buttons and isRequired.
 */
#include "modules/KivIntroduction/LicenseIntroductionPage.h"

#include "framework/foundation/ApplicationExtensions.h"
#include "framework/foundation/FrameworkDefaultsKey.h"
#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionPages.h"
#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/LicenseTextEditorTextEditor.h"
#include "modules/KivIntroduction/Logging.h"
#include "modules/KivIntroduction/ShouldDisplayIntroductionChecker.h"

#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace KivIntroduction {

namespace {
// The box around the text: the text background colour, 10 around the 700 by 350 text, rounded.
class AgreementBox : public QWidget
{
public:
    explicit AgreementBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("agreementBox"));
        // Naming a palette role instead of a fixed colour keeps the box in step with the palette,
        // and Base pairs with the Text colour that makeView reads from it.
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
};
} // namespace

LicenseIntroductionPage::LicenseIntroductionPage(QString title, QString licenseFileName)
    : m_title(std::move(title))
    , m_licenseFileName(std::move(licenseFileName))
{
}

// The default title is translated here and stored as text, so a later change of language does not
// alter it.
LicenseIntroductionPage::LicenseIntroductionPage(QString licenseFileName)
    : LicenseIntroductionPage(moduleText("License Agreement"), std::move(licenseFileName))
{
}

// Asks the checker at each call and keeps no copy in the page.
bool LicenseIntroductionPage::isRequired() const
{
    return !LicenseAgreementChecker::storedAcceptance();
}

// Searches the whole resource tree for a bare file name, so callers need not know its folder:
// license.html would match :/texts/license.html. The comparison is exact, including case. If
// several folders hold the name, the first one visited wins, and an empty result means none was
// found.
QString LicenseIntroductionPage::resourcePath(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    QDirIterator resources(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (resources.hasNext()) {
        const QString path = resources.next();
        if (resources.fileName() == fileName)
            return path;
    }
    return {};
}

std::unique_ptr<QTextDocument> LicenseIntroductionPage::agreement(const QString &licenseFileName, const QColor &textColor)
{
    QFile file(resourcePath(licenseFileName));
    // An unknown name gives an empty path, which is caught before any attempt to open it. Callers
    // must be ready for the null result.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcIntroduction).noquote() << "The licence agreement" << licenseFileName << "is not among the program's resources";
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    // The program's own document, shipped with it: the one text shown as markup here.
    document->setHtml(QString::fromUtf8(file.readAll()));
    QTextCharFormat format;
    format.setForeground(textColor);
    QTextCursor cursor(document.get());
    cursor.select(QTextCursor::Document);
    // Merging sets the foreground and leaves the other formatting, such as bold or sizes, as the
    // markup gave it. Text colours from the markup are overridden, so the text suits the box.
    cursor.mergeCharFormat(format);
    return document;
}

// The name comes from the same declaration that accept and reject write through, so it cannot
// drift from the key in use.
QString LicenseIntroductionPage::didAcceptLicenseKey()
{
    return FrameworkDefaults::declaration(FrameworkDefaultsKey::didAcceptLicense).storedName();
}

// The answer is stored and synchronised before the model moves, so that whatever reads it during
// the move finds the new value.
void LicenseIntroductionPage::accept(IntroductionModel &model)
{
    const Setting answer = FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense);
    answer.setValue(true);
    answer.store().synchronize();
    model.moveForward();
}

// Overwrites an earlier acceptance too. The answer is written before the program is asked to end,
// so it does not depend on how quitting goes.
void LicenseIntroductionPage::reject()
{
    const Setting answer = FrameworkDefaults::setting(FrameworkDefaultsKey::didAcceptLicense);
    answer.setValue(false);
    answer.store().synchronize();
    // Through the application's Quit event: whatever is open ends first.
    terminateApplication();
}

QWidget *LicenseIntroductionPage::makeView(IntroductionModel &model) const
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(new TitleView(m_title));

    auto *box = new AgreementBox;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 10, 10, 10);
    const QColor textColor = box->palette().color(QPalette::Text);
    std::unique_ptr<QTextDocument> text = agreement(m_licenseFileName, textColor);
    // A text that cannot be loaded is replaced by a message, so the editor below has a document in
    // either case.
    if (!text) {
        text = std::make_unique<QTextDocument>();
        text->setPlainText(moduleText("The license agreement could not be read."));
    }
    auto *editor = new LicenseTextEditorTextEditor(*text, box);
    editor->setFixedSize(700, 350);
    boxLayout->addWidget(editor);
    // The editor's 700 by 350 plus the layout margin of 10 on every side; the three must change
    // together.
    box->setFixedSize(720, 370);
    layout->addWidget(box, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    auto *rejectButton = new QPushButton(moduleText("Reject"));
    rejectButton->setObjectName(QStringLiteral("rejectButton"));
    auto *acceptButton = new QPushButton(moduleText("Accept"));
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    styleLargeButton(rejectButton, false);
    styleLargeButton(acceptButton, false);
    buttons->addStretch(1);
    buttons->addWidget(rejectButton);
    buttons->addWidget(acceptButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The model is the context object, so the connections end with it and the captured reference
    // is not used after that. The page is not captured and need not outlive its widget.
    QObject::connect(acceptButton, &QPushButton::clicked, &model, [&model] { accept(model); });
    QObject::connect(rejectButton, &QPushButton::clicked, &model, [] { reject(); });
    return styledIntroductionPage(content);
}

} // namespace KivIntroduction
