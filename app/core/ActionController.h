#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "platform/RunningApplications.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class App;

// Runs resources: a workspace's resources that run on start, those that run on finish, and
// single resources opened by hand. Around each resource's own run (its delay, its kind,
// AppRunner) it hides the other applications when a workspace starts, counts the launches
// so that the caller learns when all of them succeeded, plays the start sound, reports a
// resource that failed to open, offers to edit or delete one whose target is missing, and
// posts QYDidLaunchResource for every resource it opened.
//
// Held by std::shared_ptr (its workspace controller, the application object, the views that
// open resources by hand). The completions of a run are bound to it (platform::whileAlive):
// once it is gone, what is still to come of its runs ends quietly (the resources themselves
// still open). Main thread only; every completion is called there.
class ActionController : public std::enable_shared_from_this<ActionController>
{
public:
    // Called with true once when every resource of a run launched, with false once for
    // each one that failed or was missing.
    using Completion = std::function<void(bool)>;

    static QString startSoundName() { return QStringLiteral("Hero"); }

    static std::shared_ptr<ActionController> make(App &app);
    virtual ~ActionController();
    ActionController(const ActionController &) = delete;
    ActionController &operator=(const ActionController &) = delete;

    // The desktop's file manager (the application folders open with), which hiding spares at
    // first and hides this long after the others: half a second. Tests shorten it.
    std::chrono::milliseconds fileManagerHidingDelay() const { return m_fileManagerHidingDelay; }
    void setFileManagerHidingDelay(std::chrono::milliseconds delay) { m_fileManagerHidingDelay = delay; }

    const QString cancelButtonTitle;
    const QString deleteButtonTitle;

    // Runs the workspace's available automatic resources; with none, a warning and no
    // completion.
    void runAutomaticResources(const WorkspacePointer &workspace, Completion completion);
    // Schedules every resource of the list at once (each delay counts from now) and returns.
    void runResources(
        const QList<ActionPointer> &resources, bool automatically, bool updateLastOpen, Completion completion);
    // Runs one resource by hand: no delay, never hidden, never hiding other applications. A
    // missing target shows the missing-file alert, and the completion is not called. Answers
    // whether the resource was run.
    bool runResource(const ActionPointer &resource, Completion completion = {});

    // Hides every other application that shows windows, except the desktop's file manager.
    void hideOtherApplications();
    // The missing-file alert: Edit reveals the resource in the editor, Delete removes it from
    // its workspace, Cancel does nothing; then `answered` runs (also when the resource or this
    // controller went meanwhile, which leaves nothing to do).
    virtual void showMissingResourceAlert(const ActionPointer &resource, std::function<void()> answered);
    void deleteResource(const ActionPointer &resource, const WorkspacePointer &workspace);

    // What follows one launch: on success the completion with true and QYDidLaunchResource;
    // on failure the warning naming the resource and the completion with false. The
    // resource's workspace is stamped as opened now when updateLastOpen is set.
    static void didRunResource(
        bool success, const Completion &completion, const ActionPointer &resource, bool updateLastOpen);
    // The counting step of a finish run: true once the counter reaches the number of the
    // workspace's available finish resources.
    static void didRunFinishResource(bool success, const Completion &completion, const std::shared_ptr<int> &counter,
        const WorkspacePointer &workspace);

    // Some resource is a folder opened by the desktop's file manager.
    static bool opensFolderInFileManager(const QList<ActionPointer> &resources);
    // The desktop's file manager among the running applications.
    static std::optional<platform::RunningApplications::Application> runningFileManager();
    // Whether the running application is the desktop's file manager.
    static bool isFileManager(const platform::RunningApplications::Application &application);

protected:
    explicit ActionController(App &app);

private:
    void didRunAllResources(bool success, const Completion &completion);

    QPointer<App> m_app;
    std::chrono::milliseconds m_fileManagerHidingDelay {500};
    // The context of the completions of its runs. Last, so that it goes first.
    QObject m_runs;
};
