#pragma once

#include "app/core/App.h"
#include "app/model/Workspace.h"

#include <QObject>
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
// Made with make() and held by std::shared_ptr: the completions of its runs are bound to it
// (platform::whileAlive), so once its owner has replaced it, what is still to come of its
// start changes nothing (the running workspace is not set for it). Main thread only.
class WorkspaceController : public std::enable_shared_from_this<WorkspaceController>
{
public:
    enum class EmptyResourcesAnswer { none, continueStart, edit, cancel };
    // The one kind of answer a start or a finish gives: a completion (with true once when every
    // start resource launched, with false once for each one that failed or was missing) and a
    // decision (whether the workspace started, once it is settled) are both of it.
    using Completion = std::function<void(bool)>;

    static std::shared_ptr<WorkspaceController> make(WorkspacePointer workspace, App &app = App::shared());
    virtual ~WorkspaceController();
    WorkspaceController(const WorkspaceController &) = delete;
    WorkspaceController &operator=(const WorkspaceController &) = delete;

    const WorkspacePointer &workspace() const { return m_workspace; }
    const std::shared_ptr<ActionController> &actionController() const { return m_actionController; }

    // Starts the workspace: once the empty-resources question is answered (at once when
    // nothing is asked), the start resources are scheduled (or the warning that there are
    // none shown); they open later on the event loop, after their delays. `decided` runs then
    // with didStart(). The controller keeps itself until the question is answered.
    void start(Completion completion = {}, Completion decided = {});
    // Whether start() went ahead: false before it, and when the user cancelled it at the
    // empty-resources alert or chose to edit the workspace instead.
    bool didStart() const { return m_didStart; }
    // The start resources whose target is missing, told to the user (unless the setting
    // "showWorkspaceRunError" turned that off): continue, edit or cancel, handed to `then`
    // once answered (none: nothing was asked).
    virtual void checkEmptyResources(std::function<void(EmptyResourcesAnswer)> then);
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
    // finish runs; nothing is started or finished here. `then` gets the decision once the
    // user answered (at once when nothing is asked), unless `context` went first.
    static void askToFinishRunningFirst(const WorkspacePointer &workspace, App &app, AlertPresenter &alerts,
        const QObject *context, std::function<void(StartDecision)> then);

    // What the caller of a start that asks first is told, each step when it comes.
    struct StartSteps
    {
        // The controller made, for the caller to keep, before it starts or finishes (none
        // after "Cancel": the caller keeps the one it had).
        std::function<void(const std::shared_ptr<WorkspaceController> &)> keep;
        // After a start that asked nothing, as when its window closes then (not after
        // "Finish immediately", whose question leaves the window open).
        std::function<void()> afterPlainStart;
        // The start's or the finish's completion.
        Completion completion;
        // Once it is settled whether this workspace started: false after "Finish", "Cancel"
        // and a start cancelled at the empty-resources question.
        Completion decided;
    };
    // What the start entry points that ask first do (the editor's run button, the workspace
    // page, the search results): while another finishable workspace runs, the finish-first
    // alert. "Finish" finishes the running workspace and does not start this one, "Cancel"
    // does nothing, "Finish immediately" starts this one at once and leaves the running one
    // alone (no finish resources, no finish notice; this start replaces it as the started
    // workspace). Any other answer counts as "Cancel". The steps are dropped when `context`
    // goes before the answer. Through the shared presenter or the one given.
    static void startAskingToFinishRunningFirst(
        const WorkspacePointer &workspace, App &app, const QObject *context, StartSteps steps);
    static void startAskingToFinishRunningFirst(const WorkspacePointer &workspace, App &app, AlertPresenter &alerts,
        const QObject *context, StartSteps steps);
    // Finishes the running workspace (the finish command, the workspace page, the finish
    // intent). Nothing when none runs or it has no available finish resource. Answers the
    // controller made.
    static std::shared_ptr<WorkspaceController> finishStartedWorkspace(App &app, Completion completion = {});

protected:
    WorkspaceController(WorkspacePointer workspace, App &app);

private:
    void startAfterCheck(EmptyResourcesAnswer answer, Completion completion);
    void showEmptyResourcesInEditor();

    QPointer<App> m_app;
    std::shared_ptr<ActionController> m_actionController;
    const WorkspacePointer m_workspace;
    bool m_didStart = false;
    // The context of the completions of its runs. Last, so that it goes first.
    QObject m_runs;
};
