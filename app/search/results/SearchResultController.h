#pragma once

#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchResultItem.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionController;
class AlertPresenter;
class App;
class DelayedActionController;
class SearchCommandSource;
class SearchIndex;
class SearchResultsModel;
class WorkspaceController;
namespace platform {
class UserDefaults;
}

// The side of the search window that holds the results page: it shows a workspace's page and
// closes the window. Set while the page sits in the search window.
class SearchResultsHost
{
public:
    virtual ~SearchResultsHost() = default;
    virtual void showWorkspace(const WorkspacePointer &workspace) = 0;
    virtual void closeWindow() = 0;
    // Whether the window is the active window (opening the selected row needs it).
    virtual bool isWindowActive() const = 0;
};

// The flow of the search results page, without widgets: the search text and its debounced
// update (every searchable workspace in the chosen order for an empty text, the command
// parser's rows for a text that begins with a colon, fuzzy matches of workspaces and then
// resources otherwise), the message over an empty list, the re-selection
// of the item used last, updates after relevant store changes, the commands on the selected
// row and what the selection allows of them (the page offers them as its actions, with their
// keys), opening and starting rows (asking first to finish a running workspace), the editor
// on a row, and the context menu's items and actions.
//
// The rows are in model() and their selection in selectionModel(), which the page's list
// view shares. The colon commands come from a source held weakly (the search window's command
// store); without one a colon text lists nothing. The application object is optional: without it, everything that opens,
// starts, runs or edits does nothing (the search itself still works).
//
// Main-thread object.
class SearchResultController : public QObject, public WorkspaceStoreDataChangeDelegate
{
    Q_OBJECT

public:
    // An update asked for while the program's index was not ready, done when it is.
    enum class Waiting { nothing, results, debouncedUpdate };

    // The state of one item of the context menu for the clicked row.
    struct MenuItemState
    {
        bool visible = false;
        bool enabled = false;
        friend bool operator==(const MenuItemState &, const MenuItemState &) = default;
    };
    struct MenuState
    {
        MenuItemState start; // with its separator
        MenuItemState editAction; // a plug-in resource's own editing
        MenuItemState editShortcut;
        MenuItemState showInFileManager; // with its separator
        MenuItemState copyURL;
        friend bool operator==(const MenuState &, const MenuState &) = default;
    };

    SearchResultController(WorkspaceStore &store, std::weak_ptr<SearchCommandSource> commands, App *app,
        platform::UserDefaults &settings, AlertPresenter &alerts, QObject *parent = nullptr);
    ~SearchResultController() override;

    SearchIndex &index() const;
    SearchResultsModel &model() const { return *m_model; }
    QItemSelectionModel &selectionModel() const { return *m_selection; }

    SearchResultsHost *host() const { return m_host; }
    void setHost(SearchResultsHost *host) { m_host = host; }

    // How long typing must pause before the list follows: 0.1 seconds. Takes effect when the
    // first text arrives; tests shorten it.
    std::chrono::milliseconds updateDelay() const { return m_updateDelay; }
    void setUpdateDelay(std::chrono::milliseconds delay) { m_updateDelay = delay; }

    // The search field's text; none at first. A change other than to an equal text asks for
    // the debounced update: the sort, the results, then row 0 selected alone.
    const std::optional<QString> &searchText() const { return m_searchText; }
    void setSearchText(const std::optional<QString> &text);
    // The text put into the field from elsewhere (the desktop's search): the field shows it,
    // then the debounced update follows as for typing.
    void typeSearchText(const QString &text) { setSearchTextFromHere(text); }
    bool isSearchTextEmpty() const { return !m_searchText || m_searchText->isEmpty(); }

    // Whether an update waits for the program's index to prepare its texts (the rows and the
    // message then come when it is ready).
    bool isWaitingForIndex() const { return m_waiting != Waiting::nothing; }

    // The message over an empty list; empty when the list has rows.
    const QString &userMessage() const { return m_userMessage; }
    // The "sorting" setting as it was last read.
    int sortingIndex() const { return m_sortingIndex; }

    // The sort of the shown rows: none while searching, else by "sorting"; rearranges.
    void updateSortDescriptors();
    // The rows for the current text, then the re-selection and the message.
    void updateResults();
    void restoreLastSelection();
    void updateUserMessage();
    // The matches of the last fuzzy search, as (index, score) in searchableWorkspaces() and
    // in allSearchableActions() of the index; empty after an update that did not search.
    const std::vector<FuzzyMatch> &lastWorkspaceMatches() const { return m_workspaceMatches; }
    const std::vector<FuzzyMatch> &lastResourceMatches() const { return m_resourceMatches; }

    // The item opened, run or shown last from this page (re-selected after every update).
    QObject *lastSelectedItem() const { return m_lastSelectedItem; }
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

