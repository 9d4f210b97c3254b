#pragma once

#include "app/core/AppServices.h"
#include "app/core/EditorFocusController.h"
#include "app/model/AppPaths.h"
#include "app/model/Workspace.h"
#include "app/resources/PluginAppRunner.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class ActionController;
class ClickOutsideAppEventObserver;
class GrantAccessController;
class FaviconCacheController;
class SearchIndex;
class WorkspaceController;
class WorkspaceStore;

// The application-wide object: one instance for the whole run, made by start-up on the
// main thread. It owns the paths of the data folder and reaches the windows and services
// of the other subsystems (AppServices); through its operations every part of the program
// starts a workspace, shows something in the search window, opens or focuses the editor
// and opens settings. Main thread only.
class App : public QObject, public EditorListsProvider
{
    Q_OBJECT

public:
    // The data files and folders (one table for the whole program, kept with the model,
    // which opens them).
    using Path = AppPath;

    // The maker's web pages that the program opens.
    enum class URLs { actions, support, tips };

    // The fuzzy matcher's settings (the framework's type): one instance, fuzzyMatcherOptions(),
    // serves the search window, the colon commands and the scripting searches.
    using FuzzyMatcherOptions = ::FuzzyMatcherOptions;

    // What an identifier names: a workspace, a resource, or nothing.
    using Item = std::variant<std::monostate, WorkspacePointer, ActionPointer>;

    // The one instance, made on first use (main thread) with the default services, unless
    // makeShared() made it first.
    static App &shared();
    // Makes the one instance with the services of the program's subsystems.
    static App &makeShared(WorkspaceStore &store, AppServices services);
    // Drops the instance (the program's end, before its QApplication goes; tests).
    static void destroyShared();

    explicit App(WorkspaceStore &store, AppServices services = AppServices(), QObject *parent = nullptr);
    ~App() override;

    WorkspaceStore &workspaceStore() const { return *m_store; }
    AppServices &services() { return m_services; }

    // The plug-in URL scheme and the addresses built on it (one definition, the plug-in runner's).
    const QString pluginScheme = WorkspaceActionMode::scheme() + QStringLiteral("://");
    QString runPluginURLPrefix() const { return WorkspaceActionMode::runPluginURLPrefix(); }
    QString editPluginURLPrefix() const { return WorkspaceActionMode::editPluginURLPrefix(); }
    QString configPluginURLPrefix() const { return WorkspaceActionMode::configPluginURLPrefix(); }
    QString runCommandURLPrefix() const { return pluginScheme + QStringLiteral("runCommand"); }
    QString runCommandWithParamsURLPrefix() const { return runCommandURLPrefix() + QLatin1Char('/'); }
    QString addResourceCommandURLPrefix() const { return pluginScheme + QStringLiteral("addResourceCommand"); }
    QString addResourceCommandWithParamsURLPrefix() const { return addResourceCommandURLPrefix() + QLatin1Char('/'); }

    // Reports clicks outside the application, which close the search window; started by start().
    ClickOutsideAppEventObserver &outsideAppEventObserver() const { return *m_outsideAppEventObserver; }
    EditorFocusController &editorFocusController() { return m_editorFocusController; }
    // The favicon refresh of website resources, made on first use (which starts it).
    const std::shared_ptr<FaviconCacheController> &faviconCacheController();
    bool hasFaviconCacheController() const { return m_faviconCacheController != nullptr; }

    QAbstractItemView *editorWorkspaceTableView() const override;
    QAbstractItemView *editorResourceTableView() const override;

    // The data folder's paths; the same controller the stores use.
    PathController<Path> &pathController() const;
    const FuzzyMatcherOptions &fuzzyMatcherOptions() const { return m_fuzzyMatcherOptions; }
    // The fuzzy search's index of the store, with fuzzyMatcherOptions(): one for the program
    // (the search window, the desktop's search and scripting read it), made on first use.
    SearchIndex &searchIndex();
    // Whether searchIndex() was made yet.
    bool hasSearchIndex() const { return m_searchIndex != nullptr; }

    // The workspace that counts as running (set and cleared by starting and finishing).
    WorkspacePointer startedWorkspace() const { return m_startedWorkspace.lock(); }
    void setStartedWorkspace(const WorkspacePointer &workspace);

    // Whether start-up ends by opening the search window; the login helper's URL clears it.
    bool shouldOpenSearchWindowOnStart() const { return m_shouldOpenSearchWindowOnStart; }
    void setShouldOpenSearchWindowOnStart(bool value) { m_shouldOpenSearchWindowOnStart = value; }

    // Set when the search window's pages opened something; read and cleared when the
    // application loses activation.
    bool launchedFromSearchWindow = false;

    // The work after launching: plug-ins folder, favicons, shortcuts list, scripting,
    // plug-ins and their updates. Once.
    void start();
    bool hasStarted() const { return m_started; }

    // Search window.
    void showSearchWindow();
    void closeSearchWindow();
    void showWorkspaceInSearch(const WorkspacePointer &workspace);
    void showResourceInSearch(const ActionPointer &action);
    bool showInSearch(const QString &identifier);
    void hideSearchAfterOpeningEditor();
    // Start-up's and the reopen entry's "show, raise and activate it, highlight the status item".
    void presentSearchWindow();

