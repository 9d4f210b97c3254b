#pragma once

#include "app/model/Workspace.h"

#include <functional>

class QWidget;

// What the search window offers the browser of all workspaces, a page that another library
// makes and the window holds as its third page. The search library knows only this
// interface; the browser library installs its page through installSearchBrowserPage
// (SearchServices.h), so the dependency stays one-way.
class SearchBrowserPageHost
{
public:
    virtual ~SearchBrowserPageHost() = default;
    // Turns to the workspace's page; its Back returns to the browser.
    virtual void showWorkspace(const WorkspacePointer &workspace) = 0;
    // Turns back to the results.
    virtual void showResults() = 0;
    // Closes the search window as the application object does (after a start).
    virtual void closeWindow() = 0;
    // The workspace the workspace page showed last (none when it is gone).
    virtual WorkspacePointer shownWorkspace() const = 0;
};

// Makes the browser page for the window when the window is made; the window owns the page.
using SearchBrowserPageFactory = std::function<QWidget *(SearchBrowserPageHost &host)>;
