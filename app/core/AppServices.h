#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AboutWindowController;
class App;
class QObject;
class LicenseWindowController;
class QAbstractItemView;

// What the application object and start-up call of the subsystems built on top of the
// application core (the windows, settings, scripting, plug-ins, resource caches). Each is
// an interface with the least behaviour those calls need (the default implementations
// below); the subsystem that owns it installs its own implementation in App::services()
// before start-up reaches it. Main thread only.

// The status item of the workspace browser and menus.
class StatusItemService
{
public:
    virtual ~StatusItemService() = default;
    // Builds the status item for the application object (when it is made).
    virtual void attach(App &app) { Q_UNUSED(app); }
    // The status item's button is highlighted while the search window is shown.
    virtual void setButtonHighlighted(bool highlighted) = 0;
    virtual bool isButtonHighlighted() const = 0;
    // Where the status item's icon is on the screen, for a window that opens under it;
    // empty when the tray does not tell (or there is none).
    virtual QRect iconGeometry() const { return {}; }
};

// The search window and its two pages (0 the results, 1 a workspace's page).
class SearchWindowService
{
public:
    virtual ~SearchWindowService() = default;
    // Called once by the application object it serves, when that is made.
    virtual void attach(App &app) { Q_UNUSED(app); }
    virtual bool isVisible() const = 0;
    // Shown, and it has had the keyboard since it was shown: a click elsewhere now is one
    // away from it. Before that, the application losing the keyboard is the leaving of a
    // window it had before (the desktop tells that late, at times after the next one came).
    virtual bool hadKeyboardSinceShown() const { return isVisible(); }
    virtual void show() = 0;
    virtual void close() = 0;
    // The shortcut's and status item's toggle: shows the window, or closes it while it has
    // the keyboard; with Alt alone held, shows the results page instead.
    virtual void toggle() = 0;
    virtual void navigateBack() = 0;
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
    virtual WorkspacePointer selectedWorkspace() const = 0;
    virtual void setSelectedWorkspace(const WorkspacePointer &workspace) = 0;
    // Selects the resource's row on the workspace page (the page shows its workspace);
    // false when the page's list does not hold it.
    virtual bool selectResource(const ActionPointer &action) = 0;
    // Puts the text into the results page's search field as if typed (the results follow).
    virtual void setSearchText(const QString &text) { Q_UNUSED(text); }
};

// A search window whose two pages are only remembered, not shown: the page index (0 the
// results, 1 a workspace page) and the workspace of the page. Stand-ins build on it.
class RememberedPagesSearchWindow : public SearchWindowService
{
public:
    void navigateBack() override { setSelectedIndex(0); }
    int selectedIndex() const override { return m_selectedIndex; }
    void setSelectedIndex(int index) override { m_selectedIndex = index; }
    WorkspacePointer selectedWorkspace() const override { return m_selectedWorkspace.lock(); }
    void setSelectedWorkspace(const WorkspacePointer &workspace) override { m_selectedWorkspace = workspace; }
    bool selectResource(const ActionPointer &action) override;

private:
    int m_selectedIndex = 0;
    std::weak_ptr<Workspace> m_selectedWorkspace;
};

// The editor window.
class EditorService
{
public:
    virtual ~EditorService() = default;
    virtual bool isVisible() const = 0;
    virtual void hide() = 0;
    virtual void show() = 0;
    // The editor's workspace list and resource list; null while the editor has none.
    virtual QAbstractItemView *workspaceTableView() const = 0;
    virtual QAbstractItemView *resourceTableView() const = 0;
    // Selects the workspace in the workspace list; false when the list does not show it.
    virtual bool selectWorkspace(const WorkspacePointer &workspace) = 0;
    // Selects the element in the resource list (its workspace already selected); false
    // when the list does not hold it.
    virtual bool selectElement(const WorkspaceElementPointer &element) = 0;
    // Shows the current element's pane again (a volume came or went).
    virtual void reloadElementEditor() = 0;
    // Switches the workspace list to its plain workspaces mode (before a workspace is
    // selected in it).
    virtual void showWorkspacesListMode() { }
};

// The first-run tutorial window of its own library (app/tutorial/).
class TutorialPresenter
{
public:
    virtual ~TutorialPresenter() = default;
    // Shows the tutorial and returns; once the user confirms it, the window closes and then
    // finished() runs. Closing it otherwise confirms nothing.
    virtual void show(std::function<void()> finished) = 0;
};

