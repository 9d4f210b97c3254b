#include "app/core/AppDelegate.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/Logging.h"
#include "app/core/GlobalShortcutBinder.h"
#include "app/core/PendingAlerts.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/SettingsFileAlert.h"
#include "app/core/WorkspaceAlert.h"
#include "app/core/URLCommand.h"
#include "app/model/LocalPathsAccessBookmarks.h"
#include "app/resources/favicons/FaviconStore.h"
#include "framework/controls/LicenseWindowController.h"
#include "framework/foundation/PendingEdits.h"
#include "framework/foundation/StringEnum.h"
#include "framework/foundation/URLStore.h"
#include "platform/ApplicationService.h"
#include "platform/Async.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "platform/VolumeMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {
std::function<void(const QString &)> &stepObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}
} // namespace

namespace {
QPointer<AppDelegate> &currentDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}
} // namespace

AppDelegate *AppDelegate::current()
{
    return currentDelegate();
}

void AppDelegate::setStepObserver(std::function<void(const QString &)> observer)
{
    stepObserver() = std::move(observer);
}

void AppDelegate::step(const QString &name)
{
    if (stepObserver())
        stepObserver()(name);
}

AppDelegate::AppDelegate(App &app, platform::ApplicationService *service, QObject *parent)
    : QObject(parent)
    , m_app(&app)
    , m_service(service)
{
    currentDelegate() = this;
    // What other programs ask over the bus waits for the licence agreement like a URL does.
    m_app->setRequestGate([this](std::function<void()> request) { whenLicenseAccepted(std::move(request)); });
    step(QStringLiteral("app"));
    moveOldPluginsFolder();
    step(QStringLiteral("appearance"));
    m_app->services().startup->observeAppearance();
    step(QStringLiteral("valueTransformers"));
    m_app->services().startup->registerValueTransformers();
    loadWorkspaces();
    installURLHandler();
    step(QStringLiteral("registerDefaults"));
    QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    reportDamagedSettings();
    migrateLaunchAtLogin();
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                applicationDidResignActive();
        });
    }
}

AppDelegate::~AppDelegate()
{
    // The program is ending: requests that come now are not carried out.
    m_app->setRequestGate([](const std::function<void()> &) {});
    m_app->workspaceStore().setServedByApplication(false);
    if (StatisticsStore::shared().delegate() == this)
        StatisticsStore::shared().setDelegate(nullptr);
}

void AppDelegate::moveOldPluginsFolder()
{
    step(QStringLiteral("moveOldPluginsFolder"));
    const QString oldFolder = m_app->pathController().path(App::Path::oldPluginsFolder);
    const QString newFolder = m_app->pathController().path(App::Path::pluginsFolder);
    // A move never replaces: an existing plug-ins folder stays, and so does the old one.
    if (!QFileInfo(oldFolder).isDir() || QFileInfo::exists(newFolder))
        return;
    QDir().rename(oldFolder, newFolder);
}

void AppDelegate::loadWorkspaces()
{
    step(QStringLiteral("loadWorkspaces"));
    WorkspaceStore &store = m_app->workspaceStore();
    store.setServedByApplication(true);
    store.load();
    reportRecoveredChanges();
    // A file the store could not read is reported to the user.
    // URLs that come meanwhile wait until the user has read it: they act on what was read.
    if (store.jsonStore() && store.jsonStore()->readStatus() == JsonFile::ReadStatus::failed) {
        m_holdingURLs = true;
        AlertPresenter::shared().show(WorkspaceAlert::unreadableWorkspacesFile(store), this, [this](const AlertOutcome &) {
            m_holdingURLs = false;
            // A quit answered it: what waited is never done.
            if (!AlertPresenter::isQuitting())
                processURLQueue();
        });
    }
}

