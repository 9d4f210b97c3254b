/*
 * Holds the state and the commands of the workspace list: its mode, its selection, the text shown
 * when it is empty, and adding, copying, archiving and deleting. Commands take an id and look the
 * workspace up in the store again, so an id that is gone does nothing. Changes are written to the
 * store or the workspace; signals from the model, the selection and the store then lead to
 * updateSelectedWorkspace() and updateInfoLabel(), which emit when their result differs. Renaming,
 * confirming and icon choosing are handed to a presenter, which may be absent.
 */
#include "app/editor/workspaces/WorkspaceListController.h"

#include "app/core/URLCommand.h"
#include "app/model/AbsoluteTime.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/WorkspaceListModel.h"
#include "platform/Async.h"

// Works out which commands suit a workspace from its two flags. An archived workspace that is no
// template gets copyURL, saveAsTemplate and makeActive but neither duplicate nor archive; a
// template that is not archived gets duplicate alone of these five.
WorkspaceMenuItems WorkspaceMenuItems::forWorkspace(const Workspace &workspace)
{
    WorkspaceMenuItems items;
    items.duplicate = !workspace.isArchived();
    items.copyURL = !workspace.isTemplate();
    items.saveAsTemplate = !workspace.isTemplate();
    items.archive = !workspace.isTemplate() && !workspace.isArchived();
    items.makeActive = !workspace.isTemplate() && workspace.isArchived();
    return items;
}

WorkspaceListController::WorkspaceListController(
    WorkspaceStore &store, WorkspaceListServices services, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_services(std::move(services))
    , m_model(new WorkspaceListModel(store, WorkspaceListModes::filter(WorkspaceListMode::workspaces), this))
    , m_selection(new QItemSelectionModel(m_model, this))
{
    // Filling in the default here lets copyStartAddress() call the service without testing it.
    if (!m_services.copyStartAddress)
        m_services.copyStartAddress = [](const QString &id) { return StartURLCommand::copyAddress(id); };

    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
        &WorkspaceListController::updateSelectedWorkspace);
    // Rows that leave (deleted, archived, another mode) take their selection with them.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &WorkspaceListController::updateSelectedWorkspace);
    // QItemSelectionModel drops its selection on a model reset without emitting selectionChanged,
    // so the reset has to be watched separately.
    connect(m_model, &QAbstractItemModel::modelReset, this, &WorkspaceListController::updateSelectedWorkspace);

    // The counts behind the information text change with the list and with the flags.
    const auto listChanged = [this] { updateInfoLabel(); };
    connect(&store, &WorkspaceStore::workspacesInserted, this, listChanged);
    connect(&store, &WorkspaceStore::workspacesRemoved, this, listChanged);
    connect(&store, &WorkspaceStore::workspacesReset, this, listChanged);
    connect(&store, &WorkspaceStore::workspaceChanged, this, [this](int, const QString &key) {
        if (key == u"isArchived" || key == u"isTemplate")
            updateInfoLabel();
    });
    updateInfoLabel();
}

WorkspaceListController::~WorkspaceListController() = default;

void WorkspaceListController::setMode(WorkspaceListMode mode)
{
    if (mode == m_mode)
        return;
    // Read before the filter changes, because the reset that follows empties the selection.
    const WorkspacePointer selected = selectedWorkspace();
    m_mode = mode;
    // The reset clears the selection; the workspace goes on being selected where it is listed.
    m_model->setFilter(WorkspaceListModes::filter(mode));
    // The result is ignored on purpose: if the new mode does not list the workspace, the selection
    // stays empty.
    if (selected)
        selectWorkspace(selected);
    updateInfoLabel();
    // Emitted last, so listeners find the filter, the selection and the information text already
    // matching the new mode.
    Q_EMIT modeChanged(mode);
}

int WorkspaceListController::selectedRow() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

WorkspacePointer WorkspaceListController::workspace(int row) const
{
    // Row -1, which selectedRow() gives for no selection, is turned into null here, so callers can
    // pass it on unchecked.
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    return m_model->workspace(m_model->index(row, 0));
}

