#include "app/settings/pages/PluginsSettingsModel.h"
#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/model/AppPaths.h"
#include "app/resources/PluginApplicationsStore.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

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

} // namespace
