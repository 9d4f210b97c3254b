#include "app/model/Application.h"

#include "app/model/WorkerBuild.h"
#include "app/model/WorkspaceIconStore.h"
#include "framework/foundation/StringExtensions.h"
#include "platform/Bundle.h"
#include "platform/DesktopApplication.h"
#include "platform/FileIdentity.h"
#include "platform/KeyedArchiver.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <atomic>

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");
const QString bundleSuffix = QStringLiteral(".app");
enum class ApplicationArchiveError { noPath };

QString errorDomain(ApplicationArchiveError)
{
    return QStringLiteral("ApplicationArchiveError");
}

QString localizedDescription(ApplicationArchiveError)
{
    return QCoreApplication::translate("Application", "The application reference could not be read.");
}

bool isBundlePath(const QString &path)
{
    return path.endsWith(bundleSuffix);
}

bool isDesktopEntryPath(const QString &path)
{
    return path.endsWith(desktopSuffix);
}

QString infoPlistPath(const QString &bundle)
{
    return bundle + QStringLiteral("/Contents/Info.plist");
}

// The file of a bundle's folder with the given relative name, or the empty text when the
// name leads out of that folder: names come from the bundle's own property list, and a
// downloaded bundle must not point us at other files.
QString fileInside(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString base = QDir::cleanPath(folder);
    const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!candidate.startsWith(base + QLatin1Char('/')))
        return {};
    return candidate;
}

// The theme's icon for programs; where the desktop has no icon theme, the built-in
// application picture of the workspace icons.
QIcon genericApplicationIcon()
{
    // Made once and shared: making the built-in picture's icon decodes the picture, and a scan
    // of the plug-ins makes a reference per bundle. A theme's icon follows theme changes itself.
    static const QIcon icon = [] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        if (!themed.isNull())
            return themed;
        return QIcon(WorkspaceIconStore::resourcePath(QStringLiteral("app.png")));
    }();
    return icon;
}

// An image resource of a bundle by name: Contents/Resources/<name>, also with the usual
// image extensions.
QIcon bundleImage(const QString &bundle, const QString &name)
{
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    const QString base = fileInside(resources, name);
    if (base.isEmpty())
        return {};
    for (const QString &suffix :
        {QString(), QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".icns"), QStringLiteral(".xpm")}) {
        const QString file = base + suffix;
        if (QFileInfo(file).isFile() && QImageReader(file).canRead())
            return QIcon(file);
    }
    return {};
}

QIcon desktopIcon(const QString &iconName)
{
    if (iconName.isEmpty())
        return genericApplicationIcon();
    if (QDir::isAbsolutePath(iconName))
        return QFileInfo(iconName).isFile() ? QIcon(iconName) : genericApplicationIcon();
    return QIcon::fromTheme(iconName, genericApplicationIcon());
}

QString optionalText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QUrl> urlFromText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

struct KeptLooks
{
    // Which file the path named, and its state: a replaced, rewritten or removed file differs.
    std::optional<platform::FileStatus> stamp;
    // The reading of many whose reference last looked at the file, if any.
    quint64 lookedInReading = 0;
    QString name;
    QIcon icon;
};

std::atomic<quint64> lastReading {0};
thread_local quint64 currentReading = 0;

} // namespace

Application::ReadingMany::ReadingMany()
    : m_earlier(std::exchange(currentReading, ++lastReading))
{ }

Application::ReadingMany::ReadingMany(Joining, quint64 reading)
    : m_earlier(std::exchange(currentReading, reading))
{ }

quint64 Application::ReadingMany::current()
{
    return currentReading;
}

Application::ReadingMany::~ReadingMany()
{
    currentReading = m_earlier;
}

quint64 Application::nextIdentity()
{
    static std::atomic<quint64> counter {0};
    return ++counter;
}

bool Application::isBundle(const QString &path)
{
    if (!isBundlePath(path) || !QFileInfo(path).isDir())
        return false;
    const QString infoPlist = infoPlistPath(path);
    if (!QFileInfo(infoPlist).isFile())
        return false;
    // A folder without the program its list names cannot run, whatever it is called: it is
    // a folder, not an application.
    const auto list = platform::PropertyList::readFileKept(infoPlist);
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return false;
    const QString program = fileInside(path + QStringLiteral("/Contents/Linux"),
        optionalText(list->toMap(), QStringLiteral("CFBundleExecutable")));
    return !program.isEmpty() && QFileInfo(program).isFile();
}

