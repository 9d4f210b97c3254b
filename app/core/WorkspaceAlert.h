#pragma once

#include <QString>

class Error;
struct Alert;
class WorkspaceStore;

// The alerts of starting workspaces, and the error alert of the stores, the plug-in views
// and the resource kinds. Through the shared AlertPresenter.
class WorkspaceAlert
{
public:
    WorkspaceAlert() = delete;

    // "Error", with the error's description, and one default button.
    static void showError(const Error &error);
    // The question to finish the running workspace (named) before another starts: the first
    // button "Finish", the second "Cancel", the third "Finish immediately"
    // (WorkspaceController::askToFinishRunningFirst asks it).
    static Alert finishRunningWorkspaceFirstAlert(const QString &name);
    // The start-up alert about a workspaces file the store could not read whole: which file,
    // what was wrong, that nothing was changed, and where its bytes are kept.
    static Alert unreadableWorkspacesFile(const WorkspaceStore &store);
};
