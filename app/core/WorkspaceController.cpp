/*
 * Carries a workspace through its start and its finish, and asks the user where a decision is
 * needed. start() goes through checkEmptyResources() to startAfterCheck(), which records the run,
 * hands the resources to the ActionController and announces the start. finish() runs the finish
 * actions itself and reports through callbacks that do not depend on the controller. The static
 * methods sit in front of both: they look at the app's started workspace, ask about it if needed,
 * and make a controller for whichever workspace is to be started or finished.
 */
#include "app/core/WorkspaceController.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/QuillaryNotification.h"
#include "app/core/WorkspaceAlert.h"
#include "app/model/AbsoluteTime.h"
#include "platform/Async.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WorkspaceController", text);
}

// An action with no type at all counts as missing its target too, and the order of the tests keeps
// the null type from being used.
bool isMissingItsTarget(const ActionPointer &action)
{
    return !action->type() || !action->type()->hasResource();
}

} // namespace

std::shared_ptr<WorkspaceController> WorkspaceController::make(WorkspacePointer workspace, App &app)
{
    // std::make_shared cannot reach the protected constructor, hence the plain new.
    return std::shared_ptr<WorkspaceController>(new WorkspaceController(std::move(workspace), app));
}

WorkspaceController::WorkspaceController(WorkspacePointer workspace, App &app)
    : m_app(&app)
    , m_actionController(ActionController::make(app))
    , m_workspace(std::move(workspace))
{ }

WorkspaceController::~WorkspaceController() = default;

void WorkspaceController::checkEmptyResources(std::function<void(EmptyResourcesAnswer)> then)
{
    // Enabled or not: a start resource without its target is worth telling.
    qsizetype missing = 0;
    for (const ActionPointer &action : m_workspace->actions()) {
        if (action->launch() == Action::Launch::onStart && isMissingItsTarget(action))
            ++missing;
    }
    // In this case `then` runs before the method returns, so a caller must be ready for its answer
    // at once.
    if (missing == 0 || !QuillaryDefaults::boolValue(QuillaryDefaultsKey::showWorkspaceRunError)) {
        then(EmptyResourcesAnswer::none);
        return;
    }

    Alert alert {tr("Empty Resources"), tr("This workspace contains %1 empty resources.").arg(missing),
        {tr("Continue"), tr("Edit"), tr("Cancel")}, Alert::Style::warning};
    alert.showsSuppressionButton = true;
    // Counted from 0: the third button, "Cancel".
    alert.cancelButton = 2;
    AlertPresenter::shared().show(alert, nullptr, [then = std::move(then)](const AlertOutcome &outcome) {
        // The setting says whether to show the alert, so the ticked box is stored inverted. It is
        // stored whichever button was chosen, "Cancel" included.
        QuillaryDefaults::setValue(QuillaryDefaultsKey::showWorkspaceRunError, !outcome.suppressionButtonChecked);
        switch (outcome.response) {
        case alertFirstButtonReturn:
            then(EmptyResourcesAnswer::continueStart);
            return;
        case alertSecondButtonReturn:
            then(EmptyResourcesAnswer::edit);
            return;
        case alertThirdButtonReturn:
            then(EmptyResourcesAnswer::cancel);
            return;
        default:
            then(EmptyResourcesAnswer::none);
            return;
        }
    });
}

void WorkspaceController::start(Completion completion, Completion decided)
{
    // The answer comes later; by then the owner may have replaced this controller, which
    // still starts what the user asked for.
    const std::shared_ptr<WorkspaceController> keepAlive = weak_from_this().lock();
    checkEmptyResources([keepAlive, completion = std::move(completion), decided = std::move(decided)](
                            EmptyResourcesAnswer answer) mutable {
        // Goes before `decided`, because startAfterCheck() is what sets m_didStart.
        keepAlive->startAfterCheck(answer, std::move(completion));
        if (decided)
            decided(keepAlive->m_didStart);
    });
}

