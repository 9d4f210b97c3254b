#include "app/core/WorkspaceController.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/QuillaryNotification.h"
#include "app/core/WorkspaceAlert.h"
#include "app/model/AbsoluteTime.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WorkspaceController", text);
}

bool isMissingItsTarget(const ActionPointer &action)
{
    return !action->type() || !action->type()->hasResource();
}

} // namespace

std::shared_ptr<WorkspaceController> WorkspaceController::make(WorkspacePointer workspace, App &app)
{
    return std::shared_ptr<WorkspaceController>(new WorkspaceController(std::move(workspace), app));
}

WorkspaceController::WorkspaceController(WorkspacePointer workspace, App &app)
    : m_app(&app)
    , m_actionController(ActionController::make(app))
    , m_workspace(std::move(workspace))
{ }

WorkspaceController::~WorkspaceController() = default;

WorkspaceController::EmptyResourcesAnswer WorkspaceController::checkEmptyResources()
{
    // Enabled or not: a start resource without its target is worth telling.
    qsizetype missing = 0;
    for (const ActionPointer &action : m_workspace->actions()) {
        if (action->launch() == Action::Launch::onStart && isMissingItsTarget(action))
            ++missing;
    }
    if (missing == 0 || !QuillaryDefaults::boolValue(QuillaryDefaultsKey::showWorkspaceRunError))
        return EmptyResourcesAnswer::none;

    Alert alert {tr("Empty Resources"), tr("This workspace contains %1 empty resources.").arg(missing),
        {tr("Continue"), tr("Edit"), tr("Cancel")}, Alert::Style::warning};
    alert.showsSuppressionButton = true;
    alert.cancelButton = 2;
    const AlertOutcome outcome = AlertPresenter::shared().run(alert);
    QuillaryDefaults::setValue(QuillaryDefaultsKey::showWorkspaceRunError, !outcome.suppressionButtonChecked);

    switch (outcome.response) {
    case alertFirstButtonReturn:
        return EmptyResourcesAnswer::continueStart;
    case alertSecondButtonReturn:
        return EmptyResourcesAnswer::edit;
    case alertThirdButtonReturn:
        return EmptyResourcesAnswer::cancel;
    default:
        return EmptyResourcesAnswer::none;
    }
}

void WorkspaceController::start(Completion completion)
{
    // The alerts below run nested event loops, in which the owner may replace this controller.
    const std::shared_ptr<WorkspaceController> keepAlive = weak_from_this().lock();

    switch (checkEmptyResources()) {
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

    const std::weak_ptr<WorkspaceController> weakSelf = weak_from_this();
    m_actionController->runAutomaticResources(
        m_workspace, [weakSelf, completion = std::move(completion)](bool launched) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            if (launched && self->m_app && self->m_workspace->isFinishable())
                self->m_app->setStartedWorkspace(self->m_workspace);
            if (completion)
                completion(launched);
        });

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
    const std::shared_ptr<WorkspaceController> keepAlive = weak_from_this().lock();

    const auto counter = std::make_shared<int>(0);
    const std::weak_ptr<Workspace> weakWorkspace = m_workspace;
    for (const ActionPointer &action : m_workspace->availableFinishActions()) {
        // An alert of an earlier resource may have let time pass.
        if (isMissingItsTarget(action)) {
            m_actionController->showMissingResourceAlert(action);
            if (completion)
                completion(false);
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
        const WorkspacePointer running = m_app->startedWorkspace();
        if (running && running->id() == m_workspace->id())
            m_app->setStartedWorkspace(nullptr);
    }
    postNotification(QuillaryNotification::didFinishWorkspace, m_workspace->id());
}

WorkspaceController::StartDecision WorkspaceController::askToFinishRunningFirst(
    const WorkspacePointer &workspace, App &app, AlertPresenter &alerts)
{
    WorkspacePointer running = app.startedWorkspace();
    if (!running || running->id() == workspace->id() || !running->isFinishable())
        return {StartChoice::start, nullptr};
    switch (alerts.runModal(WorkspaceAlert::finishRunningWorkspaceFirstAlert(running->name()))) {
    case alertFirstButtonReturn:
        return {StartChoice::finishRunning, std::move(running)};
    case alertThirdButtonReturn:
        return {StartChoice::startImmediately, nullptr};
    default:
        return {StartChoice::cancel, nullptr};
    }
}

std::shared_ptr<WorkspaceController> WorkspaceController::startAskingToFinishRunningFirst(
    const WorkspacePointer &workspace, App &app, Completion completion)
{
    std::shared_ptr<WorkspaceController> made;
    startAskingToFinishRunningFirst(workspace, app, AlertPresenter::shared(), made, {}, std::move(completion));
    return made;
}

void WorkspaceController::startAskingToFinishRunningFirst(const WorkspacePointer &workspace, App &app,
    AlertPresenter &alerts, std::shared_ptr<WorkspaceController> &kept, const std::function<void()> &afterPlainStart,
    Completion completion)
{
    const StartDecision decision = askToFinishRunningFirst(workspace, app, alerts);
    switch (decision.choice) {
    case StartChoice::start:
        kept = make(workspace, app);
        kept->start(std::move(completion));
        if (afterPlainStart)
            afterPlainStart();
        return;
    case StartChoice::startImmediately:
        // "Finish immediately" leaves the running workspace as it is: its finish resources do
        // not run and no finish notice is posted; this start replaces it as the started one.
        kept = make(workspace, app);
        kept->start(std::move(completion));
        return;
    case StartChoice::finishRunning:
        // The user starts the workspace again once the running one is finished.
        kept = make(decision.running, app);
        kept->finish(std::move(completion));
        return;
    case StartChoice::cancel:
        return;
    }
}

std::shared_ptr<WorkspaceController> WorkspaceController::finishStartedWorkspace(App &app, Completion completion)
{
    const WorkspacePointer running = app.startedWorkspace();
    if (!running || !running->isFinishable())
        return nullptr;
    auto finishing = make(running, app);
    finishing->finish(std::move(completion));
    return finishing;
}
