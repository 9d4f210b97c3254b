#include "app/core/AppDelegate.h"
#include "framework/controls/LicenseWindowController.h"

#include "tests/support/CoreTestSupport.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using K = QuillaryDefaultsKey;

// The tray's service, which also notes when the application object attaches it.
class AttachRecordingStatusItem : public RecordingStatusItem
{
public:
    using RecordingStatusItem::RecordingStatusItem;
    void attach(App &) override { attached = true; }
    bool attached = false;
};

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        AppDelegate::setStepObserver([this](const QString &step) { log.add(QStringLiteral("step ") + step); });
        // A user who accepted the licence agreement on an earlier run: requests need not wait.
        platform::UserDefaults::standard().setValue(LicenseWindowController::didAcceptLicenseKey(), true);
        store = &fixtureStore();
        recorder = std::make_unique<RunRecorder>(*store, log);
    }
    void TearDown() override
    {
        delegate.reset();
        app.reset();
        AppDelegate::setStepObserver(nullptr);
        AlertPresenter::setShared(nullptr);
    }

    // Phase 1; the test's settings are written before it.
    void initialise()
    {
        AppServices services = recordingServices(log);
        services.statusItem = std::make_unique<AttachRecordingStatusItem>(log);
        app = std::make_unique<App>(*store, std::move(services));
        delegate = std::make_unique<AppDelegate>(*app);
    }
    void launch()
    {
        initialise();
        log.entries.clear();
        delegate->applicationDidFinishLaunching();
    }
    RecordingWindows &windows() { return static_cast<RecordingWindows &>(*app->services().windows); }
    RecordingSearchWindow &search() { return static_cast<RecordingSearchWindow &>(*app->services().searchWindow); }
    AttachRecordingStatusItem &tray() { return static_cast<AttachRecordingStatusItem &>(*app->services().statusItem); }
    QStringList entriesWithout(const QString &prefix) const
    {
        QStringList kept;
        for (const QString &entry : log.entries) {
            if (!entry.startsWith(prefix))
                kept.append(entry);
        }
        return kept;
    }

    RecordingLog log;
    QList<Alert> alerts;
    std::unique_ptr<RunRecorder> recorder;
    WorkspaceStore *store = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, StartsUpInTwoPhasesInOrder)
{
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    bool defaultsWereRegisteredAtCreation = true;
    bool storeHadDelegateAtLoad = false;
    AppDelegate::setStepObserver([&](const QString &step) {
        log.add(QStringLiteral("step ") + step);
        if (step == QLatin1String("app"))
            defaultsWereRegisteredAtCreation
                = platform::UserDefaults::standard().registeredDefault(rawValue(K::enableSounds)).isValid();
        if (step == QLatin1String("urlHandler"))
            storeHadDelegateAtLoad = store->isServedByApplication() && !store->workspaces().isEmpty();
    });

    initialise();
    // The URL that launched the program arrives between the two phases.
    delegate->handleGetURLEvent(QStringLiteral("quillary://start/w-1"));
    delegate->applicationDidFinishLaunching();
    // The first window follows what the request queued.
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("highlight")); }));

    EXPECT_EQ(log.entries,
        QStringList({
            // The application object: first-install record before any default is registered.
            QStringLiteral("recordFirstInstall openStartUpWindow"),
            // Phase 1.
            QStringLiteral("step app"),
            QStringLiteral("step moveOldPluginsFolder"),
            QStringLiteral("step appearance"),
            QStringLiteral("observeAppearance"),
            QStringLiteral("step valueTransformers"),
            QStringLiteral("registerValueTransformers"),
            QStringLiteral("step loadWorkspaces"),
            QStringLiteral("step urlHandler"),
            QStringLiteral("step registerDefaults"),
            QStringLiteral("step migrateLaunchAtLogin"),
            // The launching URL.
            QStringLiteral("start w-1"),
            // Phase 2.
            QStringLiteral("step appStart"),
            QStringLiteral("refreshFavicons [https://example.org/page]"),
            QStringLiteral("loadShortcutsList"),
            QStringLiteral("bindScripting"),
            QStringLiteral("loadPlugins"),
            QStringLiteral("startPluginUpdates"),
            QStringLiteral("step loadStatistics"),
            QStringLiteral("step searchIndex"),
            QStringLiteral("rebuildSearchIndex"),
            QStringLiteral("step globalShortcuts"),
            QStringLiteral("step volumes"),
            QStringLiteral("step license"),
            QStringLiteral("license"),
            QStringLiteral("step firstWindow"),
            QStringLiteral("step searchWindow"),
            QStringLiteral("search:front"),
            QStringLiteral("highlight"),
            // The release notes after the first window, so that they stand in front of it.
            QStringLiteral("step whatsNew"),
            QStringLiteral("whatsNewIfNeeded"),
        }));
    EXPECT_FALSE(defaultsWereRegisteredAtCreation);
    EXPECT_TRUE(storeHadDelegateAtLoad);
    EXPECT_EQ(StatisticsStore::shared().delegate(), delegate.get());
    EXPECT_TRUE(StatisticsStore::shared().isLoaded());
}