void AppDelegate::reportRecoveredChanges()
{
    const WorkspaceStore &store = m_app->workspaceStore();
    const QStringList recovered = WorkspaceStore::recoveryFiles(store.path());
    if (recovered.isEmpty())
        return;
    step(QStringLiteral("recoveredChanges"));
    // Loading a copy over the data could undo what was saved after it: the user decides.
    qCWarning(lcCore).noquote() << "Changes an earlier quit could not save are kept in" << recovered.join(QStringLiteral(", "))
                                << "- not loaded; the workspaces are those of" << store.path();
    AlertPresenter::shared().show(
        Alert {QCoreApplication::translate("AppDelegate", "Changes from an earlier session were not saved"),
            QCoreApplication::translate("AppDelegate",
                "When Quillary quit, it could not write your workspaces to %1, and kept the changes in:\n\n%2\n\n"
                "They have not been loaded. To use them, quit Quillary and put the copy in the place of the file "
                "(a copy that holds only the changed workspaces lacks the others), or take what you need from it. "
                "Remove the copy when you no longer need it, and this message no longer comes.")
                .arg(store.path(), recovered.join(QLatin1Char('\n'))),
            {}, Alert::Style::warning},
        this);
}

void AppDelegate::reportDamagedSettings()
{
    // Read now that every key's type is known: a value of the wrong type counts as damage.
    // Told once a run; the settings window goes on saying so while changes cannot be saved.
    if (std::optional<Alert> alert = SettingsFileAlert::forStore(platform::UserDefaults::standard())) {
        step(QStringLiteral("damagedSettings"));
        AlertPresenter::shared().show(*alert, this);
    }
}

void AppDelegate::installURLHandler()
{
    step(QStringLiteral("urlHandler"));
    if (!m_service)
        return;
    // The caller waits for the bus call's answer, which goes out when the call returns: the
    // requests are taken now and handled on the next pass of the event loop, alerts included.
    connect(m_service, &platform::ApplicationService::openRequested, this, [this](const QStringList &urls) {
        for (const QString &url : urls)
            enqueueURL(url);
        QMetaObject::invokeMethod(this, &AppDelegate::processURLQueue, Qt::QueuedConnection);
    });
    // Like the URLs, a request to show the program or one of its actions waits for the licence.
    connect(m_service, &platform::ApplicationService::activateRequested, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { whenLicenseAccepted([this] { applicationShouldHandleReopen(); }); }, Qt::QueuedConnection);
    });
    // Like the URLs: answered at once, carried out from the event loop.
    connect(m_service, &platform::ApplicationService::actionRequested, this, [this](const QString &name) {
        QMetaObject::invokeMethod(
            this, [this, name] { requestAction(name); }, Qt::QueuedConnection);
    });
    // What came while the workspaces loaded (an alert about them runs an event loop) was
    // held for now.
    m_service->startDelivering();
}

bool AppDelegate::activateAction(const QString &name)
{
    if (name == finishWorkspaceActionName()) {
        m_app->finishStartedWorkspace();
        return true;
    }
    if (name == searchActionName()) {
        m_app->presentSearchWindow();
        return true;
    }
    if (name == editWorkspacesActionName()) {
        m_app->showEditor();
        return true;
    }
    qCInfo(lcCore).noquote() << "No such action:" << name;
    return false;
}

void AppDelegate::requestAction(const QString &name)
{
    whenLicenseAccepted([this, name] { activateAction(name); });
}

std::pair<QString, QStringList> AppDelegate::loginItemProgram()
{
    // The login helper next to the program starts it at login without its search window;
    // where the helper is missing, the program is given the helper's URL itself.
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/quillary-helper");
    if (QFileInfo(helper).isExecutable())
        return {helper, {}};
    return {QCoreApplication::applicationFilePath(), {QStringLiteral("quillary://run-from-helper")}};
}

