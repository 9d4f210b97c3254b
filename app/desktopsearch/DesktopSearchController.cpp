/*
 * Answers the desktop's search from the program's search index. search() fills m_lastHits with
 * what it returns, keyed by identifier; describe() and the show, start and edit actions then look
 * identifiers up through findAll(), which tries those hits first and falls back to one pass over
 * the index. Store changes that touch the index's content clear the hits through rebuild(). Each
 * way in passes answers() before it reads the index or opens a window, which also establishes that
 * the application object still exists. DesktopSearch ties the controller to the bus service and to
 * the integration service's rebuild.
 */
#include "app/desktopsearch/DesktopSearchController.h"

#include "app/core/ActionController.h"
#include "app/core/App.h"
#include "app/core/Logging.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "framework/controls/LicenseWindowController.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// The application's icon in the desktop's theme (installed with the desktop entry).
QString iconName()
{
    return QStringLiteral("com.kivora.Quillary");
}

} // namespace

DesktopSearchController::DesktopSearchController(App &app)
    : m_app(&app)
{
    // The cast picks the delegate base out of the three bases of this class; from here on store
    // changes arrive in workspaceStoreDidChange().
    app.workspaceStore().dataChangeDelegates().add(static_cast<WorkspaceStoreDataChangeDelegate *>(this));
}

DesktopSearchController::~DesktopSearchController() = default;

// Only drops the remembered hits and leaves the index itself alone. The next findAll() then misses
// in m_lastHits and reads the index.
void DesktopSearchController::rebuild()
{
    m_lastHits.clear();
}

// The type of the changed object decides which keys count: "isArchived" matters for a workspace
// but not for a resource. An object of another type, or null, falls through to false, so the hits
// are kept.
bool DesktopSearchController::changesTheIndex(QObject *changed, const QString &key)
{
    if (qobject_cast<WorkspaceStore *>(changed))
        return key == QLatin1String("workspaces");
    if (qobject_cast<Workspace *>(changed)) {
        return key == QLatin1String("name") || key == QLatin1String("isTemplate") || key == QLatin1String("isArchived")
            || key == QLatin1String("elements");
    }
    // A hidden resource is no longer offered.
    if (qobject_cast<Action *>(changed))
        return key == QLatin1String("isHidden");
    return false;
}

void DesktopSearchController::workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key)
{
    if (changesTheIndex(changed, key))
        rebuild();
}

// Dereferences m_app, so the caller must know that the application object is alive; the lookups
// learn that from answers().
SearchIndex &DesktopSearchController::index() const
{
    return m_app->searchIndex();
}

bool DesktopSearchController::answers() const
{
    // Nothing of the user's workspaces goes out, and no window opens, before the licence
    // agreement is accepted: a start by the bus for the search does not ask it either.
    return m_app && LicenseWindowController::hasAcceptedLicense();
}

QList<platform::DesktopSearchMatch> DesktopSearchController::search(const QString &text, qsizetype limit)
{
    // Cleared before the early return, so that a blank text or a limit of zero also forgets the
    // hits of the search before.
    m_lastHits.clear();
    QList<platform::DesktopSearchMatch> matches;
    if (text.trimmed().isEmpty() || limit <= 0 || !answers())
        return matches;
    // Searched as the search window searches a typed text: workspaces, then resources.
    const FuzzyPattern pattern(text, index().options());
    // A match carries only a position in the list of texts. The lists of workspaces, resources and
    // owners fetched below are read at that same position, so each must stay parallel to its list
    // of texts.
    const std::vector<FuzzyMatch> workspaceMatches = FuzzyMatcher::search(pattern, index().workspaceTexts());
    const std::vector<FuzzyMatch> resourceMatches = FuzzyMatcher::search(pattern, index().actionTexts());
    const QList<WorkspacePointer> &workspaces = index().searchableWorkspaces();
    const QList<ActionPointer> &resources = index().allSearchableActions();
    const QList<WorkspacePointer> &owners = index().actionWorkspaces();
    // Turns the matcher's score round, so that a lower score gives a higher relevance, and keeps
    // it within 0 to 1: a score of 0.25 becomes 0.75, and a score of 1.3 becomes 0.
    const auto relevance = [](double score) { return std::clamp(1.0 - score, 0.0, 1.0); };
    for (const FuzzyMatch &match : workspaceMatches) {
        // The limit covers both kinds together. With a limit of 5 and four matching workspaces,
        // one place is left for a resource; five matching workspaces leave none.
        if (matches.size() >= limit)
            return matches;
        const WorkspacePointer &workspace = workspaces.at(match.index);
        if (m_lastHits.contains(workspace->id()))
            continue;
        m_lastHits.insert(workspace->id(), Hit {workspace, nullptr});
        matches.append({workspace->id(), relevance(match.score)});
    }
    for (const FuzzyMatch &match : resourceMatches) {
        if (matches.size() >= limit)
            return matches;
        const ActionPointer &resource = resources.at(match.index);
        // An identifier answers once: a resource that shares a workspace's stands behind it.
        if (m_lastHits.contains(resource->id()))
            continue;
        // The owner is kept beside the resource because describe() names the workspace that the
        // resource is in.
        m_lastHits.insert(resource->id(), Hit {owners.at(match.index), resource});
        matches.append({resource->id(), relevance(match.score)});
    }
    return matches;
}