TEST_F(AppDelegateTest, TheLoginHelpersURLBeforeLaunchingFinishesKeepsTheSearchWindowClosed)
{
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    initialise();
    delegate->handleGetURLEvent(QStringLiteral("quillary://run-from-helper"));
    log.entries.clear();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("step firstWindow")); }));
    EXPECT_FALSE(log.entries.contains(QStringLiteral("search:front")));
    EXPECT_FALSE(search().visible);
}

TEST_F(AppDelegateTest, TheFirstStartShowsTheTutorialAndItsEndTheSearchWindow)
{
    launch();
    EXPECT_TRUE(log.entries.contains(QStringLiteral("tutorial")));
    EXPECT_FALSE(search().visible);
    ASSERT_TRUE(windows().tutorialFinished);

    log.entries.clear();
    windows().tutorialFinished();
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("importer"), QStringLiteral("search:front"), QStringLiteral("highlight")}));
    EXPECT_EQ(QuillaryDefaults::value(K::openStartUpWindow), QVariant(false));
}

// The request that started the program is not held back by the rest of start-up (scripting,
// plug-ins, favicons, statistics, the search index, the tray) nor by making the first window:
// the launches it queued go out first, whichever window comes. The tray is made with the rest.
TEST_F(AppDelegateTest, TheLaunchesOfTheRequestThatStartedTheProgramComeBeforeTheRestOfStartUp)
{
    struct Case
    {
        const char *name;
        bool firstStart;
        QString window;
    };
    const Case cases[] = {
        {"tutorial", true, QStringLiteral("tutorial")},
        {"search window", false, QStringLiteral("search:front")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QuillaryDefaults::setValue(K::openStartUpWindow, c.firstStart);
        initialise();
        const ActionPointer resource = store->workspace(QStringLiteral("w-1"))->actions().constFirst();
        resource->setLaunch(Action::Launch::onStart);
        bool trayAtLaunch = true;
        QObject::connect(resource.get(), &Action::isLaunchingChanged, resource.get(), [&](bool launching) {
            if (launching) {
                log.add(QStringLiteral("launch"));
                trayAtLaunch = tray().attached;
            }
        });
        log.entries.clear();
        delegate->handleGetURLEvent(QStringLiteral("quillary://start/w-1"));
        delegate->applicationDidFinishLaunching();
        EXPECT_FALSE(log.entries.contains(c.window));
        EXPECT_FALSE(log.entries.contains(QStringLiteral("step appStart")));
        ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(c.window); }));
        ASSERT_TRUE(log.entries.contains(QStringLiteral("launch")));
        EXPECT_LT(log.entries.indexOf(QStringLiteral("launch")), log.entries.indexOf(QStringLiteral("step appStart")));
        EXPECT_LT(log.entries.indexOf(QStringLiteral("launch")), log.entries.indexOf(QStringLiteral("step firstWindow")));
        EXPECT_FALSE(trayAtLaunch);
        EXPECT_TRUE(tray().attached);
    }
}

