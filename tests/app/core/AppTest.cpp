#include "app/core/App.h"

#include "tests/support/CoreTestSupport.h"
#include "app/core/GrantAccessController.h"
#include "app/core/WorkspaceController.h"
#include "app/model/AbsoluteTime.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/foundation/StringEnum.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class AppTest : public FixtureAppTest
{
protected:
    RecordingSearchWindow &search() { return static_cast<RecordingSearchWindow &>(*app->services().searchWindow); }
};

QString describe(const App::Item &item)
{
    if (const auto *workspace = std::get_if<WorkspacePointer>(&item))
        return QStringLiteral("workspace ") + (*workspace)->id();
    if (const auto *action = std::get_if<ActionPointer>(&item))
        return QStringLiteral("resource ") + (*action)->id();
    return QStringLiteral("nothing");
}

TEST_F(AppTest, LooksUpWorkspacesThenTheirResourcesInStoreOrder)
{
    const struct
    {
        const char *identifier;
        const char *found;
    } cases[] = {
        {"w-1", "workspace w-1"},
        {"a-1", "resource a-1"},
        // A resource of an earlier workspace wins over a later workspace with its identifier.
        {"w-3", "resource w-3"},
        // Archived workspaces and their resources, and templates, are looked through too.
        {"w-2", "workspace w-2"},
        {"a-3", "resource a-3"},
        {"ab cd", "workspace ab cd"},
        {"W-1", "nothing"},
        {"", "nothing"},
        {"zzz", "nothing"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.identifier);
        EXPECT_EQ(describe(app->item(QString::fromUtf8(testCase.identifier))), QString::fromUtf8(testCase.found));
    }
}

TEST_F(AppTest, StartsWorkspacesAndRunsResourcesByIdentifier)
{
    EXPECT_TRUE(app->startWorkspace(QStringLiteral("w-2"))); // archived
    EXPECT_TRUE(app->startWorkspace(QStringLiteral("w-3"))); // the resource named so
    EXPECT_TRUE(app->startWorkspace(QStringLiteral("a-1")));
    // A resource whose target is missing is found but does not run: its alert's first
    // button shows it in the editor.
    EXPECT_FALSE(app->startWorkspace(QStringLiteral("a-2")));
    EXPECT_FALSE(app->startWorkspace(QStringLiteral("nothing")));
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("start w-2"), QStringLiteral("run w-3"), QStringLiteral("run a-1"),
            QStringLiteral("editor:front"), QStringLiteral("editor:workspace w-1"),
            QStringLiteral("editor:element a-2")}));
    QStringList shown;
    for (const Alert &alert : alerts)
        shown.append(alert.messageText + QStringLiteral(": ") + alert.informativeText);
    EXPECT_EQ(shown,
        QStringList(
            {QStringLiteral("Warning: This workspace has no resources set to be run when you click START button."),
                QStringLiteral("File was not found.: You can edit or delete this resource.")}));
    ASSERT_TRUE(app->workspaceController());
    EXPECT_EQ(app->workspaceController()->workspace()->id(), QStringLiteral("w-2"));
}

TEST_F(AppTest, ShowsWorkspacesAndResourcesInTheSearchWindow)
{
    EXPECT_TRUE(app->showInSearch(QStringLiteral("w-3")));
    EXPECT_EQ(log.entries,
        QStringList(
            {QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:workspace w-1"),
                QStringLiteral("search:page 1"), QStringLiteral("search:resource w-3")}));

    log.entries.clear();
    EXPECT_TRUE(app->showInSearch(QStringLiteral("w-2")));
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:page 0"),
            QStringLiteral("search:workspace w-2"), QStringLiteral("search:page 1")}));

    log.entries.clear();
    EXPECT_FALSE(app->showInSearch(QStringLiteral("nothing")));
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(AppTest, ShowingTheVisibleSearchWindowAgainGoesBack)
{
    app->showSearchWindow();
    app->showSearchWindow();
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:page 0"),
            QStringLiteral("search:back")}));
    log.entries.clear();
    app->closeSearchWindow();
    app->closeSearchWindow();
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("unhighlight"), QStringLiteral("search:close")}));
}

