#pragma once

#include "app/model/Workspace.h"
#include "app/search/page/PreferencesButtonFade.h"

#include <QUrl>
#include <QWidget>

#include <chrono>

class AlertPresenter;
class App;
class QLabel;
class QListView;
class QMenu;
class QAction;
class QPlainTextEdit;
class QSplitter;
class QuickLook;
class DelayedMenuButtonWithArrow;
class SettingsMenuController;
class ElementListTabs;
class QAbstractItemView;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;
class RecentItemsMenuController;
class ToolbarLikeButton;
class WorkspacePageRowDelegate;
class FlatButton;
class ActionCollection;
class StartButton;
class WorkspacePageController;
class WorkspaceNoteEditor;
namespace platform {
class FilePreviewer;
class UserDefaults;
}

// The second page of the search window: one workspace's resources (started from the list
// with Return or a double click), the start or finish button, the editor button, the back
// button and the workspace's note in a pane the user shows and hides. The window that hosts
// it sets the workspace, turns back to the results on backRequested(), closes on
// closeRequested(), and widens by notePaneWidth() while the note shows.
//
// Keys in the list (the commands among them are the page's actions): Return (or Ctrl+Down) runs
// the selected resource, Ctrl+1 to Ctrl+9 run the n-th enabled resource, Ctrl+R (and
// Ctrl+Return with nothing selected) start or finish,
// Alt+Return, Alt+Down and Ctrl+E open the editor, Alt+E opens the resource in its own editor
// (its plug-in's, or its shortcut's program), Ctrl+Meta+E lets its plug-in edit it, Escape
// closes an open note, then goes back;
// Delete, Backspace, Ctrl+Up and Shift+Tab go back. Space shows or hides the selected resource
// in a Quick Look window ("quickLook") that follows the selection and hides with the page,
// on going back and on Escape. While Alt alone is held (in the list, or with a click on the
// button) the button offers FINISH for the shown workspace. A right click on a row opens its menu
// ("actionMenu" for a resource, "separatorMenu" for a separator). Widgets carry the names "backButton",
// "workspaceNameLabel", "editButton", "startFinishButton", "toggleNoteButton", "splitView",
// "tableView", "noteView" and "textView" (the note). The note shows read-only until a note
// pane is set (setNoteEditor), which then edits the shown workspace's note.
class WorkspacePage : public QWidget
{
    Q_OBJECT

public:
    WorkspacePage(App &app, AlertPresenter &alerts, platform::UserDefaults &settings, QWidget *parent = nullptr);
    ~WorkspacePage() override;

    WorkspacePageController &controller() const { return *m_controller; }
    // The page's commands, each one action with its keys (where the list or the grid has the
    // keyboard) that its button triggers too: "back", "startOrFinish" (and
    // "startOrFinishWithoutSelection", its Ctrl+Return while no row is selected), "edit",
    // "editResource", "editInOwnEditor", "editPluginConfiguration", "runSelected",
    // "runResource1" to "runResource9". Those on the selected row are off without one, and
    // their keys go on to the list.
    ActionCollection &actions() const { return *m_actions; }

    const WorkspacePointer &workspace() const;
    // Shows the workspace, its first resource selected; none clears the page.
    void setWorkspace(const WorkspacePointer &workspace);

    bool noteIsVisible() const;
    // Makes the pane the page's note, in place of the read-only view or a pane set before
    // (deleted); the page owns it, gives it the shown workspace (none when it leaves), and
    // hides the note when it asks to.
    void setNoteEditor(WorkspaceNoteEditor *editor);
    // The pane that edits the note; null while the note is read-only.
    WorkspaceNoteEditor *noteEditor() const { return m_noteEditor; }
    // The width the note pane adds to the page while it shows.
    int notePaneWidth() const;

    QSize sizeHint() const override;

    // The desktop's file previewer, which Quick Look uses for files where the desktop has one.
    platform::FilePreviewer &filePreviewer() const { return *m_filePreviewer; }
    // A file is shown in the desktop's previewer (as far as the page knows: the user may have
    // closed it there).
    bool desktopPreviewIsShown() const { return !m_desktopPreviewFile.isEmpty(); }

    // The menu the back button opens while held: the recent workspaces.
    RecentItemsMenuController &recentItems() const { return *m_recentItems; }

