/*
 * Launches resources and follows each launch to its end. A run first hides other applications if
 * the settings ask for it, then starts its resources one after another without waiting; their
 * results come back through callbacks that share a counter. Each result passes through
 * didRunResource, which informs the caller or shows a warning, and the last success ends the run.
 * Resources whose target is missing go to an alert instead of being launched. Callbacks may arrive
 * after a resource or this controller has gone, so they hold resources weakly and a run's counting
 * is tied to m_runs.
 */
#include "app/core/ActionController.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/Logging.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/QuillaryNotification.h"
#include "app/model/AbsoluteTime.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/Logging.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "platform/Async.h"
#include "platform/DesktopApplication.h"
#include "platform/SystemSound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Whether the resource's target can be opened now. The kinds' rule (hasResource) counts a
// deleted file whose last path is known as present, which is what the lists and the start-up
// check show; opening it would hand the program a path that is not there.
bool targetExistsForLaunch(const ActionType &kind)
{
    if (!kind.hasResource())
        return false;
    // Only files are looked up on disk; for other kinds the answer of hasResource stands.
    if (const auto *file = dynamic_cast<const FileActionType *>(&kind))
        return QFileInfo::exists(file->path());
    return true;
}

// The class is not a QObject and has no tr of its own, so texts are looked up under its name here.
QString tr(const char *text)
{
    return QCoreApplication::translate("ActionController", text);
}

// The desktop's file manager: the application it opens folders with.
std::optional<platform::DesktopApplication> desktopFileManager()
{
    return platform::DesktopApplication::defaultForContentType(QStringLiteral("inode/directory"));
}

// Makes programs comparable: a bare name is searched for in PATH, and symbolic links are resolved.
// The result is empty when the program is not found or its path does not exist.
QString canonicalProgram(const QString &program)
{
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

bool runs(const platform::RunningApplications::Application &application, const platform::DesktopApplication &entry)
{
    const QString program = canonicalProgram(entry.executable());
    // Without the check for empty, a program that was not found would match an application whose
    // path is unknown.
    if (!program.isEmpty() && program == application.executablePath)
        return true;
    // Programs started through a launcher script run another file: their windows still
    // carry the entry's name as their class ("thunar.desktop" and "Thunar",
    // "org.kde.dolphin.desktop" and "dolphin").
    if (application.windowClass.isEmpty())
        return false;
    // For "org.kde.dolphin.desktop", chopping 8 characters leaves "org.kde.dolphin", whose last
    // part is "dolphin"; either may equal the window class. An id without dots gives the same text
    // twice.
    QString stem = entry.id();
    stem.chop(int(QStringLiteral(".desktop").size()));
    const QString lastPart = stem.section(QLatin1Char('.'), -1);
    return application.windowClass.compare(stem, Qt::CaseInsensitive) == 0
        || application.windowClass.compare(lastPart, Qt::CaseInsensitive) == 0;
}

} // namespace

// The constructor is protected, which std::make_shared cannot reach. Ownership by a shared pointer
// matters, as showMissingResourceAlert obtains one from weak_from_this.
std::shared_ptr<ActionController> ActionController::make(App &app)
{
    return std::shared_ptr<ActionController>(new ActionController(app));
}

ActionController::ActionController(App &app)
    : cancelButtonTitle(tr("Cancel"))
    , deleteButtonTitle(tr("Delete"))
    , m_app(&app)
{ }

ActionController::~ActionController() = default;

void ActionController::runAutomaticResources(const WorkspacePointer &workspace, Completion completion)
{
    const QList<ActionPointer> resources = workspace->availableAutomaticActions();
    if (resources.isEmpty()) {
        // Enabled start resources that are all missing their target are told apart from none.
        const QString text = workspace->hasEnabledAutomaticActions()
            ? tr("This workspace has no enabled resources set to be run when you click START button.")
            : tr("This workspace has no resources set to be run when you click START button.");
        AlertPresenter::shared().show(Alert {tr("Warning"), text, {}, Alert::Style::warning});
        return;
    }
    runResources(resources, true, true, std::move(completion));
}

