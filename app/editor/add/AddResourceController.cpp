/*
 * Holds the choices of the Add Resource window and carries out the adding. The constructor builds
 * both menus and picks the first selections, the setters change them and signal what the view must
 * follow, and add() applies the result once. Entry 0 of the destinations is the new workspace, and
 * the other code relies on that position. The title follows the selected kind until the user edits
 * it, and again when another kind is selected.
 */
#include "app/editor/add/AddResourceController.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/Sortable.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

AddResourceController::AddResourceController(Services services, QList<ActionPointer> candidates, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_candidates(std::move(candidates))
{
    // The loops below and selectedCandidate() dereference each candidate, so nulls must go first.
    m_candidates.removeAll(nullptr);

    // The new workspace exists only in the menu until it is added.
    m_workspaceEntries.append({QCoreApplication::translate("AddResource", "New Workspace"),
        Workspace::create(newWorkspaceName()), true});
    if (m_services.store) {
        QList<WorkspacePointer> active = m_services.store->activeWorkspaces();
        Sortable::sortStable(active, Sortable::lastOpenSortDescriptor());
        for (const WorkspacePointer &workspace : std::as_const(active))
            m_workspaceEntries.append({workspace->name(), workspace, false});
    }
    // The search starts at 1 to pass over the new workspace. If the last opened workspace is not
    // among the active ones, the selection stays at 0.
    if (const WorkspacePointer last = m_services.lastOpenedWorkspace ? m_services.lastOpenedWorkspace() : nullptr) {
        for (int i = 1; i < m_workspaceEntries.size(); ++i) {
            if (m_workspaceEntries.at(i).workspace == last) {
                m_selectedWorkspace = i;
                break;
            }
        }
    }

    const ActionTypeStore store;
    for (const QString &identifier : kindIdentifiers()) {
        auto kindClass = store.actionTypeClass(identifier);
        if (!kindClass)
            continue;
        // A kind without a candidate is still listed, only disabled, so the menu keeps its rows.
        const bool enabled = std::any_of(m_candidates.cbegin(), m_candidates.cend(), [&identifier](const ActionPointer &a) {
            return a->type() && a->type()->identifier() == identifier;
        });
        m_kindEntries.append({std::move(kindClass), enabled});
    }
    // Preselects the first kind that has a candidate, which also sets the first title. With none,
    // the selection stays -1 and add() answers null.
    for (int i = 0; i < m_kindEntries.size(); ++i) {
        if (m_kindEntries.at(i).isEnabled) {
            selectKind(i);
            break;
        }
    }
}

QString AddResourceController::newWorkspaceName()
{
    return QCoreApplication::translate("AddResource", "New Workspace");
}

const QStringList &AddResourceController::kindIdentifiers()
{
    static const QStringList identifiers {ActionTypeIdentifier::file, ActionTypeIdentifier::folder,
        ActionTypeIdentifier::websiteAddress, ActionTypeIdentifier::customURL, ActionTypeIdentifier::terminalDirectory,
        ActionTypeIdentifier::application};
    return identifiers;
}

void AddResourceController::selectWorkspace(int index)
{
    if (index < 0 || index >= m_workspaceEntries.size() || index == m_selectedWorkspace)
        return;
    // Compared before and after the change, so the signal comes only on a move to or from entry 0;
    // going from entry 2 to 3 emits nothing.
    const bool wasEnabled = isNewWorkspaceNameEnabled();
    m_selectedWorkspace = index;
    if (wasEnabled != isNewWorkspaceNameEnabled())
        Q_EMIT newWorkspaceNameEnabledChanged(isNewWorkspaceNameEnabled());
}

bool AddResourceController::isNewWorkspaceNameEnabled() const
{
    return m_selectedWorkspace == 0;
}

void AddResourceController::selectKind(int index)
{
    if (index < 0 || index >= m_kindEntries.size() || !m_kindEntries.at(index).isEnabled)
        return;
    m_selectedKind = index;
    // Choosing the same kind again ends here, which keeps a title the user typed; another kind
    // replaces it with its candidate's name.
    if (index == m_lastTitledKind)
        return;
    m_lastTitledKind = index;
    const ActionPointer candidate = selectedCandidate();
    setActionTitle(candidate ? candidate->name() : QString());
}

ActionPointer AddResourceController::selectedCandidate() const
{
    if (m_selectedKind < 0)
        return nullptr;
    const QString identifier = m_kindEntries.at(m_selectedKind).kindClass->identifier();
    for (const ActionPointer &candidate : m_candidates) {
        if (candidate->type() && candidate->type()->identifier() == identifier)
            return candidate;
    }
    return nullptr;
}

void AddResourceController::setActionTitle(const QString &title)
{
    if (m_actionTitle == title)
        return;
    // Stored before the signal, so that a listener reading actionTitle() gets the new title.
    m_actionTitle = title;
    Q_EMIT actionTitleChanged(title);
}

WorkspacePointer AddResourceController::add()
{
    const ActionPointer resource = selectedCandidate();
    // m_didAdd makes a second call a no-op, so one window cannot add its resource twice.
    if (!resource || m_didAdd || !m_services.store)
        return nullptr;
    const WorkspaceEntry &entry = m_workspaceEntries.at(m_selectedWorkspace);
    const WorkspacePointer workspace = entry.workspace;
    resource->setName(m_actionTitle);
    // The resource goes in before the workspace enters the store, so a new workspace arrives there
    // already holding it.
    QList<WorkspaceElementPointer> elements = workspace->elements();
    elements.append(resource);
    workspace->setElements(std::move(elements));
    const QList<WorkspacePointer> active = m_services.store->activeWorkspaces();
    if (!active.contains(workspace)) {
        if (!m_newWorkspaceNameText.isEmpty())
            workspace->setName(m_newWorkspaceNameText);
        m_services.store->add(workspace);
    }
    m_didAdd = true;
    return workspace;
}
