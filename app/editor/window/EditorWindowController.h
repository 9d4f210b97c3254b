#pragma once

#include "app/model/Workspace.h"

#include <QObject>
#include <QPointer>

#include <memory>

class App;
class EditorSelection;
class WorkspaceController;

// The editor window's flow, without widgets: the run item of its toolbar, which starts the
// workspace selected in the editor or finishes it when it is the started one, and the
// settings item. The run item follows the application's started workspace, the editor's
// selection and the selected workspace's archived and template marks, with no click needed.
// Main thread only.
class EditorWindowController : public QObject
{
    Q_OBJECT

public:
    enum class RunKind { start, finish };

    EditorWindowController(App &app, EditorSelection &selection, QObject *parent = nullptr);
    ~EditorWindowController() override;

    // What the run item shows and whether it can be used: finish for the started workspace,
    // start otherwise; usable only for a selected workspace that is neither archived nor a
    // template.
    RunKind runKind() const { return m_runKind; }
    bool isRunEnabled() const { return m_runEnabled; }

    // True when a workspace is selected and it is the started one (same identifier).
    bool selectedWorkspaceIsStarted() const;

    // The run item's action (and Ctrl+R): nothing without a selected workspace; finishes it
    // when it is the started one, else starts it, asking first while another workspace that
    // can finish runs.
    void runSelectedWorkspace();
    // The settings item: the settings window on the section it shows.
    void openSettings();

    // The controller of the last start or finish begun here; none before the first.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

Q_SIGNALS:
    void runItemChanged();

private:
    void updateRunItem();
    void startSelectedWorkspace(const WorkspacePointer &workspace);
    void finishSelectedWorkspace(const WorkspacePointer &workspace);

    QPointer<App> m_app;
    EditorSelection *m_selection;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    RunKind m_runKind = RunKind::start;
    bool m_runEnabled = false;
};
