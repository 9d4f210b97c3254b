/*
 * Turns the store, the started workspace and the known plug-in updates into menu rows, and carries
 * out the row that is chosen. Change signals are passed on without building anything; the view
 * later calls menu() and allWorkspacesMenu(), and hands the chosen entry back to perform(). The
 * Alt state is shared between both halves: it titles the start section and decides whether a
 * workspace row starts or edits. Starting and finishing go through one kept WorkspaceController,
 * which the next start or finish replaces.
 */
#include "app/browser/StatusItemMenuController.h"

#include "app/resources/PluginUpdatesStore.h"

#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/model/Sortable.h"
#include "app/model/WorkspaceIconStore.h"
#include "app/model/WorkspaceStore.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Callers add what differs by row afterwards, such as the badge or the workspace acted on.
StatusMenuEntry command(StatusMenuEntry::Command which, const QString &title, const QString &iconName)
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::command;
    entry.command = which;
    entry.title = title;
    entry.iconName = iconName;
    return entry;
}

StatusMenuEntry separator()
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::separator;
    return entry;
}

StatusMenuEntry sectionHeader(const QString &title)
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::sectionHeader;
    entry.title = title;
    return entry;
}

} // namespace

// The application and the update store are held by guarded pointers and tested before use, but the
// workspace store is a plain pointer, so it must outlive this object.
StatusItemMenuController::StatusItemMenuController(
    WorkspaceStore &store, App &app, StartedWorkspace startedWorkspace, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_app(&app)
    , m_pluginUpdates(&PluginUpdatesStore::shared())
    , m_startedWorkspace(std::move(startedWorkspace))
{
    // The rows' update badges follow the plug-in update checks.
    connect(m_pluginUpdates, &PluginUpdatesStore::availableUpdateVersionsChanged, this,
        &StatusItemMenuController::menuChanged);
    connect(m_store, &WorkspaceStore::workspacesChanged, this, &StatusItemMenuController::menuChanged);
    // The store reports a position, the view needs the workspace itself. value() gives a null
    // pointer for an index outside the list, and then nothing is emitted.
    connect(m_store, &WorkspaceStore::workspaceChanged, this, [this](int index, const QString &key) {
        if (const WorkspacePointer workspace = m_store->workspaces().value(index))
            Q_EMIT workspaceEntryChanged(workspace, key);
    });
    connect(&app, &App::startedWorkspaceChanged, this, &StatusItemMenuController::menuChanged);
}

StatusItemMenuController::~StatusItemMenuController() = default;

QList<WorkspacePointer> StatusItemMenuController::recentWorkspaces() const
{
    QList<WorkspacePointer> active = m_store->activeWorkspaces();
    Sortable::sortStable(active, Sortable::lastOpenSortDescriptor());
    // Cut only when longer: resize() on a shorter list would pad it with null workspaces, which
    // workspaceEntry() would dereference. Five active workspaces become three, two stay two.
    if (active.size() > recentWorkspaceCount)
        active.resize(recentWorkspaceCount);
    return active;
}

QList<WorkspacePointer> StatusItemMenuController::allWorkspacesByName() const
{
    QList<WorkspacePointer> active = m_store->activeWorkspaces();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(active.begin(), active.end(), [&collator](const WorkspacePointer &a, const WorkspacePointer &b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    return active;
}

// The workspace must not be null. The entry takes a weak reference, so a menu that stays built
// does not keep a deleted workspace alive.
StatusMenuEntry StatusItemMenuController::workspaceEntry(const WorkspacePointer &workspace) const
{
    StatusMenuEntry entry;
    entry.kind = StatusMenuEntry::Kind::workspace;
    entry.title = workspace->name();
    entry.workspace = workspace;
    // A workspace without an icon of its own shows the default one.
    const QString iconName = workspace->iconName().value_or(QStringLiteral("workspace.png"));
    // An icon name that resolves to no file falls back to the default image too. If that is not
    // found either, the path stays empty and the row shows no icon.
    std::optional<QString> path = WorkspaceIconStore::shared().iconPath(iconName);
    if (!path)
        path = WorkspaceIconStore::shared().iconPath(QStringLiteral("workspace.png"));
    entry.imagePath = path.value_or(QString());
    return entry;
}

QList<StatusMenuEntry> StatusItemMenuController::allWorkspacesMenu() const
{
    QList<StatusMenuEntry> rows;
    const QList<WorkspacePointer> workspaces = allWorkspacesByName();
    rows.reserve(workspaces.size());
    for (const WorkspacePointer &workspace : workspaces)
        rows.append(workspaceEntry(workspace));
    return rows;
}

QList<StatusMenuEntry> StatusItemMenuController::menu(Submenu submenu) const
{
    using C = StatusMenuEntry::Command;
    // Settings has to stay last in this list, because the badge is put on rows.last() below.
    QList<StatusMenuEntry> rows {
        command(C::openSearch, tr("Open Search"), QStringLiteral("edit-find")),
        command(C::openEditor, tr("Edit Workspaces"), QStringLiteral("document-properties")),
        command(C::openSettings, tr("Settings"), QStringLiteral("preferences-system")),
    };
    // No updates, or no update store any more, gives an empty badge, which the view leaves out; 1
    // gives "1 update" and 4 gives "4 updates". The same text is used again for the Check for
    // Updates row.
    const int updates = m_pluginUpdates ? m_pluginUpdates->availableUpdateCount() : 0;
    const QString badge = updates == 0 ? QString()
        : updates == 1             ? tr("1 update", "Status item menu badge of plug-in updates")
                                   : tr("%1 updates", "Status item menu badge of plug-in updates").arg(updates);
    rows.last().badge = badge; // the Settings row

    // Asked anew for each build, so the section follows the workspace running at that moment.
    // Without a callback or a started workspace the whole section is left out.
    if (const WorkspacePointer started = m_startedWorkspace ? m_startedWorkspace() : nullptr) {
        rows.append(separator());
        rows.append(sectionHeader(started->name()));
        StatusMenuEntry edit = command(C::editStartedWorkspace, tr("Edit"), QStringLiteral("document-edit"));
        edit.workspace = started;
        rows.append(edit);
        StatusMenuEntry finish = command(C::finishStartedWorkspace, tr("Finish"), QStringLiteral("media-playback-stop"));
        finish.workspace = started;
        rows.append(finish);
    }

    const QList<WorkspacePointer> recent = recentWorkspaces();
    // With no active workspace the header, the rows and the "All Workspaces" submenu are all
    // missing, so a view must not count on finding a start section header.
    if (!recent.isEmpty()) {
        rows.append(separator());
        StatusMenuEntry header = sectionHeader(startSectionTitle());
        header.isStartSectionHeader = true;
        rows.append(header);
        for (const WorkspacePointer &workspace : recent)
            rows.append(workspaceEntry(workspace));
        StatusMenuEntry all;
        all.kind = StatusMenuEntry::Kind::submenu;
        all.title = tr("All Workspaces");
        // When deferred, the children stay empty and the view fetches them with
        // allWorkspacesMenu() as the submenu opens, which spares sorting and icon lookups for the
        // full list.
        if (submenu == Submenu::filled)
            all.children = allWorkspacesMenu();
        rows.append(all);
    }

    rows.append(separator());
    rows.append(command(C::whatsNew, tr("What's New"), QStringLiteral("help-contents")));
    StatusMenuEntry check = command(C::checkForUpdates, tr("Check for Updates…"), QStringLiteral("view-refresh"));
    check.badge = badge;
    rows.append(check);
    rows.append(command(C::about, tr("About"), QStringLiteral("help-about")));
    rows.append(separator());
    rows.append(command(C::quit, tr("Quit"), QStringLiteral("application-exit")));
    return rows;
}

QString StatusItemMenuController::startSectionTitle() const
{
    return m_editingWorkspaceMode ? tr("Edit Workspace") : tr("Start Workspace");
}

void StatusItemMenuController::menuWillOpen(Qt::KeyboardModifiers modifiers)
{
    // Must run before the view rebuilds its rows, since menu() takes the header's title from this
    // mode. If the rows are still current, the title signal updates the existing header instead.
    setEditingWorkspaceMode(modifiers.testFlag(Qt::AltModifier));
}

void StatusItemMenuController::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    setEditingWorkspaceMode(modifiers.testFlag(Qt::AltModifier));
}

void StatusItemMenuController::setEditingWorkspaceMode(bool editing)
{
    // Alt repeating while held, or another modifier changing, emits nothing.
    if (m_editingWorkspaceMode == editing)
        return;
    // Set before the signal, because startSectionTitle() reads it.
    m_editingWorkspaceMode = editing;
    Q_EMIT startSectionTitleChanged(startSectionTitle());
}

void StatusItemMenuController::perform(const StatusMenuEntry &entry)
{
    using C = StatusMenuEntry::Command;
    if (!m_app)
        return;
    // Workspace rows are told apart by kind first: their command is left at none, so the switch
    // below would ignore them.
    if (entry.kind == StatusMenuEntry::Kind::workspace) {
        // An expired reference locks to null, which performWorkspaceAction() turns away.
        performWorkspaceAction(entry.workspace.lock());
        return;
    }
    // Separators, headers and the submenu row have no action of their own.
    if (entry.kind != StatusMenuEntry::Kind::command)
        return;
    switch (entry.command) {
    case C::openSearch:
        openSearch();
        break;
    case C::openEditor:
        openEditor();
        break;
    case C::openSettings:
        // No tab given: the window keeps the one shown last.
        m_app->openSettings(std::nullopt);
        break;
    case C::editStartedWorkspace:
        if (const WorkspacePointer workspace = entry.workspace.lock())
            editWorkspace(workspace);
        break;
    case C::finishStartedWorkspace:
        finishWorkspace(entry.workspace.lock());
        break;
    case C::whatsNew: {
        // After the menu has closed and the application came forward.
        if (App *app = m_app)
            QMetaObject::invokeMethod(app, [app] { app->showWhatsNewWindow(); }, Qt::QueuedConnection);
        break;
    }
    case C::checkForUpdates:
        checkForUpdates();
        break;
    case C::about:
        m_app->services().windows->showAbout();
        break;
    case C::quit:
        QCoreApplication::quit();
        break;
    case C::none:
        break;
    }
}

void StatusItemMenuController::checkForUpdates()
{
    if (!m_app || !m_pluginUpdates)
        return;
    // With 2 updates known the Plugins tab opens; with 0 a check starts. What a check finds comes
    // back through availableUpdateVersionsChanged, which marks the menu out of date so that the
    // badges appear at its next build.
    if (m_pluginUpdates->availableUpdateCount() > 0)
        m_app->openSettings(QStringLiteral("plugins"));
    else
        m_pluginUpdates->refresh(true);
}

void StatusItemMenuController::toggleSearchWindow()
{
    if (!m_app)
        return;
    // The window is asked at each click instead of remembering a state here, so closing it by
    // other means does not put the toggle out of step.
    if (m_app->services().searchWindow->isVisible())
        m_app->closeSearchWindow();
    else
        m_app->presentSearchWindow();
}

void StatusItemMenuController::openSearch()
{
    if (m_app)
        m_app->presentSearchWindow();
}

void StatusItemMenuController::openEditor()
{
    if (!m_app)
        return;
    m_app->showEditor();
}

void StatusItemMenuController::editWorkspace(const WorkspacePointer &workspace)
{
    if (!m_app || !workspace)
        return;
    m_app->showWorkspaceInEditor(workspace);
}

void StatusItemMenuController::performWorkspaceAction(const WorkspacePointer &workspace)
{
    // A row whose workspace has gone (deleted while the menu was open) does nothing.
    if (!m_app || !workspace || m_store->workspace(workspace->id()) != workspace)
        return;
    // The mode is read when the row is chosen, so Alt pressed after the menu opened still counts.
    if (m_editingWorkspaceMode) {
        editWorkspace(workspace);
        return;
    }
    // Replaces the controller of the previous start or finish, giving up this object's share in
    // it.
    m_workspaceController = WorkspaceController::make(workspace, *m_app);
    // Kept by this call too: the start's alerts run an event loop, in which another choice
    // may replace the kept controller.
    const std::shared_ptr<WorkspaceController> starting = m_workspaceController;
    starting->start();
}

void StatusItemMenuController::finishWorkspace(const WorkspacePointer &workspace)
{
    if (!m_app || !workspace)
        return;
    m_workspaceController = WorkspaceController::make(workspace, *m_app);
    // A second reference, as for a start: the controller stays alive until finish() returns even
    // if the member is replaced meanwhile.
    const std::shared_ptr<WorkspaceController> finishing = m_workspaceController;
    finishing->finish();
}