void AppDelegate::migrateLaunchAtLogin()
{
    step(QStringLiteral("migrateLaunchAtLogin"));
    using K = QuillaryDefaultsKey;
    if (QuillaryDefaults::boolValue(K::didConvertLaunchOnStartupToNewMechanism))
        return;
    if (QuillaryDefaults::boolValue(K::launchOnStartup)
        && platform::LoginItem::status() != platform::LoginItem::Status::enabled) {
        const auto [program, arguments] = loginItemProgram();
        const auto registered = platform::LoginItem::registerItem(program, arguments);
        if (!registered)
            qCWarning(lcCore).noquote() << "Error during launch-on-startup migration:" << registered.error().localizedDescription();
    }
    QuillaryDefaults::setValue(K::didConvertLaunchOnStartupToNewMechanism, true);
}

bool AppDelegate::quitHasBegun() const
{
    return m_terminated || AlertPresenter::isQuitting();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_finishedLaunching)
        return;
    m_finishedLaunching = true;
    // Posted before the event loop ran; a quit that came first leaves it undone.
    if (quitHasBegun()) {
        step(QStringLiteral("quitBeforeLaunch"));
        return;
    }
    if (m_handledURLBeforeLaunch) {
        // The request that started the program goes first: its resources' launches are queued
        // for the next turns of the event loop (a zero precise timer each), and nothing of the
        // rest of start-up (scripting, plug-ins, favicons, statistics, the search index, the
        // shortcuts) is needed for them. It is queued the same way, so it comes after them.
        QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
            if (quitHasBegun()) {
                step(QStringLiteral("quitBeforeLaunch"));
                return;
            }
            finishLaunching();
        });
        return;
    }
    finishLaunching();
}

void AppDelegate::finishLaunching()
{
    step(QStringLiteral("appStart"));
    m_app->start();

    step(QStringLiteral("loadStatistics"));
    StatisticsStore::shared().setDelegate(this);
    StatisticsStore::shared().load();

    step(QStringLiteral("searchIndex"));
    m_app->services().integration->rebuildSearchIndex();

    registerGlobalShortcuts();
    observeVolumeMounts();

    step(QStringLiteral("license"));
    if (m_licenseDeferred && !LicenseWindowController::hasAcceptedLicense() && m_pendingURLs.isEmpty()
        && m_afterLicense.empty()) {
        // Started by the bus for the desktop's search: it answers nothing and shows nothing
        // until the agreement is accepted, which the first request asks (one that came while
        // the program was starting asks it now).
        step(QStringLiteral("licenseDeferred"));
        return;
    }
    askForLicense();
}

void AppDelegate::deferLicenseUntilRequested()
{
    m_licenseDeferred = true;
}

void AppDelegate::askForLicense()
{
    m_licenseDeferred = false;
    // The agreement's window waits for its answer without an event loop of its own: the rest
    // of start-up follows the answer.
    m_app->services().windows->showLicenseIfNeeded(
        platform::whileAlive(this, [this](bool accepted) { licenseAnswered(accepted); }));
}

bool AppDelegate::waitsForLicense()
{
    if (m_licenseAccepted || LicenseWindowController::hasAcceptedLicense())
        return false;
    // A request is what a deferred agreement waits for.
    if (m_licenseDeferred && m_finishedLaunching && !quitHasBegun())
        askForLicense();
    return true;
}

void AppDelegate::whenLicenseAccepted(std::function<void()> request)
{
    if (quitHasBegun())
        return;
    if (!waitsForLicense()) {
        request();
        return;
    }
    m_afterLicense.push_back(std::move(request));
}

void AppDelegate::licenseAnswered(bool accepted)
{
    if (!accepted || quitHasBegun()) {
        // Not accepted (declined, or the application quit while asking): the application is
        // quitting, and opens no window of its own; what waited for the answer is dropped.
        step(QStringLiteral("licenseDeclined"));
        if (!m_pendingURLs.isEmpty() || !m_afterLicense.empty())
            qCInfo(lcCore) << "The licence agreement was not accepted:" << m_pendingURLs.size() + qsizetype(m_afterLicense.size())
                           << "requests dropped";
        m_pendingURLs.clear();
        m_afterLicense.clear();
        return;
    }
    m_licenseAccepted = true;
    if (!m_pendingURLs.isEmpty() || !m_afterLicense.empty()) {
        // What came while the agreement was asked is done now, in the order it came, and the
        // first window follows it as it follows a request that started the program.
        step(QStringLiteral("heldRequests"));
        m_handledURLBeforeLaunch = true;
        processURLQueue();
        for (const std::function<void()> &request : std::exchange(m_afterLicense, {}))
            request();
    }

    if (m_handledURLBeforeLaunch) {
        // The request that started the program goes first: its resources' launches wait for
        // the next turn of the event loop, and making the first window (the tutorial's video,
        // the search window's rows) takes long enough to hold every one of them back. The
        // window is made after them, queued the way a resource queues its launch (a zero
        // precise timer), so that it comes after those queued before it.
        QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
            if (!quitHasBegun())
                openFirstWindow();
        });
        return;
    }
    openFirstWindow();
}

