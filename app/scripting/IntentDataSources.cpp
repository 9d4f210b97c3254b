/*
 * Turns scripting and intent requests into changes of the application's workspaces and into runs
 * of single resources or whole workspaces. Lists are read from the store at each call and wrapped
 * in scripting views; none is cached here. Changes go to the store, or to the workspace model
 * behind a view. Runs go through an action controller or a workspace controller, and their result
 * comes back through a completion. The application is held by a pointer that turns null once it is
 * destroyed, so a method that needs it tests it first.
 */
#include "app/scripting/IntentDataSources.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/scripting/ScriptingError.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

// The context name is part of the key under which translations are looked up; under another name
// these texts would appear untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("IntentDataSources", text);
}

// Either flag hides a workspace here, while allWorkspaces() leaves out only one that has both. A
// template that is not archived is therefore in allWorkspaces() but not in activeWorkspaces().
bool isHidden(const Workspace &workspace)
{
    return workspace.isTemplate() || workspace.isArchived();
}

// A completion that runs once, whichever of its callers comes first.
IntentDataSources::Done once(IntentDataSources::Done done)
{
    // The state is shared because copying a std::function copies its target: through the shared
    // pointer, a call on one copy silences the others too.
    auto pending = std::make_shared<IntentDataSources::Done>(std::move(done));
    return [pending](bool result) {
        if (!*pending)
            return;
        // Taken out before it is called, so that a second call made from inside it finds nothing
        // to run. The null is set explicitly because a moved-from std::function is in an
        // unspecified state.
        const IntentDataSources::Done call = std::move(*pending);
        *pending = nullptr;
        call(result);
    };
}

} // namespace

IntentDataSources &IntentDataSources::shared()
{
    // Built on the first call and kept until static objects are destroyed, which may be after the
    // application object has gone.
    static IntentDataSources sources(App::shared());
    return sources;
}

IntentDataSources::IntentDataSources(App &app)
    : m_app(&app)
    , m_actionController(ActionController::make(app))
{ }

IntentDataSources::~IntentDataSources() = default;

QList<SimpleWorkspace> IntentDataSources::allWorkspaces() const
{
    QList<SimpleWorkspace> views;
    if (!m_app)
        return views;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (!(workspace->isTemplate() && workspace->isArchived()))
            views.append(SimpleWorkspace(workspace));
    }
    return views;
}

QList<SimpleWorkspace> IntentDataSources::activeWorkspaces() const
{
    QList<SimpleWorkspace> views;
    if (!m_app)
        return views;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (!isHidden(*workspace))
            views.append(SimpleWorkspace(workspace));
    }
    return views;
}

bool IntentDataSources::containsWorkspace(const QString &identifier) const
{
    // Goes through workspace(), so one that is both a template and archived counts as not there.
    return workspace(identifier).has_value();
}

std::optional<SimpleWorkspace> IntentDataSources::workspace(const QString &identifier) const
{
    if (!m_app)
        return std::nullopt;
    for (const WorkspacePointer &workspace : m_app->workspaceStore().workspaces()) {
        if (workspace->id() == identifier && !(workspace->isTemplate() && workspace->isArchived()))
            return SimpleWorkspace(workspace);
    }
    return std::nullopt;
}

SimpleWorkspace IntentDataSources::addWorkspace(const QString &name)
{
    // Made first and returned even when the application is gone; the workspace is then in no
    // store.
    SimpleWorkspace view = SimpleWorkspace::create(name);
    if (m_app)
        m_app->workspaceStore().add(view.workspace());
    return view;
}

