#include "app/settings/pages/PluginsSettingsModel.h"
#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/AlertPresenter.h"
#include "app/model/AppPaths.h"
#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Answers every alert with its first button and keeps them.
class FirstButtonAlerts : public AlertPresenter
{
public:
    explicit FirstButtonAlerts(QList<Alert> &shown)
        : m_shown(&shown)
    { }

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        answer({alertFirstButtonReturn, false});
    }

private:
    QList<Alert> *m_shown;
};

TEST(PluginsSettingsPage, ListsTheInstalledPluginsWithTheirKinds)
{
    const QString folder = appPath(AppPath::pluginsFolder);
    testing_support::writePluginBundle(folder, QStringLiteral("Both"), QStringLiteral("both"),
        QStringLiteral("<key>IsAction</key><true/><key>IsCommand</key><true/><key>CanShowPreferences</key><true/>"), false);
    testing_support::writePluginBundle(folder, QStringLiteral("Closer"), QStringLiteral("closer"),
        QStringLiteral("<key>IsAction</key><true/>"), false);
    PluginApplicationsStore::shared().reload();

    QList<QString> configured;
    auto *model = new InstalledPluginsModel([&configured](const Application &plugin) { configured.append(plugin.name()); });
    PluginsSettingsPage page(model);
    PluginsListModel &rows = page.listModel();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Both")));
    EXPECT_EQ(rows.index(0).data(PluginsListModel::KindsRole).toStringList(),
        (QStringList {QStringLiteral("Action"), QStringLiteral("Command")}));
    EXPECT_EQ(rows.index(1).data(PluginsListModel::KindsRole).toStringList(), QStringList {QStringLiteral("Action")});
    EXPECT_TRUE(testing_support::unnamedControls(page).isEmpty()) << testing_support::unnamedControls(page).join(u',').toStdString();

    // Without selection the selection's actions are off; a row's menu offers Settings only
    // to a plug-in that has some.
    EXPECT_FALSE(model->selectedApplication());
    std::unique_ptr<QMenu> none(page.makeMenu(std::nullopt, nullptr));
    EXPECT_FALSE(none->actions().first()->isEnabled());
    page.listView()->setCurrentIndex(rows.index(1));
    EXPECT_EQ(model->selectedApplication()->name(), QStringLiteral("Closer"));
    std::unique_ptr<QMenu> closer(page.makeMenu(std::nullopt, nullptr));
    EXPECT_FALSE(closer->actions().first()->isEnabled());
    std::unique_ptr<QMenu> both(page.makeMenu(rows.applications().first(), nullptr));
    ASSERT_TRUE(both->actions().first()->isEnabled());
    both->actions().first()->trigger();
    EXPECT_EQ(configured, QList<QString> {QStringLiteral("Both")});
    EXPECT_EQ(model->selectedApplicationPath(), rows.applications().first().path());

    // Removing the bundle from the folder takes its row away once the list is read again.
    QDir(rows.applications().first().path()).removeRecursively();
    PluginApplicationsStore::shared().reload();
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST(PluginsSettingsPage, WithoutManagementNothingIsDroppedOrAdded)
{
    PluginsSettingsPage page(new InstalledPluginsModel({}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Some.app"))});
    EXPECT_FALSE(page.listModel().canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    EXPECT_FALSE(page.findChild<QToolButton *>(QStringLiteral("addPlugin"))->isEnabled());
    EXPECT_FALSE(page.findChild<QToolButton *>(QStringLiteral("removePlugin"))->isEnabled());
}

// The tab over the management model: its list, one selection for both, and removing through
// the management model's question.
TEST(PluginsSettingsPage, OverTheManagementModelTheTabManagesThePlugins)
{
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<FirstButtonAlerts>(alerts));
    const QString folder = appPath(AppPath::pluginsFolder);
    QDir().mkpath(folder);
    const QString alpha = testing_support::writePluginBundle(folder, QStringLiteral("Alpha"), QStringLiteral("alpha"),
        QStringLiteral("<key>IsCommand</key><true/>"), false);
    testing_support::writePluginBundle(folder, QStringLiteral("Beta"), QStringLiteral("beta"),
        QStringLiteral("<key>IsAction</key><true/>"), false);
    QTemporaryDir system, staging;
    PluginApplicationsStore store(folder, system.path());
    PluginUpdatesStore updates(store);
    PluginUpdater updater(staging.path());
    PluginsManagementModel management(store, updates, updater);
    auto *model = new ManagedPluginsModel(management, {});
    PluginsSettingsPage page(model);

    ASSERT_EQ(page.listModel().rowCount(), 2);
    EXPECT_TRUE(model->canManagePlugins());
    EXPECT_TRUE(page.findChild<QToolButton *>(QStringLiteral("addPlugin"))->isEnabled());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Some.app"))});
    EXPECT_TRUE(page.listModel().canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));

    // Selecting on the page selects in the management model, and back.
    page.listView()->setCurrentIndex(page.listModel().index(0));
    EXPECT_EQ(management.selectedApplicationPath(), std::optional<QString>(alpha));
    management.setSelectedApplicationPath(std::nullopt);
    EXPECT_FALSE(model->selectedApplicationPath());

    // Remove asks; the answer removes the bundle and its row.
    QSignalSpy changed(model, &PluginsSettingsModel::changed);
    model->remove(model->applications().first());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(alpha));
    EXPECT_FALSE(changed.isEmpty());
    ASSERT_EQ(page.listModel().rowCount(), 1);
    EXPECT_EQ(page.listModel().index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Beta")));
    AlertPresenter::setShared(nullptr);
}

} // namespace
