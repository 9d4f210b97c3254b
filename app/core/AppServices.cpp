#include "app/core/AppServices.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppearanceController.h"
#include "app/core/Logging.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WhatsNewWrapper.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/favicons/WebsiteAddressSource.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "framework/controls/AboutWindowController.h"
#include "framework/controls/LicenseWindowController.h"
#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/WhatsNewController.h"
#include "platform/Bundle.h"
#include "platform/Async.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The defaults of the window services, for an application object made without the window
// libraries (App::shared() before the program installs its services, the core's own tests):
// no window is shown, and what the windows would remember is remembered.
class WindowlessStatusItem : public StatusItemService
{
public:
    void setButtonHighlighted(bool highlighted) override { m_highlighted = highlighted; }
    bool isButtonHighlighted() const override { return m_highlighted; }

private:
    bool m_highlighted = false;
};

class WindowlessSearchWindow : public RememberedPagesSearchWindow
{
public:
    bool isVisible() const override { return false; }
    void show() override { qCInfo(lcCore) << "There is no search window in this build"; }
    void close() override { }
    void toggle() override { show(); }
};

class WindowlessEditor : public EditorService
{
public:
    bool isVisible() const override { return false; }
    void hide() override { }
    void show() override { qCInfo(lcCore) << "There is no editor window in this build"; }
    QAbstractItemView *workspaceTableView() const override { return nullptr; }
    QAbstractItemView *resourceTableView() const override { return nullptr; }
    bool selectWorkspace(const WorkspacePointer &) override { return false; }
    bool selectElement(const WorkspaceElementPointer &) override { return false; }
    void reloadElementEditor() override { }
};

// The About window's top image: a dark wash under white labels.
QImage aboutBackground()
{
    const QSize size(480, 150);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x23, 0x2f, 0x4a));
    gradient.setColorAt(1, QColor(0x4a, 0x2f, 0x5c));
    painter.fillRect(image.rect(), gradient);
    return image;
}

} // namespace

bool RememberedPagesSearchWindow::selectResource(const ActionPointer &action)
{
    const WorkspacePointer shown = selectedWorkspace();
    return shown && m_selectedIndex == 1 && shown->action(action->id()) != nullptr;
}

WindowsService::WindowsService() = default;
WindowsService::~WindowsService() = default;

void WindowsService::openSettings(const std::optional<QString> &)
{
    qCInfo(lcCore) << "There is no settings window in this build yet";
}

void WindowsService::showWhatsNewIfNeeded()
{
    WhatsNewWrapper::controller().showIfNeeded();
}

void WindowsService::showWhatsNewWindow()
{
    WhatsNewWrapper::controller().showLatest();
}

QString WindowsService::licensePath()
{
    return QStringLiteral(":/license/License.html");
}

LicenseWindowController &WindowsService::licenseWindowController()
{
    if (!m_licenseWindowController)
        m_licenseWindowController = LicenseWindowController::createWithWindow(QUrl(QStringLiteral("qrc") + licensePath()));
    return *m_licenseWindowController;
}

AboutWindowController &WindowsService::aboutWindowController()
{
    if (!m_aboutWindowController) {
        const std::optional<QString> license
            = QFile::exists(licensePath()) ? std::optional<QString>(licensePath()) : std::nullopt;
        m_aboutWindowController = AboutWindowController::createWithWindow(
            license, AboutWindowController::MoreAppsLink::website, aboutBackground(), false);
    }
    return *m_aboutWindowController;
}

void WindowsService::showLicenseIfNeeded(std::function<void(bool)> answered)
{
    // Nothing to make when the answer is already there.
    if (LicenseWindowController::hasAcceptedLicense()) {
        if (answered)
            answered(true);
        return;
    }
    qCDebug(lcCore) << "Showing the licence agreement";
    licenseWindowController().showIfNeeded(std::move(answered));
}

void WindowsService::showTutorial(std::function<void()> finished)
{
    if (m_tutorial) {
        qCDebug(lcCore) << "Showing the tutorial";
        m_tutorial->show(std::move(finished));
        return;
    }
    qCInfo(lcCore) << "No tutorial window in this build; the tutorial counts as seen";
    if (finished)
        finished();
}

void WindowsService::setTutorialPresenter(std::unique_ptr<TutorialPresenter> presenter)
{
    m_tutorial = std::move(presenter);
}

void WindowsService::runImporterIfNeeded() { }

void WindowsService::showAbout()
{
    aboutWindowController().showWindow();
}

void IntegrationService::bindScripting(App &)
{
    qCInfo(lcCore) << "There is no scripting in this build";
}

void IntegrationService::rebuildSearchIndex()
{
    if (m_searchIndexRebuild)
        m_searchIndexRebuild();
}

void IntegrationService::setSearchIndexRebuild(QObject *context, std::function<void()> rebuild)
{
    m_searchIndexRebuild = rebuild ? std::function<void()>(platform::whileAlive(context, std::move(rebuild))) : nullptr;
}

void AddResourceWindowService::showAddResourceWindow(App &, const QList<ActionPointer> &candidates)
{
    qCInfo(lcCore) << "No window to add a resource in;" << candidates.size() << "candidates dropped";
}

void AddResourceWindowService::showAddResourcesWindow(
    App &, const QList<ActionPointer> &resources, const std::optional<QString> &)
{
    qCInfo(lcCore) << "No window to add resources in;" << resources.size() << "resources dropped";
}

void StartupService::registerValueTransformers() { }

void StartupService::observeAppearance()
{
    AppearanceController::shared().observeAppearance();
    AppearanceController::shared().applyAppearance();
}

void StartupService::recordFirstInstall(const QString &existingKey)
{
    KivUtilities::UpdateDetector::shared().initialize(existingKey, platform::UserDefaults::standard());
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
                AlertPresenter::shared().show(Alert {
                    ShortcutRunReporter::alertTitle(error), error.localizedDescription(), {}, Alert::Style::warning});
            });
    Q_UNUSED(failures);
    // The tool runs once per folder; the interface does not wait for it. Until the list is
    // there, shortcut resources count as missing, as they do without the tool.
    platform::runAsync([] { ShortcutsManager::loadShortcutFolders(); });
}

void StartupService::loadPlugins()
{
    // Making the store starts watching both plug-in folders and scans them in the background.
    PluginApplicationsStore::shared();
}

void StartupService::startPluginUpdates()
{
    PluginUpdatesStore::shared().start();
}

AppServices::AppServices()
    : statusItem(std::make_unique<WindowlessStatusItem>())
    , searchWindow(std::make_unique<WindowlessSearchWindow>())
    , editor(std::make_unique<WindowlessEditor>())
    , windows(std::make_unique<WindowsService>())
    , integration(std::make_unique<IntegrationService>())
    , addResourceWindows(std::make_unique<AddResourceWindowService>())
    , startup(std::make_unique<StartupService>())
{ }

AppServices::~AppServices() = default;
AppServices::AppServices(AppServices &&) noexcept = default;
AppServices &AppServices::operator=(AppServices &&) noexcept = default;