void ActionController::runResources(
    const QList<ActionPointer> &resources, bool automatically, bool updateLastOpen, Completion completion)
{
    // Hiding comes before the launches, so that it meets the applications already running and not
    // those this run opens.
    if (automatically && QuillaryDefaults::boolValue(QuillaryDefaultsKey::hideOtherApplications)) {
        hideOtherApplications();
        if (!opensFolderInFileManager(resources)) {
            // The file manager is spared at first and hidden a moment later, unless a folder
            // of this start opens in it.
            QTimer::singleShot(m_fileManagerHidingDelay, qApp, [] {
                // Looked up when the timer fires, since the file manager may have been started,
                // closed or hidden in the meantime. Nothing of the controller is used, so it need
                // not exist any more.
                if (const auto fileManager = runningFileManager(); fileManager && !fileManager->isHidden)
                    platform::RunningApplications::shared().hide(fileManager->processIdentifier);
            });
        }
    }

    // Shared by the copies of the callback, which outlive this call.
    const auto counter = std::make_shared<int>(0);
    const qsizetype total = resources.size();
    const auto counting = platform::whileAlive(&m_runs, [this, counter, total, completion](bool success) {
        if (!success) {
            didRunAllResources(false, completion);
            return;
        }
        // Only successes count. With three resources of which one fails, the counter stops at 2:
        // the completion gets false once and never true.
        if (++*counter == total)
            didRunAllResources(true, completion);
    });

    // An empty list launches nothing, and the completion is then not called.
    for (const ActionPointer &resource : resources) {
        if (!resource->type() || !targetExistsForLaunch(*resource->type())) {
            // A missing target counts as a failure once its alert is answered; the resources after
            // it are launched meanwhile.
            showMissingResourceAlert(resource, [counting] { counting(false); });
            continue;
        }
        // The callback must not keep a removed resource alive; if it has gone, its result is
        // passed over.
        const std::weak_ptr<Action> weakResource = resource;
        resource->run(automatically, [weakResource, counting, updateLastOpen](bool success) {
            if (const ActionPointer ran = weakResource.lock())
                didRunResource(success, counting, ran, updateLastOpen);
        });
    }
}

void ActionController::didRunAllResources(bool success, const Completion &completion)
{
    // The sound belongs to a whole successful run, so a resource opened by hand does not play it.
    if (success && QuillaryDefaults::boolValue(QuillaryDefaultsKey::enableSounds)) {
        if (const auto sound = platform::SystemSound::named(startSoundName()))
            sound->play();
    }
    if (completion)
        completion(success);
}

bool ActionController::runResource(const ActionPointer &resource, Completion completion)
{
    if (!resource->type() || !targetExistsForLaunch(*resource->type())) {
        showMissingResourceAlert(resource, {});
        return false;
    }
    const std::weak_ptr<Action> weakResource = resource;
    // Unlike in runResources, this callback is not tied to m_runs: didRunResource is static, so
    // the result is reported even after this controller has gone.
    resource->run(false, [weakResource, completion = std::move(completion)](bool success) {
        if (const ActionPointer ran = weakResource.lock())
            didRunResource(success, completion, ran, true);
    });
    return true;
}

void ActionController::didRunResource(
    bool success, const Completion &completion, const ActionPointer &resource, bool updateLastOpen)
{
    if (success) {
        // The caller hears of the success before the observers of the notification do.
        if (completion)
            completion(true);
        postNotification(QuillaryNotification::didLaunchResource, resource->id());
    } else {
        // The run is over once the user read why.
        AlertPresenter::shared().show(
            Alert {tr("Warning"), tr("\"%1\" could not be run").arg(resource->name()), {}, Alert::Style::warning},
            nullptr, [completion](const AlertOutcome &) {
                // The completion was copied into this callback, as the reference passed in does
                // not last until the user answers.
                if (completion)
                    completion(false);
            });
    }
    // The stamp does not depend on success, and after a failure it does not wait for the warning
    // to be answered.
    if (updateLastOpen) {
        if (Workspace *workspace = resource->workspace())
            workspace->setLastOpen(AbsoluteTime::now());
    }
}

void ActionController::didRunFinishResource(
    bool success, const Completion &completion, const std::shared_ptr<int> &counter, const WorkspacePointer &workspace)
{
    if (!success) {
        if (completion)
            completion(false);
        return;
    }
    // With three available finish resources, the first two successes only count and the third
    // calls the completion. A failure returns above without counting. The number is read from the
    // workspace at each call, not fixed at the start.
    ++*counter;
    if (*counter == workspace->availableFinishActions().size() && completion)
        completion(true);
}

