#include "app/browser/BrowserServices.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppDelegate.h"
#include "app/core/ApplicationIcon.h"
#include "app/core/Logging.h"
#include "app/desktopsearch/DesktopSearchController.h"
#include "app/editor/EditorServices.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/front/EarlyStart.h"
#include "app/model/WorkspaceStore.h"
#include "app/plugins/PluginCommand.h"
#include "app/plugins/PluginUpdater.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/mimedata/DropConverters.h"
#include "app/scripting/ScriptingService.h"
#include "app/search/SearchServices.h"
#include "app/settings/SettingsServices.h"
#include "app/tutorial/TutorialWindow.h"
#include "framework/controls/AccessibleRoles.h"
#include "framework/foundation/DataPath.h"
#include "platform/ApplicationService.h"
#include "platform/Bundle.h"
#include "platform/DataFile.h"
#include "platform/FreedMemory.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>


namespace {

// The URLs given on the command line, each handled as a URL that opens the program
// (AppDelegate::handleGetURLEvent). Options (beginning with "-") are not URLs.
QStringList urlArguments(const QStringList &arguments)
{
    QStringList urls;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(QLatin1Char('-')))
            urls.append(arguments.at(i));
    }
    return urls;
}

// Every way of quitting reaches the application object as a Quit event (the menu's Quit,
// the end of the desktop session): the alerts that are open or waiting end first, answering
// Cancel to their askers, so that no window refuses to close. The one thing that may hold a
// quit the user asked for is the alert that changes could not be saved, until it is answered;
// `quitting` answers false then, and the event goes no further.
class QuitEventFilter : public QObject
{
public:
    explicit QuitEventFilter(std::function<bool()> quitting)
        : m_quitting(std::move(quitting))
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            return !m_quitting();
        return false;
    }

private:
    std::function<bool()> m_quitting;
};

using early_start::exitDataInUse;
using early_start::exitHandOverFailed;
using early_start::exitSuccess;

void printError(const QString &text)
{
    std::fprintf(stderr, "quillary: %s\n", text.toLocal8Bit().constData());
}

// Beside the data folder, so that removing the folder does not free the lock of a copy that runs.
QString dataLockPath()
{
    return DataPath::directory() + QStringLiteral(".lock");
}

// Takes the data folder's lock; answers what to tell the user when another copy holds it. A
// copy started in place of a quitting one waits for it up to the wait. A lock file that cannot
// be made (a read-only folder) does not keep the program from running: one line in the log.
std::optional<QString> lockData(QLockFile &lock, std::chrono::milliseconds wait)
{
    QDir().mkpath(QFileInfo(lock.fileName()).absolutePath());
    // Stale only when the process that took it is gone, however long it has run.
    lock.setStaleLockTime(0);
    if (lock.tryLock(int(wait.count())))
        return std::nullopt;
    if (lock.error() != QLockFile::LockFailedError) {
        qCWarning(lcCore).noquote() << "Could not make the data folder's lock" << lock.fileName()
                                    << "- running without it";
        return std::nullopt;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    lock.getLockInfo(&pid, &host, &program);
    return QCoreApplication::translate("main",
        "Quillary is already running (process %1 on %2) with the data in %3, and this copy cannot reach it; "
        "quit it first. This copy ends without touching the data.")
        .arg(pid)
        .arg(host, DataPath::directory());
}

} // namespace