// Asked for A, B and C with only A among the last hits, it takes A from there and looks for B and
// C in one pass over the index. Identifiers found nowhere are simply absent from the result. Hits
// found in the index are not added to m_lastHits. It does not call answers() itself: the callers
// do so first.
QHash<QString, DesktopSearchController::Hit> DesktopSearchController::findAll(const QStringList &identifiers)
{
    QHash<QString, Hit> found;
    QSet<QString> missing;
    for (const QString &identifier : identifiers) {
        if (const auto hit = m_lastHits.constFind(identifier); hit != m_lastHits.cend())
            found.insert(identifier, *hit);
        else
            missing.insert(identifier);
    }
    if (missing.isEmpty())
        return found;
    // One pass over the index for all the others: workspaces first, as a lookup by
    // identifier finds them.
    for (const WorkspacePointer &workspace : index().searchableWorkspaces()) {
        // remove() is true only while the identifier is still wanted, so the first holder wins: a
        // resource with the same identifier as a workspace cannot replace it below.
        if (missing.remove(workspace->id()))
            found.insert(workspace->id(), Hit {workspace, nullptr});
    }
    const QList<ActionPointer> &resources = index().allSearchableActions();
    const QList<WorkspacePointer> &owners = index().actionWorkspaces();
    // Stops as soon as nothing is missing, which spares the rest of the resources.
    for (qsizetype i = 0; i < resources.size() && !missing.isEmpty(); ++i) {
        if (missing.remove(resources.at(i)->id()))
            found.insert(resources.at(i)->id(), Hit {owners.at(i), resources.at(i)});
    }
    return found;
}

// Empty both when the controller may not answer and when the identifier is unknown; only the
// second case is logged.
std::optional<DesktopSearchController::Hit> DesktopSearchController::find(const QString &identifier)
{
    if (!answers())
        return std::nullopt;
    const QHash<QString, Hit> found = findAll({identifier});
    if (found.isEmpty()) {
        qCInfo(lcCore) << "The desktop's search named an item that is not among the active workspaces";
        return std::nullopt;
    }
    return found.value(identifier);
}

// Blank lines at the start of the note are skipped: a note of "\n  Plan \nmore" gives "Plan". A
// note with nothing but white space falls back to the count, where 0 takes the plural form, "0
// resources".
QString DesktopSearchController::workspaceDescription(const Workspace &workspace)
{
    const QStringList lines = workspace.note().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    const qsizetype count = workspace.actions().size();
    return count == 1 ? QCoreApplication::translate("DesktopSearch", "1 resource")
                      : QCoreApplication::translate("DesktopSearch", "%1 resources").arg(count);
}

// Keeps the order of the identifiers asked for. Unknown ones are left out, so the result can be
// shorter than the request and must be matched by identifier, not by position.
QList<platform::DesktopSearchResult> DesktopSearchController::describe(const QStringList &identifiers)
{
    QList<platform::DesktopSearchResult> results;
    if (!answers())
        return results;
    const QHash<QString, Hit> found = findAll(identifiers);
    for (const QString &identifier : identifiers) {
        const auto hit = found.constFind(identifier);
        if (hit == found.cend())
            continue;
        if (hit->resource) {
            results.append({identifier, hit->resource->name(),
                QCoreApplication::translate("DesktopSearch", "In %1").arg(hit->workspace->name()), iconName()});
        } else {
            results.append({identifier, hit->workspace->name(), workspaceDescription(*hit->workspace), iconName()});
        }
    }
    return results;
}

void DesktopSearchController::show(const QString &identifier)
{
    const std::optional<Hit> hit = find(identifier);
    if (!hit || !m_app)
        return;
    // The resource is tested first because a resource's hit carries its workspace as well; only a
    // null resource marks a workspace's hit.
    if (hit->resource)
        m_app->showResourceInSearch(hit->resource);
    else
        m_app->showWorkspaceInSearch(hit->workspace);
}

void DesktopSearchController::start(const QString &identifier)
{
    // find() hands out a copy of the hit, so a store change that clears m_lastHits during the
    // start does not take it away.
    const std::optional<Hit> hit = find(identifier);
    if (!hit || !m_app)
        return;
    if (hit->resource)
        m_app->actionController().runResource(hit->resource);
    else
        m_app->startWorkspace(hit->workspace);
}

void DesktopSearchController::edit(const QString &identifier)
{
    const std::optional<Hit> hit = find(identifier);
    if (!hit || !m_app)
        return;
    if (hit->resource)
        m_app->showElementInEditor(hit->resource);
    else
        m_app->showWorkspaceInEditor(hit->workspace);
}

// Hands the text to the search window without searching here, so m_lastHits stays as it was.
void DesktopSearchController::showSearch(const QString &text)
{
    if (!answers())
        return;
    SearchWindowService &search = *m_app->services().searchWindow;
    m_app->presentSearchWindow();
    search.setSelectedIndex(0);
    search.setSearchText(text);
}

// The controller is declared before the service, so it is built before the service that refers to
// it and destroyed after it. The rebuild callback holds a plain pointer to the controller, which
// is also passed as the first argument.
DesktopSearch::DesktopSearch(App &app)
    : m_controller(std::make_unique<DesktopSearchController>(app))
    , m_service(std::make_unique<platform::DesktopSearchService>(*m_controller))
{
    // The start-up's rebuild of the integration service reaches the desktop's search.
    app.services().integration->setSearchIndexRebuild(
        m_controller.get(), [controller = m_controller.get()] { controller->rebuild(); });
}

DesktopSearch::~DesktopSearch() = default;

bool DesktopSearch::publish()
{
    return m_service->publish();
}
