/*
 * Carries the page's gestures to the store, the app and the workspace and action controllers, and
 * reports the results as signals. The shown workspace is held by the element list rather than
 * here, and the rows are built on that same list, so setWorkspace() changes both in one step. The
 * button's kind is derived afresh from the shown workspace, the running one and the Alt view;
 * whatever may change one of these leads to refreshButton(), which signals only a real difference.
 * The app sits behind a guarded pointer that turns null with its destruction, so code reaching it
 * tests the pointer first or is called after such a test.
 */
#include "app/search/page/WorkspacePageController.h"

#include "app/core/ActionController.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppServices.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/QuillaryNotification.h"
#include "app/core/URLCommand.h"
#include "app/core/WorkspaceController.h"
#include "app/model/AbsoluteTime.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/search/page/WorkspacePageRows.h"
#include "platform/Async.h"
#include "platform/FileManagerReveal.h"
#include "platform/UserDefaults.h"


namespace {

// A null resource, one without a type and one of another kind all give null, so callers need a
// single test. The pointer is borrowed from the resource's type object and must not be kept beyond
// the resource.
const WorkspaceActionActionType *pluginKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) : nullptr;
}

const ShortcutActionType *shortcutKind(const ActionPointer &resource)
{
    return resource ? dynamic_cast<const ShortcutActionType *>(resource->type().get()) : nullptr;
}

} // namespace

// The list and the rows are children of this object and go with it. The rows take the list by
// reference, so m_elements has to stay declared before m_rows.
WorkspacePageController::WorkspacePageController(
    App &app, AlertPresenter &alerts, platform::UserDefaults &settings, QObject *parent)
    : QObject(parent)
    , m_app(&app)
    , m_alerts(&alerts)
    , m_settings(&settings)
    , m_elements(new ResourceListModel(&app.workspaceStore(), this))
    , m_rows(new WorkspacePageRows(*m_elements, this))
    , m_reveal([](const QUrl &url) { platform::FileManagerReveal::showItems({url}); })
{
    app.workspaceStore().dataChangeDelegates().add(this);
    connect(&app, &App::startedWorkspaceChanged, this, &WorkspacePageController::refreshButton);
    // Takes the present kind as already announced. With no workspace shown it is finish when
    // nothing runs and start when something does, so a fixed initial value would make the first
    // refresh signal a change that did not happen, or miss one.
    m_lastButtonKind = buttonKind();
}

// Undoes the registration made in the constructor. When the app went first there is no store left
// to reach through it.
WorkspacePageController::~WorkspacePageController()
{
    if (m_app)
        m_app->workspaceStore().dataChangeDelegates().remove(this);
}

const WorkspacePointer &WorkspacePageController::workspace() const
{
    return m_elements->workspace();
}

void WorkspacePageController::setWorkspace(const WorkspacePointer &workspace)
{
    // A copy, not the reference that workspace() returns: the next line replaces what that
    // reference names, and the leave notification still needs the old id.
    const WorkspacePointer previous = this->workspace();
    m_elements->setWorkspace(workspace);
    // The list already has the new workspace here, so the kind is worked out from it, and handlers
    // of this and the later signals read the new name and note.
    refreshButton();
    // Other programs follow which workspace the user looks at: a leave for the one shown
    // before, then an enter, also for the same workspace shown again.
    if (previous)
        postNotification(QuillaryNotification::didLeaveWorkspace, previous->id());
    if (workspace)
        postNotification(QuillaryNotification::didEnterWorkspace, workspace->id());
    Q_EMIT workspaceChanged();
    Q_EMIT detailsChanged();
}

bool WorkspacePageController::showsActiveWorkspace() const
{
    const WorkspacePointer &shown = workspace();
    if (!shown || !m_app || shown->isArchived())
        return false;
    // The same object: a workspace read again from the file is another one.
    return m_app->workspaceStore().workspaces().contains(shown);
}

QString WorkspacePageController::workspaceName() const
{
    return workspace() ? workspace()->name() : QString();
}