void WorkspaceController::startAfterCheck(EmptyResourcesAnswer answer, Completion completion)
{
    switch (answer) {
    // Here and for edit the completion is dropped without a call, and m_didStart stays false; only
    // `decided` tells the caller.
    case EmptyResourcesAnswer::cancel:
        return;
    case EmptyResourcesAnswer::edit:
        showEmptyResourcesInEditor();
        return;
    case EmptyResourcesAnswer::none:
    case EmptyResourcesAnswer::continueStart:
        break;
    }

    m_didStart = true;
    m_workspace->countRun();
    m_workspace->setLastOpen(AbsoluteTime::now());

    // The callback may use the plain `this` because m_runs is a member: it goes with the
    // controller, and the callback is then no longer run.
    m_actionController->runAutomaticResources(
        m_workspace, platform::whileAlive(&m_runs, [this, completion = std::move(completion)](bool launched) {
            // A workspace that cannot be finished is never set as the started one, so it does not
            // bring up the finish-first question later.
            if (launched && m_app && m_workspace->isFinishable())
                m_app->setStartedWorkspace(m_workspace);
            if (completion)
                completion(launched);
        }));

    // The setting and the notice follow the scheduling, not the launches: they say that the start
    // went ahead, even if a resource fails to open later.
    QuillaryDefaults::setValue(QuillaryDefaultsKey::currentWorkspaceID, m_workspace->id());
    postNotification(QuillaryNotification::didStartWorkspace, m_workspace->id());
}

void WorkspaceController::showEmptyResourcesInEditor()
{
    if (!m_app)
        return;
    App &app = *m_app;
    app.showEditor();
    app.services().editor->showWorkspacesListMode();
    // The count in checkEmptyResources() takes in disabled actions, but the selection goes to the
    // first enabled one.
    for (const ActionPointer &action : m_workspace->actions()) {
        if (action->isEnabled() && action->launch() == Action::Launch::onStart && isMissingItsTarget(action)) {
            app.selectElementInEditor(action);
            return;
        }
    }
    // Only disabled resources are missing their target.
    app.selectWorkspaceInEditor(m_workspace);
}

void WorkspaceController::finish(Completion completion)
{
    // Shared by the callbacks of all finish actions of this call, and on the heap because they can
    // run after this method has returned.
    const auto counter = std::make_shared<int>(0);
    // The callbacks hold neither the controller nor the workspace. Replacing the controller
    // therefore does not stop them, but once the workspace or the action is gone they end without
    // calling the completion.
    const std::weak_ptr<Workspace> weakWorkspace = m_workspace;
    for (const ActionPointer &action : m_workspace->availableFinishActions()) {
        // A resource whose target is gone is told about; the others run meanwhile.
        if (isMissingItsTarget(action)) {
            // The completion is copied into each callback, so several missing targets can each
            // report false through it.
            m_actionController->showMissingResourceAlert(action, [completion] {
                if (completion)
                    completion(false);
            });
            continue;
        }
        const std::weak_ptr<Action> weakAction = action;
        action->run(false, [weakAction, weakWorkspace, counter, completion](bool success) {
            const ActionPointer ran = weakAction.lock();
            if (!ran)
                return;
            ActionController::didRunResource(
                success,
                [weakWorkspace, counter, completion](bool launched) {
                    if (const WorkspacePointer workspace = weakWorkspace.lock())
                        ActionController::didRunFinishResource(launched, completion, counter, workspace);
                },
                ran, false);
        });
    }

    // Finishing a workspace that is not the running one (the workspace page with Alt held)
    // leaves the running one alone: its own finish is still to come.
    if (m_app) {
        // Compared by identifier, so a different object for the same workspace still counts as the
        // running one.
        const WorkspacePointer running = m_app->startedWorkspace();
        if (running && running->id() == m_workspace->id())
            m_app->setStartedWorkspace(nullptr);
    }
    postNotification(QuillaryNotification::didFinishWorkspace, m_workspace->id());
}

