#include "app/resources/PluginApplicationsStore.h"

#include "tests/support/PluginBundleFixture.h"
#include "app/model/AppPaths.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QStringList names(const QList<Application> &applications)
{
    QStringList names;
    for (const Application &application : applications)
        names << application.name();
    return names;
}

} // namespace

TEST(PluginApplicationsStore, EveryBundleDirectlyInThePluginsFolderIsAPlugin)
{
    const QString folder = appPath(AppPath::pluginsFolder);
    const QString action = QStringLiteral("<key>IsQuillaryAction</key><true/>");
    writePluginBundle(folder, QStringLiteral("Clipper"), QStringLiteral("clipper"), action, false);
    writePluginBundle(folder, QStringLiteral("Commander"), QStringLiteral("commander"),
        QStringLiteral("<key>IsQuillaryCommand</key><true/>"), false);
    writePluginBundle(folder, QStringLiteral("Plain"), QStringLiteral("plain"), QString(), false);
    writePluginBundle(folder, QStringLiteral(".Hidden"), QStringLiteral("hidden"), action, false);
    writePluginBundle(folder + QStringLiteral("/Sub"), QStringLiteral("Inner"), QStringLiteral("inner"), action, false);
    QDir().mkpath(folder + QStringLiteral("/Empty.app")); // no Info.plist: no bundle
    EXPECT_FALSE(PluginApplicationsStore::bundlePaths(folder).contains(folder + QStringLiteral("/Empty.app")));

    auto &store = PluginApplicationsStore::shared();
    EXPECT_EQ(store.pluginsFolder(), folder);
    EXPECT_EQ(names(store.applications()),
        (QStringList {QStringLiteral("Clipper"), QStringLiteral("Commander"), QStringLiteral("Plain")}));
    EXPECT_EQ(names(store.workspaceActionApplications()), QStringList {QStringLiteral("Clipper")});

    QSignalSpy changed(&store, &PluginApplicationsStore::applicationsChanged);
    writePluginBundle(folder, QStringLiteral("Another"), QStringLiteral("another"), action, false);
    store.reloadInBackground();
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(names(store.workspaceActionApplications()),
        (QStringList {QStringLiteral("Another"), QStringLiteral("Clipper")}));
}

TEST(PluginApplicationsStore, WithoutAPluginsFolderThereAreNoPlugins)
{
    PluginApplicationsStore store(temporaryRoot() + QStringLiteral("/no such folder"));
    EXPECT_TRUE(store.applications().isEmpty());
}
