#pragma once

#include "app/model/Application.h"
#include "app/scripting/SimpleResource.h"
#include "app/scripting/SimpleWorkspace.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ActionController;
class App;
class WorkspaceController;

// The one place through which scripting and the intents read and change the workspaces: lists
// of workspaces and resources as scripting views, adding workspaces and resources, running one
// resource, starting and finishing workspaces.
//
// Main thread only, and nothing here waits for it: callers on other threads hand their work to
// the main thread themselves. Operations that may show an alert (a missing target, the
// finish-first question, a resource that could not run) answer through a completion, called
// exactly once on the main thread after the alert was answered.
class IntentDataSources
{
public:
    using Done = std::function<void(bool)>;

    // The data sources of the application object App::shared(), made on first use.
    static IntentDataSources &shared();
    explicit IntentDataSources(App &app);
    ~IntentDataSources();
    IntentDataSources(const IntentDataSources &) = delete;
    IntentDataSources &operator=(const IntentDataSources &) = delete;

    // The store's workspaces in store order, but those that are both a template and archived.
    QList<SimpleWorkspace> allWorkspaces() const;
    // allWorkspaces() without templates and archived workspaces.
    QList<SimpleWorkspace> activeWorkspaces() const;
    // Exact, case-sensitive comparison of identifiers, among allWorkspaces().
    bool containsWorkspace(const QString &identifier) const;
    std::optional<SimpleWorkspace> workspace(const QString &identifier) const;

    // A new workspace with the name, at the end of the store (which saves).
    SimpleWorkspace addWorkspace(const QString &name);
    // The scripting list of workspaces (activeWorkspaces()) replaced by the given one: listed
    // workspaces take the list's order among the active ones, active workspaces left out are
    // removed, templates and archived workspaces stay where they are whether listed or not,
    // and a workspace no store holds yet (SimpleWorkspace::create) is added at its place in
    // the list (after the listed workspace before it; the store's end when that is gone).
    // A workspace listed twice is refused and nothing changes.
    Result<void> setWorkspaces(const QList<SimpleWorkspace> &workspaces);
    // Removes the workspace (any, templates and archived ones too); false when the store does
    // not hold it.
    bool removeWorkspace(const QString &identifier);

    // The first resource built from the URL (the kinds in their order), appended to the
    // workspace; none when the workspace is gone or no kind takes the URL.
    std::optional<SimpleResource> createResource(const QUrl &url, const SimpleWorkspace &workspace);
    // The resources of the workspaces with the identifiers (allWorkspaces(), in order), of all
    // of them when the list is empty and allWhenEmpty is set; separators included.
    QList<SimpleResource> resources(const QStringList &workspaceIdentifiers, bool allWhenEmpty) const;
    bool containsResource(const QString &identifier) const;
    // Runs a resource by hand. Done with true once it opened; with false for a separator, a
    // resource that is gone, one whose target is missing (after the user answered the alert)
    // and one that could not run (after its warning).
    void launchResource(const SimpleResource &resource, Done done);

    // The installed plug-ins that provide a resource kind, in the store's order.
    QList<Application> pluginApplications() const;
    // The applications that open the URL (all of them for a folder).
    QList<Application> applications(const QUrl &url) const;
    // The names of the user's shortcuts (the shortcuts tool's list); none without the tool or
    // when it fails. The tool runs on the global queue, never on the main thread (it may take
    // its time); the names come back to the main thread through `then`, which the caller
    // guards against its own end. Dropped unanswered when the application goes first.
    void shortcutNames(std::function<void(const QStringList &)> then) const;

    // Starts the workspace; done with whether a start was made. With finishCurrent, the started
    // workspace is finished first and this one started without a question (also when it is the
    // same). Without it, the workspace already started is not started again (false), and while
    // another workspace that can finish runs, the user is asked first (WorkspaceController):
    // only "Finish immediately" starts this one; "Finish" and "Cancel" answer false. A start
    // cancelled at the empty-resources alert answers false too.
    void startWorkspace(const SimpleWorkspace &workspace, bool finishCurrent, Done done);
    // The same for the active workspace with the identifier; false when there is none.
    void startIntentWorkspace(const QString &identifier, bool finishCurrent, Done done);
    bool isStartedWorkspace(const Workspace &workspace) const;
    // Finishes the started workspace: its available finish resources run, it is no longer the
    // started one and the finish is announced (also when none of its finish resources is left).
    // False when no workspace is started.
    bool finishCurrentWorkspace();
    // The controller of the last start or finish made here.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

private:
    QPointer<App> m_app;
    std::shared_ptr<ActionController> m_actionController;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    // The context of answers that come after an alert: they are dropped once these sources
    // are gone. Last, so that it goes first.
    QObject m_answers;
};
