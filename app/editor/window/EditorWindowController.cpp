/*
 * Works out the run item's kind and whether it is enabled, and carries out its click.
 * updateRunItem() computes both values together; it runs at construction, on signals from the
 * application, the selection and the store, and when a start or finish completes. It signals only
 * if one of them differs from the stored pair. A click does not use the stored kind but compares
 * the selected and the started workspace afresh.
 */
#include "app/editor/window/EditorWindowController.h"

#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/editor/window/EditorSelection.h"
#include "app/model/WorkspaceStore.h"
#include "platform/Async.h"

EditorWindowController::EditorWindowController(App &app, EditorSelection &selection, QObject *parent)
    : QObject(parent)
    , m_app(&app)
    , m_selection(&selection)
{
    connect(&app, &App::startedWorkspaceChanged, this, &EditorWindowController::updateRunItem);
    connect(m_selection, &EditorSelection::workspaceChanged, this, &EditorWindowController::updateRunItem);
    // Archiving the selected workspace, or making it a template, changes whether it can run.
    connect(&app.workspaceStore(), &WorkspaceStore::workspaceChanged, this, [this](int index, const QString &key) {
        const QList<WorkspacePointer> &workspaces = m_app->workspaceStore().workspaces();
        // The signal names a row, so the row is turned back into a workspace and compared with the
        // selected one; other workspaces and other keys are passed over.
        if (index >= 0 && index < workspaces.size() && workspaces.at(index) == m_selection->workspace()
            && (key == QLatin1String("isArchived") || key == QLatin1String("isTemplate")))
            updateRunItem();
    });
    updateRunItem();
}

EditorWindowController::~EditorWindowController() = default;

bool EditorWindowController::selectedWorkspaceIsStarted() const
{
    const WorkspacePointer selected = m_selection->workspace();
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    // Identifiers decide, not pointers: a second object with the same identifier also counts as
    // started. With either one missing the answer is false.
    return selected && started && selected->id() == started->id();
}

void EditorWindowController::updateRunItem()
{
    const WorkspacePointer selected = m_selection->workspace();
    const RunKind kind = selectedWorkspaceIsStarted() ? RunKind::finish : RunKind::start;
    const bool enabled = selected && !selected->isArchived() && !selected->isTemplate();
    // With nothing selected at construction the result is start and disabled, which equals the
    // initial members, so nothing is emitted.
    if (kind == m_runKind && enabled == m_runEnabled)
        return;
    m_runKind = kind;
    m_runEnabled = enabled;
    Q_EMIT runItemChanged();
}

void EditorWindowController::runSelectedWorkspace()
{
    const WorkspacePointer workspace = m_selection->workspace();
    if (!workspace || !m_app)
        return;
    if (selectedWorkspaceIsStarted())
        finishSelectedWorkspace(workspace);
    else
        startSelectedWorkspace(workspace);
}

void EditorWindowController::startSelectedWorkspace(const WorkspacePointer &workspace)
{
    WorkspaceController::StartSteps steps;
    // "Cancel" makes none: the controller of an earlier start or finish stays. The steps are
    // dropped when this controller goes before the answer (it is their context); the
    // completion comes later, from the start's run.
    steps.keep = [this](const std::shared_ptr<WorkspaceController> &made) { m_workspaceController = made; };
    // The completion can outlive this object, so it is wrapped to do nothing once this is gone.
    steps.completion = platform::whileAlive(this, [this](bool) { updateRunItem(); });
    WorkspaceController::startAskingToFinishRunningFirst(workspace, *m_app, this, std::move(steps));
}

void EditorWindowController::finishSelectedWorkspace(const WorkspacePointer &workspace)
{
    // Asked again here, so no controller is made and the previous one stays when the started
    // workspace is another.
    const WorkspacePointer started = m_app->startedWorkspace();
    if (!started || started->id() != workspace->id())
        return;
    m_workspaceController = WorkspaceController::make(workspace, *m_app);
    // The member holds the controller before finish() begins, so workspaceController() already
    // answers the new one when the completion runs.
    m_workspaceController->finish(platform::whileAlive(this, [this](bool) { updateRunItem(); }));
}

void EditorWindowController::openSettings()
{
    if (m_app)
        m_app->openSettings(std::nullopt);
}