void AppDelegate::openFirstWindow()
{
    step(QStringLiteral("firstWindow"));
    if (showTutorialIfNeeded())
        return;
    if (startStartupWorkspace()) {
        showWhatsNewIfNeeded();
        return;
    }
    if (m_app->shouldOpenSearchWindowOnStart()) {
        step(QStringLiteral("searchWindow"));
        m_app->presentSearchWindow();
        showWhatsNewIfNeeded();
    } else {
        qCDebug(lcCore) << "Start-up opens no search window: started at login or for a request";
    }
}

void AppDelegate::showWhatsNewIfNeeded()
{
    // After the first window, never before it: shown first, the release notes would go under
    // the search window that start-up brings to the front after them.
    step(QStringLiteral("whatsNew"));
    m_app->services().windows->showWhatsNewIfNeeded();
}

bool AppDelegate::showTutorialIfNeeded()
{
    if (!QuillaryDefaults::boolValue(QuillaryDefaultsKey::openStartUpWindow))
        return false;
    step(QStringLiteral("tutorial"));
    m_app->services().windows->showTutorial(platform::whileAlive(this, [this] { didFinishTutorial(); }));
    return true;
}

bool AppDelegate::startStartupWorkspace()
{
    const std::optional<QString> identifier = QuillaryDefaults::stringValue(QuillaryDefaultsKey::startupWorkspace);
    if (!identifier)
        return false;
    WorkspacePointer found;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (workspace->id() == *identifier) {
            found = workspace;
            break;
        }
    }
    if (!found)
        return false;
    if (!found->isArchived()) {
        // The workspace that was found starts, not a resource that shares its identifier.
        step(QStringLiteral("startupWorkspace"));
        m_app->startWorkspace(found);
        return true;
    }
    AlertPresenter::shared().show(Alert {QCoreApplication::translate("AppDelegate", "Workspace startup error"),
        QCoreApplication::translate("AppDelegate", "Could not start \"%1\" Workspace because it is archived")
            .arg(found->name()),
        {}, Alert::Style::warning});
    QuillaryDefaults::setValue(QuillaryDefaultsKey::startupWorkspace, QString());
    return false;
}

void AppDelegate::didFinishTutorial()
{
    m_app->services().windows->runImporterIfNeeded();
    QuillaryDefaults::setValue(QuillaryDefaultsKey::openStartUpWindow, false);
    m_app->presentSearchWindow();
}

void AppDelegate::registerGlobalShortcuts()
{
    step(QStringLiteral("globalShortcuts"));
    // The binder is the run's and outlives the delegate.
    GlobalShortcutBinder &binder = GlobalShortcutBinder::shared();
    binder.bind(rawValue(QuillaryDefaultsKey::openPopoverShortcut),
        platform::whileAlive(this, [this] { m_app->services().searchWindow->toggle(); }),
        QCoreApplication::translate("AppDelegate", "Show or hide the search window"));
    binder.bind(rawValue(QuillaryDefaultsKey::openEditorShortcut),
        platform::whileAlive(this, [this] { m_app->toggleEditor(); }),
        QCoreApplication::translate("AppDelegate", "Show or hide the workspace editor"));
}

