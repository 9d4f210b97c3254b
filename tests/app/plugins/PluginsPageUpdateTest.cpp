/*
 * Drives one plug-in update from the Plugins settings page down to the bundle on disk. A bundle of
 * version 1.0 is installed and a signed 2.0 is served over TLS; a forced check then gives the row
 * its Update button, which is pressed through accessibility. The test reads the page before the
 * check, after it, during the update and at the end, because the row's control is replaced as the
 * state changes. The window must be shown first, since a widget in a hidden window never counts as
 * visible.
 */
#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/AlertPresenter.h"
#include "app/model/AppPaths.h"
#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "tests/app/plugins/PluginUpdateFixture.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include <gtest/gtest.h>

using namespace testing_support;
using namespace testing_support::archives;
using namespace plugin_updates;

namespace {

// Keeps the alerts and answers each with its first button.
class KeptAlerts : public AlertPresenter
{
public:
    // Only a pointer to the test's list is kept, so the list must outlive the presenter.
    explicit KeptAlerts(QList<Alert> &shown)
        : m_shown(&shown)
    { }

protected:
    // The answer is given before this returns, so an alert cannot leave the update waiting for a
    // press.
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        answer({alertFirstButtonReturn, false});
    }

private:
    QList<Alert> *m_shown;
};

// One plug-in with a signed 2.0 on a real HTTPS feed, updated from its row on the Plugins tab
// the way a screen reader presses a button: the row's own Update button, through its
// accessible action.
TEST(PluginsPageUpdate, ARowsUpdateButtonUpdatesItsPlugin)
{
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<KeptAlerts>(alerts));
    TestHttpServer server;
    const Certificate &certificate = trustedCertificate();
    ASSERT_TRUE(server.listenTls(certificate.certificate, certificate.key));
    const KeyPair keys = makeKeyPair();
    const QString folder = appPath(AppPath::pluginsFolder);
    const QString bundlePath = folder + QStringLiteral("/Clip.app");
    QDir().mkpath(bundlePath + QStringLiteral("/Contents/Linux"));
    QFile info(bundlePath + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(plist(QStringLiteral("org.example.Clip"), QStringLiteral("1.0"),
        server.url(QStringLiteral("/feed.xml")).toString(), keys.publicKeyBase64)
                   .toUtf8());
    // Closed by hand because the store reads the bundle within this same scope, where text still
    // in the file's buffer would be missing from the list.
    info.close();
    QFile program(bundlePath + QStringLiteral("/Contents/Linux/run"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // The served bytes, the size in the feed and the signature all come from this one archive and
    // must stay in step.
    const QByteArray archive = make(bundle(QStringLiteral("Clip"), QStringLiteral("org.example.Clip"), QStringLiteral("2.0")));
    server.route(QStringLiteral("/Clip.zip"), HttpResponse {200, archive, "application/zip", {}, {}});
    server.route(QStringLiteral("/feed.xml"),
        HttpResponse {200,
            feedXml(server.url(QStringLiteral("/Clip.zip")).toString(), QStringLiteral("2.0"), archive.size(),
                sign(archive, keys)),
            "application/rss+xml", {}, {}});

    QTemporaryDir system;
    PluginApplicationsStore store(folder, system.path());
    PluginUpdatesStore updates(store);
    PluginUpdater updater(QDir(appPath(AppPath::dataFolder)).filePath(QStringLiteral("PluginUpdates")));
    // Declared after the stores and the updater, so the window and the page in it are destroyed
    // first, while those still exist.
    QWidget window;
    auto *model = new PluginsManagementModel(store, updates, updater);
    PluginsManagementModel &management = *model;
    auto *page = new PluginsSettingsPage(model, &window);
    (new QVBoxLayout(&window))->addWidget(page);
    window.resize(760, 620);
    window.show();
    auto *updateAll = page->findChild<QToolButton *>(QStringLiteral("updateAll"));
    ASSERT_EQ(model->rowCount(), 1);
    // Before a check has found anything, the row has no control of its own and Update All stays
    // hidden.
    EXPECT_FALSE(page->trailingControl(bundlePath));
    EXPECT_FALSE(updateAll->isVisible());

    // The checks find the one update: its row gets a named button, and Update All shows.
    updates.refresh(true);
    ASSERT_TRUE(waitUntil([&] { return management.availableUpdateVersions().size() == 1; }));
    // Asked for again after the check, as the same call gave nothing before. The cast also proves
    // that the control is a button and not a progress bar.
    auto *button = qobject_cast<QToolButton *>(page->trailingControl(bundlePath));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Update Clip"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Version 2.0 is available online."));
    EXPECT_TRUE(updateAll->isVisible());
    EXPECT_TRUE(unnamedControls(window).isEmpty()) << unnamedControls(window).join(u',').toStdString();

    // While it runs, the row shows progress instead of the button, and the row is selected.
    struct Seen
    {
        bool progress = false;
        bool selected = false;
        bool updateAllEnabled = true;
    };
    // Stays empty until the update has been seen running. The wait below needs that, as the set of
    // updating paths is also empty before the update starts.
    std::optional<Seen> whileUpdating;
    // The running state may be short, so it is caught in the signal and not by polling. The signal
    // also comes when the path leaves the set; returning then keeps the end state from overwriting
    // what was seen.
    QObject::connect(&management, &PluginsManagementModel::updatingApplicationPathsChanged, &window, [&] {
        if (!management.updatingApplicationPaths().contains(bundlePath))
            return;
        whileUpdating = Seen {qobject_cast<QProgressBar *>(page->trailingControl(bundlePath)) != nullptr,
            model->selectedApplicationPath() == std::optional<QString>(bundlePath), updateAll->isEnabled()};
    });
    ASSERT_TRUE(doAccessibleAction(*button, QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(waitUntil([&] { return whileUpdating && management.updatingApplicationPaths().isEmpty(); }));
    EXPECT_TRUE(whileUpdating->progress);
    EXPECT_TRUE(whileUpdating->selected);
    EXPECT_FALSE(whileUpdating->updateAllEnabled);

    // value(0) yields an empty alert when the list is empty, so the message can be built in either
    // case.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).informativeText.toStdString();
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/Clip.zip")), 1);
    EXPECT_EQ(Application::fromPath(bundlePath)->shortVersion(), QStringLiteral("2.0"));
    // With 2.0 installed there is nothing left to offer, so the row's control and Update All both
    // go away again.
    EXPECT_FALSE(page->trailingControl(bundlePath));
    EXPECT_FALSE(updateAll->isVisible());
    // The presenter points at the local list of alerts, so it is let go before that list goes out
    // of scope.
    AlertPresenter::setShared(nullptr);
}

} // namespace
