/*
 * Hands the application its tray item and registers a factory that builds the workspace browser
 * page for the search window.
 */
#include "app/browser/BrowserServices.h"

#include "app/browser/StatusItem.h"
#include "app/browser/workspaces/WorkspaceBrowserPage.h"
#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/search/SearchServices.h"
#include "platform/UserDefaults.h"

#include <QPointer>

std::unique_ptr<StatusItemService> makeStatusItemService()
{
    return std::make_unique<StatusItem>();
}

bool installWorkspaceBrowser(App &app)
{
    QPointer<App> served(&app);
    return installSearchBrowserPage(app, [served](SearchBrowserPageHost &host) -> QWidget * {
        // The factory holds a guarded pointer: once the application object is gone, it returns no
        // page.
        if (!served)
            return nullptr;
        return new WorkspaceBrowserPage(*served, host, platform::UserDefaults::standard(), AlertPresenter::shared());
    });
}
