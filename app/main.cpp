#include "app/browser/BrowserServices.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppDelegate.h"
#include "app/core/ApplicationIcon.h"
#include "app/core/Logging.h"
#include "app/desktopsearch/DesktopSearchController.h"
#include "app/editor/EditorServices.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/pasteboard/DropConverters.h"
#include "app/scripting/ScriptingService.h"
#include "app/search/SearchServices.h"
#include "platform/ApplicationService.h"
#include "platform/Bundle.h"
#include "platform/DataFile.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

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
// the end of the desktop session): the alerts that are open end first, answering Cancel,
// so that no window refuses to close and the nested event loops can unwind.
class QuitEventFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            AlertPresenter::endAlertsForQuit();
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Under a file-size limit, a save that is too large fails like any other (the old file
    // stays, one line in the log) instead of ending the program.
    platform::ignoreFileSizeLimitSignal();
    QApplication application(argc, argv);
    const platform::Bundle &bundle = platform::Bundle::main();
    QApplication::setApplicationName(bundle.displayName);
    QApplication::setApplicationVersion(bundle.shortVersion);
    QApplication::setDesktopFileName(bundle.identifier);
    QApplication::setWindowIcon(ApplicationIcon::application());
    // A status-item application: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    const QStringList urls = urlArguments(arguments);
    // The desktop entry's "Edit Workspaces" action; "Search" is the program run again.
    const bool editWorkspaces = arguments.contains(QStringLiteral("--edit-workspaces"));
    // Started by the bus for a request (the desktop's search, the login helper, a share):
    // the request says what to show, so start-up opens no search window of its own.
    const bool busActivated = arguments.contains(QStringLiteral("--dbus-activated"));

    platform::ApplicationService service;
    // Started in place of an instance that is quitting: that one still holds the name for a
    // moment, and handing over to it would leave no instance at all.
    const std::chrono::milliseconds releaseWait = arguments.contains(platform::ApplicationService::relaunchOption())
        ? platform::ApplicationService::defaultReleaseWait
        : std::chrono::milliseconds::zero();
    if (service.registerInstance(releaseWait) == platform::ApplicationService::Role::secondary) {
        // The running instance takes the URLs (or, without any, shows itself) and this
        // process ends.
        bool handedOver = true;
        if (!urls.isEmpty() || !(editWorkspaces || busActivated))
            handedOver = service.handOver(urls);
        if (editWorkspaces)
            handedOver = service.handOverAction(AppDelegate::editWorkspacesActionName()) && handedOver;
        return handedOver ? 0 : 1;
    }

    // SIGTERM, SIGINT and SIGHUP quit through the event loop, so pending saves are written.
    // The alerts that are open end with Cancel. One that comes while start-up shows an alert,
    // before the event loop runs, is kept: the program then quits as soon as start-up is done.
    bool quitRequested = false;
    platform::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &platform::TerminationSignals::terminationRequested, &application,
        [&quitRequested](int) {
            quitRequested = true;
            AlertPresenter::endAlertsForQuit();
            QApplication::quit();
        });
    QuitEventFilter quitEventFilter;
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
        App &app = App::makeShared(WorkspaceStore::shared(), std::move(services));
        if (busActivated)
            app.setShouldOpenSearchWindowOnStart(false);
        installWorkspaceBrowser(app);
        installWorkspacePageNotes(app);
        AppDelegate delegate(app, &service);
        // The workspaces in the desktop's search, once they are loaded; only the instance
        // that owns the bus name can be asked.
        std::optional<DesktopSearch> desktopSearch;
        if (service.role() == platform::ApplicationService::Role::primary) {
            desktopSearch.emplace(app);
            desktopSearch->publish();
        }
        // A URL that started the program is handled before launching finishes, as the
        // get-URL event that launches an application is; both from the running event loop, so
        // that a request to quit ends an alert shown for the URL too.
        QTimer::singleShot(0, &delegate, [&delegate, urls] {
            for (const QString &url : urls)
                delegate.handleGetURLEvent(url);
        });
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
        if (editWorkspaces) {
            QTimer::singleShot(0, &delegate,
                [&delegate] { delegate.activateAction(AppDelegate::editWorkspacesActionName()); });
        }

        // The end of the desktop session may not wait for the event loop to finish.
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &delegate,
            [&delegate](QSessionManager &) { delegate.writePendingSaves(); });
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
            [&delegate] { delegate.applicationWillTerminate(); });

        if (!quitRequested)
            code = QApplication::exec();
        delegate.applicationWillTerminate();
    }
    // The application object's windows go while the QApplication is still there.
    App::destroyShared();
    return code;
}