bool WorkspaceListController::selectWorkspace(const WorkspacePointer &workspace)
{
    if (!workspace)
        return false;
    const int row = m_model->row(*workspace);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

// The mode changes even when the result is false, as for a workspace that the workspaces mode does
// not list.
bool WorkspaceListController::revealWorkspace(const WorkspacePointer &workspace)
{
    showWorkspacesListMode();
    return selectWorkspace(workspace);
}

void WorkspaceListController::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // An invalid row is a way to ask for no selection: deleteWorkspace() passes -1 when no
    // neighbour is left.
    if (!index.isValid()) {
        m_selection->clear();
        return;
    }
    m_selection->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// One change can reach this through several signals, such as selectionChanged and then
// rowsRemoved. Comparing with the last reported workspace keeps that to one announcement, and
// storing the new one before emitting means a listener that causes another call does not repeat
// it.
void WorkspaceListController::updateSelectedWorkspace()
{
    const WorkspacePointer now = workspace(selectedRow());
    if (now == m_selectedWorkspace.lock())
        return;
    m_selectedWorkspace = now;
    Q_EMIT selectedWorkspaceChanged(now);
}

void WorkspaceListController::updateInfoLabel()
{
    if (!m_store)
        return;
    bool hidden = true;
    // Starts from the present text, so hiding the label keeps its old wording and counts as a
    // change of visibility alone.
    QString text = m_infoLabelText;
    switch (m_mode) {
    case WorkspaceListMode::workspaces:
        hidden = !m_store->activeWorkspaces().isEmpty();
        if (!hidden) {
            const qsizetype archived = m_store->archivedWorkspaces().size();
            // With no active workspaces and 3 archived ones the text names the 3; with 0 archived
            // it invites the user to create the first workspace.
            text = archived > 0 ? tr("There are no workspaces. You have %1 archived ones.",
                                      "Editor workspaces list info label for no active workspaces, %1 is the "
                                      "number of archived workspaces")
                                      .arg(archived)
                                : tr("Click + to create your first workspace.",
                                      "Editor workspaces list info label for no workspaces");
        }
        break;
    case WorkspaceListMode::archived:
        hidden = !m_store->archivedWorkspaces().isEmpty();
        if (!hidden)
            text = tr("There are no archived workspaces.", "Editor archived list info label for no active workspaces");
        break;
    case WorkspaceListMode::templates:
        hidden = !m_store->templates().isEmpty();
        if (!hidden)
            text = tr("Click + to create your first template.", "Editor template list info label for no templates");
        break;
    }
    // Both parts are compared because the text can change while the label stays visible, as when
    // the archived count goes from 3 to 4.
    if (hidden == m_infoLabelIsHidden && text == m_infoLabelText)
        return;
    m_infoLabelIsHidden = hidden;
    m_infoLabelText = text;
    Q_EMIT infoLabelChanged();
}

// Common last step for new, duplicated and template-made workspaces. The flags must be final
// before this call, since they decide whether the mode has to change.
WorkspacePointer WorkspaceListController::insertAndRename(const WorkspacePointer &workspace)
{
    if (!m_store || !workspace)
        return nullptr;
    // Added first, because selectWorkspace() below finds the workspace through the model over this
    // store.
    m_store->add(workspace);
    // Renaming goes by the workspace, never by a row: in a mode that does not list it, the
    // last row would be another workspace.
    if (!WorkspaceListModel::accepts(WorkspaceListModes::filter(m_mode), *workspace))
        setMode(WorkspaceListModes::modeShowing(*workspace));
    // Renaming starts when the row could be selected and a presenter is set; the workspace is
    // added and returned either way.
    if (selectWorkspace(workspace) && m_presenter)
        m_presenter->beginRenaming(workspace);
    return workspace;
}

WorkspacePointer WorkspaceListController::addNewWorkspace(bool isTemplate)
{
    const WorkspacePointer workspace = Workspace::create(tr("New Workspace", "new workspace name"));
    workspace->setIsTemplate(isTemplate);
    workspace->setLastOpen(AbsoluteTime::now());
    return insertAndRename(workspace);
}

// What the add button makes depends on the mode: a workspace, a template, or nothing and a null
// result among the archived ones.
WorkspacePointer WorkspaceListController::addDidClick()
{
    switch (m_mode) {
    case WorkspaceListMode::workspaces:
        return addNewWorkspace(false);
    case WorkspaceListMode::templates:
        return addNewWorkspace(true);
    case WorkspaceListMode::archived:
        break;
    }
    return nullptr;
}

WorkspacePointer WorkspaceListController::addWorkspaceFromTemplate(const QString &templateId)
{
    const WorkspacePointer source = m_store ? m_store->workspace(templateId) : nullptr;
    // An id that belongs to an ordinary workspace is refused just like an unknown one.
    if (!source || !source->isTemplate())
        return nullptr;
    const WorkspacePointer workspace = source->copy(true);
    workspace->setIsTemplate(false);
    // A workspace made to be used starts among the active ones.
    workspace->setIsArchived(false);
    // Gives the new workspace exactly the template's name, whatever name the copy came with.
    workspace->setName(source->name());
    return insertAndRename(workspace);
}

QList<AddWorkspaceMenuEntry> WorkspaceListController::addMenuEntries() const
{
    using Kind = AddWorkspaceMenuEntry::Kind;
    QList<AddWorkspaceMenuEntry> entries;
    switch (m_mode) {
    case WorkspaceListMode::workspaces: {
        entries.append({Kind::newWorkspace, tr("New Workspace", "add workspace menu item"), {}, std::nullopt});
        const QList<WorkspacePointer> templates = m_store ? m_store->templates() : QList<WorkspacePointer>();
        // The header appears when there is something to put under it. Two templates give four
        // entries: New Workspace, the header and one for each template, carrying the id that
        // addWorkspaceFromTemplate() takes.
        if (!templates.isEmpty()) {
            entries.append({Kind::templatesHeader, tr("Templates", "add workspace menu header"), {}, std::nullopt});
            for (const WorkspacePointer &source : templates)
                entries.append({Kind::fromTemplate, source->name(), source->id(), source->iconName()});
        }
        break;
    }
    case WorkspaceListMode::templates:
        entries.append({Kind::newTemplate, tr("New Template", "add workspace menu item"), {}, std::nullopt});
        break;
    case WorkspaceListMode::archived:
        break;
    }
    return entries;
}

void WorkspaceListController::beginRenaming(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    // Unlike insertAndRename(), this does not change the mode, so a workspace the present mode
    // does not list is not renamed.
    if (workspace && selectWorkspace(workspace) && m_presenter)
        m_presenter->beginRenaming(workspace);
}

WorkspacePointer WorkspaceListController::duplicateWorkspace(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    return workspace ? insertAndRename(workspace->copy(false)) : nullptr;
}

WorkspacePointer WorkspaceListController::duplicateSelectedWorkspace()
{
    const WorkspacePointer selected = selectedWorkspace();
    // Matches WorkspaceMenuItems, which offers no duplicate for an archived workspace.
    // duplicateWorkspace() does not make this check itself.
    if (m_mode == WorkspaceListMode::archived || !selected)
        return nullptr;
    return duplicateWorkspace(selected->id());
}

// The copy goes straight to the store instead of through insertAndRename(), so the user stays in
// the same mode and no renaming starts. Its flags and note are set before add(), so the store
// receives it already as a template; the source keeps its own.
WorkspacePointer WorkspaceListController::saveAsTemplate(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    if (!workspace)
        return nullptr;
    const WorkspacePointer copy = workspace->copy(true);
    copy->setIsTemplate(true);
    copy->setIsArchived(false);
    copy->setNote(QString());
    m_store->add(copy);
    return copy;
}

QString WorkspaceListController::deleteQuestion(const Workspace &workspace)
{
    return workspace.isTemplate()
        ? tr("Are you sure you want to delete this template?",
              "Alert confirmation question when user tries to delete a template")
        : tr("Are you sure you want to delete this workspace?",
              "Alert confirmation question when user tries to delete a workspace");
}

void WorkspaceListController::askToDeleteWorkspace(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    // Without a presenter nobody can confirm, so nothing is deleted.
    if (!workspace || !m_presenter)
        return;
    // The answer may come after the selection or the list changed: it names the workspace.
    m_presenter->confirmDeletion(
        workspace, deleteQuestion(*workspace), platform::whileAlive(this, [this, id](bool remove) {
            if (remove)
                deleteWorkspace(id);
        }));
}

void WorkspaceListController::askToDeleteSelectedWorkspace()
{
    if (const WorkspacePointer selected = selectedWorkspace())
        askToDeleteWorkspace(selected->id());
}

void WorkspaceListController::deleteWorkspace(const QString &id)
{
    // This pointer keeps the workspace alive while the store removes it, as remove() is given a
    // reference. If it went away while the question was open, the lookup gives null and nothing
    // happens.
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    if (!workspace)
        return;
    const int row = m_model->row(*workspace);
    // The selection moves while the row numbers still hold, and just when the deleted row is the
    // selected one. Row 2 of 5 selects row 1; row 0 of 3 selects row 1, which becomes row 0 after
    // the removal; a single row passes -1 and clears the selection.
    if (row >= 0 && row == selectedRow()) {
        const int rows = m_model->rowCount();
        selectRow(row > 0 ? row - 1 : (rows >= 2 ? 1 : -1));
    }
    m_store->remove(*workspace);
}

// Sets the flag and nothing else. The information text follows through the store's
// workspaceChanged signal, and a selected row that leaves the list is handled by the rowsRemoved
// connection.
void WorkspaceListController::setArchived(const QString &id, bool archived)
{
    if (const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr)
        workspace->setIsArchived(archived);
}

void WorkspaceListController::archiveSelectedWorkspace()
{
    if (const WorkspacePointer selected = selectedWorkspace())
        setArchived(selected->id(), true);
}

void WorkspaceListController::makeActiveSelectedWorkspace()
{
    if (const WorkspacePointer selected = selectedWorkspace())
        setArchived(selected->id(), false);
}

bool WorkspaceListController::copyStartAddress(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    // False means either that the id is unknown, in which case the service is not called, or that
    // the service itself returned false.
    return workspace && m_services.copyStartAddress(workspace->id());
}

void WorkspaceListController::chooseIcon(const QString &id)
{
    const WorkspacePointer workspace = m_store ? m_store->workspace(id) : nullptr;
    if (!workspace)
        return;
    // Remembered before the presenter is asked, and also when there is none, so it is already set
    // while the chooser opens.
    m_lastEditingWorkspace = workspace;
    if (m_presenter)
        m_presenter->showIconChooser(workspace);
}
