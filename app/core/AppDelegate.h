#pragma once

#include "app/front/EarlyStart.h"
#include "app/model/StatisticsStore.h"
#include "app/model/WorkspaceStore.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class App;
struct Alert;

namespace platform {
class ApplicationService;
class VolumeMonitor;
} // namespace platform

// The program's side of the desktop: it starts the program in two phases (construction,
// then applicationDidFinishLaunching() once the event loop runs), receives every entry
// from outside (URLs, the desktop search's activities, reopen, losing activation, volume
// changes, the menu's actions) and does what quitting needs. It lives for the whole run.
// Main thread only.
class AppDelegate : public QObject, public StatisticsStoreDelegate
{
    Q_OBJECT

public:
    // Phase 1. The application service, when there is one, brings the URLs and the
    // reopen requests of later processes.
    explicit AppDelegate(App &app, platform::ApplicationService *service = nullptr, QObject *parent = nullptr);
    ~AppDelegate() override;

    App &app() const { return *m_app; }
    // The delegate of the running program (the status menu sends it the menu's actions);
    // null before start-up and after it is gone.
    static AppDelegate *current();

    // Phase 2. Nothing of it runs once a quit has begun; the steps after the licence
    // agreement follow its answer. After a URL that started the program (handled before
    // this), its steps are queued behind the launches of that request's resources.
    void applicationDidFinishLaunching();
    bool hasFinishedLaunching() const { return m_finishedLaunching; }
    // Started by the bus for the desktop's search: the licence agreement is not asked at
    // start-up but by the first request (a URL, a reopen, an action); until it is accepted
    // nothing is shown.
    void deferLicenseUntilRequested();

    // A URL of the scheme from outside; none when the request carried no URL text. URLs
    // are handled one at a time, each completely (alerts included) before the next.
    void handleGetURLEvent(const std::optional<QString> &urlText);
    // An item of the desktop search was opened: shows the active workspace it names.
    bool continueUserActivity(const QString &activityType, const QString &identifier);
    // The user asked for the running program again (launcher, or a second start without
    // URLs): shows the search window. Always answers false, as nothing more is to be done.
    bool applicationShouldHandleReopen();
    // An action of the application asked for from outside (the desktop's application
    // actions): "finish-workspace" finishes the running workspace, "search" shows the search
    // window, "edit-workspaces" the editor. Answers whether the action is known.
    bool activateAction(const QString &name);
    // The same, asked for from outside: done once the licence agreement is accepted.
    void requestAction(const QString &name);
    static QString finishWorkspaceActionName() { return QStringLiteral("finish-workspace"); }
    static QString searchActionName() { return QStringLiteral("search"); }
    static QString editWorkspacesActionName() { return QLatin1String(early_start::editWorkspacesAction); }
    // What the login item starts: the login helper beside the program, else the program with
    // the helper's URL.
    static std::pair<QString, QStringList> loginItemProgram();
    void applicationDidResignActive();
    void volumeDidMountOrUnmount();
    // Quit: gives back access to the user's files and writes every pending save. Changes to
    // the workspaces that cannot be written are kept in a recovery file where there is room
    // (one line in the log), and the exit status says so.
    void applicationWillTerminate();
    // Writes what the stores still hold back (also when the desktop session ends, which may
    // not wait for a window: what cannot be written is kept and logged as at quit).
    void writePendingSaves();
    // A quit the user asked for (the Quit command): when changes to the workspaces cannot be
    // written, an alert says what was not saved and where the copy went, and the quit waits
    // for its answer, after which the program quits. Answers whether the quit waits. A quit by
    // a signal or the end of the session never asks this: nothing may hold it.
    bool holdQuitForUnsavedChanges();
    // early_start::exitSuccess, or exitUnsavedChanges when the last writing of the pending
    // saves (at quit) could not write the workspaces.
    int exitStatus() const { return m_exitStatus; }

    // The menu's actions.
    void openSettings();
    void openWhatsNew();
    void showTips();
    void showAbout();

    bool showTutorialIfNeeded();
    bool startStartupWorkspace();
    void didFinishTutorial();
    void registerGlobalShortcuts();
    void observeVolumeMounts();

    void statisticsStoreDidFail(StatisticsStore &store, const Error &error) override;

    // The activity type of an opened desktop search item.
    static QString searchableItemActionType() { return QStringLiteral("com.kivora.Quillary.searchableItem"); }

    // Start-up reports each step it takes, by name, to the observer (tests).
    static void setStepObserver(std::function<void(const QString &step)> observer);

private:
    void step(const QString &name);
    // A quit was asked for (a signal, the Quit event) or is under way.
    bool quitHasBegun() const;
    // Phase 2's steps: the application object's start, statistics, search index, shortcuts,
    // volumes, then the licence.
    void finishLaunching();
    void askForLicense();
    void licenseAnswered(bool accepted);
    // Whether a request has to wait for the licence agreement (asking it when it was
    // deferred); requests wait until it is accepted and are dropped when it is declined.
    bool waitsForLicense();
    void whenLicenseAccepted(std::function<void()> request);
    void openFirstWindow();
    void showWhatsNewIfNeeded();
    void moveOldPluginsFolder();
    void loadWorkspaces();
    // Tells of the copies of changes an earlier quit could not save (log and alert); they are
    // never loaded over the data.
    void reportRecoveredChanges();
    // Keeps what the workspace store could not write in a recovery file and logs it; answers
    // the alert that tells the user.
    Alert keepUnsavedChanges();
    void reportDamagedSettings();
    void installURLHandler();
    void migrateLaunchAtLogin();
    void processURLQueue();
    void enqueueURL(const std::optional<QString> &urlText);

    App *m_app;
    QPointer<platform::ApplicationService> m_service;
    std::unique_ptr<platform::VolumeMonitor> m_volumeMonitor;
    QQueue<std::optional<QString>> m_pendingURLs;
    bool m_handlingURL = false;
    // While the start-up alert about the workspaces file is up.
    bool m_holdingURLs = false;
    bool m_finishedLaunching = false;
    // A URL was handled before launching finished (the request that started the program).
    bool m_handledURLBeforeLaunch = false;
    bool m_terminated = false;
    // While an alert is up: the next URL waits for its answer.
    bool m_waitingForAlerts = false;
    static constexpr qsizetype maximumWaitingURLs = 64;
    bool m_droppingURLs = false;
    bool m_licenseDeferred = false;
    bool m_licenseAccepted = false;
    std::vector<std::function<void()>> m_afterLicense;
    int m_exitStatus = early_start::exitSuccess;
    // While the alert about unsaved changes holds a quit; once answered, the quit goes on.
    bool m_holdingQuit = false;
    bool m_quitAfterUnsavedAlert = false;
};
