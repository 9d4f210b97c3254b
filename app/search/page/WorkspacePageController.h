#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

#include <QObject>
#include <QPointer>

#include <QUrl>

#include <functional>
#include <memory>

class ActionController;
class AlertPresenter;
class App;
class ResourceListModel;
class WorkspaceController;
class WorkspacePageRows;
namespace platform {
class UserDefaults;
}

// The flow of the search window's workspace page, without widgets: the shown workspace and
// its rows (enabled resources and separators, WorkspacePageRows), the start or finish
// button's kind and what it does, running one resource by hand, opening the editor, the note
// pane's visibility, going back to the results, and following the store (a shown workspace
// that is deleted or archived sends the page back).
//
// The page sits in the search window only, so every start or run from it counts as launched
// from the search window. Alerts of its own (finishing another workspace first) go through
// the presenter it was given; those of the workspace and action controllers through theirs.
//
// Main-thread object.
class WorkspacePageController : public QObject, public WorkspaceStoreDataChangeDelegate
{
    Q_OBJECT

public:
    enum class ButtonKind { start, finish };
    Q_ENUM(ButtonKind)

    // One item of a row's menu.
    struct MenuItemState
    {
        bool visible = false;
        bool enabled = false;
        friend bool operator==(const MenuItemState &, const MenuItemState &) = default;
    };
    // The menu of a row: a resource row's items (run, plug-in editing, shortcut, showing in the
    // file manager, copying the start address) with the mark on its launch mode; a separator
    // row (or none) has the separator menu, with every resource item hidden.
    struct RowMenu
    {
        bool isResourceMenu = false;
        std::optional<Action::Launch> markedLaunch;
        MenuItemState start; // with its separator
        MenuItemState editAction;
        MenuItemState editShortcut;
        MenuItemState showInFileManager; // with its separator
        MenuItemState copyURL;
        friend bool operator==(const RowMenu &, const RowMenu &) = default;
    };

    WorkspacePageController(
        App &app, AlertPresenter &alerts, platform::UserDefaults &settings, QObject *parent = nullptr);
    ~WorkspacePageController() override;

    WorkspacePageRows &rows() const { return *m_rows; }

    const WorkspacePointer &workspace() const;
    // Shows the workspace (none: nothing). Tells other programs that the page left the
    // workspace it showed and entered the new one, also when it is the same one again.
    void setWorkspace(const WorkspacePointer &workspace);
    // A workspace is shown, it is one of the store's and it is not archived.
    bool showsActiveWorkspace() const;

    // The shown workspace's name and note, as the user wrote them (plain text).
    QString workspaceName() const;
    QString note() const;

    // The shown workspace is the running one (both none counts as the same).
    bool isShownWorkspaceStarted() const;
    // FINISH while the shown workspace runs, or while the Alt view is on.
    ButtonKind buttonKind() const;
    // The button: starts the shown workspace, or finishes it while it runs; with the Alt view
    // on it finishes the shown workspace even when another one runs.
    void startOrFinish();

    // The Alt view: while Alt alone is held the page offers to finish the shown workspace by
    // hand. It is the page's own: the running workspace (App::startedWorkspace) stays as it is.
    // The view reports every change of the held modifiers, and none when it loses them.
    void setModifiers(Qt::KeyboardModifiers modifiers);
    void setAlternativeView(bool shown);
    bool alternativeViewIsShown() const { return m_alternativeView; }
    // Runs the shown workspace's finish resources by hand and tells other programs it finished;
    // the running workspace is cleared only when it is the shown one. Nothing without finish
    // resources.
    void finishShownWorkspace();
    // Starts the shown workspace; while another workspace with finish resources runs, asks
    // first whether to finish that one. A start closes the window.
    void startShownWorkspace();
    // Finishes the running workspace when it has finish resources to run.
    void finishStartedWorkspace();

    // Runs the resource of the row by hand; false for a separator or a row outside the list.
    bool runRow(int row);
    // Runs the resource by hand: a missing target is offered for editing or deletion instead.
    // After a successful launch the window closes when the settings ask for it.
    void runResource(const ActionPointer &resource);

    // Runs the position-th enabled resource of the shown workspace (from 1), in the
    // workspace's own order without separators; false when there is none at that position.
    bool runEnabledResource(int position);

    RowMenu rowMenu(int row) const;
    // The row menu's actions; each does nothing for a separator or a row outside the list.
    void setLaunch(int row, Action::Launch launch);
    // Brings the editor forward with the row's element selected, separator or resource.
    void editElement(int row);
    void editPluginConfiguration(int row);
    void editShortcut(int row);
    void showInFileManager(int row);
    // Puts the resource's start address on the clipboard as plain text.
    void copyStartAddress(int row);
    // How a location is shown in the file manager (tests replace it).
    void setRevealer(std::function<void(const QUrl &)> reveal) { m_reveal = std::move(reveal); }

    // Brings the editor forward with the resource of the row selected, else the workspace.
    void edit(int row);

    // A single click on a row. With the setting "openActionWithClick" on, a resource row runs
    // and the answer is true: the view then clears its selection. Otherwise, with Alt held,
    // the editor comes forward with the row's resource selected; else nothing happens beyond
    // the selection.
    bool clickRow(int row, Qt::KeyboardModifiers modifiers);

    // The workspaces the held back button offers: the store's active ones (the menu orders
    // and limits them).
    QList<WorkspacePointer> recentWorkspaces() const;
    // Picked from that menu: the workspace's last opening becomes now (the store saves it),
    // then the page shows it.
    void openRecentWorkspace(const WorkspacePointer &workspace);

    bool noteIsVisible() const { return m_noteIsVisible; }
    void setNoteVisible(bool visible);
    void toggleNote() { setNoteVisible(!m_noteIsVisible); }
    // Escape: closes an open note; otherwise goes back.
    void hideNoteOrGoBack();
    // Back to the results: the note closes first, the page lets its workspace go.
    void goBack();

    // The controller of the last start or finish made here; kept while its resources open.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

    void workspaceStoreDidChange(WorkspaceStore &store, QObject *changed, const QString &key) override;

Q_SIGNALS:
    // Another workspace is shown (or none).
    void workspaceChanged();
    // The shown workspace's name or note changed.
    void detailsChanged();
    void buttonKindChanged();
    void noteVisibilityChanged(bool visible);
    // The page asks its window to turn back to the results.
    void backRequested();
    // The page asks its window to close (after a start, or a launch when the settings say so).
    void closeWindowRequested();
    // The store changed: the recent workspaces may be others.
    void recentWorkspacesChanged();

private:
    void startAfterQuestions(const WorkspacePointer &workspace);
    void refreshButton();

    QPointer<App> m_app;
    AlertPresenter *m_alerts;
    platform::UserDefaults *m_settings;
    ResourceListModel *m_elements;
    WorkspacePageRows *m_rows;
    std::shared_ptr<ActionController> m_actionController;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    ButtonKind m_lastButtonKind = ButtonKind::finish;
    bool m_noteIsVisible = false;
    bool m_alternativeView = false;
    std::function<void(const QUrl &)> m_reveal;
};
