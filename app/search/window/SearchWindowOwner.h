#pragma once

#include "app/core/AppServices.h"
#include "app/search/SearchServices.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/page/WorkspaceNoteEditor.h"
#include "app/search/window/SearchBrowserPage.h"

#include <QPointer>

#include <memory>

class SearchPagesView;
class WindowAlertPresenter;
class SearchResultsPage;
class SearchPageController;
class SearchWindow;
class SearchWindowController;
class WorkspaceSummaryPage;

// The application's search window: made on first use for the application object it serves,
// kept for the rest of the run. It answers the application object's calls (show, close,
// toggle, the pages), hosts the results page (opening a workspace's page, closing the
// window) and the browser page another library installs, and keeps the colon commands' store.
// With a browser page, Ctrl+B turns to it, and from it back to the results.
class SearchWindowOwner : public SearchWindowService,
                          public SearchCommandStoreOwner,
                          public SearchResultsHost,
                          public SearchBrowserPageHost
{
public:
    SearchWindowOwner();
    ~SearchWindowOwner() override;

    void attach(App &app) override;

    bool isVisible() const override;
    bool hadKeyboardSinceShown() const override;
    void show() override;
    void close() override;
    void toggle() override;
    void navigateBack() override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    WorkspacePointer selectedWorkspace() const override;
    void setSelectedWorkspace(const WorkspacePointer &workspace) override;
    bool selectResource(const ActionPointer &action) override;
    void setSearchText(const QString &text) override;

    std::shared_ptr<SearchCommandStore> searchCommandStore() override;

    void showWorkspace(const WorkspacePointer &workspace) override;
    void closeWindow() override;
    bool isWindowActive() const override;
    void showResults() override;
    WorkspacePointer shownWorkspace() const override { return selectedWorkspace(); }

    // The browser page's maker: run when the window is made, or at once when it is.
    void setBrowserPageFactory(SearchBrowserPageFactory factory);
    // The maker of the workspace page's note pane: run when the window is made, or at once
    // when it is (none: the page shows the note read-only).
    void setNoteEditorFactory(WorkspaceNoteEditorFactory factory);
    // The factory of the plug-ins' colon commands, for the command store now and later.
    void setPluginCommandFactory(SearchCommandStore::PluginCommandFactory factory);
    // Ctrl+B: the browser page, or from it the results.
    void toggleBrowserPage();

    // The window and its parts; made on first use (null before the owner serves an
    // application object).
    SearchWindow *window();
    SearchWindowController *windowController();
    SearchPageController *pageController();
    SearchResultController *resultsController();
    SearchPagesView *pagesView();
    // The presenter of the alerts that the window's pages raise (null before the window).
    WindowAlertPresenter *alertPresenter() const { return m_alerts.get(); }

private:
    bool make();
    void makeBrowserPage();
    void makeNoteEditor();

    QPointer<App> m_app;
    std::shared_ptr<SearchCommandStore> m_commandStore;
    // The alerts of the window's flows, over the window; outlives the flows that ask them.
    std::unique_ptr<WindowAlertPresenter> m_alerts;
    // The results' flow outlives the window that shows it; the window owns the pages and the
    // other controllers (its children).
    std::unique_ptr<SearchResultController> m_resultsController;
    QPointer<SearchWindow> m_window;
    QPointer<SearchWindowController> m_windowController;
    QPointer<SearchPageController> m_pageController;
    QPointer<SearchPagesView> m_pages;
    SearchBrowserPageFactory m_browserPageFactory;
    WorkspaceNoteEditorFactory m_noteEditorFactory;
    SearchCommandStore::PluginCommandFactory m_pluginCommandFactory;
};
