#include "app/resources/kinds/ApplicationActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/LocalPathsAccessBookmarks.h"
#include "app/model/PathAndText.h"
#include "app/resources/kinds/BookmarkedPath.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/LocalItems.h"
#include "app/resources/kinds/MimeData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

QString errorDomain(ApplicationActionTypeError)
{
    return QStringLiteral("ApplicationActionTypeError");
}

QString localizedDescription(ApplicationActionTypeError error)
{
    switch (error) {
    case ApplicationActionTypeError::noApplicationSpecified:
        return QCoreApplication::translate("ApplicationActionType", "The resource names no application.");
    }
    return {};
}

namespace {

const QString applicationKey = QStringLiteral("application");
const QString pathBookmarkKey = QStringLiteral("pathBookmark");

// The path a symbolic link leads to, one level only, a relative destination taken from the
// link's folder; any other path as it is, and also a link that cannot be read.
QString followingOneLink(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

// A desktop entry's Name, else the last path component without its extension.
QString titleForURL(const QUrl &url)
{
    const QString path = LocalItems::pathOf(url);
    // A desktop entry's file name is an identifier ("org.example.Editor"); its Name is what
    // people know it by.
    if (LocalItems::pathExtension(path) == QLatin1String("desktop")) {
        if (const auto application = Application::fromPath(path))
            return application->name();
    }
    return LocalItems::lastPathComponentWithoutExtension(path);
}

QString titleFor(const QMimeData &mimeData)
{
    const auto url = MimeData::localItemURL(mimeData);
    if (!url)
        return ApplicationActionType::actionTypeClass()->name();
    return titleForURL(*url);
}

} // namespace

ApplicationActionType::ApplicationActionType() = default;
ApplicationActionType::~ApplicationActionType() = default;

bool ApplicationActionType::isApplicationPath(const QString &path)
{
    const QString extension = LocalItems::pathExtension(path);
    return extension == QLatin1String("app") || extension == QLatin1String("desktop");
}

bool ApplicationActionType::isApplicationURL(const QUrl &url)
{
    const QString path = LocalItems::pathOf(url);
    return isApplicationPath(path) && Application::fromPath(path).has_value();
}

std::shared_ptr<ApplicationActionType> ApplicationActionType::read(const QJsonObject &dictionary)
{
    auto kind = std::make_shared<ApplicationActionType>();
    kind->m_application = LenientJson::application(dictionary, applicationKey);
    kind->m_pathBookmark = LenientJson::string(dictionary, pathBookmarkKey);
    return kind;
}

std::shared_ptr<ApplicationActionType> ApplicationActionType::withApplicationAt(const QString &path)
{
    auto kind = std::make_shared<ApplicationActionType>();
    kind->m_application = Application::fromPath(path);
    return kind;
}

std::shared_ptr<ApplicationActionType> ApplicationActionType::fromUrl(const QUrl &url)
{
    return withApplicationAt(LocalItems::pathOf(url));
}

std::shared_ptr<const ActionTypeClass> ApplicationActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::application,
        .name = KindDescription::translatedName("ApplicationActionType", "Application", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-application")),
        .make = [] { return std::make_shared<ApplicationActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> {
            auto kind = read(dictionary);
            // An item that is the application itself adds nothing: the application starts
            // either way.
            if (kind->m_application && kind->m_pathBookmark && kind->path() == kind->m_application->path())
                kind->m_pathBookmark.reset();
            return kind;
        },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary); },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                const auto url = MimeData::url(mimeData);
                return url && isApplicationPath(LocalItems::pathOf(*url));
            },
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse use) -> ActionTypePointer {
            const auto url = MimeData::localItemURL(mimeData);
            if (!url)
                return nullptr;
            const QString path = LocalItems::pathOf(*url);
            return withApplicationAt(use == MimeDataUse::oneResource ? followingOneLink(path) : path);
        },
        .titleFor = titleFor,
        .fromURL = [](const QUrl &url) -> ActionTypePointer {
            if (!isApplicationURL(url))
                return nullptr;
            return withApplicationAt(LocalItems::pathOf(url));
        },
        .titleForURL = titleForURL,
        .droppedFiles = ActionTypeDescriptor::DroppedFiles {.accepts = isApplicationURL, .make = fromUrl},
    });
    return instance;
}

QJsonObject ApplicationActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {applicationKey, LenientJson::applicationValue(m_application)},
        {pathBookmarkKey, jsonValueOrNull(m_pathBookmark)},
    };
}

ActionTypePointer ApplicationActionType::copy() const
{
    const auto source = application();
    auto copied = std::make_shared<ApplicationActionType>();
    copied->setPathBookmark(pathBookmark());
    copied->setApplication(source ? source->copy() : std::nullopt);
    return copied;
}

bool ApplicationActionType::hasResource() const
{
    const auto current = application();
    return current && QFileInfo::exists(current->path());
}

std::optional<QUrl> ApplicationActionType::fileManagerURL() const
{
    const auto current = application();
    if (!current || !pathExists(current->path()))
        return std::nullopt;
    return QUrl::fromLocalFile(current->path());
}

QUrl ApplicationActionType::previewItemURL() const
{
    return fileManagerURL().value_or(QUrl());
}

Result<void> ApplicationActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const auto current = application();
    if (!current)
        return failure(ApplicationActionTypeError::noApplicationSpecified);
    const QString item = path();
    const std::optional<QUrl> itemURL = item.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(item));
    return m_appRunner.run(current->path(), itemURL, hidden, 0, std::move(onActionEndedLaunching));
}

std::optional<Application> ApplicationActionType::application() const
{
    return m_application;
}

void ApplicationActionType::setApplication(std::optional<Application> application)
{
    if (Application::isSameReference(application, m_application))
        return;
    m_application = std::move(application);
    notifyDidUpdate();
}

QString ApplicationActionType::path() const
{
    const auto bookmark = pathBookmark();
    if (!bookmark)
        return {};
    return LocalPathsAccessBookmarks::shared().resolvePathBookmark(*bookmark, false).value_or(QString());
}

void ApplicationActionType::setPath(const QString &path)
{
    setPathBookmark(path.isEmpty() ? std::nullopt : BookmarkedPath::bookmarkFor(path));
}

std::optional<QString> ApplicationActionType::pathBookmark() const
{
    return m_pathBookmark;
}

void ApplicationActionType::setPathBookmark(std::optional<QString> pathBookmark)
{
    if (pathBookmark == m_pathBookmark)
        return;
    m_pathBookmark = std::move(pathBookmark);
    notifyDidUpdate();
}

QStringList ApplicationActionType::paths() const
{
    const QString item = path();
    return item.isEmpty() ? QStringList() : QStringList {item};
}

std::optional<QUrl> ApplicationActionType::previewURL() const
{
    const auto current = application();
    if (!current)
        return std::nullopt;
    return QUrl::fromLocalFile(current->path());
}

void ApplicationActionType::loadFallbackImage(bool, const QSizeF &size, ImageCompletion completion) const
{
    completion(KindDescription::applicationIcon(application(), size).value_or(image()));
}