void ActionController::hideOtherApplications()
{
    platform::RunningApplications &running = platform::RunningApplications::shared();
    if (!running.isAvailable()) {
        qCInfo(lcLaunch) << "Other applications stay shown: the display server does not let one program hide another";
        return;
    }
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const platform::RunningApplications::Application &application : running.applications()) {
        // The application's own windows must stay, and the file manager is left for runResources
        // to hide later.
        if (application.processIdentifier == ownProcess || application.isHidden || isFileManager(application))
            continue;
        running.hide(application.processIdentifier);
    }
}

bool ActionController::isFileManager(const platform::RunningApplications::Application &application)
{
    const auto fileManager = desktopFileManager();
    return fileManager && runs(application, *fileManager);
}

std::optional<platform::RunningApplications::Application> ActionController::runningFileManager()
{
    const auto fileManager = desktopFileManager();
    if (!fileManager)
        return std::nullopt;
    // The first match in the order of the list is taken.
    for (const auto &application : platform::RunningApplications::shared().applications()) {
        if (runs(application, *fileManager))
            return application;
    }
    return std::nullopt;
}

bool ActionController::opensFolderInFileManager(const QList<ActionPointer> &resources)
{
    const auto fileManager = desktopFileManager();
    if (!fileManager)
        return false;
    for (const ActionPointer &resource : resources) {
        // A resource without a type gives a null pointer here and is skipped like one of another
        // kind.
        const auto *folder = dynamic_cast<const FolderActionType *>(resource->type().get());
        if (!folder)
            continue;
        // The application chosen for the folder comes first; the default file manager stands in
        // only when none is set.
        std::optional<Application> opener = folder->application();
        if (!opener)
            opener = QuillaryDefaultAppManager::defaultFileManager();
        if (opener && opener->path() == fileManager->filePath())
            return true;
    }
    return false;
}

void ActionController::showMissingResourceAlert(const ActionPointer &resource, std::function<void()> answered)
{
    // The order of the titles fixes the responses: Edit is the first button, Cancel the second and
    // Delete the third. Index 1 makes Escape and closing the box answer as Cancel, which matches
    // neither branch below.
    Alert alert {tr("File was not found."), tr("You can edit or delete this resource."),
        {tr("Edit"), cancelButtonTitle, deleteButtonTitle}, Alert::Style::warning};
    alert.cancelButton = 1;
    // The controller stays until the answer, as its owner may let it go meanwhile; the
    // resource is held weakly: it may go while the question is up, and then there is nothing
    // left to edit or delete.
    const std::shared_ptr<ActionController> self = weak_from_this().lock();
    const std::weak_ptr<Action> weakResource = resource;
    AlertPresenter::shared().ask(alert, nullptr, [self, weakResource, answered = std::move(answered)](int response) {
        const ActionPointer missing = weakResource.lock();
        if (self && missing && self->m_app) {
            if (response == alertFirstButtonReturn) {
                self->m_app->services().editor->show();
                self->m_app->selectElementInEditor(missing);
            } else if (response == alertThirdButtonReturn) {
                // The workspace is looked up at the time of the answer; if the store finds none,
                // nothing is deleted.
                if (const WorkspacePointer workspace = self->m_app->workspaceStore().workspace(*missing))
                    self->deleteResource(missing, workspace);
            }
        }
        // Outside the conditions above, so that a run waiting for this answer gets its failure
        // whatever the user chose.
        if (answered)
            answered();
    });
}

// Edits a copy of the element list and hands it back whole, so the workspace changes only through
// setElements. The resource is found by id, and if it is no longer in the list the workspace is
// left untouched.
void ActionController::deleteResource(const ActionPointer &resource, const WorkspacePointer &workspace)
{
    QList<WorkspaceElementPointer> elements = workspace->elements();
    const QString id = resource->id();
    const auto found = std::find_if(elements.begin(), elements.end(),
        [&id](const WorkspaceElementPointer &element) { return element->id() == id; });
    if (found == elements.end())
        return;
    elements.erase(found);
    workspace->setElements(std::move(elements));
}
