#include "app/core/App.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "app/core/GrantAccessController.h"
#include "app/core/Logging.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WorkspaceController.h"
#include "app/model/Sortable.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/Async.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#ifndef QUILLARY_WEBSITE
#error "QUILLARY_WEBSITE (the maker's web site) is set by the build"
#endif

namespace {
std::unique_ptr<App> &sharedApp()
{
    static std::unique_ptr<App> app;
    return app;
}
} // namespace

App &App::shared()
{
    if (!sharedApp())
        sharedApp() = std::make_unique<App>(WorkspaceStore::shared());
    return *sharedApp();
}

App &App::makeShared(WorkspaceStore &store, AppServices services)
{
    Q_ASSERT(!sharedApp());
    sharedApp() = std::make_unique<App>(store, std::move(services));
    return *sharedApp();
}

void App::destroyShared()
{
    sharedApp().reset();
}

App::App(WorkspaceStore &store, AppServices services, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_services(std::move(services))
    , m_outsideAppEventObserver(std::make_unique<ClickOutsideAppEventObserver>())
    , m_editorFocusController(this)
{
    // The data folder is made here, before any store opens a file.
    pathController();
    m_services.searchWindow->attach(*this);
    // Before the registered defaults exist: only a value of an earlier run counts.
    m_services.startup->recordFirstInstall(rawValue(QuillaryDefaultsKey::openStartUpWindow));
    // A workspace deleted while it runs is no longer the running one: its finish resources
    // must not run later. Checked once the change is whole (a list given anew arrives as
    // removals, then insertions of what it keeps).
    const auto forgetDeleted = [this] {
        QTimer::singleShot(0, this, [this] {
            const WorkspacePointer started = startedWorkspace();
            if (started && !m_store->workspaces().contains(started))
                setStartedWorkspace(nullptr);
        });
    };
    connect(m_store, &WorkspaceStore::workspacesRemoved, this, forgetDeleted);
    connect(m_store, &WorkspaceStore::workspacesReset, this, forgetDeleted);
}

App::~App() = default;

SearchIndex &App::searchIndex()
{
    if (!m_searchIndex)
        // The program's index prepares the store's texts in the background: the window that
        // asked first shows its rows when they are ready.
        m_searchIndex = std::make_unique<SearchIndex>(
            *m_store, m_fuzzyMatcherOptions, nullptr, SearchIndex::Build::inBackground);
    return *m_searchIndex;
}

const std::shared_ptr<FaviconCacheController> &App::faviconCacheController()
{
    if (!m_faviconCacheController)
        m_faviconCacheController = FaviconCacheController::createForApplication(FaviconStore::shared());
    return m_faviconCacheController;
}

QAbstractItemView *App::editorWorkspaceTableView() const
{
    return m_services.editor->workspaceTableView();
}

QAbstractItemView *App::editorResourceTableView() const
{
    return m_services.editor->resourceTableView();
}

PathController<App::Path> &App::pathController() const
{
    return appPathController();
}

void App::setStartedWorkspace(const WorkspacePointer &workspace)
{
    if (m_startedWorkspace.lock() == workspace)
        return;
    m_startedWorkspace = workspace;
    Q_EMIT startedWorkspaceChanged();
}

void App::start()
{
    if (m_started)
        return;
    m_started = true;

    // The tray comes with the rest of start-up, after the launches of a request that started
    // the program: asking the panel whether it has a tray, registering the item and drawing
    // its icon from the theme waited on the bus and the disk on the way to them.
    m_services.statusItem->attach(*this);

    const QString pluginsFolder = pathController().path(Path::pluginsFolder);
    if (!QFileInfo::exists(pluginsFolder))
        QDir().mkpath(pluginsFolder); // a failure is ignored: the plug-in store reports its own

    m_services.startup->refreshFavicons(*this);
    m_services.startup->loadShortcutsList();
    m_services.integration->bindScripting(*this);
    m_outsideAppEventObserver->start(
        platform::whileAlive(this,
            [this] {
                qCDebug(lcCore) << "The application lost the keyboard: closing the search window";
                closeSearchWindow();
            }),
        platform::whileAlive(
            this, [this] { return m_services.searchWindow->hadKeyboardSinceShown(); }, [] { return false; }));
    m_services.startup->loadPlugins();
    m_services.startup->startPluginUpdates();
}

void App::showSearchWindow()
{
    SearchWindowService &search = *m_services.searchWindow;
    if (search.isVisible()) {
        search.navigateBack();
        return;
    }
    search.show();
    m_services.statusItem->setButtonHighlighted(true);
    search.setSelectedIndex(0);
}

void App::closeSearchWindow()
{
    SearchWindowService &search = *m_services.searchWindow;
    if (!search.isVisible())
        return;
    m_services.statusItem->setButtonHighlighted(false);
    search.close();
}

void App::presentSearchWindow()
{
    qCDebug(lcCore) << "Showing the search window";
    m_services.searchWindow->show();
    m_services.statusItem->setButtonHighlighted(true);
}

void App::showWorkspaceInSearch(const WorkspacePointer &workspace)
{
    qCDebug(lcCore).noquote() << "Showing the workspace" << workspace->id() << "in the search window";
    SearchWindowService &search = *m_services.searchWindow;
    presentSearchWindow();
    search.setSelectedIndex(0);
    search.setSelectedWorkspace(workspace);
    search.setSelectedIndex(1);
}

void App::showResourceInSearch(const ActionPointer &action)
{
    const Workspace *owner = action->workspace();
    const WorkspacePointer workspace = owner ? m_store->workspace(owner->id()) : nullptr;
    if (!workspace)
        return;
    qCDebug(lcCore).noquote() << "Showing the resource" << action->id() << "in the search window";
    SearchWindowService &search = *m_services.searchWindow;
    presentSearchWindow();
    search.setSelectedWorkspace(workspace);
    search.setSelectedIndex(1);
    search.selectResource(action);
}

App::Item App::item(const QString &identifier) const
{
    for (const WorkspacePointer &workspace : m_store->workspaces()) {
        if (workspace->id() == identifier)
            return workspace;
        for (const ActionPointer &action : workspace->actions()) {
            if (action->id() == identifier)
                return action;
        }
    }
    return std::monostate {};
}

bool App::showInSearch(const QString &identifier)
{
    const Item found = item(identifier);
    if (const auto *workspace = std::get_if<WorkspacePointer>(&found)) {
        showWorkspaceInSearch(*workspace);
        return true;
    }
    if (const auto *action = std::get_if<ActionPointer>(&found)) {
        showResourceInSearch(*action);
        return true;
    }
    return false;
}

bool App::startWorkspace(const QString &identifier)
{
    const Item found = item(identifier);
    if (const auto *workspace = std::get_if<WorkspacePointer>(&found)) {
        startWorkspace(*workspace);
        return true;
    }
    if (const auto *action = std::get_if<ActionPointer>(&found))
        return actionController().runResource(*action);
    return false;
}

void App::startWorkspace(const WorkspacePointer &workspace)
{
    // Kept by this call too: a start shows alerts, during which another start may replace
    // the kept controller.
    const auto controller = WorkspaceController::make(workspace, *this);
    m_workspaceController = controller;
    controller->start();
}

void App::finishStartedWorkspace()
{
    if (auto controller = WorkspaceController::finishStartedWorkspace(*this))
        m_workspaceController = std::move(controller);
}

ActionController &App::actionController()
{
    if (!m_actionController)
        m_actionController = ActionController::make(*this);
    return *m_actionController;
}

void App::editPluginAction(const WorkspaceElementPointer &element)
{
    const auto action = std::dynamic_pointer_cast<Action>(element);
    const auto *kind = action ? dynamic_cast<const WorkspaceActionActionType *>(action->type().get()) : nullptr;
    const std::optional<Application> plugin = kind ? kind->application() : std::nullopt;
    if (!plugin || !plugin->canEditQuillaryConfiguration())
        return;
    runPlugin(*plugin, WorkspaceActionMode::edit(action->id()));
}

void App::configurePlugin(const Application &plugin)
{
    if (!plugin.canEditGlobalConfiguration())
        return;
    runPlugin(plugin, WorkspaceActionMode::configure());
}

void App::runPlugin(const Application &plugin, const WorkspaceActionMode &mode)
{
    // The runner reports while this object keeps it, possibly inside run(): the report is
    // taken after that call has returned.
    auto runner = std::make_unique<PluginAppRunner>(plugin, mode,
        [this](PluginAppRunner &finished, const std::optional<Error> &error) {
            const PluginAppRunner *identity = &finished;
            QMetaObject::invokeMethod(
                this, [this, identity, error] { pluginRunnerDidFinish(identity, error); }, Qt::QueuedConnection);
        });
    if (m_pluginRunnerTimeout)
        runner->setTimeout(*m_pluginRunnerTimeout);
    PluginAppRunner &started = *runner;
    m_pluginRunners.push_back(std::move(runner));
    started.run();
}

void App::pluginRunnerDidFinish(const PluginAppRunner *runner, const std::optional<Error> &error)
{
    if (error) {
        AlertPresenter::shared().show(Alert {QCoreApplication::translate("App", "Couldn't run plugin"),
            error->localizedDescription(), {}, Alert::Style::warning});
    }
    // A failed run is let go too: nothing will ever report on it again.
    std::erase_if(m_pluginRunners, [runner](const auto &kept) { return kept.get() == runner; });
}

void App::hideSearchAfterOpeningEditor()
{
    if (!QuillaryDefaults::boolValue(QuillaryDefaultsKey::hideSearchAfterOpeningEditor))
        return;
    m_services.statusItem->setButtonHighlighted(false);
    m_services.searchWindow->close();
}

void App::toggleEditor()
{
    EditorService &editor = *m_services.editor;
    if (editor.isVisible()) {
        editor.hide();
        return;
    }
    showEditor();
}

void App::showEditor()
{
    m_services.editor->show();
    focusEditorListAsync();
}

void App::showWorkspaceInEditor(const WorkspacePointer &workspace)
{
    showEditor();
    if (!workspace)
        return;
    m_services.editor->showWorkspacesListMode();
    selectWorkspaceInEditor(workspace);
}

void App::showElementInEditor(const WorkspaceElementPointer &element)
{
    showEditor();
    if (!element)
        return;
    m_services.editor->showWorkspacesListMode();
    selectElementInEditor(element);
}

void App::focusEditorListAsync()
{
    QMetaObject::invokeMethod(this, &App::focusEditorList, Qt::QueuedConnection);
}

void App::focusEditorList()
{
    const QAbstractItemView *resources = editorResourceTableView();
    if (resources && resources->selectionModel() && resources->selectionModel()->hasSelection())
        m_editorFocusController.focusResourceList();
    else
        m_editorFocusController.focusWorkspaceList();
}

void App::selectWorkspaceInEditor(const WorkspacePointer &workspace)
{
    if (workspace)
        m_services.editor->selectWorkspace(workspace);
}

void App::selectElementInEditor(const WorkspaceElementPointer &element)
{
    if (!element)
        return;
    const WorkspacePointer holder = m_store->workspace(*element);
    if (!holder)
        return;
    selectWorkspaceInEditor(holder);
    m_services.editor->selectElement(element);
}

void App::openSettings(const std::optional<QString> &tab)
{
    m_services.windows->openSettings(tab);
}

void App::showWhatsNewWindow()
{
    m_services.windows->showWhatsNewWindow();
}

void App::openWhatsNew()
{
    showWhatsNewWindow();
}

WorkspacePointer App::lastOpenedWorkspace() const
{
    QList<WorkspacePointer> active = m_store->activeWorkspaces();
    Sortable::sortStable(active, Sortable::lastOpenSortDescriptor());
    return active.isEmpty() ? nullptr : active.first();
}

void App::requestAccessIfNeeded(const WorkspaceElementPointer &element)
{
    const auto action = std::dynamic_pointer_cast<Action>(element);
    const auto *withURL = action ? dynamic_cast<const URLContainingActionType *>(action->type().get()) : nullptr;
    const std::optional<QUrl> url = withURL ? withURL->url() : std::nullopt;
    if (!url || !url->isLocalFile())
        return;
    const QString path = url->toLocalFile();
    const bool readable = m_isReadable ? m_isReadable(path) : QFileInfo(path).isReadable();
    if (readable)
        return;
    auto request = std::make_shared<GrantAccessRequest>(
        path, tr("run resource", "Reason for requesting access to path"));
    // A new request replaces the one shown before, and its window with it.
    m_grantAccessController = std::make_unique<GrantAccessController>(std::move(request));
    m_grantAccessController->show(nullptr, {});
}

QString rawValue(App::URLs page)
{
    const QString site = QStringLiteral(QUILLARY_WEBSITE);
    switch (page) {
    case App::URLs::actions:
        return site + QStringLiteral("/quillary/plugins");
    case App::URLs::support:
        return site + QStringLiteral("/quillary/articles");
    case App::URLs::tips:
        return site + QStringLiteral("/quillary/tips");
    }
    return {};
}

std::optional<App::URLs> appURLsFromRawValue(const QString &address)
{
    for (App::URLs page : {App::URLs::actions, App::URLs::support, App::URLs::tips}) {
        if (rawValue(page) == address)
            return page;
    }
    return std::nullopt;
}