TEST_F(AppTest, TheEditorTogglesAndSelectsAnElementThroughItsWorkspace)
{
    app->toggleEditor();
    app->toggleEditor();
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("editor:front"), QStringLiteral("editor:out")}));

    log.entries.clear();
    const ActionPointer resource = store->workspace(QStringLiteral("w-2"))->action(QStringLiteral("a-3"));
    app->selectElementInEditor(resource);
    app->selectElementInEditor(nullptr);
    // An element that no workspace holds selects nothing.
    app->selectElementInEditor(resource->copy(false));
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("editor:workspace w-2"), QStringLiteral("editor:element a-3")}));
}

TEST_F(AppTest, LastOpenedWorkspaceIsTheActiveOneOpenedMostRecently)
{
    // No active workspace was ever opened: the first in store order.
    ASSERT_TRUE(app->lastOpenedWorkspace());
    EXPECT_EQ(app->lastOpenedWorkspace()->id(), QStringLiteral("w-1"));

    store->workspace(QStringLiteral("ab cd"))->setLastOpen(AbsoluteTime(100));
    EXPECT_EQ(app->lastOpenedWorkspace()->id(), QStringLiteral("ab cd"));
    store->workspace(QStringLiteral("w-1"))->setLastOpen(AbsoluteTime(200));
    EXPECT_EQ(app->lastOpenedWorkspace()->id(), QStringLiteral("w-1"));
    // Archived workspaces do not count, however recent.
    store->workspace(QStringLiteral("w-2"))->setLastOpen(AbsoluteTime(300));
    EXPECT_EQ(app->lastOpenedWorkspace()->id(), QStringLiteral("w-1"));
}

TEST_F(AppTest, StartMakesThePluginsFolderAndAsksForTheFaviconsOfWebsiteResources)
{
    const QString plugins = app->pathController().path(App::Path::pluginsFolder);
    ASSERT_FALSE(QFileInfo::exists(plugins));
    app->start();
    app->start();
    EXPECT_TRUE(QFileInfo(plugins).isDir());
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("refreshFavicons [https://example.org/page]"), QStringLiteral("loadShortcutsList"),
            QStringLiteral("bindScripting"), QStringLiteral("loadPlugins"), QStringLiteral("startPluginUpdates")}));
}

TEST(AppPaths, TheDataFolderOfATestRunIsASiblingOfTheNormalOne)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString normal = dataHome + QStringLiteral("/com.kivora.Quillary");
    RecordingLog log;
    App app(WorkspaceStore::shared(), recordingServices(log));
    EXPECT_EQ(app.pathController().path(App::Path::dataFolder), normal + QStringLiteral("-tests"));
    // The normal folder is made when missing; nothing in it is touched.
    EXPECT_TRUE(QFileInfo(normal).isDir());
    EXPECT_TRUE(QDir(normal).isEmpty());
    EXPECT_EQ(WorkspaceStore::shared().path(), normal + QStringLiteral("-tests/workspaces.json"));
    EXPECT_EQ(
        app.pathController().path(App::Path::faviconsJSON), normal + QStringLiteral("-tests/Favicons/favicons.json"));
    // Only App's first read counts as a first installation: the defaults are not there yet.
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("recordFirstInstall openStartUpWindow")}));
}

TEST(AppPaths, PathsAndPagesReadBackFromTheirRawValues)
{
    EXPECT_EQ(fromRawValue<App::Path>(u"Plugins"), App::Path::pluginsFolder);
    EXPECT_EQ(fromRawValue<App::Path>(u""), App::Path::dataFolder);
    EXPECT_EQ(fromRawValue<App::Path>(u"plugins"), std::nullopt);
    for (App::URLs page : {App::URLs::actions, App::URLs::support, App::URLs::tips}) {
        EXPECT_TRUE(rawValue(page).startsWith(QLatin1String("https://")));
        EXPECT_EQ(appURLsFromRawValue(rawValue(page)), page);
    }
    EXPECT_TRUE(rawValue(App::URLs::tips).endsWith(QLatin1String("/quillary/tips")));
    EXPECT_EQ(appURLsFromRawValue(QStringLiteral("https://example.org/quillary/tips")), std::nullopt);
}

} // namespace