int main(int argc, char **argv)
{
    // Large blocks (a long note's document tables) grow without being copied in one go.
    platform::keepLargeBlocksMapped();
    // Under a file-size limit, a save that is too large fails like any other (the old file
    // stays, one line in the log) instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    // Started directly rather than through the front (app/front/), which has done this already
    // when it started this program: a later start hands its request over before the application
    // object is made (a display connection, the theme and the fonts).
    if (const std::optional<int> handedOver = early_start::handOver(argc, argv))
        return *handedOver;
    QApplication application(argc, argv);
    const platform::Bundle &bundle = platform::Bundle::main();
    QApplication::setApplicationName(bundle.displayName);
    QApplication::setApplicationVersion(bundle.shortVersion);
    QApplication::setDesktopFileName(bundle.identifier);
    QApplication::setWindowIcon(ApplicationIcon::application());
    // A status-item application: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window: a screen reader reads each window as one, and drawn lines as nothing.
    accessible_roles::install();

    const QStringList arguments = QApplication::arguments();
    const QStringList urls = urlArguments(arguments);
    // The desktop entry's "Edit Workspaces" action; "Search" is the program run again.
    const bool editWorkspaces = arguments.contains(QLatin1String(early_start::editWorkspacesOption));
    // Started by the bus for a request (the desktop's search, the login helper, a share):
    // the request says what to show, so start-up opens no search window of its own.
    const bool busActivated = arguments.contains(QLatin1String(early_start::busActivatedOption));

    platform::ApplicationService service;
    // Started in place of an instance that is quitting: that one still holds the name for a
    // moment, and handing over to it would leave no instance at all.
    std::chrono::milliseconds releaseWait = arguments.contains(platform::ApplicationService::relaunchOption())
        ? platform::ApplicationService::defaultReleaseWait
        : std::chrono::milliseconds::zero();
    // The running instance takes the URLs (or, without any, shows itself) and this process
    // ends. Its answer says the request is queued there: it runs exactly once, so a caller must
    // not try again after success.
    const auto handOverToInstance = [&service, &urls, editWorkspaces, busActivated]() -> std::optional<int> {
        QString error;
        bool handedOver = true;
        if (!urls.isEmpty() || !(editWorkspaces || busActivated))
            handedOver = service.handOver(urls, &error);
        if (editWorkspaces && handedOver)
            handedOver = service.handOverAction(AppDelegate::editWorkspacesActionName(), &error);
        // One that has begun to quit took nothing: this process takes its place.
        if (!handedOver && service.instanceWasQuitting())
            return std::nullopt;
        if (!handedOver) {
            printError(QCoreApplication::translate("main", "The running Quillary did not take the request: %1")
                           .arg(error));
            return exitHandOverFailed;
        }
        return exitSuccess;
    };
    // The bus name is asked for only once every object of the program is exported (below): a
    // caller that sees the name, the bus's activation among them, finds what it names.
    if (service.prepareInstance(releaseWait > std::chrono::milliseconds::zero())
        == platform::ApplicationService::Role::secondary) {
        if (const std::optional<int> status = handOverToInstance())
            return *status;
        // The instance is quitting: this start waits for it to go, as one started in its place.
        releaseWait = platform::ApplicationService::defaultReleaseWait;
        service.prepareInstance(true);
    }

    // Two copies never write the same data: a second one that no bus led to the first (a
    // console or SSH login has no session bus, or a bus of its own) ends here. The lock goes
    // before the bus name does, so a copy started in place of this one finds it free.
    QLockFile dataLock(dataLockPath());
    if (std::optional<QString> holder = lockData(dataLock, releaseWait)) {
        // With a bus, the copy that holds the data is one that is still starting (it owns the
        // name once it serves everything: the request goes to it) or one that is quitting (it
        // frees the data in a moment: this copy becomes the instance).
        if (service.role() == platform::ApplicationService::Role::primary) {
            const auto deadline = std::chrono::steady_clock::now() + platform::ApplicationService::defaultStartWait;
            while (holder && std::chrono::steady_clock::now() < deadline) {
                if (service.waitForInstance(std::chrono::milliseconds(100))) {
                    if (const std::optional<int> status = handOverToInstance())
                        return *status;
                }
                holder = lockData(dataLock, std::chrono::milliseconds(100));
            }
        }
        if (holder) {
            printError(*holder);
            return exitDataInUse;
        }
    }
    // In place of a quitting instance: it lets go of the name on its way out. Waited for here,
    // before anything of this program exists, so that asking for the name later waits for
    // nothing.
    if (releaseWait > std::chrono::milliseconds::zero()
        && service.role() == platform::ApplicationService::Role::primary)
        service.waitForRelease(releaseWait);

    // SIGTERM, SIGINT and SIGHUP quit through the event loop, so pending saves are written.
    // The alerts that are open end with Cancel. One that comes while start-up shows an alert,
    // before the event loop runs, is kept: the program then quits as soon as start-up is done.
    bool quitRequested = false;
    // The end of the desktop session, which no window may hold either.
    bool sessionEnding = false;
    AppDelegate *quitDelegate = nullptr;
    platform::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &platform::TerminationSignals::terminationRequested, &application,
        [&quitRequested, &service](int) {
            quitRequested = true;
            service.stopServing();
            AlertPresenter::endAlertsForQuit();
            QApplication::quit();
        });
    QuitEventFilter quitEventFilter([&service, &quitRequested, &sessionEnding, &quitDelegate] {
        if (quitDelegate && !quitRequested && !sessionEnding && quitDelegate->holdQuitForUnsavedChanges())
            return false;
        service.stopServing();
        AlertPresenter::endAlertsForQuit();
        return true;
    });
    application.installEventFilter(&quitEventFilter);

    // The resource kinds, before the workspaces are read.
    registerActionTypes();
    // Every list of resources built from outside data passes through the drop converters.
    MultiActionTypeBuilder::setDropConverter(
        [](QList<ActionPointer> actions) { return DropConverterController().convert(std::move(actions)); });

    int code = 0;
    {
        // The windows come from their own libraries, each behind its service.
        AppServices services;
        services.statusItem = makeStatusItemService();
        services.searchWindow = makeSearchWindowService();
        services.editor = makeEditorService();
        services.startup = makeStartupService();
        services.addResourceWindows = makeAddResourceWindowService();
        services.integration = makeIntegrationService();
        // An update that a crash cut short is finished or undone before the plug-ins are read.
        PluginUpdater::recoverInterruptedUpdates(PluginUpdater::defaultStagingFolder());
        services.windows = makeWindowsService(WorkspaceStore::shared());
        services.windows->setTutorialPresenter(makeTutorialPresenter());
        App &app = App::makeShared(WorkspaceStore::shared(), std::move(services));
        if (busActivated)
            app.setShouldOpenSearchWindowOnStart(false);
        installWorkspaceBrowser(app);
        installWorkspacePageNotes(app);
        installPluginCommands(app, [](const Application &plugin) { return PluginCommand::make(plugin); });
        AppDelegate delegate(app, &service);
        quitDelegate = &delegate;
        if (busActivated)
            delegate.deferLicenseUntilRequested();
        // Every object the program serves is exported before the name is asked for: the
        // scripting tree and the intents (their requests wait in their queue for the event
        // loop) and the desktop's search, over the workspaces just loaded.
        std::optional<DesktopSearch> desktopSearch;
        if (service.role() == platform::ApplicationService::Role::primary) {
            app.services().integration->bindScripting(app);
            desktopSearch.emplace(app);
            desktopSearch->publish();
            // Another process took the name meanwhile (it runs on other data, or none): it
            // is the instance, and this one hands over to it and ends.
            if (service.requestName() == platform::ApplicationService::Role::secondary) {
                code = handOverToInstance().value_or(exitHandOverFailed);
                quitRequested = true;
            }
        }
        // A URL that started the program is handled before launching finishes, as the
        // get-URL event that launches an application is; both from the running event loop, so
        // that a request to quit ends an alert shown for the URL too.
        // A step that has not run when a quit begins never runs.
        QTimer::singleShot(0, &delegate, [&delegate, urls] {
            for (const QString &url : urls) {
                if (!AlertPresenter::isQuitting())
                    delegate.handleGetURLEvent(url);
            }
        });
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
        if (editWorkspaces) {
            QTimer::singleShot(0, &delegate, [&delegate] {
                if (!AlertPresenter::isQuitting())
                    delegate.requestAction(AppDelegate::editWorkspacesActionName());
            });
        }

        // The end of the desktop session may not wait for the event loop to finish.
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &delegate,
            [&delegate, &sessionEnding](QSessionManager &) {
                sessionEnding = true;
                delegate.writePendingSaves();
            });
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
            [&delegate] { delegate.applicationWillTerminate(); });

        if (!quitRequested)
            code = QApplication::exec();
        service.stopServing();
        delegate.applicationWillTerminate();
        quitDelegate = nullptr;
        // Changes that could not be written end the program with a status of its own.
        if (code == exitSuccess)
            code = delegate.exitStatus();
    }
    // The application object's windows go while the QApplication is still there.
    App::destroyShared();
    return code;
}
