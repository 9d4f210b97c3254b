#include "app/resources/kinds/FileActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/LocalItems.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

namespace {

bool hasDefaultApplication(const QUrl &url)
{
    return ApplicationController(url).defaultApplicationURL().has_value();
}

bool isApplicationBundle(const QUrl &url)
{
    return LocalItems::pathExtension(LocalItems::pathOf(url)) == QLatin1String("app");
}

// An existing file (or document package) with an extension that the desktop has a default
// application for; web addresses and plain folders are refused.
bool isCompatibleWith(const QMimeData &mimeData)
{
    const auto url = MimeData::url(mimeData);
    if (!url || MimeData::isWebAddress(*url) || !url->isLocalFile())
        return false;
    const QString path = url->toLocalFile();
    if (QFileInfo(path).isDir())
        return LocalItems::isFilePackage(path) && pathExists(path);
    // A file without an extension is taken as a URL, but not from MIME data.
    return pathExists(path) && !LocalItems::pathExtension(path).isEmpty() && hasDefaultApplication(*url);
}

QString titleForURL(const QUrl &url)
{
    return LocalItems::lastPathComponentWithoutExtension(LocalItems::pathOf(url));
}

QString titleFor(const QMimeData &mimeData)
{
    const auto url = MimeData::localItemURL(mimeData);
    if (!url)
        return FileActionType::actionTypeClass()->name();
    return titleForURL(*url);
}

} // namespace

FileActionType::FileActionType() = default;
FileActionType::~FileActionType() = default;

std::shared_ptr<FileActionType> FileActionType::read(const QJsonObject &dictionary, bool withLastAvailablePath)
{
    auto kind = std::make_shared<FileActionType>();
    if (std::optional<Application> application = LenientJson::application(dictionary, QStringLiteral("application")))
        kind->extras().application = std::move(application);
    kind->m_target.pathBookmark = LenientJson::string(dictionary, QStringLiteral("pathBookmark"));
    if (withLastAvailablePath)
        kind->m_target.lastAvailablePath = LenientJson::string(dictionary, QStringLiteral("lastAvailablePath"));
    return kind;
}

bool FileActionType::isOpenableFileURL(const QUrl &url)
{
    // Only local files: the path of any other URL would be read relative to the working folder.
    if (MimeData::isWebAddress(url) || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir())
        return LocalItems::isFilePackage(path) && pathExists(path);
    return hasDefaultApplication(url) && pathExists(path);
}

std::shared_ptr<FileActionType> FileActionType::fromUrl(const QUrl &url)
{
    auto kind = std::make_shared<FileActionType>();
    kind->m_target.pathBookmark = BookmarkedPath::bookmarkFor(LocalItems::pathOf(url));
    return kind;
}

std::shared_ptr<const ActionTypeClass> FileActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::file,
        .name = KindDescription::translatedName("FileActionType", "File", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-file")),
        .make = [] { return std::make_shared<FileActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary, true); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary, false); },
        .isCompatibleWith = isCompatibleWith,
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse use) -> ActionTypePointer {
            const auto url = MimeData::url(mimeData);
            if (!url || (use == MimeDataUse::resourcePerKind && isApplicationBundle(*url)))
                return nullptr;
            return fromUrl(*url);
        },
        .titleFor = titleFor,
        .fromURL = [](const QUrl &url) -> ActionTypePointer {
            if (!isOpenableFileURL(url) || isApplicationBundle(url))
                return nullptr;
            return fromUrl(url);
        },
        .titleForURL = titleForURL,
        .droppedFiles = ActionTypeDescriptor::DroppedFiles {.accepts = isOpenableFileURL, .make = fromUrl},
    });
    return instance;
}

QJsonObject FileActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {QLatin1String("application"), LenientJson::applicationValue(application())},
        {QLatin1String("pathBookmark"), jsonValueOrNull(m_target.pathBookmark)},
        {QLatin1String("lastAvailablePath"), jsonValueOrNull(m_target.lastAvailablePath)},
    };
}

QJsonObject FileActionType::archiveObject() const
{
    QJsonObject archived = jsonObject();
    archived.remove(QLatin1String("lastAvailablePath"));
    return archived;
}

ActionTypePointer FileActionType::copy() const
{
    // The copy finds its path through the bookmark; the last path is not copied.
    auto copied = std::make_shared<FileActionType>();
    copied->setPathBookmark(m_target.pathBookmark);
    copied->setApplication(chosenApplication() ? chosenApplication()->copy() : std::nullopt);
    return copied;
}

QUrl FileActionType::previewItemURL() const
{
    const QString current = path();
    if (current.isEmpty() || !QFileInfo::exists(current))
        return {};
    return QUrl::fromLocalFile(current);
}

Result<void> FileActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const QString current = resolvePath(true);
    if (current.isEmpty() || !QFileInfo::exists(current))
        return failure(OpenActionTypeError::couldNotRun);
    accessBookmarkedFolder(current, true);
    const std::optional<QString> applicationPath
        = chosenApplication() ? std::optional<QString>(chosenApplication()->path()) : std::nullopt;
    return extras().runner.run(applicationPath, QUrl::fromLocalFile(current), hidden, 0, std::move(onActionEndedLaunching));
}

void FileActionType::setPath(const QString &path)
{
    m_target.lastAvailablePath = path;
    setPathBookmark(BookmarkedPath::bookmarkFor(path));
}

QString FileActionType::resolvePath(bool mountingVolumes) const
{
    const std::optional<QString> before = m_target.lastAvailablePath;
    const QString resolved = m_target.resolvePath(mountingVolumes);
    if (m_target.lastAvailablePath != before)
        notifyStoredFormDidChange();
    return resolved;
}

void FileActionType::setPathBookmark(std::optional<QString> pathBookmark)
{
    m_target.pathBookmark = std::move(pathBookmark);
    notifyDidUpdate();
}

QStringList FileActionType::paths() const
{
    const QString current = path();
    return current.isEmpty() ? QStringList() : QStringList {current};
}

QString FileActionType::unavailableMessage() const
{
    return QCoreApplication::translate("FileActionType", "File is not available.\n%1", "Info for removed file")
        .arg(m_target.lastAvailablePath.value_or(QString()))
        .trimmed();
}

void FileActionType::setApplication(std::optional<Application> application)
{
    // Another reference, even to the same program, is a change, as for every kind that
    // keeps a chosen application.
    const bool changed = !Application::isSameReference(application, this->application());
    if (application || m_extras)
        extras().application = std::move(application);
    if (changed)
        notifyDidUpdate();
}

std::optional<Application> FileActionType::defaultApplication() const
{
    const QString current = path();
    if (current.isEmpty())
        return std::nullopt;
    const auto applicationURL = ApplicationController(QUrl::fromLocalFile(current)).defaultApplicationURL();
    if (!applicationURL)
        return std::nullopt;
    return Application::fromPath(applicationURL->toLocalFile());
}

std::optional<Application> FileActionType::openingApplication() const
{
    return chosenApplication() ? application() : defaultApplication();
}

void FileActionType::setUrl(std::optional<QUrl> url)
{
    setPath(url ? LocalItems::pathOf(*url) : QString());
}

bool FileActionType::writeToMimeData(QMimeData &mimeData) const
{
    return LocalItems::writeToMimeData(path(), mimeData);
}

std::optional<QUrl> FileActionType::previewURL() const
{
    return LocalItems::previewURL(path());
}

void FileActionType::loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const
{
    completion(image());
}

FileActionType::Extras &FileActionType::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}