bool Application::qualifies(const QString &path)
{
    if (isBundlePath(path))
        return isBundle(path);
    if (isDesktopEntryPath(path))
        return QFileInfo(path).isFile() && platform::DesktopApplication::fromFile(path).has_value();
    return false;
}

Application Application::referenceTo(const QString &path)
{
    Application application;
    application.m_path = path;
    application.m_kind = isBundlePath(path) ? Kind::Bundle : Kind::DesktopEntry;
    // Resources name the same few programs thousands of times over: what a program's files say
    // of its name and picture is read once and kept while the file that says it is unchanged.
    static QMutex mutex;
    static QHash<QString, KeptLooks> kept;
    const quint64 reading = currentReading;
    if (reading != 0) {
        QMutexLocker lock(&mutex);
        const auto found = kept.constFind(path);
        if (found != kept.cend() && found->lookedInReading == reading) {
            application.m_name = found->name;
            application.m_icon = found->icon;
            return application;
        }
    }
    const std::optional<platform::FileStatus> stamp
        = platform::fileStatus(application.m_kind == Kind::Bundle ? infoPlistPath(path) : path);
    {
        QMutexLocker lock(&mutex);
        const auto found = kept.find(path);
        if (found != kept.end() && found->stamp == stamp) {
            found->lookedInReading = reading;
            application.m_name = found->name;
            application.m_icon = found->icon;
            return application;
        }
    }
    // The icon theme answers on the main thread only: a worker's build leaves this reference
    // to the main thread, whose reading the references made after it then find.
    if (WorkerBuild::isActive()) {
        WorkerBuild::needMainThread();
        return application;
    }
    application.readLooks();
    QMutexLocker lock(&mutex);
    kept.insert(path, KeptLooks {stamp, reading, application.m_name, application.m_icon});
    return application;
}

void Application::readLooks()
{
    if (m_kind == Kind::Bundle) {
        m_name = QFileInfo(m_path).completeBaseName();
        const QString iconFile = optionalText(infoPlist(), QStringLiteral("CFBundleIconFile"));
        m_icon = bundleImage(m_path, iconFile);
        if (m_icon.isNull())
            m_icon = genericApplicationIcon();
        return;
    }
    if (const auto entry = platform::DesktopApplication::fromFile(m_path)) {
        m_name = entry->name();
        m_icon = desktopIcon(entry->iconName());
    }
    if (m_name.isEmpty())
        m_name = QFileInfo(m_path).completeBaseName();
    if (m_icon.isNull())
        m_icon = genericApplicationIcon();
}

std::optional<Application> Application::fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !qualifies(path))
        return std::nullopt;
    return referenceTo(path);
}

std::optional<Application> Application::fromPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return fromUrl(QUrl::fromLocalFile(path));
}

std::optional<Application> Application::fromDesktopId(const QString &desktopId)
{
    const auto entry = platform::DesktopApplication::fromId(desktopId);
    if (!entry)
        return std::nullopt;
    return fromPath(entry->filePath());
}

Result<Application> Application::fromJson(const QJsonObject &dictionary)
{
    const auto path = Dictionary::string(dictionary, QStringLiteral("path"));
    if (!path)
        return failure(path.error());
    // References into the old plug-ins folder of the data folder follow the plug-ins to the
    // new one. The identifier is used as the pattern as it stands: its dots match any
    // character, as they always have.
    const QString identifier = platform::Bundle::main().identifier;
    // Making the expression costs far more than reading the reference, and a file names
    // programs thousands of times: without an alternation in the identifier, only a path that
    // holds "/Actions" can match.
    if (!identifier.contains(QLatin1Char('|')) && !path->contains(QLatin1String("/Actions")))
        return referenceTo(*path);
    const QString moved = StringExtensions::replace(
        *path, identifier + QStringLiteral("/Actions"), identifier + QStringLiteral("/Plugins"));
    return referenceTo(moved);
}

QJsonObject Application::jsonObject() const
{
    return QJsonObject {{QStringLiteral("path"), m_path}};
}

QByteArray Application::archive() const
{
    return platform::KeyedArchiver::archivedData(QVariantMap {{QStringLiteral("path"), m_path}}).value_or(QByteArray());
}

