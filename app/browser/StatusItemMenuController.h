#pragma once

#include "app/model/Workspace.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class App;
class WorkspaceController;
class WorkspaceStore;

// One row of the status item's context menu, as data: the view turns the rows into menu
// items, so the menu's content is built and acted on without a tray.
struct StatusMenuEntry
{
    enum class Kind { command, workspace, separator, sectionHeader, submenu };
    enum class Command {
        none,
        openSearch,
        openEditor,
        openSettings,
        editStartedWorkspace,
        finishStartedWorkspace,
        whatsNew,
        checkForUpdates,
        about,
        quit,
    };

    Kind kind = Kind::command;
    Command command = Command::none;
    QString title;
    // Commands: the desktop theme's icon name. Workspace rows: the image of the workspace's
    // icon, empty when it has none.
    QString iconName;
    QString imagePath;
    // What a workspace row starts or edits, and what Edit and Finish act on. Weak: a
    // workspace deleted while the menu is open is simply gone.
    std::weak_ptr<Workspace> workspace;
    // The start section's header, whose title follows the Alt key while the menu is open.
    bool isStartSectionHeader = false;
    // Shown in the menu's right-hand column: the number of plug-in updates known, on the
    // Settings and Check for Updates rows while there are any.
    QString badge;
    QList<StatusMenuEntry> children;
};

// The status item's menu and clicks: what the menu holds for the store and the started
// workspace right now, and what its rows and a click on the icon do. Nothing here runs when
// the store changes but a signal: the view asks for rows when a menu is about to show. Alt stands for the design's Option key: held when the
// menu opens, or pressed while it is open, it turns starting a workspace into editing it.
// Main thread only.
class PluginUpdatesStore;

class StatusItemMenuController : public QObject
{
    Q_OBJECT

public:
    // The workspace that counts as running now; none when none does.
    using StartedWorkspace = std::function<WorkspacePointer()>;

    static constexpr int recentWorkspaceCount = 3;

    StatusItemMenuController(
        WorkspaceStore &store, App &app, StartedWorkspace startedWorkspace, QObject *parent = nullptr);
    ~StatusItemMenuController() override;

    // Whether the "All Workspaces" row carries its rows or leaves them to allWorkspacesMenu().
    enum class Submenu { filled, deferred };
    // The rows of the menu, in order.
    QList<StatusMenuEntry> menu(Submenu submenu = Submenu::filled) const;
    // The rows of "All Workspaces": a workspace row for each active workspace, by name.
    QList<StatusMenuEntry> allWorkspacesMenu() const;
    // The row of one workspace.
    StatusMenuEntry workspaceEntry(const WorkspacePointer &workspace) const;
    // The active workspaces opened last, newest first (never opened ones after the rest,
    // store order among equals), at most three.
    QList<WorkspacePointer> recentWorkspaces() const;
    // The active workspaces by name, case-insensitive in the user's language (store order
    // among equals).
    QList<WorkspacePointer> allWorkspacesByName() const;

    // "Check for Updates…": while plug-in updates are known, the settings open on their
    // Plugins tab to install them; otherwise every plug-in's feed is checked now.
    void checkForUpdates();

    // The menu is about to open with these modifier keys held.
    void menuWillOpen(Qt::KeyboardModifiers modifiers);
    // The modifier keys changed while the menu is open.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    bool isEditingWorkspaceMode() const { return m_editingWorkspaceMode; }
    // "Edit Workspace" while Alt is held, else "Start Workspace".
    QString startSectionTitle() const;

    // What a row does when chosen.
    void perform(const StatusMenuEntry &entry);
    // A left click on the icon: closes the search window when it is shown, else shows it.
    void toggleSearchWindow();

    // The search window in front, the status item highlighted.
    void openSearch();
    // The editor in front with its workspace list focused.
    void openEditor();
    // The editor on the workspace, its list in the plain workspaces mode.
    void editWorkspace(const WorkspacePointer &workspace);
    // Starts the workspace, or edits it while Alt is held.
    void performWorkspaceAction(const WorkspacePointer &workspace);
    // Runs the workspace's finish resources, clears the started workspace and tells the
    // session (QYDidFinishWorkspace), whether or not it has finish resources.
    void finishWorkspace(const WorkspacePointer &workspace);

    // The controller of the last start or finish made from the menu, kept while its
    // resources open; none before the first.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

Q_SIGNALS:
    void startSectionTitleChanged(const QString &title);
    // The store's list or the started workspace changed: a menu built before is out of date.
    void menuChanged();
    // A property of one workspace changed (key as the store names it); the list is the same.
    void workspaceEntryChanged(const WorkspacePointer &workspace, const QString &key);

private:
    void setEditingWorkspaceMode(bool editing);

    WorkspaceStore *m_store;
    QPointer<App> m_app;
    QPointer<PluginUpdatesStore> m_pluginUpdates;
    StartedWorkspace m_startedWorkspace;
    bool m_editingWorkspaceMode = false;
    std::shared_ptr<WorkspaceController> m_workspaceController;
};