Result<void> IntentDataSources::setWorkspaces(const QList<SimpleWorkspace> &views)
{
    if (!m_app)
        return failure(Scripting::error(ScriptingError::failed, tr("The application is quitting")));
    WorkspaceStore &store = m_app->workspaceStore();
    const QList<WorkspacePointer> &current = store.workspaces();
    // Lets a listed view be matched to the store's own object by identifier, without a walk
    // through the store for each view.
    QHash<QString, WorkspacePointer> stored;
    stored.reserve(current.size());
    for (const WorkspacePointer &workspace : current)
        stored.insert(workspace->id(), workspace);

    // The listed workspaces in list order (gone ones left out), each with whether the store
    // holds it already.
    struct Entry
    {
        WorkspacePointer workspace;
        bool isNew = false;
    };
    QList<Entry> entries;
    QSet<QString> seen;
    for (const SimpleWorkspace &view : views) {
        WorkspacePointer workspace = view.workspace();
        if (!workspace)
            continue;
        // Tested while the entries are gathered, before the store is touched, which is what leaves
        // everything unchanged on a refusal.
        if (seen.contains(workspace->id()))
            return failure(Scripting::error(ScriptingError::invalidValue, tr("A workspace is listed more than once")));
        seen.insert(workspace->id());
        // The store's object is preferred to the one the view carries: the steps below compare
        // pointers with the store's list.
        const WorkspacePointer known = stored.value(workspace->id());
        entries.append(Entry {known ? known : workspace, !known});
    }

    // The active workspaces take the list's order in the places active workspaces have now;
    // those not listed go. Templates and archived workspaces keep their places.
    QList<WorkspacePointer> order;
    for (const Entry &entry : entries) {
        if (!entry.isNew && !isHidden(*entry.workspace))
            order.append(entry.workspace);
    }
    QSet<const Workspace *> kept;
    for (const WorkspacePointer &workspace : order)
        kept.insert(workspace.get());
    QList<WorkspacePointer> merged;
    merged.reserve(current.size());
    qsizetype next = 0;
    // With A, template T, B and C in the store and C, A listed, the order is C, A. A's place takes
    // C, T stays, B is dropped and C's place takes A: C, T, A. Each kept workspace uses up one
    // entry of the order, so the index stays within it.
    for (const WorkspacePointer &workspace : current) {
        if (isHidden(*workspace))
            merged.append(workspace);
        else if (kept.contains(workspace.get()))
            merged.append(order.at(next++));
    }
    // An unchanged list is not written back. The reference to the old list is not read after this
    // call, which may change what it refers to.
    if (merged != current)
        store.setWorkspaces(std::move(merged));

    // New workspaces go through the store's add operations, each after the listed workspace
    // before it.
    WorkspacePointer previous;
    for (const Entry &entry : entries) {
        if (entry.isNew) {
            const QList<WorkspacePointer> &now = store.workspaces();
            // Looked up again for each new workspace, since an earlier insertion shifts the
            // places. Without a previous one the index is 0; with the previous one at 2 it is 3.
            const qsizetype after = previous ? now.indexOf(previous) : -1;
            const qsizetype index = std::clamp<qsizetype>(after + 1, 0, now.size());
            if (previous && after < 0)
                store.add(entry.workspace);
            else
                store.insert(entry.workspace, index);
        }
        // Set for known workspaces too, so that a new one can follow either kind.
        previous = entry.workspace;
    }
    return {};
}

bool IntentDataSources::removeWorkspace(const QString &identifier)
{
    if (!m_app)
        return false;
    WorkspaceStore &store = m_app->workspaceStore();
    // Asks the store itself instead of workspace(), whose filter would hide an archived template.
    const WorkspacePointer workspace = store.workspace(identifier);
    if (!workspace)
        return false;
    store.remove(*workspace);
    return true;
}

std::optional<SimpleResource> IntentDataSources::createResource(const QUrl &url, const SimpleWorkspace &view)
{
    const WorkspacePointer workspace = view.workspace();
    if (!workspace)
        return std::nullopt;
    const QList<ActionPointer> built = MultiActionTypeBuilder::buildActions(url);
    if (built.isEmpty())
        return std::nullopt;
    // The list is changed as a copy and handed back through the setter, so the workspace gets the
    // new element by its own path.
    QList<WorkspaceElementPointer> elements = workspace->elements();
    elements.append(built.first());
    workspace->setElements(std::move(elements));
    return SimpleResource(built.first());
}

QList<SimpleResource> IntentDataSources::resources(const QStringList &workspaceIdentifiers, bool allWhenEmpty) const
{
    const bool all = allWhenEmpty && workspaceIdentifiers.isEmpty();
    // A set, so a repeated identifier adds nothing twice, and one that matches no workspace is
    // passed over without an error.
    const QSet<QString> wanted(workspaceIdentifiers.begin(), workspaceIdentifiers.end());
    QList<SimpleResource> views;
    for (const SimpleWorkspace &workspace : allWorkspaces()) {
        if (all || wanted.contains(workspace.id()))
            views.append(workspace.resources());
    }
    return views;
}

