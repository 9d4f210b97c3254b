#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QMainWindow>

class ActionCollection;
class EditorSplitView;
class EditorWindowController;
class QToolBar;
class RunWorkspaceToolbarItem;
class SettingsToolbarItem;

// The editor window: the split view of the three columns (EditorSplitView) under a toolbar
// with the run item and the settings item (EditorWindowController).
// It floats above other windows while the setting "editorWindowAlwaysOnTop" is on, follows
// changes of that setting at once, and remembers its frame ("editorWindowFrame") for the next
// run. Its commands (actions(): runWorkspace, pasteResource, pasteSecondResource, addWorkspace,
// addWorkspaceMenu) have keys that work anywhere in it:
//
//   Ctrl+R          starts the selected workspace, or finishes it when it is the started one
//   Ctrl+V          the resource list adds the first resource the clipboard offers
//   Ctrl+Alt+V      the same with the second
//   Ctrl+N          the workspace list adds a new workspace
//   Ctrl+Alt+N      the workspace list opens or closes its add-workspace menu
//
// Closing the window hides it; the application keeps it for the rest of the run.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    EditorWindow(App &app, const EditorColumnFactories &factories, QWidget *parent = nullptr);
    ~EditorWindow() override;

    EditorSplitView &splitView() const { return *m_splitView; }
    EditorWindowController &controller() const { return *m_controller; }
    QToolBar *toolbar() const { return m_toolbar; }
    RunWorkspaceToolbarItem *runWorkspaceToolbarItem() const { return m_runItem; }
    SettingsToolbarItem *settingsToolbarItem() const { return m_settingsItem; }

    bool isAlwaysOnTop() const;
    ActionCollection *actions() const { return m_actions; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateWindowLevel();
    void updateRunWorkspaceToolbarItem();
    void restoreFrame();
    // Moves (and, larger than the screen, shrinks) the window so that all of it, its frame
    // included once the window system reports it, is on the screen it is on.
    void fitOnScreen();
    void saveFrame();
    void addCommands();

    App *m_app;
    EditorSplitView *m_splitView;
    EditorWindowController *m_controller;
    QToolBar *m_toolbar = nullptr;
    RunWorkspaceToolbarItem *m_runItem = nullptr;
    SettingsToolbarItem *m_settingsItem = nullptr;
    ActionCollection *m_actions = nullptr;
};
