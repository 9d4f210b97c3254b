/*
 * Turns the selection in the icon list into the details a view shows, and writes a chosen icon
 * into the workspace. Selection changes and model resets both lead to selectionDidChange(), which
 * signals just real changes; choosing ends in dismissRequested().
 */
#include "app/editor/iconchooser/ChooseWorkspaceIconController.h"

#include "app/editor/iconchooser/WorkspaceIconListModel.h"

#include <QItemSelectionModel>

ChooseWorkspaceIconController::ChooseWorkspaceIconController(
    WorkspaceIconStore &catalogue, const WorkspacePointer &workspace, QObject *parent)
    : QObject(parent)
    , m_model(new WorkspaceIconListModel(catalogue, this))
    , m_selection(new QItemSelectionModel(m_model, this))
    , m_workspace(workspace)
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
        &ChooseWorkspaceIconController::selectionDidChange);
    // A reset clears the selection model without selectionChanged, so the details would otherwise
    // stay stale.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChooseWorkspaceIconController::selectionDidChange);
}

ChooseWorkspaceIconController::~ChooseWorkspaceIconController() = default;

std::optional<WorkspaceIcon> ChooseWorkspaceIconController::selectedIcon() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_model->icon(rows.first().row());
}

void ChooseWorkspaceIconController::selectionDidChange()
{
    const std::optional<WorkspaceIcon> icon = selectedIcon();
    const bool shown = icon && !icon->isDefault;
    const QString name = shown ? icon->name : QString();
    // Moving between two built-in icons gives false and an empty name both times, so no signal is
    // sent.
    if (shown == m_detailsShown && name == m_detailsName)
        return;
    m_detailsShown = shown;
    m_detailsName = name;
    Q_EMIT iconDetailsChanged();
}

void ChooseWorkspaceIconController::choose(const WorkspaceIcon &icon)
{
    // The lock keeps the workspace alive across both setters; if it is already gone, the chooser
    // just closes.
    if (const WorkspacePointer workspace = m_workspace.lock()) {
        workspace->setIconName(icon.identifier);
        workspace->setIsCustomIcon(!icon.isDefault);
    }
    Q_EMIT dismissRequested();
}

void ChooseWorkspaceIconController::chooseSelectedIcon()
{
    if (const std::optional<WorkspaceIcon> icon = selectedIcon())
        choose(*icon);
}