bool IntentDataSources::containsResource(const QString &identifier) const
{
    for (const SimpleWorkspace &workspace : allWorkspaces()) {
        const WorkspacePointer model = workspace.workspace();
        // Walks elements, not only actions, so the identifier of a separator is found as well.
        for (const WorkspaceElementPointer &element : model->elements()) {
            if (element->id() == identifier)
                return true;
        }
    }
    return false;
}

void IntentDataSources::launchResource(const SimpleResource &resource, Done done)
{
    const ActionPointer action = resource.action();
    if (!action || !m_app) {
        done(false);
        return;
    }
    // A run whose resource goes before it opened never completes: answer then.
    auto goneWatch = std::make_shared<QMetaObject::Connection>();
    // The connection is shared because it does not exist yet when this closure is made; it is
    // filled in just below. Disconnecting also lets go of the closure kept by the connection.
    Done finished = once([done = std::move(done), goneWatch](bool launched) {
        QObject::disconnect(*goneWatch);
        done(launched);
    });
    *goneWatch = QObject::connect(action.get(), &QObject::destroyed, action.get(), [finished] { finished(false); });
    // A run that was refused is answered here. Had it already answered, once() would drop this
    // second call.
    if (!m_actionController->runResource(action, finished))
        finished(false);
}

QList<Application> IntentDataSources::pluginApplications() const
{
    return PluginApplicationsStore::shared().workspaceActionApplications();
}

QList<Application> IntentDataSources::applications(const QUrl &url) const
{
    const ApplicationController controller(url);
    return FolderActionType::isFolderURL(url) ? controller.allApplications() : controller.applications();
}

void IntentDataSources::shortcutNames(std::function<void(const QStringList &)> then) const
{
    // Made here: the manager reads the tool's path from the settings, which belong to the
    // main thread.
    const ShortcutsManager manager;
    // The request it answers is the application's, not this object's: it is answered while
    // the application runs.
    platform::onFinished(platform::runAsync([manager] {
        return manager.isShortcutsAppInstalled() ? manager.listShortcuts() : QStringList();
    }),
        QCoreApplication::instance(), std::move(then));
}

void IntentDataSources::startWorkspace(const SimpleWorkspace &view, bool finishCurrent, Done done)
{
    const WorkspacePointer workspace = view.workspace();
    if (!workspace || !m_app) {
        done(false);
        return;
    }
    App &app = *m_app;
    // The finish comes first and replaces the stored controller, which the start then replaces
    // again. The local pointer holds the new controller throughout the call to start.
    if (finishCurrent) {
        finishCurrentWorkspace();
        const auto controller = WorkspaceController::make(workspace, app);
        m_workspaceController = controller;
        controller->start({}, std::move(done));
        return;
    }
    if (isStartedWorkspace(*workspace)) {
        done(false);
        return;
    }
    // "Finish" makes a controller that finishes the running workspace instead: not started.
    WorkspaceController::StartSteps steps;
    // The controller made after the question is stored only while these sources exist; m_answers
    // stands for their lifetime.
    steps.keep = platform::whileAlive(
        &m_answers, [this](const std::shared_ptr<WorkspaceController> &made) { m_workspaceController = made; });
    steps.decided = std::move(done);
    WorkspaceController::startAskingToFinishRunningFirst(workspace, app, nullptr, std::move(steps));
}

void IntentDataSources::startIntentWorkspace(const QString &identifier, bool finishCurrent, Done done)
{
    if (!m_app) {
        done(false);
        return;
    }
    for (const WorkspacePointer &workspace : m_app->workspaceStore().activeWorkspaces()) {
        // Returns right after the hand-over: the completion has been moved away and must not be
        // called below.
        if (workspace->id() == identifier) {
            startWorkspace(SimpleWorkspace(workspace), finishCurrent, std::move(done));
            return;
        }
    }
    done(false);
}

bool IntentDataSources::isStartedWorkspace(const Workspace &workspace) const
{
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    // Compared by identifier, so another object for the same workspace counts as started too.
    return started && started->id() == workspace.id();
}

bool IntentDataSources::finishCurrentWorkspace()
{
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    if (!started)
        return false;
    const auto controller = WorkspaceController::make(started, *m_app);
    m_workspaceController = controller;
    // True tells that a finish was begun on a started workspace, not how its resources fared.
    controller->finish();
    return true;
}