TEST_F(AppDelegateTest, StartsTheStartUpWorkspaceInsteadOfShowingTheSearchWindow)
{
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    QuillaryDefaults::setValue(K::startupWorkspace, QStringLiteral("w-3")); // a template
    launch();
    EXPECT_TRUE(log.entries.contains(QStringLiteral("start w-3")));
    EXPECT_FALSE(log.entries.contains(QStringLiteral("search:front")));
    // Only the start's own warning: the template has nothing to run.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText,
        QStringLiteral("This workspace has no resources set to be run when you click START button."));
}

TEST_F(AppDelegateTest, AnArchivedStartUpWorkspaceIsReportedOnceAndForgotten)
{
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    QuillaryDefaults::setValue(K::startupWorkspace, QStringLiteral("w-2"));
    launch();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Workspace startup error"));
    EXPECT_EQ(
        alerts.first().informativeText, QStringLiteral("Could not start \"Archive\" Workspace because it is archived"));
    EXPECT_EQ(QuillaryDefaults::value(K::startupWorkspace), QVariant(QString()));
    EXPECT_FALSE(log.entries.contains(QStringLiteral("start w-2")));
    EXPECT_TRUE(search().visible);

    // The next start shows nothing of it.
    alerts.clear();
    EXPECT_FALSE(delegate->startStartupWorkspace());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AppDelegateTest, AStartUpWorkspaceThatIsGoneLeavesTheSettingAndShowsTheSearchWindow)
{
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    QuillaryDefaults::setValue(K::startupWorkspace, QStringLiteral("gone"));
    launch();
    EXPECT_TRUE(search().visible);
    EXPECT_EQ(QuillaryDefaults::value(K::startupWorkspace), QVariant(QStringLiteral("gone")));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AppDelegateTest, DesktopSearchItemsShowOnlyActiveWorkspaces)
{
    initialise();
    const QString type = AppDelegate::searchableItemActionType();
    EXPECT_FALSE(delegate->continueUserActivity(type, QStringLiteral("w-2"))); // archived
    EXPECT_FALSE(delegate->continueUserActivity(QStringLiteral("other"), QStringLiteral("w-1")));
    EXPECT_FALSE(delegate->continueUserActivity(type, QString()));
    EXPECT_FALSE(search().visible);
    EXPECT_TRUE(delegate->continueUserActivity(type, QStringLiteral("w-1")));
    EXPECT_TRUE(search().visible);
    ASSERT_TRUE(search().workspace.lock());
    EXPECT_EQ(search().workspace.lock()->id(), QStringLiteral("w-1"));
}

TEST_F(AppDelegateTest, ReopenShowsTheSearchWindowAndLosingActivationClosesItOnlyAfterALaunchFromIt)
{
    initialise();
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(search().visible);
    EXPECT_TRUE(app->services().statusItem->isButtonHighlighted());

    delegate->applicationDidResignActive();
    EXPECT_TRUE(search().visible);

    QuillaryDefaults::setValue(K::hidePopoverAfterLaunchingAnyAction, true);
    app->launchedFromSearchWindow = true;
    delegate->applicationDidResignActive();
    EXPECT_FALSE(search().visible);
    EXPECT_FALSE(app->launchedFromSearchWindow);
}

TEST_F(AppDelegateTest, AVolumeChangeShowsTheResourcePaneAgainAMomentLater)
{
    initialise();
    log.entries.clear();
    delegate->volumeDidMountOrUnmount();
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("editor:reload")); }));
}

TEST_F(AppDelegateTest, TheOldPluginsFolderMovesOnlyWhereNoNewOneIs)
{
    const QString oldFolder = DataPath::directory() + QStringLiteral("/Actions");
    const QString newFolder = DataPath::directory() + QStringLiteral("/Plugins");
    writeFile(oldFolder + QStringLiteral("/One.app/marker"), "1");
    initialise();
    EXPECT_TRUE(QFileInfo::exists(newFolder + QStringLiteral("/One.app/marker")));
    EXPECT_FALSE(QFileInfo::exists(oldFolder));

    // Next to an existing new folder the old one stays where it is.
    writeFile(oldFolder + QStringLiteral("/Two.app/marker"), "2");
    delegate.reset();
    delegate = std::make_unique<AppDelegate>(*app);
    EXPECT_TRUE(QFileInfo::exists(oldFolder + QStringLiteral("/Two.app/marker")));
    EXPECT_FALSE(QFileInfo::exists(newFolder + QStringLiteral("/Two.app")));
}

