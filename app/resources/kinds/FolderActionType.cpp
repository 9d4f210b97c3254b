#include "app/resources/kinds/FolderActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/LocalItems.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

const QString applicationKey = QStringLiteral("application");
const QString pathBookmarkKey = QStringLiteral("pathBookmark");
const QString lastAvailablePathKey = QStringLiteral("lastAvailablePath");

// The folder's own name: the last path component.
QString titleForURL(const QUrl &url)
{
    return LocalItems::lastPathComponent(LocalItems::pathOf(url));
}

QString titleFor(const QMimeData &mimeData)
{
    const auto url = MimeData::localItemURL(mimeData);
    if (!url)
        return FolderActionType::actionTypeClass()->name();
    return titleForURL(*url);
}

} // namespace

FolderActionType::FolderActionType() = default;
FolderActionType::~FolderActionType() = default;

std::shared_ptr<FolderActionType> FolderActionType::read(const QJsonObject &dictionary, bool withLastAvailablePath)
{
    auto kind = std::make_shared<FolderActionType>();
    kind->m_target.pathBookmark = LenientJson::string(dictionary, pathBookmarkKey);
    if (withLastAvailablePath)
        kind->m_target.lastAvailablePath = LenientJson::string(dictionary, lastAvailablePathKey);
    kind->m_application = LenientJson::application(dictionary, applicationKey);
    return kind;
}

bool FolderActionType::isFolderURL(const QUrl &url)
{
    if (MimeData::isWebAddress(url))
        return false;
    // Only a local path names a folder here: the path of a URL of another scheme (a share of
    // another computer, say) would be read as a local one.
    if (!url.isLocalFile() && !url.scheme().isEmpty())
        return false;
    const QString path = LocalItems::pathOf(url);
    return pathExists(path) && LocalItems::isPlainDirectory(path);
}

std::shared_ptr<FolderActionType> FolderActionType::fromUrl(const QUrl &url)
{
    auto kind = std::make_shared<FolderActionType>();
    kind->m_target.pathBookmark = BookmarkedPath::bookmarkFor(LocalItems::pathOf(url));
    return kind;
}

std::shared_ptr<const ActionTypeClass> FolderActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::folder,
        .name = KindDescription::translatedName("FolderActionType", "Folder", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-folder")),
        .make = [] { return std::make_shared<FolderActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary, true); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary, false); },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                const auto url = MimeData::url(mimeData);
                return url && isFolderURL(*url);
            },
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse) -> ActionTypePointer {
            const auto url = MimeData::url(mimeData);
            return url ? fromUrl(*url) : nullptr;
        },
        .titleFor = titleFor,
        .fromURL = [](const QUrl &url) -> ActionTypePointer { return isFolderURL(url) ? fromUrl(url) : nullptr; },
        .titleForURL = titleForURL,
        .droppedFiles = ActionTypeDescriptor::DroppedFiles {.accepts = isFolderURL, .make = fromUrl},
    });
    return instance;
}

QJsonObject FolderActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {applicationKey, LenientJson::applicationValue(m_application)},
        {pathBookmarkKey, jsonValueOrNull(m_target.pathBookmark)},
        {lastAvailablePathKey, jsonValueOrNull(m_target.lastAvailablePath)},
    };
}

QJsonObject FolderActionType::archiveObject() const
{
    QJsonObject archived = jsonObject();
    archived.remove(lastAvailablePathKey);
    return archived;
}

ActionTypePointer FolderActionType::copy() const
{
    auto copied = std::make_shared<FolderActionType>();
    copied->setApplication(m_application ? m_application->copy() : std::nullopt);
    copied->setPathBookmark(m_target.pathBookmark);
    // A duplicate must find the folder wherever the original does, also after the bookmark
    // stopped resolving.
    copied->m_target.lastAvailablePath = m_target.lastAvailablePath;
    return copied;
}

QUrl FolderActionType::previewItemURL() const
{
    const QString current = path();
    return pathExists(current) ? QUrl::fromLocalFile(current) : QUrl();
}

Result<void> FolderActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const QString current = resolvePath(true);
    if (current.isEmpty())
        return failure(OpenActionTypeError::couldNotRun);
    accessBookmarkedFolder(current, true);
    auto opener = application();
    if (!opener)
        opener = QuillaryDefaultAppManager::defaultFileManager();
    const std::optional<QString> applicationPath = opener ? std::optional(opener->path()) : std::nullopt;
    return appRunner().run(applicationPath, QUrl::fromLocalFile(current), hidden, 0, std::move(onActionEndedLaunching));
}

QString FolderActionType::resolvePath(bool mountingVolumes) const
{
    const std::optional<QString> before = m_target.lastAvailablePath;
    const QString resolved = m_target.resolvePath(mountingVolumes);
    if (m_target.lastAvailablePath != before)
        notifyStoredFormDidChange();
    return resolved;
}

void FolderActionType::setPath(const QString &path)
{
    const bool changed = m_target.lastAvailablePath != path;
    m_target.lastAvailablePath = path;
    setPathBookmark(BookmarkedPath::bookmarkFor(path));
    // The same bookmark is no change to announce, but the stored form changed.
    if (changed)
        notifyStoredFormDidChange();
}

std::optional<QString> FolderActionType::pathBookmark() const
{
    return m_target.pathBookmark;
}

void FolderActionType::setPathBookmark(std::optional<QString> pathBookmark)
{
    if (pathBookmark == m_target.pathBookmark)
        return;
    m_target.pathBookmark = std::move(pathBookmark);
    notifyDidUpdate();
}

std::optional<QString> FolderActionType::lastAvailablePath() const
{
    return m_target.lastAvailablePath;
}

QStringList FolderActionType::paths() const
{
    const QString current = path();
    return current.isEmpty() ? QStringList() : QStringList {current};
}

std::optional<Application> FolderActionType::application() const
{
    return m_application;
}

void FolderActionType::setApplication(std::optional<Application> application)
{
    if (Application::isSameReference(application, m_application))
        return;
    m_application = std::move(application);
    notifyDidUpdate();
}

std::optional<Application> FolderActionType::defaultApplication()
{
    return QuillaryDefaultAppManager::defaultFileManager();
}

std::optional<Application> FolderActionType::openingApplication() const
{
    auto chosen = application();
    return chosen ? chosen : defaultApplication();
}

void FolderActionType::setUrl(std::optional<QUrl> url)
{
    setPath(url ? LocalItems::pathOf(*url) : QString());
}

bool FolderActionType::writeToMimeData(QMimeData &mimeData) const
{
    return LocalItems::writeToMimeData(path(), mimeData);
}

std::optional<QUrl> FolderActionType::previewURL() const
{
    return LocalItems::previewURL(path());
}

void FolderActionType::loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const
{
    completion(image());
}

AppRunner &FolderActionType::appRunner()
{
    if (!m_appRunner)
        m_appRunner = std::make_unique<AppRunner>();
    return *m_appRunner;
}