    // The selected row: the first selected one; -1 without one.
    int selectedRow() const;
    std::optional<SearchResultItem> selectedItem() const;
    // Selects the row alone (and asks the view to show it); nothing outside the rows.
    void selectRow(int row);
    // Down and Up: the next or previous row, wrapping around; the first row without a
    // selection; nothing without rows.
    void selectNextRow();
    void selectPreviousRow();

    // What the selected row allows; selectionStateChanged() tells when it may have changed.
    bool isWorkspaceSelected() const;
    bool isResourceSelected() const;
    // A resource is selected whose workspace still exists.
    bool canShowWorkspaceOfSelectedResource() const;
    // A plug-in's resource, or a shortcut with a name, is selected: it has an editor of its own.
    bool canEditSelectedResource() const;

    // Opens the selected row: a workspace's page, a resource run, a command run (or its
    // keyword completed when it needs a parameter). Only while the window is active.
    void openSelectedItem();
    // Starts the selected workspace (see startWorkspace); nothing for another row.
    void startSelectedWorkspace();
    // Shows the page of the selected resource's workspace, which becomes the item used last.
    void showWorkspaceOfSelectedResource();
    // Lets the selected resource's plug-in edit it (nothing for another kind).
    void editSelectedPluginConfiguration();
    // A space typed after a lone colon (spaces and tabs around it aside) completes the selected
    // command; answers whether it did, else the space is typed.
    bool completeCommandOnSpace();
    // Starts the workspace, first asking to finish another running workspace that can finish.
    // Takes its own reference: the question runs an event loop, in which the rows may change.
    void startWorkspace(WorkspacePointer workspace);
    // Puts ":" and the selected command's keyword and a space into the field.
    bool completeCommand();
    // Escape: clears the text, or closes the window when there is none.
    void cancelSearchOrClose();
    // A click on a row (it is selected already), with the modifiers held.
    void didSelectRow(quint64 modifierFlags);
    void openSelectedItemInEditor();
    // The selected resource in its own editor (its plug-in's, or its shortcut's program);
    // answers whether it has one (canEditSelectedResource()).
    bool editSelectedResource();

    // The context menu: only for a workspace or resource row.
    bool hasMenu(int row) const;
    // The row the menu was opened on; -1 for none.
    int clickedRow() const { return m_clickedRow; }
    void setClickedRow(int row) { m_clickedRow = row; }
    std::optional<SearchResultItem> clickedItem() const;
    MenuState menuState() const;
    void runClickedResource();
    void editClickedItem();
    void showClickedResourceInFileManager();
    void copyClickedResourceURL();
    void editClickedShortcut();
    void editClickedPluginResource();

    // How a location is revealed in the file manager (the desktop's file manager over D-Bus,
    // unless replaced: tests).
    void setFileManagerReveal(std::function<void(const QUrl &)> reveal) { m_reveal = std::move(reveal); }

    void workspaceStoreDidChange(WorkspaceStore &store, QObject *changed, const QString &key) override;

Q_SIGNALS:
    // The text changed from here (a completed command, a cleared search): the field follows.
    void searchTextChanged(const QString &text);
    void userMessageChanged(const QString &message);
    // The view shows the row.
    void scrollToRow(int row);
    // A row could not run and the text could not be completed.
    void beepRequested();
    // After every update of the rows.
    void resultsUpdated();
    // The selection, or the rows under it, changed: what it allows may have too.
    void selectionStateChanged();

private:
    void indexBecameReady();
    void debouncedUpdate();
    void setSearchTextFromHere(const std::optional<QString> &text);
    void readSorting();
    void setUserMessage(const QString &message);
    void openInEditor(const std::optional<SearchResultItem> &item);
    void runResource(ActionPointer resource, bool fromSelection);
    void editShortcut(const ActionPointer &resource);
    void editPlugin(const ActionPointer &resource);
    void setLaunchedFromSearchWindow();
    std::optional<QString> shortcutName(const ActionPointer &resource) const;

    QPointer<WorkspaceStore> m_store;
    std::weak_ptr<SearchCommandSource> m_commands;
    QPointer<App> m_app;
    platform::UserDefaults *m_settings;
    AlertPresenter *m_alerts;
    // The program's index goes before the windows at the end of the run.
    QPointer<SearchIndex> m_index;
    SearchResultsModel *m_model;
    QItemSelectionModel *m_selection;
    SearchResultsHost *m_host = nullptr;

    std::chrono::milliseconds m_updateDelay {100};
    std::unique_ptr<DelayedActionController> m_updater;
    std::optional<QString> m_searchText;
    QString m_userMessage;
    int m_sortingIndex = 0;
    std::vector<FuzzyMatch> m_workspaceMatches;
    std::vector<FuzzyMatch> m_resourceMatches;
    Waiting m_waiting = Waiting::nothing;
    QPointer<QObject> m_lastSelectedItem;
    int m_clickedRow = -1;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    std::shared_ptr<ActionController> m_actionController;
    std::function<void(const QUrl &)> m_reveal;
};
