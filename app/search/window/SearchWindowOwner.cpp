#include "app/search/window/SearchWindowOwner.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "app/search/window/SearchViewController.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowController.h"
#include "app/search/window/WorkspaceSummaryPage.h"
#include "platform/UserDefaults.h"

#include <QListView>
#include <QShortcut>

SearchWindowOwner::SearchWindowOwner() = default;

SearchWindowOwner::~SearchWindowOwner()
{
    delete m_window;
}

void SearchWindowOwner::attach(App &app)
{
    m_app = &app;
}

std::shared_ptr<SearchCommandStore> SearchWindowOwner::searchCommandStore()
{
    if (!m_commandStore && m_app) {
        // Plug-in commands come with the plug-ins' own library: until then no plug-in offers
        // one.
        m_commandStore
            = std::make_shared<SearchCommandStore>(m_app->workspaceStore(), *m_app, PluginApplicationsStore::shared());
    }
    return m_commandStore;
}

bool SearchWindowOwner::make()
{
    if (m_window)
        return true;
    if (!m_app)
        return false;
    App &app = *m_app;
    platform::UserDefaults &settings = platform::UserDefaults::standard();

    m_window = new SearchWindow;
    m_resultsController = std::make_unique<SearchResultController>(
        app.workspaceStore(), searchCommandStore(), &app, settings, AlertPresenter::shared());
    m_resultsController->setHost(this);
    auto *resultsPage = new SearchResultsPage(*m_resultsController, &app, settings);
    auto *workspacePage = new WorkspaceSummaryPage(app.workspaceStore());
    m_viewController = new SearchViewController(m_window);
    m_pages = new SearchPagesView(*m_viewController, resultsPage, workspacePage);
    m_window->setContent(m_pages);
    m_window->resize(SearchWindowController::defaultSize());
    // A drag that starts on a row moves the window too.
    m_window->addDragArea(resultsPage->tableView()->viewport());

    m_windowController = new SearchWindowController(*m_window, &app, settings, m_window);
    QPointer<App> target(&app);
    m_windowController->setStatusItemGeometry(
        [target] { return target ? target->services().statusItem->iconGeometry() : QRect(); });

    SearchWindow *window = m_window;
    SearchWindowController *controller = m_windowController;
    SearchPagesView *pages = m_pages;
    QObject::connect(window, &SearchWindow::frameChanged, controller, [window, controller, pages] {
        controller->windowFrameChanged();
        // The results page keeps the size the user gave it.
        if (window->isVisible() && pages->currentPage() == pages->resultsPage())
            controller->updatePreferredSize(window->size());
    });
    QObject::connect(window, &SearchWindow::activated, pages, &SearchPagesView::focusCurrentPage);
    QObject::connect(m_viewController, &SearchViewController::resultsPageShown, window, [window, controller] {
        if (const std::optional<QSize> &size = controller->preferredSize(); size && window->size() != *size)
            window->resize(*size);
    });
    // Ctrl+W closes the window while it has the keyboard; the key goes no further.
    auto *closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    closeShortcut->setContext(Qt::WindowShortcut);
    QObject::connect(closeShortcut, &QShortcut::activated, controller, &SearchWindowController::closeFromShortcut);
    return true;
}

SearchWindow *SearchWindowOwner::window()
{
    make();
    return m_window;
}

SearchWindowController *SearchWindowOwner::windowController()
{
    make();
    return m_windowController;
}

SearchViewController *SearchWindowOwner::viewController()
{
    make();
    return m_viewController;
}

SearchResultController *SearchWindowOwner::resultsController()
{
    make();
    return m_resultsController.get();
}

SearchPagesView *SearchWindowOwner::pagesView()
{
    make();
    return m_pages;
}

bool SearchWindowOwner::isVisible() const
{
    return m_windowController && m_windowController->isVisible();
}

void SearchWindowOwner::show()
{
    if (make())
        m_windowController->show();
}

void SearchWindowOwner::close()
{
    if (m_windowController)
        m_windowController->close();
}

void SearchWindowOwner::toggle()
{
    if (make())
        m_windowController->toggle(SearchWindowController::Sender::statusItem);
}

void SearchWindowOwner::navigateBack()
{
    if (make())
        m_viewController->navigateBack();
}

int SearchWindowOwner::selectedIndex() const
{
    return m_viewController ? m_viewController->selectedIndex() : int(SearchViewController::resultsPage);
}

void SearchWindowOwner::setSelectedIndex(int index)
{
    if (make())
        m_viewController->setSelectedIndex(index);
}

WorkspacePointer SearchWindowOwner::selectedWorkspace() const
{
    return m_viewController ? m_viewController->selectedWorkspace() : nullptr;
}

void SearchWindowOwner::setSelectedWorkspace(const WorkspacePointer &workspace)
{
    if (make())
        m_viewController->setSelectedWorkspace(workspace);
}

bool SearchWindowOwner::selectResource(const ActionPointer &action)
{
    if (!action || !m_viewController || m_viewController->selectedIndex() != SearchViewController::workspacePage)
        return false;
    return m_pages->workspacePage()->selectResource(action);
}

void SearchWindowOwner::showWorkspace(const WorkspacePointer &workspace)
{
    if (make())
        m_viewController->showWorkspace(workspace);
}

void SearchWindowOwner::closeWindow()
{
    if (m_app)
        m_app->closeSearchWindow();
    else
        close();
}

bool SearchWindowOwner::isWindowActive() const
{
    return m_window && m_window->isActiveWindow();
}
