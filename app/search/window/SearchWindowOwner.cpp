#include "app/search/window/SearchWindowOwner.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/page/WorkspacePageRows.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "app/search/window/SearchResultHintDelegate.h"
#include "app/search/window/SearchPageController.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowController.h"
#include "framework/controls/ActionCollection.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>

namespace {

// Whether a widget from the focus up to the window offers one of the action's keys itself.
bool offeredInside(const QWidget *window, const QWidget *focus, const QAction &own)
{
    if (!focus || !window->isAncestorOf(focus))
        return false;
    for (const QWidget *widget = focus; widget != window; widget = widget->parentWidget()) {
        for (const QAction *offered : widget->actions()) {
            if (offered == &own || !offered->isEnabled())
                continue;
            for (const QKeySequence &key : own.shortcuts()) {
                if (offered->shortcuts().contains(key))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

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
        // Plug-in commands come with the plug-ins' own library, through the factory it installs.
        m_commandStore = std::make_shared<SearchCommandStore>(
            m_app->workspaceStore(), *m_app, PluginApplicationsStore::shared(), m_pluginCommandFactory);
    }
    return m_commandStore;
}

void SearchWindowOwner::setPluginCommandFactory(SearchCommandStore::PluginCommandFactory factory)
{
    m_pluginCommandFactory = std::move(factory);
    if (m_commandStore)
        m_commandStore->setPluginCommandFactory(m_pluginCommandFactory);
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
    // The pages' questions stand above the window, which stays on top of the others.
    m_alerts = std::make_unique<WindowAlertPresenter>(m_window);
    m_resultsController = std::make_unique<SearchResultController>(
        app.workspaceStore(), searchCommandStore(), &app, settings, *m_alerts);
    m_resultsController->setHost(this);
    auto *resultsPage = new SearchResultsPage(*m_resultsController, &app, settings);
    auto *workspacePage = new WorkspacePage(app, *m_alerts, settings);
    m_pageController = new SearchPageController(&app.workspaceStore(), m_window);
    m_pages = new SearchPagesView(*m_pageController, resultsPage, workspacePage);
    m_window->setContent(m_pages);
    m_window->resize(SearchWindowController::defaultSize());
    QAbstractItemDelegate *plainRows = resultsPage->tableView()->itemDelegate();
    resultsPage->tableView()->setItemDelegate(
        new SearchResultHintDelegate(*resultsPage->tableView(), *resultsPage->searchField()));
    delete plainRows;
    // A drag that starts on a row moves the window too.
    m_window->addDragArea(resultsPage->tableView()->viewport());
    if (auto *resources = workspacePage->findChild<QListView *>(QStringLiteral("tableView")))
        m_window->addDragArea(resources->viewport());

    m_windowController = new SearchWindowController(*m_window, &app, settings, m_window);
    QPointer<App> target(&app);
    m_windowController->setStatusItemGeometry(
        [target] { return target ? target->services().statusItem->iconGeometry() : QRect(); });

    SearchWindow *window = m_window;
    SearchWindowController *controller = m_windowController;
    SearchPagesView *pages = m_pages;
    QObject::connect(window, &SearchWindow::frameChanged, controller, [window, controller, pages] {
        controller->windowFrameChanged();
        // The size the user gives the window, without the note's width, is the results'.
        if (!window->isVisible())
            return;
        const WorkspacePage *page = pages->workspacePage();
        const bool noteShown = pages->currentPage() == page && page->noteIsVisible();
        controller->updatePreferredSize(window->size(), noteShown ? page->notePaneWidth() : 0);
    });
    // The note widens the window by its own width, and narrows it again when it closes.
    QObject::connect(workspacePage, &WorkspacePage::noteVisibilityChanged, window, [window, workspacePage](bool shown) {
        if (!window->isVisible())
            return;
        const int width = workspacePage->notePaneWidth();
        window->resize(window->width() + (shown ? width : -width), window->height());
    });
    QObject::connect(workspacePage, &WorkspacePage::closeRequested, workspacePage, [this] { closeWindow(); });
    QObject::connect(window, &SearchWindow::activated, pages, &SearchPagesView::focusCurrentPage);
    QObject::connect(window, &SearchWindow::activated, controller, &SearchWindowController::windowActivated);
    QObject::connect(m_pageController, &SearchPageController::resultsPageShown, window, [window, controller] {
        if (const std::optional<QSize> &size = controller->preferredSize(); size && window->size() != *size)
            window->resize(*size);
    });
    // The window's commands, wherever its keyboard is: Ctrl+W closes it (the key goes no
    // further), Ctrl+B turns to the workspace browser and back.
    auto *windowActions = new ActionCollection(window, Qt::WindowShortcut);
    windowActions->addAction(QStringLiteral("close"), QCoreApplication::translate("SearchWindow", "Close"),
        {QKeySequence(Qt::CTRL | Qt::Key_W)}, controller, &SearchWindowController::closeFromShortcut);
    windowActions->addAction(QStringLiteral("toggleBrowser"),
        QCoreApplication::translate("SearchWindow", "Workspace Browser"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
        window, [this] { toggleBrowserPage(); });
    // A part inside may offer one of these keys itself (the note's editor makes the selection
    // bold with Ctrl+B): two commands on a key would both be lost, so the window's gives way
    // while the keyboard is in that part.
    QObject::connect(qApp, &QApplication::focusChanged, windowActions, [window, windowActions](QWidget *, QWidget *now) {
        for (QAction *own : windowActions->actions())
            own->setEnabled(!offeredInside(window, now, *own));
    });
    makeBrowserPage();
    makeNoteEditor();
    return true;
}

void SearchWindowOwner::setNoteEditorFactory(WorkspaceNoteEditorFactory factory)
{
    m_noteEditorFactory = std::move(factory);
    if (m_window)
        makeNoteEditor();
}

void SearchWindowOwner::makeNoteEditor()
{
    if (!m_pages || !m_pages->workspacePage() || !m_app)
        return;
    WorkspacePage *page = m_pages->workspacePage();
    if (m_noteEditorFactory)
        page->setNoteEditor(m_noteEditorFactory(m_app->workspaceStore()));
    else if (page->noteEditor())
        page->setNoteEditor(nullptr);
}

void SearchWindowOwner::setBrowserPageFactory(SearchBrowserPageFactory factory)
{
    m_browserPageFactory = std::move(factory);
    if (m_window)
        makeBrowserPage();
}

void SearchWindowOwner::makeBrowserPage()
{
    if (!m_browserPageFactory || !m_pages)
        return;
    if (m_pageController->selectedIndex() == SearchPageController::browserPage)
        m_pageController->navigateBack();
    QWidget *page = m_browserPageFactory(*this);
    m_pages->setBrowserPage(page);
    m_pageController->setHasBrowserPage(page != nullptr);
    // Its lists move the window as the results do.
    if (page) {
        for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>())
            m_window->addDragArea(view->viewport());
    }
}

void SearchWindowOwner::toggleBrowserPage()
{
    if (!make() || !m_pageController->hasBrowserPage())
        return;
    m_pageController->setSelectedIndex(m_pageController->selectedIndex() == SearchPageController::browserPage
            ? int(SearchPageController::resultsPage)
            : int(SearchPageController::browserPage));
}

void SearchWindowOwner::showResults()
{
    if (make())
        m_pageController->setSelectedIndex(SearchPageController::resultsPage);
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

SearchPageController *SearchWindowOwner::pageController()
{
    make();
    return m_pageController;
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

bool SearchWindowOwner::hadKeyboardSinceShown() const
{
    return m_windowController && m_windowController->hadKeyboardSinceShown();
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
        m_pageController->navigateBack();
}

int SearchWindowOwner::selectedIndex() const
{
    return m_pageController ? m_pageController->selectedIndex() : int(SearchPageController::resultsPage);
}

void SearchWindowOwner::setSelectedIndex(int index)
{
    if (make())
        m_pageController->setSelectedIndex(index);
}

WorkspacePointer SearchWindowOwner::selectedWorkspace() const
{
    return m_pageController ? m_pageController->selectedWorkspace() : nullptr;
}

void SearchWindowOwner::setSelectedWorkspace(const WorkspacePointer &workspace)
{
    if (make())
        m_pageController->setSelectedWorkspace(workspace);
}

void SearchWindowOwner::setSearchText(const QString &text)
{
    if (make())
        m_resultsController->typeSearchText(text);
}

bool SearchWindowOwner::selectResource(const ActionPointer &action)
{
    if (!action || !m_pageController || m_pageController->selectedIndex() != SearchPageController::workspacePage)
        return false;
    WorkspacePage *page = m_pages->workspacePage();
    const WorkspacePageRows &rows = page->controller().rows();
    const int row = rows.row(*action);
    auto *list = page->findChild<QListView *>(QStringLiteral("tableView"));
    if (row < 0 || !list)
        return false;
    list->setCurrentIndex(rows.index(row, 0));
    list->scrollTo(rows.index(row, 0));
    return true;
}

void SearchWindowOwner::showWorkspace(const WorkspacePointer &workspace)
{
    if (make())
        m_pageController->showWorkspace(workspace);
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
