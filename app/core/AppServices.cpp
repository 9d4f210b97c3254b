#include "app/core/AppServices.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppearanceController.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "app/core/Logging.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WorkspaceListWindow.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/favicons/WebsiteAddressSource.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A plain top-level window standing in for a window whose subsystem is not built yet.
class StandInWindow
{
public:
    explicit StandInWindow(QString title)
        : m_title(std::move(title))
    { }
    ~StandInWindow() { delete m_window; }

    QWidget &window()
    {
        if (!m_window) {
            m_window = new QWidget;
            m_window->setWindowTitle(m_title);
            m_window->resize(420, 300);
            auto *layout = new QVBoxLayout(m_window);
            m_label = new QLabel(m_window);
            // It shows names from the workspaces: never as markup.
            m_label->setTextFormat(Qt::PlainText);
            m_label->setAlignment(Qt::AlignCenter);
            m_label->setWordWrap(true);
            layout->addWidget(m_label);
            setText(m_text);
        }
        return *m_window;
    }
    bool isVisible() const { return m_window && m_window->isVisible(); }
    void show()
    {
        QWidget &shown = window();
        shown.show();
        shown.raise();
        shown.activateWindow();
    }
    void hide()
    {
        if (m_window)
            m_window->hide();
    }
    void setText(const QString &text)
    {
        m_text = text;
        if (m_label)
            m_label->setText(text.isEmpty() ? m_title : text);
    }

private:
    QString m_title;
    QString m_text;
    QPointer<QWidget> m_window;
    QLabel *m_label = nullptr;
};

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

// Until the search window exists: a plain list of the workspaces that starts them. The
// workspace page is not shown; its selection is only remembered.
class StandInSearchWindow : public SearchWindowService
{
public:
    ~StandInSearchWindow() override { delete m_window; }

    void attach(App &app) override { m_app = &app; }
    bool isVisible() const override { return m_window && m_window->isVisible(); }
    void show() override
    {
        if (!m_window && m_app)
            m_window = new WorkspaceListWindow(*m_app);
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
    void navigateBack() override { setSelectedIndex(0); }
    int selectedIndex() const override { return m_selectedIndex; }
    void setSelectedIndex(int index) override { m_selectedIndex = index; }
    WorkspacePointer selectedWorkspace() const override { return m_selectedWorkspace.lock(); }
    void setSelectedWorkspace(const WorkspacePointer &workspace) override { m_selectedWorkspace = workspace; }
    bool selectResource(const ActionPointer &action) override
    {
        const WorkspacePointer shown = selectedWorkspace();
        return shown && m_selectedIndex == 1 && shown->action(action->id()) != nullptr;
    }

private:
    QPointer<App> m_app;
    QPointer<WorkspaceListWindow> m_window;
    int m_selectedIndex = 0;
    std::weak_ptr<Workspace> m_selectedWorkspace;
};

class StandInEditor : public EditorService
{
public:
    bool isVisible() const override { return m_window.isVisible(); }
    void hide() override { m_window.hide(); }
    void show() override { m_window.show(); }
    QAbstractItemView *workspaceTableView() const override { return nullptr; }
    QAbstractItemView *resourceTableView() const override { return nullptr; }
    bool selectWorkspace(const WorkspacePointer &) override { return false; }
    bool selectElement(const WorkspaceElementPointer &) override { return false; }
    void reloadElementEditor() override { }

private:
    StandInWindow m_window {QCoreApplication::translate("App", "Quillary Editor")};
};

} // namespace

void WindowsService::openSettings(const std::optional<QString> &)
{
    qCInfo(lcCore) << "There is no settings window in this build yet";
}

void WindowsService::showWhatsNewIfNeeded() { }

void WindowsService::showWhatsNewWindow() { }

void WindowsService::showLicenseIfNeeded() { }

void WindowsService::showTutorial(std::function<void()> finished)
{
    // No tutorial pages yet: it is finished as soon as it is shown.
    if (finished)
        finished();
}

void WindowsService::runImporterIfNeeded() { }

void WindowsService::showAbout()
{
    const platform::Bundle &bundle = platform::Bundle::main();
    QMessageBox::about(nullptr, bundle.displayName,
        QStringLiteral("%1 %2 (%3)").arg(bundle.displayName, bundle.shortVersion, bundle.buildVersion));
}

void IntegrationService::bindScripting() { }

void IntegrationService::rebuildSearchIndex() { }

void IntegrationService::addResource(const QString &)
{
    qCInfo(lcCore) << "Adding resources from a URL is not available in this build yet";
}

void IntegrationService::addResources(const QString &)
{
    qCInfo(lcCore) << "Adding resources from a URL is not available in this build yet";
}

void StartupService::registerValueTransformers() { }

void StartupService::observeAppearance()
{
    AppearanceController::shared().observeAppearance();
    AppearanceController::shared().applyAppearance();
}

void StartupService::recordFirstInstall(const QString &existingKey)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    if (!defaults.hasUserValue(existingKey))
        defaults.setValue(QStringLiteral("FirstInstalledVersion"), platform::Bundle::main().shortVersion);
}

void StartupService::refreshFavicons(App &app)
{
    startFaviconCache(
        *FaviconStore::shared(), *app.faviconCacheController(), WorkspaceStoreWebsiteAddresses(app.workspaceStore()));
}

void StartupService::loadShortcutsList()
{
    // A shortcut whose run failed after it was handed to the tool is reported here, once per
    // program (a later call connects nothing more).
    static const QMetaObject::Connection failures
        = QObject::connect(&ShortcutRunReporter::shared(), &ShortcutRunReporter::shortcutRunFailed,
            &ShortcutRunReporter::shared(), [](const QString &, const QString &, const Error &error) {
                AlertPresenter::shared().runModal(Alert {
                    ShortcutRunReporter::alertTitle(error), error.localizedDescription(), {}, Alert::Style::warning});
            });
    Q_UNUSED(failures);
    // The tool runs once per folder; the interface does not wait for it. Until the list is
    // there, shortcut resources count as missing, as they do without the tool.
    platform::dispatchGlobal([] { ShortcutsManager::loadShortcutFolders(); });
}

void StartupService::loadPlugins()
{
    // The first read loads the plug-ins folder.
    PluginApplicationsStore::shared().applications();
}

void StartupService::startPluginUpdates() { }

AppServices::AppServices()
    : statusItem(std::make_unique<StandInStatusItem>())
    , searchWindow(std::make_unique<StandInSearchWindow>())
    , editor(std::make_unique<StandInEditor>())
    , windows(std::make_unique<WindowsService>())
    , integration(std::make_unique<IntegrationService>())
    , startup(std::make_unique<StartupService>())
{ }

AppServices::~AppServices() = default;
AppServices::AppServices(AppServices &&) noexcept = default;
AppServices &AppServices::operator=(AppServices &&) noexcept = default;