    // Editor.
    void toggleEditor();
    // Shows the editor's window, which brings it and the application to the front, and gives
    // its list the keyboard focus once it is up.
    void showEditor();
    // The editor shown on its workspaces list, the workspace selected.
    void showWorkspaceInEditor(const WorkspacePointer &workspace);
    // The editor shown on its workspaces list, the element and its workspace selected.
    void showElementInEditor(const WorkspaceElementPointer &element);
    void focusEditorListAsync();
    void focusEditorList();
    void selectWorkspaceInEditor(const WorkspacePointer &workspace);
    void selectElementInEditor(const WorkspaceElementPointer &element);

    // Other windows.
    void openSettings(const std::optional<QString> &tab);
    void showWhatsNewWindow();
    void openWhatsNew();

    // Finds what the identifier names: the workspaces in store order (archived ones and
    // templates included), each workspace's own identifier first, then its resources'.
    Item item(const QString &identifier) const;
    // Starts the workspace, or runs the resource by hand (through the action controller:
    // its alerts, its notification), that the identifier names. Answers whether something
    // was started or run: false when nothing has the identifier, and false for a resource
    // that could not run (its target is missing: the user was told).
    bool startWorkspace(const QString &identifier);
    // Starts this workspace (whatever else shares its identifier) with a new workspace
    // controller, which replaces the one kept before. Asks nothing about a running one.
    void startWorkspace(const WorkspacePointer &workspace);
    // Finishes the running workspace, when there is one with finish resources.
    void finishStartedWorkspace();
    // The controller of the last start or finish made here; none before the first.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }
    // Runs the resources opened by hand through the application object; made on first use.
    ActionController &actionController();

    // Lets the plug-in of a plug-in resource edit the resource's configuration, when the
    // plug-in says it can; anything else is left alone.
    void editPluginAction(const WorkspaceElementPointer &element);
    // Lets the plug-in show its own settings, when it says it has some.
    void configurePlugin(const Application &plugin);
    // A plug-in runner reported its end: an error is shown ("Couldn't run plugin"). Either way
    // the runner is let go, from the main queue (it may report from inside its own run).
    void pluginRunnerDidFinish(const PluginAppRunner *runner, const std::optional<Error> &error);
    // The plug-in runners that have not reported yet, each kept by its identity: two runs of
    // one plug-in are two runners.
    const std::vector<std::unique_ptr<PluginAppRunner>> &pluginRunnerSet() const { return m_pluginRunners; }
    // How long a plug-in runner waits for its plug-in to come forward (the runner's own 5
    // seconds unless set); applies to the runners started after. Tests shorten it.
    std::optional<std::chrono::milliseconds> pluginRunnerTimeout() const { return m_pluginRunnerTimeout; }
    void setPluginRunnerTimeout(std::chrono::milliseconds timeout) { m_pluginRunnerTimeout = timeout; }

    // The active workspace opened last (undated ones after the dated, store order among
    // equals); none when there are no active workspaces.
    WorkspacePointer lastOpenedWorkspace() const;

    // A resource made by a script whose target is a local file the program cannot read: the
    // grant-access window comes up for that path (application-modal, no nested loop; the
    // scripting queue waits for it like for any modal window). The window stores the grant
    // itself, so its answer is not needed here. Anything else is left alone.
    void requestAccessIfNeeded(const WorkspaceElementPointer &element);
    // The controller of the access request shown last; none before the first.
    GrantAccessController *grantAccessController() const { return m_grantAccessController.get(); }
    // Whether the program can read the file at the path (tests replace it: a test run as
    // root reads everything).
    void setReadableTest(std::function<bool(const QString &path)> isReadable) { m_isReadable = std::move(isReadable); }

    // Requests from other programs (scripts, intents) run through this gate: the application
    // delegate holds them until the licence agreement is accepted (asking for it where it was
    // put off) and drops them when it is declined or the program quits. Without a gate (parts
    // made alone, in tests) a request runs at once.
    using RequestGate = std::function<void(std::function<void()> request)>;
    void setRequestGate(RequestGate gate) { m_requestGate = std::move(gate); }
    void whenRequestMayRun(std::function<void()> request) const
    {
        if (m_requestGate)
            m_requestGate(std::move(request));
        else
            request();
    }

Q_SIGNALS:
    void startedWorkspaceChanged();

private:
    void runPlugin(const Application &plugin, const WorkspaceActionMode &mode);
    WorkspaceStore *m_store;
    // Before the windows, so that it outlives them: a window that goes may still commit an edit
    // (a note's pending text) that the index hears.
    FuzzyMatcherOptions m_fuzzyMatcherOptions;
    std::unique_ptr<SearchIndex> m_searchIndex;
    AppServices m_services;
    std::unique_ptr<ClickOutsideAppEventObserver> m_outsideAppEventObserver;
    EditorFocusController m_editorFocusController;
    std::shared_ptr<FaviconCacheController> m_faviconCacheController;
    std::weak_ptr<Workspace> m_startedWorkspace;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    std::shared_ptr<ActionController> m_actionController;
    std::vector<std::unique_ptr<PluginAppRunner>> m_pluginRunners;
    std::optional<std::chrono::milliseconds> m_pluginRunnerTimeout;
    std::unique_ptr<GrantAccessController> m_grantAccessController;
    std::function<bool(const QString &path)> m_isReadable;
    RequestGate m_requestGate;
    bool m_shouldOpenSearchWindowOnStart = true;
    bool m_started = false;
};

// The maker's web addresses on its site (a setting of the build).
QString rawValue(App::URLs page);
std::optional<App::URLs> appURLsFromRawValue(const QString &address);
