/*
 * Gives the Plugins tab its list, selection and operations through one interface with two sources
 * behind it. The base class keeps the selected path and the window; InstalledPluginsModel reads
 * the shared plug-in store, and ManagedPluginsModel passes nearly everything on to a
 * PluginsManagementModel, either its own or one it was given. Whatever changes, the page hears the
 * single signal changed() and reads the values again. In the managed case the selection exists on
 * both sides and is copied across in each direction, which comes to rest because equal paths are
 * not set again.
 */
#include "app/settings/pages/PluginsSettingsModel.h"

#include "app/core/AlertPresenter.h"
#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "app/settings/Logging.h"
#include "platform/FileManagerReveal.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

void PluginsSettingsModel::setSelectedApplicationPath(const std::optional<QString> &path)
{
    // An equal path ends here without a signal. This is what stops the echo between this selection
    // and the management model's.
    if (path == m_selectedApplicationPath)
        return;
    m_selectedApplicationPath = path;
    Q_EMIT changed();
}

std::optional<Application> PluginsSettingsModel::selectedApplication() const
{
    if (!m_selectedApplicationPath)
        return std::nullopt;
    // The path is looked up anew on each call, so a plug-in that has left the list gives none
    // although its path is still stored; should it come back, it is selected again.
    for (const Application &plugin : applications()) {
        if (plugin.path() == *m_selectedApplicationPath)
            return plugin;
    }
    return std::nullopt;
}

void PluginsSettingsModel::setWindow(QWidget *window)
{
    // Held in a QPointer, so window() answers null once the widget is deleted.
    m_window = window;
}

QWidget *PluginsSettingsModel::window() const
{
    return m_window;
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
    // A failure is logged and goes no further; the caller is not told.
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
    // A plug-in without editable settings changes nothing, not even the selection.
    if (!plugin.canEditGlobalConfiguration())
        return;
    // Selected first, so that changed() has gone out before the opener runs.
    setSelectedApplicationPath(plugin.path());
    if (m_openSettings)
        m_openSettings(plugin);
}

ManagedPluginsModel::ManagedPluginsModel(SettingsOpener openSettings, QObject *parent)
    : PluginsSettingsModel(parent)
    , m_updater(std::make_unique<PluginUpdater>(PluginUpdater::defaultStagingFolder()))
    , m_ownModel(std::make_unique<PluginsManagementModel>(
          PluginApplicationsStore::shared(), PluginUpdatesStore::shared(), *m_updater))
    , m_model(m_ownModel.get())
    , m_openSettings(std::move(openSettings))
{
    // m_model must be set by now, as follow() connects to it.
    follow();
}

ManagedPluginsModel::ManagedPluginsModel(PluginsManagementModel &model, SettingsOpener openSettings, QObject *parent)
    : PluginsSettingsModel(parent)
    , m_model(&model)
    , m_openSettings(std::move(openSettings))
{
    follow();
}

// The management model goes before the updater it uses; one that is not ours forgets the
// presenter that goes with us.
ManagedPluginsModel::~ManagedPluginsModel()
{
    // Read before the reset, after which the pointer is null in both cases.
    const bool own = m_ownModel != nullptr;
    m_ownModel.reset();
    if (!own)
        m_model->setAlertPresenter(nullptr);
}

void ManagedPluginsModel::setWindow(QWidget *window)
{
    PluginsSettingsModel::setWindow(window);
    // Detached before m_alerts is replaced: the assignment deletes the old presenter, and the
    // management model would be left pointing at it in between. With no window it ends up with
    // none.
    m_model->setAlertPresenter(nullptr);
    m_alerts = window ? std::make_unique<WindowAlertPresenter>(window) : nullptr;
    m_model->setAlertPresenter(m_alerts.get());
}

void ManagedPluginsModel::follow()
{
    // One loop serves the three signals because they share a type; each becomes a plain changed().
    for (auto signal : {&PluginsManagementModel::applicationsChanged, &PluginsManagementModel::availableUpdateVersionsChanged,
             &PluginsManagementModel::updatingApplicationPathsChanged})
        connect(m_model, signal, this, &PluginsSettingsModel::changed);
    // The two selections stay one: the page sets this one, the management model selects a
    // plug-in it updates.
    connect(this, &PluginsSettingsModel::changed, m_model, [this] {
        // changed() also comes when a list or a version changes; the paths then agree and nothing
        // is set. When the page selects a plug-in, the path goes over here, selectionChanged
        // brings it back, and the setter finds it equal and stops.
        if (m_model->selectedApplicationPath() != selectedApplicationPath())
            m_model->setSelectedApplicationPath(selectedApplicationPath());
    });
    connect(m_model, &PluginsManagementModel::selectionChanged, this,
        [this] { setSelectedApplicationPath(m_model->selectedApplicationPath()); });
}

QList<Application> ManagedPluginsModel::applications() const
{
    return m_model->applications();
}

QHash<QString, QString> ManagedPluginsModel::availableUpdateVersions() const
{
    // The management model keeps a sorted map while the interface promises a hash, so the entries
    // are copied over.
    QHash<QString, QString> versions;
    const QMap<QString, QString> &known = m_model->availableUpdateVersions();
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        versions.insert(it.key(), it.value());
    return versions;
}

QSet<QString> ManagedPluginsModel::updatingApplicationPaths() const
{
    return m_model->updatingApplicationPaths();
}

std::optional<QString> ManagedPluginsModel::currentVersion(const Application &plugin) const
{
    return m_model->currentVersion(plugin);
}

void ManagedPluginsModel::addPluginFromOpenPanel()
{
    // A bundle is a folder: the chooser picks folders, starting in the home folder.
    QWidget *over = window() ? window()->window() : QApplication::activeWindow();
    auto *dialog = new QFileDialog(over, tr("Choose a Plugin"), QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, tr("Add Plugin"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not from the chooser's own selection handler: an alert asked there would be the closing
    // chooser's and go with it, answered with its default.
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        // An accepted dialog with an empty selection gives an empty string through value(0), and
        // so ends like a cancelled one.
        const QString chosen = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        if (chosen.isEmpty())
            return;
        // Queued, so the install starts from the event loop after this handler has returned. The
        // path is captured by value because the dialog deletes itself on closing.
        QMetaObject::invokeMethod(
            this, [this, chosen] { m_model->addPluginFromChosenFile(chosen); }, Qt::QueuedConnection);
    });
    // Returns at once; the result arrives through finished.
    dialog->open();
}

void ManagedPluginsModel::remove(const Application &plugin)
{
    m_model->remove(plugin);
}

void ManagedPluginsModel::updateAll()
{
    m_model->updateAll();
}

void ManagedPluginsModel::update(const Application &plugin)
{
    m_model->update(plugin);
}

bool ManagedPluginsModel::handleDrop(const QList<QUrl> &urls)
{
    return m_model->handleDrop(urls);
}

void ManagedPluginsModel::showInFileManager(const Application &plugin)
{
    m_model->showInFinder(plugin);
}

void ManagedPluginsModel::openWebsite(const Application &plugin)
{
    m_model->openWebsite(plugin);
}

void ManagedPluginsModel::openPluginSettings(const Application &plugin)
{
    // An empty opener is allowed and makes this do nothing.
    if (m_openSettings)
        m_openSettings(plugin);
}
