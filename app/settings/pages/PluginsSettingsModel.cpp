#include "app/settings/pages/PluginsSettingsModel.h"

#include "app/resources/PluginApplicationsStore.h"
#include "app/settings/Logging.h"
#include "platform/FileManagerReveal.h"
#include "platform/UrlOpener.h"

void PluginsSettingsModel::setSelectedApplicationPath(const std::optional<QString> &path)
{
    if (path == m_selectedApplicationPath)
        return;
    m_selectedApplicationPath = path;
    Q_EMIT changed();
}

std::optional<Application> PluginsSettingsModel::selectedApplication() const
{
    if (!m_selectedApplicationPath)
        return std::nullopt;
    for (const Application &plugin : applications()) {
        if (plugin.path() == *m_selectedApplicationPath)
            return plugin;
    }
    return std::nullopt;
}

std::optional<QString> PluginsSettingsModel::currentVersion(const Application &) const
{
    return std::nullopt;
}

void PluginsSettingsModel::showInFileManager(const Application &plugin)
{
    platform::FileManagerReveal::showItems({QUrl::fromLocalFile(plugin.path())});
}

void PluginsSettingsModel::openWebsite(const Application &plugin)
{
    const std::optional<QUrl> website = plugin.websiteURL();
    if (!website)
        return;
    if (const Result<void> opened = platform::UrlOpener::open(*website); !opened)
        qCWarning(lcSettings).noquote() << "Could not open the plug-in's website:" << opened.error().localizedDescription();
}

InstalledPluginsModel::InstalledPluginsModel(SettingsOpener openSettings, QObject *parent)
    : PluginsSettingsModel(parent)
    , m_openSettings(std::move(openSettings))
{
    connect(&PluginApplicationsStore::shared(), &PluginApplicationsStore::applicationsChanged, this,
        &PluginsSettingsModel::changed);
}

QList<Application> InstalledPluginsModel::applications() const
{
    return PluginApplicationsStore::shared().applications();
}

void InstalledPluginsModel::openPluginSettings(const Application &plugin)
{
    if (!plugin.canEditGlobalConfiguration())
        return;
    setSelectedApplicationPath(plugin.path());
    if (m_openSettings)
        m_openSettings(plugin);
}
