#pragma once

#include "app/editor/workspaces/WorkspaceListController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ActionCollection;
class Popover;
class PopoverAlert;
class PopoverMenuController;
class QLabel;
class QMenu;
class QToolButton;
class WorkspaceListTableView;

// The editor's left column: the mode button, the add button, the table of workspaces and the
// information text of an empty list. It shows its controller's model and selection, forwards
// keys, clicks and menu choices to it, and presents what the controller asks for (the delete
// question beside the row, renaming in place, the icon chooser).
//
// Ctrl+1, Ctrl+2 and Ctrl+3 switch the modes anywhere in the list's window, also while a text
// field of another column has the focus (actions(): workspacesMode, archivedMode, templatesMode).
class WorkspaceListView : public QWidget, public WorkspaceListPresenter
{
    Q_OBJECT

public:
    // Opens the icon chooser for the workspace beside `rect` of `anchor`; the chooser writes
    // the chosen icon into the workspace.
    using IconChooser = std::function<void(QWidget *anchor, const QRect &rect, const WorkspacePointer &workspace)>;

    explicit WorkspaceListView(WorkspaceListController &controller, QWidget *parent = nullptr);
    ~WorkspaceListView() override;

    WorkspaceListController &controller() const { return *m_controller; }
    WorkspaceListTableView *tableView() const { return m_table; }
    QToolButton *workspaceListModeButton() const { return m_modeButton; }
    QToolButton *addButton() const { return m_addButton; }
    QLabel *infoLabel() const { return m_infoLabel; }

    // With none, the context menu's "Choose Icon…" is disabled.
    void setIconChooser(IconChooser chooser) { m_iconChooser = std::move(chooser); }
    bool hasIconChooser() const { return bool(m_iconChooser); }

    // The delete question on screen, if any.
    PopoverAlert *popoverAlert() const { return m_popoverAlert.get(); }
    // A row's context menu, made each time it opens.
    QMenu *makeContextMenu(int row);
    // The list-mode chooser under the mode button, shown or closed when it is shown.
    void toggleListModeMenu();
    // The add-workspace menu under the add button: shown, or closed when it is shown
    // (Ctrl+Alt+N in the editor, a held add button). Only in the workspaces mode.
    bool toggleAddWorkspaceMenu();
    // The two popover menus, once made.
    Popover *listModePopover() const { return m_listModePopover; }
    PopoverMenuController *listModeMenu() const { return m_listModeMenu; }
    Popover *addWorkspacePopover() const { return m_addWorkspacePopover; }
    PopoverMenuController *addWorkspaceMenu() const { return m_addWorkspaceMenu; }
    // Gives the table the keyboard focus.
    void focusTable();

    void confirmDeletion(
        const WorkspacePointer &workspace, const QString &message, std::function<void(bool remove)> answer) override;
    void showIconChooser(const WorkspacePointer &workspace) override;
    void beginRenaming(const WorkspacePointer &workspace) override;
    ActionCollection *actions() const { return m_actions; }

Q_SIGNALS:
    // Right arrow on a selected workspace that has elements.
    void focusResourceListRequested();

private:
    void addModeCommands();
    void updateMode();
    void updateInfoLabel();
    // Makes a popover menu without search on first use.
    void makePopoverMenu(Popover *&popover, PopoverMenuController *&menu);
    void closePopoverMenus();
    // The row's rectangle in the table's viewport; empty when it is out of sight.
    QRect visibleRowRect(const WorkspacePointer &workspace) const;
    void startEditingName(const std::weak_ptr<Workspace> &workspace, int attempts);

    QPointer<WorkspaceListController> m_controller;
    ActionCollection *m_actions = nullptr;
    WorkspaceListTableView *m_table = nullptr;
    QToolButton *m_modeButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QLabel *m_infoLabel = nullptr;
    Popover *m_listModePopover = nullptr;
    PopoverMenuController *m_listModeMenu = nullptr;
    Popover *m_addWorkspacePopover = nullptr;
    PopoverMenuController *m_addWorkspaceMenu = nullptr;
    IconChooser m_iconChooser;
    std::unique_ptr<PopoverAlert> m_popoverAlert;
};