QString WorkspacePageController::note() const
{
    return workspace() ? workspace()->note() : QString();
}

// Compares ids, so two objects read for the same workspace count as one; showsActiveWorkspace() is
// stricter and wants the same object.
bool WorkspacePageController::isShownWorkspaceStarted() const
{
    const WorkspacePointer started = m_app ? m_app->startedWorkspace() : nullptr;
    const WorkspacePointer &shown = workspace();
    if (!started || !shown)
        return !started && !shown;
    return started->id() == shown->id();
}

// Alt counts only with a workspace shown: on an empty page while another workspace runs, holding
// Alt leaves the kind at start.
WorkspacePageController::ButtonKind WorkspacePageController::buttonKind() const
{
    if (isShownWorkspaceStarted() || (m_alternativeView && workspace()))
        return ButtonKind::finish;
    return ButtonKind::start;
}

void WorkspacePageController::startOrFinish()
{
    // Tested before the Alt view, so holding Alt makes no difference for a shown workspace that
    // already runs.
    if (isShownWorkspaceStarted())
        finishStartedWorkspace();
    else if (m_alternativeView)
        finishShownWorkspace();
    else
        startShownWorkspace();
}

void WorkspacePageController::setModifiers(Qt::KeyboardModifiers modifiers)
{
    // Alt alone; a keypad key's flag is not a held key.
    constexpr Qt::KeyboardModifiers held
        = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    // The comparison is exact after masking: Alt with the keypad flag is reduced to Alt and turns
    // the view on, while Ctrl+Alt keeps two bits and turns it off.
    setAlternativeView((modifiers & held) == Qt::AltModifier);
}

// Needs no test for an unchanged value. While the shown workspace runs, for example, Alt changes
// the flag but the kind stays finish, and refreshButton() stays silent.
void WorkspacePageController::setAlternativeView(bool shown)
{
    m_alternativeView = shown;
    refreshButton();
}

void WorkspacePageController::finishShownWorkspace()
{
    const WorkspacePointer shown = workspace();
    if (!shown || !m_app || !shown->isFinishable())
        return;
    // Assigning gives up this page's share in the controller of an earlier start or finish.
    m_workspaceController = WorkspaceController::make(shown, *m_app);
    m_workspaceController->finish();
    refreshButton();
}

void WorkspacePageController::startShownWorkspace()
{
    const WorkspacePointer shown = workspace();
    if (!shown || !m_app)
        return;
    // The answer may come after the page has moved on, so the callback carries the workspace the
    // question was about instead of asking workspace() again, and tests the app a second time.
    WorkspaceController::askToFinishRunningFirst(shown, *m_app, *m_alerts, this,
        [this, shown](const WorkspaceController::StartDecision &decision) {
            if (!m_app)
                return;
            switch (decision.choice) {
            case WorkspaceController::StartChoice::start:
            case WorkspaceController::StartChoice::startImmediately:
                // "Finish immediately" leaves the running one without its finish resources;
                // it stays the running workspace until this start replaces it.
                startAfterQuestions(shown);
                break;
            case WorkspaceController::StartChoice::finishRunning:
                // The shown workspace is not started: its button reads START once the other
                // finished.
                m_workspaceController = WorkspaceController::make(decision.running, *m_app);
                // Finishing the other workspace does not go on to start the shown one, and the
                // window stays open: the user presses the button again for that.
                m_workspaceController->finish();
                refreshButton();
                break;
            case WorkspaceController::StartChoice::cancel:
                break;
            }
        });
}

// Uses m_app without a test, so a caller must have made sure that the app is still there.
void WorkspacePageController::startAfterQuestions(const WorkspacePointer &workspace)
{
    m_workspaceController = WorkspaceController::make(workspace, *m_app);
    // The callback ignores its result because the button's kind is read from the app, which knows
    // what runs whether the start succeeded or not. The wrapper keeps it from reaching a page that
    // has been destroyed meanwhile.
    m_workspaceController->start(platform::whileAlive(this, [this](bool) { refreshButton(); }));
    // Neither the flag nor the close request waits for the callback above. The flag comes first,
    // so a handler that closes the window at once already finds it set.
    m_app->launchedFromSearchWindow = true;
    Q_EMIT closeWindowRequested();
}

