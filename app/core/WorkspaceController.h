#pragma once

#include "app/core/App.h"
#include "app/model/Workspace.h"

#include <QPointer>

#include <functional>
#include <memory>

class ActionController;
class AlertPresenter;

// Starts and finishes one workspace. Every way of starting a workspace makes a new
// controller for it, keeps it (replacing the one it kept before) and calls start(): the
// check for resources whose target is missing, the run count, the last-open date, the
// resources that run on start (ActionController), the current workspace in the settings and
// QYDidStartWorkspace. Finishing runs the resources marked to run on finish, clears the
// running workspace (App::startedWorkspace) when it is this one and posts QYDidFinishWorkspace.
//
// Made with make() and held by std::shared_ptr: the completions of its runs hold it weakly,
// so once its owner has replaced it, what is still to come of its start changes nothing (the
// running workspace is not set for it). Main thread only.
class WorkspaceController : public std::enable_shared_from_this<WorkspaceController>
{
public:
    enum class EmptyResourcesAnswer { none, continueStart, edit, cancel };
    // With true once when every start resource launched, with false once for each one that
    // failed or was missing.
    using Completion = std::function<void(bool)>;

    static std::shared_ptr<WorkspaceController> make(WorkspacePointer workspace, App &app = App::shared());
    virtual ~WorkspaceController();
    WorkspaceController(const WorkspaceController &) = delete;
    WorkspaceController &operator=(const WorkspaceController &) = delete;

    const WorkspacePointer &workspace() const { return m_workspace; }
    const std::shared_ptr<ActionController> &actionController() const { return m_actionController; }

    // Starts the workspace. Returns once the start resources are scheduled (after the
    // warning when there are none); they open later on the event loop, after their delays.
    void start(Completion completion = {});
    // Whether start() went ahead: false before it, and when the user cancelled it at the
    // empty-resources alert or chose to edit the workspace instead.
    bool didStart() const { return m_didStart; }
    // The start resources whose target is missing, told to the user (unless the setting
    // "showWorkspaceRunError" turned that off): continue, edit or cancel.
    virtual EmptyResourcesAnswer checkEmptyResources();
    // Runs the available finish resources by hand, clears the running workspace when it is
    // this one (another running workspace stays running) and posts QYDidFinishWorkspace, before
    // any finish resource has opened.
    void finish(Completion completion = {});

    // What the user chose on starting a workspace while another one runs.
    enum class StartChoice {
        start, // nothing was asked: no other finishable workspace runs (or it is this one)
        startImmediately, // "Finish immediately": start, leaving the running one alone
        finishRunning, // "Finish": finish the running one, do not start this one
        cancel, // "Cancel", or the question ended without a button (closed, a quit)
    };
    struct StartDecision
    {
        StartChoice choice = StartChoice::cancel;
        // The workspace that was running when the question was asked (finishRunning).
        WorkspacePointer running;
    };
    // The finish-first question, through the presenter, while another workspace that can
    // finish runs; nothing is started or finished here.
    static StartDecision askToFinishRunningFirst(
        const WorkspacePointer &workspace, App &app, AlertPresenter &alerts);

    // What the start entry points that ask first do (the editor's run button, the workspace
    // page, the search results): while another finishable workspace runs, the finish-first
    // alert. "Finish" finishes the running workspace and does not start this one, "Cancel"
    // does nothing, "Finish immediately" starts this one at once and leaves the running one
    // alone (no finish resources, no finish notice; this start replaces it as the started
    // workspace). Any other answer counts as "Cancel". Answers the controller made, for the
    // caller to keep; none after "Cancel".
    static std::shared_ptr<WorkspaceController> startAskingToFinishRunningFirst(
        const WorkspacePointer &workspace, App &app, Completion completion = {});
    // The same through the presenter given. The controller made goes into `kept` before it
    // starts or finishes (after "Cancel" `kept` stays as it was); `afterPlainStart` runs after
    // a start that asked nothing, as when its window closes then (not after "Finish
    // immediately", whose question leaves the window open).
    static void startAskingToFinishRunningFirst(const WorkspacePointer &workspace, App &app, AlertPresenter &alerts,
        std::shared_ptr<WorkspaceController> &kept, const std::function<void()> &afterPlainStart = {},
        Completion completion = {});
    // Finishes the running workspace (the finish command, the workspace page, the finish
    // intent). Nothing when none runs or it has no available finish resource. Answers the
    // controller made.
    static std::shared_ptr<WorkspaceController> finishStartedWorkspace(App &app, Completion completion = {});

protected:
    WorkspaceController(WorkspacePointer workspace, App &app);

private:
    void showEmptyResourcesInEditor();

    QPointer<App> m_app;
    std::shared_ptr<ActionController> m_actionController;
    const WorkspacePointer m_workspace;
    bool m_didStart = false;
};