TEST_F(AppDelegateTest, LaunchAtLoginMovesToTheAutostartEntryOnce)
{
    QuillaryDefaults::setValue(K::launchOnStartup, true);
    initialise();
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::enabled);
    EXPECT_EQ(QuillaryDefaults::value(K::didConvertLaunchOnStartupToNewMechanism), QVariant(true));
    EXPECT_EQ(QuillaryDefaults::value(K::launchOnStartup), QVariant(true));

    // Once done, a removed entry is not brought back.
    ASSERT_TRUE(platform::LoginItem::unregisterItem());
    delegate.reset();
    delegate = std::make_unique<AppDelegate>(*app);
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::notRegistered);
}

TEST_F(AppDelegateTest, WithoutTheOldSettingNoLoginEntryIsMade)
{
    initialise();
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::notRegistered);
    EXPECT_EQ(QuillaryDefaults::value(K::didConvertLaunchOnStartupToNewMechanism), QVariant(true));
}

TEST_F(AppDelegateTest, QuittingWritesTheLastChangeAtOnce)
{
    initialise();
    // A first change's save goes out at once; a change right after it waits for the throttle's
    // pause.
    store->workspace(QStringLiteral("w-1"))->setNote(QStringLiteral("First"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return store->writeCount() >= 1; }));
    store->workspace(QStringLiteral("w-1"))->setName(QStringLiteral("Renamed"));
    delegate->applicationWillTerminate();
    const QByteArray written = readFile(store->path());
    EXPECT_TRUE(written.contains("\"Renamed\"")) << written.constData();
}

// Keeps the alerts it is asked to show with their answers, for the test to give later.
class HoldingAlertPresenter : public AlertPresenter
{
public:
    struct Asked
    {
        Alert alert;
        AlertAnswer answer;
    };
    explicit HoldingAlertPresenter(QList<Asked> &asked)
        : m_asked(&asked)
    { }

protected:
    void present(const Alert &alert, AlertAnswer answer) override { m_asked->append({alert, std::move(answer)}); }

private:
    QList<Asked> *m_asked;
};

// A quit the user asked for while the disk has no room for the last edit (a file-size limit
// stands for it): the alert says what was not saved, why, and where the copy went, and the quit
// waits for its answer, also when Quit is chosen again; once answered, the quit goes on, and
// the program ends with the status of unsaved changes.
TEST_F(AppDelegateTest, AQuitWaitsForTheAlertAboutChangesTheDiskHasNoRoomFor)
{
    QList<HoldingAlertPresenter::Asked> asked;
    AlertPresenter::setShared(std::make_unique<HoldingAlertPresenter>(asked));
    initialise();
    const WorkspacePointer workspace = store->workspace(QStringLiteral("w-1"));
    ASSERT_TRUE(workspace);
    ASSERT_GE(store->workspaces().size(), 2);
    // A large workspace the edit leaves alone: the whole list no longer fits, the edited one does.
    const WorkspacePointer large = store->workspaces().at(store->workspaces().at(0) == workspace ? 1 : 0);
    large->setNote(QString(16 * 1024, QLatin1Char('l')));
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(delegate->holdQuitForUnsavedChanges()) << "nothing unsaved: the quit goes on";
    EXPECT_TRUE(asked.isEmpty());

    {
        testing_support::FileSizeLimit nearlyFull(quint64(QFileInfo(store->path()).size()) + 2048);
        ASSERT_TRUE(nearlyFull.isSet());
        workspace->setNote(QString(4096, QLatin1Char('n')));
        EXPECT_TRUE(delegate->holdQuitForUnsavedChanges());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(delegate->holdQuitForUnsavedChanges()) << "a second Quit waits for the same alert";
        EXPECT_EQ(asked.size(), 1);
        asked.first().answer({alertFirstButtonReturn, false});
        EXPECT_FALSE(delegate->holdQuitForUnsavedChanges()) << "answered, the quit goes on";
        delegate->applicationWillTerminate();
        EXPECT_EQ(delegate->exitStatus(), early_start::exitUnsavedChanges);
    }
    const Alert &alert = asked.first().alert;
    EXPECT_EQ(alert.style, Alert::Style::critical);
    const QStringList recovered = WorkspaceStore::recoveryFiles(store->path());
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_TRUE(alert.informativeText.contains(recovered.first())) << alert.informativeText.toStdString();
    EXPECT_TRUE(alert.informativeText.contains(workspace->name())) << alert.informativeText.toStdString();
    EXPECT_TRUE(alert.informativeText.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << alert.informativeText.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(recovered.first())).array().contains(workspace->jsonObject()));
}