void WorkspacePageController::finishStartedWorkspace()
{
    if (!m_app)
        return;
    // An empty result leaves the controller of the earlier start or finish in place instead of
    // overwriting it with null.
    if (auto finishing = WorkspaceController::finishStartedWorkspace(*m_app))
        m_workspaceController = std::move(finishing);
    refreshButton();
}

// True means that the row held a resource, not that it launched; success is dealt with in
// runResource()'s callback.
bool WorkspacePageController::runRow(int row)
{
    const ActionPointer resource = m_rows->resource(row);
    if (!resource)
        return false;
    runResource(resource);
    return true;
}

void WorkspacePageController::runResource(const ActionPointer &resource)
{
    if (!resource || !m_app)
        return;
    // Made at the first run and kept, so later runs from this page share one controller.
    if (!m_actionController)
        m_actionController = ActionController::make(*m_app);
    m_actionController->runResource(resource, platform::whileAlive(this, [this](bool success) {
        // A failed run changes nothing here: the window stays open and the flag keeps its value.
        // The setting is read only after success, so its value at that moment decides.
        if (!success || !m_app)
            return;
        m_app->launchedFromSearchWindow = true;
        if (m_settings->value(rawValue(QuillaryDefaultsKey::hidePopoverAfterLaunchingAnyAction)).toBool())
            Q_EMIT closeWindowRequested();
    }));
}

bool WorkspacePageController::runEnabledResource(int position)
{
    const WorkspacePointer shown = workspace();
    if (!shown || position < 1)
        return false;
    // The workspace's own order, whatever the list shows.
    const QList<ActionPointer> enabled = shown->enabledActions();
    // With five enabled resources, position 5 takes the element at index 4 and position 6 is
    // refused.
    if (position > enabled.size())
        return false;
    runResource(enabled.at(position - 1));
    return true;
}

WorkspacePageController::RowMenu WorkspacePageController::rowMenu(int row) const
{
    RowMenu menu;
    const ActionPointer resource = m_rows->resource(row);
    if (!resource)
        return menu;
    menu.isResourceMenu = true;
    menu.markedLaunch = resource->launch();
    menu.start = {true, true};
    if (const WorkspaceActionActionType *plugin = pluginKind(resource)) {
        const std::optional<Application> application = plugin->application();
        // Shown for every plug-in resource; usable only when its plug-in edits configurations.
        menu.editAction = {true, application && application->canEditQuillaryConfiguration()};
    }
    // No test of type() is needed inside this branch, since a shortcut kind was found in it; the
    // next item has no such assurance and tests for itself.
    if (shortcutKind(resource))
        menu.editShortcut = {true, resource->type()->hasResource()};
    if (resource->type() && resource->type()->canShowInFileManager())
        menu.showInFileManager = {true, true};
    menu.copyURL = {true, true};
    return menu;
}

void WorkspacePageController::setLaunch(int row, Action::Launch launch)
{
    // The resource's setter tells the store, which saves it.
    if (const ActionPointer resource = m_rows->resource(row))
        resource->setLaunch(launch);
}

void WorkspacePageController::editElement(int row)
{
    // Asks for the element, not the resource: a separator has the first but not the second.
    const WorkspaceElementPointer element = m_rows->element(row);
    if (!element || !m_app)
        return;
    m_app->showElementInEditor(element);
}

void WorkspacePageController::editPluginConfiguration(int row)
{
    const ActionPointer resource = m_rows->resource(row);
    const WorkspaceActionActionType *kind = pluginKind(resource);
    if (m_app && kind && kind->application())
        m_app->editPluginAction(resource);
}

void WorkspacePageController::editShortcut(int row)
{
    const ShortcutActionType *kind = shortcutKind(m_rows->resource(row));
    if (!kind)
        return;
    const std::optional<QString> name = kind->shortcutName();
    // A shortcut is opened by its name, so a missing name and an empty one both end here without
    // opening anything.
    if (name && !name->isEmpty() && ShortcutsManager().isShortcutsAppInstalled())
        ShortcutsManager::openShortcut(*name);
}

