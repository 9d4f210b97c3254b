#pragma once

#include <QWidget>

#include <memory>

class ActionCollection;
class AlertPresenter;
class App;
class FlatButton;
class QLabel;
class QMenu;
class QToolButton;
class SearchBrowserPageHost;
class ToolbarLikeButton;
class WorkspaceBrowserController;
class WorkspaceBrowserPageActions;
class WorkspaceBrowserView;
namespace platform {
class UserDefaults;
}

// The browser of all workspaces as a page of the search window: a bar with Back, the title,
// the list and grid switches, the sort menu (by name, by usage, store order) and Edit, over
// the browser itself (WorkspaceBrowserView). What the browser chooses goes to the search
// window (WorkspaceBrowserPageActions). Escape and Back return to the results; Ctrl+E is
// Edit.
class WorkspaceBrowserPage : public QWidget
{
    Q_OBJECT

public:
    WorkspaceBrowserPage(App &app, SearchBrowserPageHost &host, platform::UserDefaults &settings,
        AlertPresenter &alerts, QWidget *parent = nullptr);
    ~WorkspaceBrowserPage() override;

    WorkspaceBrowserController &controller() const { return *m_controller; }
    WorkspaceBrowserPageActions &actions() const { return *m_actions; }
    WorkspaceBrowserView *view() const { return m_view; }
    QMenu *sortMenu() const { return m_sortMenu; }
    // The page's commands, "back" and "edit", each with its keys and its button.
    ActionCollection &commands() const { return *m_commands; }

private:
    void updateFormButtons();
    void updateSortItems();

    SearchBrowserPageHost *m_host;
    WorkspaceBrowserController *m_controller;
    std::unique_ptr<WorkspaceBrowserPageActions> m_actions;
    WorkspaceBrowserView *m_view;
    ToolbarLikeButton *m_back;
    QLabel *m_title;
    QToolButton *m_listButton;
    QToolButton *m_gridButton;
    QToolButton *m_sortButton;
    QMenu *m_sortMenu;
    FlatButton *m_edit;
    ActionCollection *m_commands = nullptr;
};
