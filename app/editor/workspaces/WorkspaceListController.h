#pragma once

#include "app/editor/workspaces/WorkspaceListMode.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

#include <QItemSelectionModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class WorkspaceListModel;

// What the workspace list asks of its view: questions, the icon chooser and renaming, which
// need a screen. The controller's flow is tested with a recording presenter.
class WorkspaceListPresenter
{
public:
    virtual ~WorkspaceListPresenter() = default;
    // Asks whether to delete the workspace; `answer(true)` only when the user chose Delete.
    // The question may be dismissed without an answer, or never be shown (the workspace's row
    // is out of sight).
    virtual void confirmDeletion(
        const WorkspacePointer &workspace, const QString &message, std::function<void(bool remove)> answer)
        = 0;
    // Opens the icon chooser beside the workspace's row; it writes the chosen icon into the
    // workspace.
    virtual void showIconChooser(const WorkspacePointer &workspace) = 0;
    // Opens the workspace's name for editing in its row (listed and selected already).
    virtual void beginRenaming(const WorkspacePointer &workspace) = 0;
};

// Services of the application the list uses, given at construction so tests can watch them.
struct WorkspaceListServices
{
    // Puts a workspace's start address on the clipboard; by default the start command's.
    std::function<bool(const QString &identifier)> copyStartAddress;
};

// One entry of the add-workspace menu.
struct AddWorkspaceMenuEntry
{
    enum class Kind { newWorkspace, newTemplate, templatesHeader, fromTemplate };
    Kind kind;
    QString title;
    // For fromTemplate: the template.
    QString templateId;
    std::optional<QString> iconName;
};

// Which items of a row's context menu apply to its workspace (the others always do).
struct WorkspaceMenuItems
{
    bool duplicate = true;
    bool archive = true;
    bool makeActive = true;
    bool copyURL = true;
    bool saveAsTemplate = true;

    static WorkspaceMenuItems forWorkspace(const Workspace &workspace);
};

// The editor's workspace list: the store's workspaces in one of three modes, the selection
// that the rest of the editor shows and edits, the information text for an empty list, and
// every operation on workspaces.
//
// New workspaces (new, from a template, duplicated, saved as template) enter through the
// store's add(), so they are saved once and indexed. Operations take workspaces by identifier
// and find them again in the store when they act, so a late answer (a confirmation) acts on
// the workspace it asked about, whatever is selected or listed by then.
//
// No widgets: the view sets the presenter and shows model() with selectionModel().
class WorkspaceListController : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceListController(
        WorkspaceStore &store, WorkspaceListServices services = {}, QObject *parent = nullptr);
    ~WorkspaceListController() override;

    WorkspaceStore &store() const { return *m_store; }
    WorkspaceListModel *model() const { return m_model; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    // Not owned; the view sets itself and clears it when it goes.
    void setPresenter(WorkspaceListPresenter *presenter) { m_presenter = presenter; }

    // Modes. Switching keeps the selected workspace selected when the new mode lists it.
    WorkspaceListMode mode() const { return m_mode; }
    void setMode(WorkspaceListMode mode);
    void showWorkspacesListMode() { setMode(WorkspaceListMode::workspaces); }
    void showArchivedListMode() { setMode(WorkspaceListMode::archived); }
    void showTemplatesListMode() { setMode(WorkspaceListMode::templates); }

    // Why the list is empty; hidden while the mode has workspaces.
    QString infoLabelText() const { return m_infoLabelText; }
    bool infoLabelIsHidden() const { return m_infoLabelIsHidden; }
    // The add button adds in the workspaces and templates modes, not among the archived.
    bool addButtonIsEnabled() const { return m_mode != WorkspaceListMode::archived; }
    // Only the workspaces mode offers a menu on the held add button (templates to start from).
    bool addButtonHasMenu() const { return m_mode == WorkspaceListMode::workspaces; }

    // The selection.
    WorkspacePointer selectedWorkspace() const { return m_selectedWorkspace.lock(); }
    int selectedRow() const;
    WorkspacePointer workspace(int row) const;
    // Selects a workspace the list shows; false (selection unchanged) when it does not.
    bool selectWorkspace(const WorkspacePointer &workspace);
    // From elsewhere in the application: the workspaces mode, then the workspace when it is
    // listed there (an archived workspace or a template is not).
    bool revealWorkspace(const WorkspacePointer &workspace);
    // The workspace whose icon the icon chooser changes.
    WorkspacePointer lastEditingWorkspace() const { return m_lastEditingWorkspace.lock(); }

    // Adding. Each new workspace is selected and opened for renaming; when the current mode
    // does not list it, the list first switches to the mode that does.
    WorkspacePointer addNewWorkspace(bool isTemplate);
    // The add button: a template in the templates mode, a workspace in the workspaces mode,
    // nothing among the archived.
    WorkspacePointer addDidClick();
    WorkspacePointer addWorkspaceFromTemplate(const QString &templateId);
    QList<AddWorkspaceMenuEntry> addMenuEntries() const;

    // Operations on a workspace by identifier; an unknown identifier does nothing.
    void beginRenaming(const QString &id);
    WorkspacePointer duplicateWorkspace(const QString &id);
    // Nothing among the archived.
    WorkspacePointer duplicateSelectedWorkspace();
    WorkspacePointer saveAsTemplate(const QString &id);
    // Asks first; a confirmed answer deletes the workspace asked about.
    void askToDeleteWorkspace(const QString &id);
    void askToDeleteSelectedWorkspace();
    // Deletes without asking. When it was selected, the row above is selected (the one below
    // when it was the first).
    void deleteWorkspace(const QString &id);
    void setArchived(const QString &id, bool archived);
    void archiveSelectedWorkspace();
    void makeActiveSelectedWorkspace();
    bool copyStartAddress(const QString &id);
    void chooseIcon(const QString &id);

    // "Are you sure you want to delete this workspace?" (or template).
    static QString deleteQuestion(const Workspace &workspace);

Q_SIGNALS:
    void modeChanged(WorkspaceListMode mode);
    void infoLabelChanged();
    void selectedWorkspaceChanged(const WorkspacePointer &workspace);

private:
    WorkspacePointer insertAndRename(const WorkspacePointer &workspace);
    void selectRow(int row);
    void updateSelectedWorkspace();
    void updateInfoLabel();

    QPointer<WorkspaceStore> m_store;
    WorkspaceListServices m_services;
    WorkspaceListModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    WorkspaceListPresenter *m_presenter = nullptr;
    WorkspaceListMode m_mode = WorkspaceListMode::workspaces;
    QString m_infoLabelText;
    bool m_infoLabelIsHidden = true;
    std::weak_ptr<Workspace> m_selectedWorkspace;
    std::weak_ptr<Workspace> m_lastEditingWorkspace;
};