// Windows of their own subsystems that start-up and the application object open. The
// licence agreement and the About window are the framework's, made on first use and kept.
class WindowsService
{
public:
    WindowsService();
    virtual ~WindowsService();
    WindowsService(const WindowsService &) = delete;
    WindowsService &operator=(const WindowsService &) = delete;
    // The settings window, on the tab (its raw value) or the last one.
    virtual void openSettings(const std::optional<QString> &tab);
    // The What's New window: only when there are unseen release notes, or always.
    virtual void showWhatsNewIfNeeded();
    virtual void showWhatsNewWindow();
    // The licence-agreement window, application-modal, unless the user accepted it before;
    // answered() is told whether the agreement is accepted (at once when it was before). After
    // Decline the application is quitting and start-up opens nothing more.
    virtual void showLicenseIfNeeded(std::function<void(bool accepted)> answered);
    // The tutorial; finished() runs when the user confirms it. Without a presenter the
    // tutorial counts as confirmed at once.
    virtual void showTutorial(std::function<void()> finished);
    void setTutorialPresenter(std::unique_ptr<TutorialPresenter> presenter);
    TutorialPresenter *tutorialPresenter() const { return m_tutorial.get(); }
    // The importer of the earlier editions' data, modal, when such data is found.
    virtual void runImporterIfNeeded();
    // Shows the About window and brings it to the front.
    virtual void showAbout();

    // The windows, made on first use.
    LicenseWindowController &licenseWindowController();
    AboutWindowController &aboutWindowController();
    // The program's licence agreement, an HTML document compiled into the program.
    static QString licensePath();

private:
    std::unique_ptr<LicenseWindowController> m_licenseWindowController;
    std::unique_ptr<AboutWindowController> m_aboutWindowController;
    std::unique_ptr<TutorialPresenter> m_tutorial;
};

// Scripting and the desktop search index.
class IntegrationService
{
public:
    virtual ~IntegrationService() = default;
    // Serves scripting of the application's store (once, when the application starts).
    virtual void bindScripting(App &app);
    // Drops what the desktop's search holds of earlier answers, so that it reads the active
    // workspaces as they are now (the start-up asks this; the desktop's search follows later
    // changes of the store itself). Nothing while no desktop search is served.
    virtual void rebuildSearchIndex();
    // The desktop's search, once it is served: its rebuild, called while the context lives.
    void setSearchIndexRebuild(QObject *context, std::function<void()> rebuild);

private:
    std::function<void()> m_searchIndexRebuild;
};

// The two windows in which resources that another program offers are added (the
// "add-resource/" and "add-resources/" URL commands build the resources and call these). Both
// windows are modal: the calls return when the window has closed. The least form logs a line.
class AddResourceWindowService
{
public:
    virtual ~AddResourceWindowService() = default;
    // The single-resource window: the candidates (one per kind the URL can become; not
    // empty), of which the user picks one kind, a title and a destination.
    virtual void showAddResourceWindow(App &app, const QList<ActionPointer> &candidates);
    // The several-resources window: all the resources (possibly none), checked, and a
    // destination, fixed when the identifier names an active workspace.
    virtual void showAddResourcesWindow(App &app, const QList<ActionPointer> &resources,
        const std::optional<QString> &forcedWorkspaceIdentifier);
};

// Plug-ins, favicons, the shortcuts list, named value transformers, the appearance
// and the first-installation record: start-up work of other subsystems. The appearance, the
// favicons, the shortcuts list and the plug-ins list are the program's own; the others have
// the least behaviour.
class StartupService
{
public:
    virtual ~StartupService() = default;
    // The editor's named value transformers, before any window loads.
    virtual void registerValueTransformers();
    // Follows the "appearance" setting and applies it now.
    virtual void observeAppearance();
    // Records the first installed version unless the key has a value of an earlier run.
    virtual void recordFirstInstall(const QString &existingKey);
    // Drops the favicons of addresses no website resource has, then makes sure the refresh
    // loop runs (the application's favicon cache controller).
    virtual void refreshFavicons(App &app);
    // Loads the shortcuts grouped by folder in the background, and shows the alert of a
    // shortcut resource whose run failed from now on.
    virtual void loadShortcutsList();
    // Loads the installed plug-ins, then starts the plug-in update checks.
    virtual void loadPlugins();
    virtual void startPluginUpdates();
};

struct AppServices
{
    // The default services, each with the least behaviour; the window services show no
    // window (the program installs those of the window libraries, app/main.cpp), except the
    // framework's licence agreement and About window.
    AppServices();
    ~AppServices();
    AppServices(AppServices &&) noexcept;
    AppServices &operator=(AppServices &&) noexcept;

    std::unique_ptr<StatusItemService> statusItem;
    std::unique_ptr<SearchWindowService> searchWindow;
    std::unique_ptr<EditorService> editor;
    std::unique_ptr<WindowsService> windows;
    std::unique_ptr<IntegrationService> integration;
    std::unique_ptr<AddResourceWindowService> addResourceWindows;
    std::unique_ptr<StartupService> startup;
};