namespace {

// A plug-in resource of the bundle (none: a resource of another kind).
ActionPointer pluginResource(const QString &id, const QString &bundle)
{
    std::shared_ptr<ActionType> kind = bundle.isEmpty()
        ? std::shared_ptr<ActionType>(std::make_shared<TestActionType>())
        : WorkspaceActionActionType::actionTypeClass()->fromURL(QUrl::fromLocalFile(bundle));
    return std::make_shared<Action>(id, id, Action::Launch::manually, false, true, kind, 0, std::nullopt);
}

TEST_F(AppTest, APluginEditsItsResourceThroughARunnerKeptUntilItReports)
{
    using namespace testing_support;
    desktop::isolate();
    const QString editing = writePluginBundle(temporaryRoot(), QStringLiteral("Clipper"), QStringLiteral("clipper"),
        QStringLiteral("<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"));
    const QString notEditing = writePluginBundle(temporaryRoot(), QStringLiteral("Viewer"), QStringLiteral("viewer"),
        QStringLiteral("<key>IsQuillaryAction</key><true/>"));
    const QString broken = writePluginBundle(temporaryRoot(), QStringLiteral("Broken"), QStringLiteral("broken"),
        QStringLiteral("<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"), false);

    // Neither another kind nor a plug-in that cannot edit starts anything.
    app->editPluginAction(pluginResource(QStringLiteral("other"), QString()));
    app->editPluginAction(pluginResource(QStringLiteral("viewed"), notEditing));
    EXPECT_TRUE(app->pluginRunnerSet().empty());

    // Two runs of one plug-in are two runners.
    app->setPluginRunnerTimeout(std::chrono::seconds(2));
    app->editPluginAction(pluginResource(QStringLiteral("R 1"), editing));
    app->editPluginAction(pluginResource(QStringLiteral("R 2"), editing));
    EXPECT_EQ(app->pluginRunnerSet().size(), 2u);
    const QStringList record = desktop::waitForRecord(QStringLiteral("clipper"));
    ASSERT_EQ(record.size(), 2);
    EXPECT_TRUE(record.at(1).startsWith(QStringLiteral("quillaryplugin://edit/R%20")));

    // One that cannot be opened is reported and let go.
    app->editPluginAction(pluginResource(QStringLiteral("R 3"), broken));
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Couldn't run plugin"));
    EXPECT_FALSE(alerts.first().informativeText.isEmpty());
    EXPECT_EQ(app->pluginRunnerSet().size(), 2u);

    // The others report when their plug-in comes forward, or when the wait ends.
    EXPECT_TRUE(waitUntil([&] { return app->pluginRunnerSet().empty(); },
        *app->pluginRunnerTimeout() + std::chrono::seconds(3)));
    EXPECT_EQ(alerts.size(), 1);
}

} // namespace

namespace {

ActionPointer resourceOf(ActionTypePointer kind)
{
    return ActionBuilder::build(QStringLiteral("r-1"), QStringLiteral("Report"), false, true, false, std::move(kind), 0, std::nullopt);
}

} // namespace

TEST_F(AppTest, AScriptedResourceWhoseFileCannotBeReadAsksForAccessToIt)
{
    const QString file = testing_support::temporaryRoot() + QStringLiteral("/report.txt");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    QStringList unreadable;
    app->setReadableTest([&unreadable](const QString &path) { return !unreadable.contains(path); });

    auto fileKind = std::make_shared<FileActionType>();
    fileKind->setUrl(QUrl::fromLocalFile(file));
    auto website = std::make_shared<WebsiteAddressActionType>();
    website->setUrl(QUrl(QStringLiteral("https://example.org/report.txt")));

    // A readable file and a web address ask for nothing.
    app->requestAccessIfNeeded(resourceOf(fileKind));
    app->requestAccessIfNeeded(resourceOf(website));
    EXPECT_EQ(app->grantAccessController(), nullptr);

    unreadable << file;
    app->requestAccessIfNeeded(resourceOf(fileKind));
    GrantAccessController *controller = app->grantAccessController();
    ASSERT_TRUE(controller);
    QWidget *window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // No window of its own to stand over: it holds the program, without a loop of its own.
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    const QLabel *text = window->findChild<QLabel *>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(file)) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QStringLiteral("run resource"))) << text->text().toStdString();

    // A second request replaces the first and its window.
    const QPointer<QWidget> first(window);
    app->requestAccessIfNeeded(resourceOf(fileKind));
    EXPECT_NE(app->grantAccessController(), controller);
    EXPECT_TRUE(first.isNull());
    app->grantAccessController()->cancel();
}