void WorkspaceController::askToFinishRunningFirst(const WorkspacePointer &workspace, App &app,
    AlertPresenter &alerts, const QObject *context, std::function<void(StartDecision)> then)
{
    WorkspacePointer running = app.startedWorkspace();
    // Nothing is asked when no workspace runs, when the running one is the one to start, or when
    // it could not be finished anyway.
    if (!running || running->id() == workspace->id() || !running->isFinishable()) {
        then({StartChoice::start, nullptr});
        return;
    }
    // The running workspace is captured now, so "Finish" applies to the one named in the question
    // even if another has become the started one meanwhile.
    alerts.ask(WorkspaceAlert::finishRunningWorkspaceFirstAlert(running->name()), context,
        [running, then = std::move(then)](int response) {
            switch (response) {
            case alertFirstButtonReturn:
                then({StartChoice::finishRunning, running});
                return;
            case alertThirdButtonReturn:
                then({StartChoice::startImmediately, nullptr});
                return;
            default:
                then({StartChoice::cancel, nullptr});
                return;
            }
        });
}

void WorkspaceController::startAskingToFinishRunningFirst(
    const WorkspacePointer &workspace, App &app, const QObject *context, StartSteps steps)
{
    startAskingToFinishRunningFirst(workspace, app, AlertPresenter::shared(), context, std::move(steps));
}

void WorkspaceController::startAskingToFinishRunningFirst(
    const WorkspacePointer &workspace, App &app, AlertPresenter &alerts, const QObject *context, StartSteps steps)
{
    // Each step is taken once, by whichever of the two answers below comes.
    const auto held = std::make_shared<StartSteps>(std::move(steps));
    // The first callback uses the app by reference, which is only valid while the app lives;
    // whileAlive() picks the second one otherwise.
    askToFinishRunningFirst(workspace, app, alerts, context, platform::whileAlive(&app,
        [workspace, &served = app, held](const StartDecision &decision) {
            StartSteps &taken = *held;
            std::shared_ptr<WorkspaceController> made;
            switch (decision.choice) {
            case StartChoice::start:
            case StartChoice::startImmediately:
                // "Finish immediately" leaves the running workspace as it is: its finish
                // resources do not run and no finish notice is posted; this start replaces it
                // as the started one.
                made = make(workspace, served);
                // The caller must take the controller before the start: `made` ends with this
                // callback, and without an owner the run's completion would be dropped along with
                // m_runs.
                if (taken.keep)
                    taken.keep(made);
                made->start(std::move(taken.completion), std::move(taken.decided));
                // start() may still be waiting for the empty-resources answer at this point, so
                // this step does not mean that the workspace has started.
                if (decision.choice == StartChoice::start && taken.afterPlainStart)
                    taken.afterPlainStart();
                return;
            case StartChoice::finishRunning:
                // The user starts the workspace again once the running one is finished.
                made = make(decision.running, served);
                if (taken.keep)
                    taken.keep(made);
                // The completion reports on the finish here, while `decided` answers false at once
                // because the requested workspace is not started.
                made->finish(std::move(taken.completion));
                if (taken.decided)
                    taken.decided(false);
                return;
            case StartChoice::cancel:
                if (taken.decided)
                    taken.decided(false);
                return;
            }
        },
        // The question was answered after the application went (a quit): nothing started.
        [held](const StartDecision &) {
            if (held->decided)
                held->decided(false);
        }));
}

std::shared_ptr<WorkspaceController> WorkspaceController::finishStartedWorkspace(App &app, Completion completion)
{
    const WorkspacePointer running = app.startedWorkspace();
    // When null is returned the completion is never called, so a caller waiting for it has to
    // check the result.
    if (!running || !running->isFinishable())
        return nullptr;
    auto finishing = make(running, app);
    finishing->finish(std::move(completion));
    return finishing;
}
