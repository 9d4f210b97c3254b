#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"

#include <QString>

#include <memory>

class QColor;
class QTextDocument;

namespace KivIntroduction {

// The licence agreement as a page: the program's agreement document with Reject and Accept.
// Accept stores true under "didAcceptLicense" (written out at once) and moves the
// introduction on; Reject stores false and quits the application. Once accepted the page is
// no longer required, so navigation passes over it, in this run and later ones. No bottom bar:
// its two buttons are the only ways on.
class LicenseIntroductionPage : public IntroductionPage
{
public:
    // The name of the setting (FrameworkDefaultsKey::didAcceptLicense).
    static QString didAcceptLicenseKey();

    // The document is a resource of the program, found by its file name (with extension).
    LicenseIntroductionPage(QString title, QString licenseFileName);
    explicit LicenseIntroductionPage(QString licenseFileName);

    const QString &title() const { return m_title; }
    const QString &licenseFileName() const { return m_licenseFileName; }

    QString id() const override { return QStringLiteral("license"); }
    bool showBottomBar() const override { return false; }
    bool isRequired() const override;
    QWidget *makeView(IntroductionModel &model) const override;

    // The agreement as the page shows it, in the text colour given; none when the document
    // is not among the program's resources or cannot be read.
    static std::unique_ptr<QTextDocument> agreement(const QString &licenseFileName, const QColor &textColor);
    // Where the program's resource of that name is; empty when there is none.
    static QString resourcePath(const QString &fileName);

    static void accept(IntroductionModel &model);
    static void reject();

private:
    QString m_title;
    QString m_licenseFileName;
};

} // namespace KivIntroduction
