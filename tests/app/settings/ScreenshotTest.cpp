#include "app/settings/SettingsServices.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/import/ImporterWindow.h"
#include "app/settings/import/Quillary15JsonDetector.h"

#include "app/core/GrantAccessController.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/AppPaths.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/PluginApplicationsStore.h"
#include "framework/foundation/StringEnum.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "tests/support/PictureCheck.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pictures of the settings window's pages and of the importer for people to look at:
// written when QUILLARY_SCREENSHOT_DIR names a folder (under a real display server). Each is
// also checked to show more than its background and to differ from the pictures before it, so
// a page that draws nothing fails, and so does a tab that did not come up.
void save(QWidget &widget, const QString &name, QList<QImage> &earlier)
{
    const QImage picture = widget.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(testing_support::shareBesideBackground(picture), 0.005) << name.toStdString() << " shows nothing but its background";
    EXPECT_FALSE(earlier.contains(picture)) << name.toStdString() << " is the picture taken before it: what it names did not come up";
    earlier.append(picture);
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        ASSERT_TRUE(picture.save(QDir(folder).filePath(name)));
    }
}

void placeVersion1Data()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
        + Quillary15JsonDetector::unsandboxedEditionBundle();
    QDir().mkpath(folder);
    QFile::copy(testing_support::fixturePath(QStringLiteral("import/fixtures/three-workspaces.json")),
        folder + QStringLiteral("/workspaces.json"));
}

TEST(Screenshots, EveryPageAndTheImporter)
{
    QList<QImage> pictures;
    QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    WorkspaceStore store(testing_support::temporaryRoot() + QStringLiteral("/workspaces.json"));
    store.load();
    for (const char *name : {"Writing", "Design review", "Taxes 2026"})
        store.add(Workspace::create(QString::fromUtf8(name)));
    testing_support::writePluginBundle(appPath(AppPath::pluginsFolder), QStringLiteral("Close Apps"),
        QStringLiteral("close"), QStringLiteral("<key>IsAction</key><true/><key>CanShowPreferences</key><true/>"), false);
    testing_support::writePluginBundle(appPath(AppPath::pluginsFolder), QStringLiteral("Run Script"),
        QStringLiteral("run"), QStringLiteral("<key>IsAction</key><true/><key>IsCommand</key><true/>"), false);
    PluginApplicationsStore::shared().reload();
    placeVersion1Data();

    SettingsWindowsService service(store);
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        service.openSettings(rawValue(tab));
        SettingsWindow &window = service.settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pages lay their wrapped texts out once they are shown: the layout requests that
        // showing posted are handled before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        save(window, QStringLiteral("settings-%1.png").arg(rawValue(tab)), pictures);
    }
    // The General page telling that launch at login could not be changed: a file stands
    // where the autostart folder would be.
    {
        const QString folder = QFileInfo(platform::LoginItem::autostartFilePath()).absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QFile blocker(folder);
        const bool blocked = !QFileInfo(folder).isDir() && blocker.open(QIODevice::WriteOnly);
        blocker.close();
        service.openSettings(QStringLiteral("general"));
        SettingsWindow &window = service.settingsWindow();
        auto *toggle = window.currentPage()->findChild<QCheckBox *>(QStringLiteral("GeneralLaunchOnStartupToggleView"));
        ASSERT_TRUE(toggle);
        toggle->click();
        if (blocked) {
            auto *failure = window.currentPage()->findChild<QLabel *>(QStringLiteral("launchAtLoginError"));
            ASSERT_TRUE(failure);
            EXPECT_TRUE(failure->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents();
            save(window, QStringLiteral("settings-general-failure.png"), pictures);
            QFile::remove(folder);
        }
    }
    ImporterWindow importer(store, false);
    importer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&importer));
    save(importer, QStringLiteral("importer.png"), pictures);

    GrantAccessController access(std::make_shared<GrantAccessRequest>(
        QDir::homePath() + QStringLiteral("/Documents/Quarterly report.odt"), QStringLiteral("run resource")));
    access.show(nullptr, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(access.window()));
    save(*access.window(), QStringLiteral("grant-access.png"), pictures);
}

} // namespace