// Room came back while the alert was up: the quit's own write succeeds, the program ends as
// usual, and no copy is left to tell the next start of changes that are not lost.
TEST_F(AppDelegateTest, AQuitThatCanWriteAfterAllEndsAsUsualAndLeavesNoCopy)
{
    QList<HoldingAlertPresenter::Asked> asked;
    AlertPresenter::setShared(std::make_unique<HoldingAlertPresenter>(asked));
    initialise();
    ASSERT_TRUE(store->flush());
    const WorkspacePointer workspace = store->workspace(QStringLiteral("w-1"));
    ASSERT_TRUE(workspace);
    {
        testing_support::FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        workspace->setName(QStringLiteral("Renamed"));
        // The disk takes no copy either: the alert says so.
        EXPECT_TRUE(delegate->holdQuitForUnsavedChanges());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().alert.informativeText.contains(QStringLiteral("No copy"))) << asked.first().alert.informativeText.toStdString();
    }
    workspace->setNote(QStringLiteral("After the alert"));
    const Result<WorkspaceStore::Recovery> copy = store->writeRecoveryFile();
    ASSERT_TRUE(copy.has_value());
    asked.first().answer({alertFirstButtonReturn, false});
    delegate->applicationWillTerminate();
    EXPECT_EQ(delegate->exitStatus(), early_start::exitSuccess);
    EXPECT_TRUE(readFile(store->path()).contains("After the alert"));
    EXPECT_TRUE(WorkspaceStore::recoveryFiles(store->path()).isEmpty());
}

// The next start tells of a copy an earlier quit kept, and loads nothing of it.
TEST_F(AppDelegateTest, ACopyOfUnsavedChangesIsToldAtTheNextStart)
{
    const QString copy = store->path() + QStringLiteral(".recovered-20261219-181500");
    writeFile(copy, QByteArray(R"([{"id": "w-9", "name": "Recovered"}])"));
    initialise();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.contains(copy)) << alerts.first().informativeText.toStdString();
    EXPECT_FALSE(store->workspace(QStringLiteral("w-9")));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(delegate->exitStatus(), early_start::exitSuccess);
}

TEST_F(AppDelegateTest, AWorkspacesFileThatDoesNotReadIsReported)
{
    writeFile(store->path(), "[ {\"id\": ");
    initialise();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().style, Alert::Style::critical);
}

} // namespace

namespace {

TEST_F(AppDelegateTest, AStatisticsErrorShowsTheErrorAlert)
{
    initialise();
    delegate->statisticsStoreDidFail(StatisticsStore::shared(),
        Error(QStringLiteral("Test"), 1, QStringLiteral("The statistics could not be saved.")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("The statistics could not be saved."));
}

} // namespace

namespace {

TEST_F(AppDelegateTest, AQuitBeforeTheEventLoopRanLeavesTheSecondPhaseUndone)
{
    // A termination signal while phase 1 ran: the posted phase 2 opens nothing inside the quit.
    QuillaryDefaults::setValue(K::openStartUpWindow, false);
    initialise();
    AlertPresenter::setQuitting(true);
    log.entries.clear();
    delegate->applicationDidFinishLaunching();
    AlertPresenter::setQuitting(false);
    EXPECT_EQ(log.entries, QStringList({QStringLiteral("step quitBeforeLaunch")}));
}

} // namespace