Result<Application> Application::fromArchive(const QByteArray &data)
{
    const auto root = platform::KeyedArchiver::unarchivedObject(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return failure(ApplicationArchiveError::noPath);
    const QVariant path = root->toMap().value(QStringLiteral("path"));
    if (path.typeId() != QMetaType::QString)
        return failure(ApplicationArchiveError::noPath);
    return referenceTo(path.toString());
}

std::optional<Application> Application::copy() const
{
    return fromPath(m_path);
}

QString Application::typeIdentifier()
{
    return QStringLiteral("application/x-desktop");
}

QString Application::identifier() const
{
    if (m_kind == Kind::Bundle)
        return optionalText(infoPlist(), QStringLiteral("CFBundleIdentifier"));
    const auto entry = platform::DesktopApplication::fromFile(m_path);
    return entry ? entry->id() : QString();
}

QString Application::executable() const
{
    if (m_kind == Kind::Bundle)
        return fileInside(m_path + QStringLiteral("/Contents/Linux"),
            optionalText(infoPlist(), QStringLiteral("CFBundleExecutable")));
    const auto entry = platform::DesktopApplication::fromFile(m_path);
    return entry ? entry->executable() : QString();
}

QVariantMap Application::infoPlist() const
{
    if (m_kind != Kind::Bundle || !QFileInfo::exists(m_path))
        return {};
    // Each call answers the file as it stands now, but parses it once per version of the file
    // however many properties are read from it: a large list would cost a second a property.
    const auto list = platform::PropertyList::readFileKept(infoPlistPath(m_path));
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return {};
    return list->toMap();
}

QVariantMap Application::pluginInfo() const
{
    const QVariant value = infoPlist().value(QStringLiteral("QuillaryPlugin"));
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

std::optional<bool> Application::propertyListBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (number == 0)
            return false;
        if (number == 1)
            return true;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace {

bool pluginFlag(const QVariantMap &plugin, const QString &key)
{
    return Application::propertyListBool(plugin.value(key)).value_or(false);
}

} // namespace

QString Application::commandName() const
{
    const QVariant value = pluginInfo().value(QStringLiteral("CommandName"));
    return value.typeId() == QMetaType::QString ? value.toString() : m_name;
}

QString Application::commandDescription() const
{
    return optionalText(pluginInfo(), QStringLiteral("CommandDescription"));
}

QIcon Application::commandIcon() const
{
    const QVariant name = pluginInfo().value(QStringLiteral("CommandIcon"));
    if (name.typeId() == QMetaType::QString && m_kind == Kind::Bundle) {
        const QIcon image = bundleImage(m_path, name.toString());
        if (!image.isNull())
            return image;
    }
    return m_icon;
}

QStringList Application::options() const
{
    const QVariant value = pluginInfo().value(QStringLiteral("Options"));
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList result;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return {};
        result << item.toString();
    }
    return result;
}

bool Application::isOptionRequired() const
{
    return pluginFlag(pluginInfo(), QStringLiteral("IsOptionRequired"));
}

bool Application::isQuillaryCommand() const
{
    return pluginFlag(pluginInfo(), QStringLiteral("IsCommand"));
}

bool Application::isQuillaryAction() const
{
    const QVariantMap plugin = pluginInfo();
    if (propertyListBool(plugin.value(QStringLiteral("IsQuillaryAction"))) == true)
        return true;
    // The older key still counts when the newer one is false or absent.
    return pluginFlag(plugin, QStringLiteral("IsAction"));
}

QString Application::actionName() const
{
    const QVariant value = pluginInfo().value(QStringLiteral("ActionName"));
    return value.typeId() == QMetaType::QString ? value.toString() : m_name;
}

bool Application::canEditQuillaryConfiguration() const
{
    return pluginFlag(pluginInfo(), QStringLiteral("CanEdit"));
}

bool Application::canEditGlobalConfiguration() const
{
    return pluginFlag(pluginInfo(), QStringLiteral("CanShowPreferences"));
}

std::optional<QUrl> Application::websiteURL() const
{
    const QVariantMap top = infoPlist();
    const QVariant pluginValue = top.value(QStringLiteral("QuillaryPlugin"));
    const QVariantMap plugin = pluginValue.typeId() == QMetaType::QVariantMap ? pluginValue.toMap() : QVariantMap();
    for (const QString &key : {QStringLiteral("website"), QStringLiteral("Website"), QStringLiteral("WebsiteURL")}) {
        if (auto url = urlFromText(plugin.value(key)))
            return url;
        if (auto url = urlFromText(top.value(key)))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> Application::updateFeedURL() const
{
    return urlFromText(infoPlist().value(QStringLiteral("SUFeedURL")));
}

std::optional<QString> Application::bundleVersion() const
{
    const QVariant value = infoPlist().value(QStringLiteral("CFBundleVersion"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> Application::shortVersion() const
{
    const QVariant value = infoPlist().value(QStringLiteral("CFBundleShortVersionString"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}
