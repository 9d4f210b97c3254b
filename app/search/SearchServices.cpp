#include "app/search/SearchServices.h"

#include "app/core/App.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/WorkspaceListWindow.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

// A tray icon where the desktop has a tray: a click shows or hides the search window, its
// menu quits.
class StandInStatusItem : public StatusItemService
{
public:
    ~StandInStatusItem() override { delete m_tray; }

    void attach(App &app) override
    {
        if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
            return;
        QIcon icon = QIcon::fromTheme(platform::Bundle::main().identifier);
        if (icon.isNull())
            icon = QIcon(QStringLiteral(":/workspace-icons/workspace.png"));
        m_tray = new QSystemTrayIcon(icon);
        m_tray->setToolTip(platform::Bundle::main().displayName);
        m_menu = std::make_unique<QMenu>();
        QObject::connect(m_menu->addAction(QCoreApplication::translate("App", "Quit Quillary")), &QAction::triggered,
            qApp, &QCoreApplication::quit);
        m_tray->setContextMenu(m_menu.get());
        QPointer<App> target(&app);
        QObject::connect(m_tray, &QSystemTrayIcon::activated, [target](QSystemTrayIcon::ActivationReason reason) {
            if (!target || reason != QSystemTrayIcon::Trigger)
                return;
            // The click lands on no window of ours: it must not count as one outside.
            target->outsideAppEventObserver().handleStatusItemClick(QCursor::pos());
            if (target->services().searchWindow->isVisible())
                target->closeSearchWindow();
            else
                target->showSearchWindow();
        });
        m_tray->show();
    }
    void setButtonHighlighted(bool highlighted) override { m_highlighted = highlighted; }
    bool isButtonHighlighted() const override { return m_highlighted; }

private:
    bool m_highlighted = false;
    QPointer<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
};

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

std::unique_ptr<StatusItemService> makeStatusItemService()
{
    return std::make_unique<StandInStatusItem>();
}

std::unique_ptr<SearchWindowService> makeSearchWindowService()
{
    return std::make_unique<StandInSearchWindow>();
}

std::shared_ptr<SearchCommandStore> searchCommandStore(App &app)
{
    auto *owner = dynamic_cast<SearchCommandStoreOwner *>(app.services().searchWindow.get());
    return owner ? owner->searchCommandStore() : nullptr;
}
