#include "app/search/SearchServices.h"

#include "app/core/App.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/WorkspaceListWindow.h"

#include <QPointer>

namespace {

// Until the search window exists: the results page in a plain window, with the colon commands
// of the store kept here. The workspace page is not shown; its selection is only remembered.
class StandInSearchWindow : public RememberedPagesSearchWindow, public SearchCommandStoreOwner
{
public:
    ~StandInSearchWindow() override { delete m_window; }

    void attach(App &app) override { m_app = &app; }
    std::shared_ptr<SearchCommandStore> searchCommandStore() override
    {
        if (!m_commandStore && m_app) {
            // Plug-in commands come with the plug-ins' own library: until then no plug-in
            // offers one.
            m_commandStore = std::make_shared<SearchCommandStore>(
                m_app->workspaceStore(), *m_app, PluginApplicationsStore::shared());
        }
        return m_commandStore;
    }
    bool isVisible() const override { return m_window && m_window->isVisible(); }
    void show() override
    {
        if (!m_window && m_app)
            m_window = new WorkspaceListWindow(*m_app, searchCommandStore());
        if (!m_window)
            return;
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    void close() override
    {
        if (m_window)
            m_window->hide();
    }
    void toggle() override
    {
        if (isVisible())
            close();
        else
            show();
    }

private:
    QPointer<App> m_app;
    QPointer<WorkspaceListWindow> m_window;
    std::shared_ptr<SearchCommandStore> m_commandStore;
};

} // namespace

std::unique_ptr<SearchWindowService> makeSearchWindowService()
{
    return std::make_unique<StandInSearchWindow>();
}

std::shared_ptr<SearchCommandStore> searchCommandStore(App &app)
{
    auto *owner = dynamic_cast<SearchCommandStoreOwner *>(app.services().searchWindow.get());
    return owner ? owner->searchCommandStore() : nullptr;
}