void AppDelegate::observeVolumeMounts()
{
    step(QStringLiteral("volumes"));
    if (m_volumeMonitor)
        return;
    m_volumeMonitor = std::make_unique<platform::VolumeMonitor>();
    connect(
        m_volumeMonitor.get(), &platform::VolumeMonitor::mountsChanged, this, &AppDelegate::volumeDidMountOrUnmount);
}

void AppDelegate::volumeDidMountOrUnmount()
{
    // A moment for the new volume's files to show, then the pane shows its resource's state.
    QTimer::singleShot(std::chrono::milliseconds(100), this, [this] { m_app->services().editor->reloadElementEditor(); });
}

void AppDelegate::handleGetURLEvent(const std::optional<QString> &urlText)
{
    enqueueURL(urlText);
    processURLQueue();
}

void AppDelegate::processURLQueue()
{
    // A URL's command may bring the next URL here while it runs: that one waits until this
    // one is done, so that URLs are handled in the order they came.
    if (m_pendingURLs.isEmpty() || m_handlingURL || m_holdingURLs || m_waitingForAlerts || waitsForLicense())
        return;
    m_handlingURL = true;
    if (!m_finishedLaunching && !m_pendingURLs.isEmpty())
        m_handledURLBeforeLaunch = true;
    while (!m_pendingURLs.isEmpty()) {
        const qsizetype alertsBefore = PendingAlerts::count();
        URLCommandController::handle(m_pendingURLs.dequeue(), *m_app);
        // A URL that raised an alert: the next one waits for its answer, so that a program
        // sending links never has more than one alert up at a time.
        if (PendingAlerts::count() > alertsBefore) {
            m_waitingForAlerts = true;
            PendingAlerts::whenAlertsAnswered(this, [this] {
                // From the event loop: the alert's own answer is still being handled.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_waitingForAlerts = false;
                        if (!quitHasBegun())
                            processURLQueue();
                    },
                    Qt::QueuedConnection);
            });
            break;
        }
    }
    m_handlingURL = false;
}

void AppDelegate::enqueueURL(const std::optional<QString> &urlText)
{
    // What a sender may have waiting is bounded, whatever it sends.
    if (m_pendingURLs.size() >= maximumWaitingURLs) {
        // One line for each run of drops, not one for each link.
        if (!m_droppingURLs)
            qCWarning(lcCore) << "Too many links are waiting; those that come now are dropped";
        m_droppingURLs = true;
        return;
    }
    m_droppingURLs = false;
    m_pendingURLs.enqueue(urlText);
}

bool AppDelegate::continueUserActivity(const QString &activityType, const QString &identifier)
{
    if (activityType != searchableItemActionType() || identifier.isEmpty())
        return false;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().activeWorkspaces()) {
        if (workspace->id() == identifier) {
            m_app->showWorkspaceInSearch(workspace);
            return true;
        }
    }
    return false;
}

bool AppDelegate::applicationShouldHandleReopen()
{
    m_app->presentSearchWindow();
    return false;
}

void AppDelegate::applicationDidResignActive()
{
    if (!m_app->launchedFromSearchWindow)
        return;
    if (QuillaryDefaults::boolValue(QuillaryDefaultsKey::hidePopoverAfterLaunchingAnyAction)) {
        m_app->services().searchWindow->close();
    } else {
        // The search window stays usable after a resource opened in front of it.
        QTimer::singleShot(std::chrono::milliseconds(100), this, [this] {
            if (m_app->services().searchWindow->isVisible())
                m_app->services().searchWindow->show();
        });
    }
    m_app->launchedFromSearchWindow = false;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    LocalPathsAccess::shared().stopAccessing();
    writePendingSaves();
}