    // In the compact look (the setting "showCompactBrowser") the bottom bar, the edit and the
    // settings buttons are hidden; moving the mouse over the page shows the settings button,
    // which fades out after a while without moves.
    std::chrono::milliseconds preferencesButtonHideDelay() const { return m_preferencesFade->hideDelay(); }
    void setPreferencesButtonHideDelay(std::chrono::milliseconds delay) { m_preferencesFade->setHideDelay(delay); }
    std::chrono::milliseconds preferencesButtonFadeDuration() const { return m_preferencesFade->fadeDuration(); }
    void setPreferencesButtonFadeDuration(std::chrono::milliseconds duration)
    {
        m_preferencesFade->setFadeDuration(duration);
    }

    // The row's menu, prepared for it (marks, visible and enabled items) and remembered as the
    // clicked row its actions act on; none below the last row.
    QMenu *menuForRow(int row);

Q_SIGNALS:
    // Turn back to the results (the back button, Escape, the workspace deleted or archived).
    void backRequested();
    // Close the search window (after a start, or a launch when the settings say so).
    void closeRequested();
    // The note pane was shown or hidden: the page's preferred width changed by notePaneWidth().
    void noteVisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDetails();
    void updateRecentItems();
    void updateCompactBrowser();
    void settingChanged(const QString &key);
    void updateButton();
    void updateNotePane(bool visible);
    QPlainTextEdit *makeReadOnlyNote();
    // The note's widget that shows: the pane, or the read-only view.
    QWidget *noteWidget() const;
    // The workspace whose note the note widget holds: the shown one while the note shows,
    // else none (a hidden note is not loaded).
    WorkspacePointer shownNoteWorkspace() const;
    void selectFirstResourceWhenNone();
    int currentRow() const;
    // The form of the list that shows: the list or the grid.
    QAbstractItemView *shownView() const;
    void setUpView(QListView *view);
    bool handleListKey(const QKeyEvent *key);
    void buildActions();
    void updateActions();
    void buildMenus();
    void toggleQuickLook();
    void quickLookFollowSelection();
    void previewResource(const ActionPointer &resource);
    void showOwnQuickLook(const ActionPointer &resource);
    void hideQuickLook();
    void closeDesktopPreview();
    quint32 previewWindowId() const;

    WorkspacePageController *m_controller;
    platform::UserDefaults *m_settings;
    ActionCollection *m_actions = nullptr;
    DelayedMenuButtonWithArrow *m_back = nullptr;
    RecentItemsMenuController *m_recentItems = nullptr;
    ToolbarLikeButton *m_preferences = nullptr;
    SettingsMenuController *m_settingsMenu = nullptr;
    PreferencesButtonFade *m_preferencesFade = nullptr;
    QWidget *m_bottomBox = nullptr;
    WorkspacePageRowDelegate *m_rowDelegate = nullptr;
    QLabel *m_name = nullptr;
    FlatButton *m_edit = nullptr;
    StartButton *m_startFinish = nullptr;
    FlatButton *m_toggleNote = nullptr;
    QSplitter *m_split = nullptr;
    QListView *m_list = nullptr;
    QListView *m_grid = nullptr;
    ElementListTabs *m_tabs = nullptr;
    QWidget *m_noteView = nullptr;
    QPlainTextEdit *m_note = nullptr;
    WorkspaceNoteEditor *m_noteEditor = nullptr;
    // The recent workspaces' menu is made again when it next shows.
    bool m_recentItemsStale = true;
    QMenu *m_actionMenu = nullptr;
    QuickLook *m_quickLook = nullptr;
    platform::FilePreviewer *m_filePreviewer = nullptr;
    // The file the desktop's previewer shows for the page; empty while it shows none.
    QUrl m_desktopPreviewFile;
    // Counts the preview requests, so that only the answer to the last one is used.
    quint64 m_previewRequest = 0;
    QMenu *m_separatorMenu = nullptr;
    QAction *m_startItem = nullptr;
    QAction *m_startSeparator = nullptr;
    QAction *m_editActionItem = nullptr;
    QAction *m_editShortcutItem = nullptr;
    QAction *m_showInFinderSeparator = nullptr;
    QAction *m_showInFinderItem = nullptr;
    QAction *m_copyURLItem = nullptr;
    QAction *m_launchManuallyItem = nullptr;
    QAction *m_launchOnStartItem = nullptr;
    QAction *m_launchOnFinishItem = nullptr;
    int m_clickedRow = -1;
};