void WorkspacePageController::showInFileManager(int row)
{
    const ActionPointer resource = m_rows->resource(row);
    if (!resource || !resource->type())
        return;
    const std::optional<QUrl> location = resource->type()->fileManagerURL();
    // Calling an empty std::function throws, so a revealer set to nothing is passed over.
    if (location && m_reveal)
        m_reveal(*location);
}

void WorkspacePageController::copyStartAddress(int row)
{
    if (const ActionPointer resource = m_rows->resource(row))
        StartURLCommand::copyAddress(resource->id());
}

void WorkspacePageController::edit(int row)
{
    if (!m_app)
        return;
    // A separator has no resource and therefore counts as no row here, whereas editElement()
    // selects it.
    const ActionPointer resource = m_rows->resource(row);
    const WorkspacePointer shown = workspace();
    if (resource)
        m_app->showElementInEditor(resource);
    else
        m_app->showWorkspaceInEditor(shown);
}

void WorkspacePageController::setNoteVisible(bool visible)
{
    // Lets goBack() hide the note without asking first whether it is open.
    if (visible == m_noteIsVisible)
        return;
    m_noteIsVisible = visible;
    Q_EMIT noteVisibilityChanged(visible);
}

void WorkspacePageController::hideNoteOrGoBack()
{
    // One call takes one step: with the note open, the first closes it and the second leaves the
    // page.
    if (m_noteIsVisible) {
        setNoteVisible(false);
        return;
    }
    goBack();
}

void WorkspacePageController::goBack()
{
    setNoteVisible(false);
    // Sent while the workspace is still set, so a handler can ask which one is being left.
    // Clearing it comes last and posts the leave notification, with no enter to follow.
    Q_EMIT backRequested();
    setWorkspace(nullptr);
}

bool WorkspacePageController::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    const ActionPointer resource = m_rows->resource(row);
    if (m_settings->value(rawValue(QuillaryDefaultsKey::openActionWithClick)).toBool()) {
        if (resource)
            runResource(resource);
        // With the setting on the answer is true for a separator as well, although nothing runs,
        // and Alt is not looked at.
        return true;
    }
    // Alt may be held together with other keys here, unlike in setModifiers(), where it must be
    // alone.
    if ((modifiers & Qt::AltModifier) && resource)
        edit(row);
    return false;
}

QList<WorkspacePointer> WorkspacePageController::recentWorkspaces() const
{
    return m_app ? m_app->workspaceStore().activeWorkspaces() : QList<WorkspacePointer>();
}

void WorkspacePageController::openRecentWorkspace(const WorkspacePointer &workspace)
{
    if (!workspace)
        return;
    workspace->setLastOpen(AbsoluteTime::now());
    setWorkspace(workspace);
}

void WorkspacePageController::workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key)
{
    // Sent before the shown workspace is looked at, because a change to another workspace can
    // alter the recent list even while the page is empty.
    Q_EMIT recentWorkspacesChanged();
    const WorkspacePointer &shown = workspace();
    if (!shown)
        return;
    // Deleted or archived elsewhere (the editor, scripting): nothing left to show.
    if (!showsActiveWorkspace()) {
        // This sets the list's workspace to null, and shown is a reference to it, so nothing below
        // may run afterwards.
        goBack();
        return;
    }
    // Changes of the elements reach the rows through the workspace's own row signals: a
    // changed resource updates the row that shows it, whatever is hidden above it.
    if (changed == shown.get() && (key == u"name" || key == u"note"))
        Q_EMIT detailsChanged();
}

void WorkspacePageController::refreshButton()
{
    const ButtonKind kind = buttonKind();
    if (kind == m_lastButtonKind)
        return;
    // Stored before the signal: a handler that leads back here then compares with the new kind and
    // stops.
    m_lastButtonKind = kind;
    Q_EMIT buttonKindChanged();
}