bool AppDelegate::holdQuitForUnsavedChanges()
{
    if (m_terminated || m_quitAfterUnsavedAlert)
        return false;
    // A second Quit while the alert is up waits for the same alert.
    if (m_holdingQuit)
        return true;
    PendingEdits::shared().commitAll();
    WorkspaceStore &store = m_app->workspaceStore();
    if (store.flush() || !store.hasUnsavedChanges())
        return false;
    m_holdingQuit = true;
    // Opened, not run: the event loop goes on (a signal still ends the program), and the quit
    // follows the answer.
    AlertPresenter::shared().show(keepUnsavedChanges(), this, [this](const AlertOutcome &) {
        m_holdingQuit = false;
        m_quitAfterUnsavedAlert = true;
        // A quit that ended the alert goes on by itself.
        if (!AlertPresenter::isQuitting())
            QCoreApplication::quit();
    });
    return true;
}

Alert AppDelegate::keepUnsavedChanges()
{
    WorkspaceStore &store = m_app->workspaceStore();
    const QStringList names = store.unsavedWorkspaceNames();
    const QString what = names.isEmpty()
        ? QCoreApplication::translate("AppDelegate", "the order of the workspaces, or a workspace removed")
        : QCoreApplication::translate("AppDelegate", "the changes to %1").arg(names.join(QStringLiteral(", ")));
    const Result<WorkspaceStore::Recovery> recovery = store.writeRecoveryFile();
    QString kept;
    if (recovery) {
        qCWarning(lcCore).noquote() << "Could not save the workspaces to" << store.path() << "-" << store.lastWriteError()
                                    << "- kept" << (recovery->holdsWholeList ? "them" : "the changed workspaces") << "in"
                                    << recovery->path;
        kept = recovery->holdsWholeList
            ? QCoreApplication::translate("AppDelegate",
                "A copy of all your workspaces with these changes was put in %1; it can take the place of the file.")
                  .arg(recovery->path)
            : QCoreApplication::translate("AppDelegate",
                "The disk had room only for the changed workspaces: they were put in %1.")
                  .arg(recovery->path);
    } else {
        qCWarning(lcCore).noquote() << "Could not save the workspaces to" << store.path() << "-" << store.lastWriteError()
                                    << "- and no copy could be kept beside it:" << recovery.error().localizedDescription();
        kept = QCoreApplication::translate("AppDelegate", "No copy could be written beside it either: %1")
                   .arg(recovery.error().localizedDescription());
    }
    return Alert {QCoreApplication::translate("AppDelegate", "Your latest changes could not be saved"),
        QCoreApplication::translate("AppDelegate", "Quillary could not write %1 (%2).\n\nNot saved: %3.\n\n%4\n\n"
                                                   "Quillary quits when you close this message.")
            .arg(store.path(), store.lastWriteError(), what, kept),
        {QCoreApplication::translate("AppDelegate", "Quit")}, Alert::Style::critical};
}

void AppDelegate::writePendingSaves()
{
    // Typing a window still holds back goes into the model first. A change of the last second
    // is still waiting for its throttled write; the other stores write at once, some of them
    // on a queue of their own.
    PendingEdits::shared().commitAll();
    WorkspaceStore &store = m_app->workspaceStore();
    // No window may hold this quit (a signal, the end of the session): the recovery file, the
    // log and the exit status say what could not be written, and the next start tells.
    // The last of these writes says how the program ends: room may have come back meanwhile.
    const bool saved = store.flush() || !store.hasUnsavedChanges();
    if (!saved)
        keepUnsavedChanges();
    m_exitStatus = saved ? early_start::exitSuccess : early_start::exitUnsavedChanges;
    StatisticsStore::shared().flush();
    if (m_app->hasFaviconCacheController())
        FaviconStore::shared()->waitForSaves();
    platform::UserDefaults::standard().synchronize();
}

void AppDelegate::openSettings()
{
    m_app->openSettings(std::nullopt);
}

void AppDelegate::openWhatsNew()
{
    m_app->openWhatsNew();
}

void AppDelegate::showTips()
{
    URLStore::launch(App::URLs::tips, true);
}

void AppDelegate::showAbout()
{
    m_app->closeSearchWindow();
    m_app->services().windows->showAbout();
}

void AppDelegate::statisticsStoreDidFail(StatisticsStore &, const Error &error)
{
    WorkspaceAlert::showError(error);
}
