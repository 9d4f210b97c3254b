#include "modules/KivApp/AppInfo.h"

#include "modules/KivApp/StandardActions.h"
#include "platform/Bundle.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

platform::Bundle bundle(const QString &name, const QString &version, const QString &build, const QString &copyright)
{
    return {QStringLiteral("com.example.Test"), version, build, name, copyright};
}

TEST(AppInfo, ReadsTheBundleAndSaysNAForWhatIsMissing)
{
    platform::Bundle::setMainForTesting(
        bundle(QStringLiteral("Quillary"), QStringLiteral("2.3"), QStringLiteral("310"), QStringLiteral("© Kivora")));
    EXPECT_EQ(AppInfo::name(), QStringLiteral("Quillary"));
    EXPECT_EQ(AppInfo::version(), QStringLiteral("2.3"));
    EXPECT_EQ(AppInfo::build(), QStringLiteral("310"));
    EXPECT_EQ(AppInfo::copyright(), QStringLiteral("© Kivora"));

    platform::Bundle::setMainForTesting(bundle({}, {}, {}, {}));
    for (const QString &value : {AppInfo::name(), AppInfo::version(), AppInfo::build(), AppInfo::copyright()})
        EXPECT_EQ(value, QStringLiteral("n/a"));
    // No icon anywhere: an empty icon, not a failure.
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(AppInfo::icon().isNull());
    // The About command names the application all the same.
    QObject owner;
    EXPECT_EQ(makeAboutAction({}, false, &owner)->text(), QStringLiteral("About n/a"));
}

TEST(KivoraURLs, ThePagesLieOnTheMakersSiteAndOnlyTheirExactAddressesMapBack)
{
    const QString site = QStringLiteral("https://www.kivora.com");
    const struct
    {
        KivoraURLs page;
        const char *path;
    } pages[] = {{KivoraURLs::moreApps, "/apps"}, {KivoraURLs::newsletter, "/newsletter"},
        {KivoraURLs::sendFeedback, "/contact"}};
    for (const auto &[page, path] : pages) {
        const QString address = rawValue(page);
        EXPECT_EQ(address, site + QLatin1String(path));
        EXPECT_EQ(kivoraURLsFromRawValue(address), page);
        EXPECT_FALSE(kivoraURLsFromRawValue(address + QLatin1Char('/'))) << path;
        EXPECT_FALSE(kivoraURLsFromRawValue(address.toUpper())) << path;
    }
}

TEST(KivoraURLs, APageOpensInTheBrowserNamingTheApplication)
{
    testing_support::desktop::isolate();
    const testing_support::DesktopEntryFixture browser(
        QStringLiteral("kivapp-test-browser"), {QStringLiteral("x-scheme-handler/https")});
    platform::Bundle::setMainForTesting(
        bundle(QStringLiteral("My App"), QStringLiteral("1.0"), QStringLiteral("1"), QStringLiteral("©")));

    // The campaign items come after the address's own, the name in lower case joined by "-".
    const QUrl url = launchURL(KivoraURLs::newsletter);
    EXPECT_EQ(url.toString(), QStringLiteral("https://www.kivora.com/newsletter?utm_source=my-app&utm_medium=app"));

    QObject owner;
    makeNewsletterAction(&owner)->trigger();
    const QStringList arguments = browser.waitForArguments(testing_support::patience);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.last(), url.toString(QUrl::FullyEncoded));
}

TEST(KivoraURLs, EachMakerCommandOpensItsOwnPage)
{
    testing_support::desktop::isolate();
    const testing_support::DesktopEntryFixture browser(
        QStringLiteral("kivapp-test-browser"), {QStringLiteral("x-scheme-handler/https")});
    QObject owner;
    const struct
    {
        QAction *action;
        KivoraURLs page;
    } commands[] = {{makeGetMoreAppsAction(&owner), KivoraURLs::moreApps},
        {makeSendFeedbackAction(&owner), KivoraURLs::sendFeedback}};
    for (const auto &[action, page] : commands) {
        QFile::remove(testing_support::desktop::recordPath(QStringLiteral("kivapp-test-browser")));
        action->trigger();
        const QStringList arguments = browser.waitForArguments(testing_support::patience);
        ASSERT_FALSE(arguments.isEmpty()) << action->text().toStdString();
        const QUrl opened(arguments.last());
        EXPECT_EQ(opened.adjusted(QUrl::RemoveQuery).toString(), rawValue(page));
        EXPECT_EQ(QUrlQuery(opened).queryItemValue(QStringLiteral("utm_medium")), QStringLiteral("app"));
    }
}

} // namespace
