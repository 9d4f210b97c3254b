#include "app/resources/kinds/WorkspaceActionActionType.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/AppRunner.h"
#include "app/resources/PluginAppRunner.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/LocalItems.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

bool isApplicationPath(const QString &path)
{
    return LocalItems::pathExtension(path) == QStringLiteral("app");
}

QString titleForURL(const QUrl &url)
{
    return LocalItems::lastPathComponentWithoutExtension(url.path());
}

QString titleFor(const QMimeData &mimeData)
{
    const auto url = MimeData::url(mimeData);
    if (!url)
        return QCoreApplication::translate("WorkspaceActionActionType", "Application", "Resource name");
    return titleForURL(*url);
}

} // namespace

WorkspaceActionActionType::WorkspaceActionActionType()
    : m_appRunner(std::make_unique<AppRunner>())
{ }

WorkspaceActionActionType::~WorkspaceActionActionType() = default;

std::shared_ptr<WorkspaceActionActionType> WorkspaceActionActionType::read(const QJsonObject &dictionary)
{
    auto kind = std::make_shared<WorkspaceActionActionType>();
    // The configuration belongs to a plug-in: without an application dictionary (even one that
    // does not read) it is not read.
    if (!dictionary.value(QStringLiteral("application")).isObject())
        return kind;
    kind->m_application = LenientJson::application(dictionary, QStringLiteral("application"));
    kind->m_configuration = LenientJson::string(dictionary, QStringLiteral("configuration"));
    return kind;
}

std::shared_ptr<WorkspaceActionActionType> WorkspaceActionActionType::withApplicationAt(const QUrl &url)
{
    auto kind = std::make_shared<WorkspaceActionActionType>();
    kind->m_application = Application::fromPath(LocalItems::pathOf(url));
    return kind;
}

std::shared_ptr<const ActionTypeClass> WorkspaceActionActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::workspaceAction,
        .name = KindDescription::translatedName("WorkspaceActionActionType", "Action", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-action")),
        .make = [] { return std::make_shared<WorkspaceActionActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary); },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                const auto url = MimeData::url(mimeData);
                return url && !url->path().isEmpty() && isApplicationPath(url->path());
            },
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse) -> ActionTypePointer {
            const auto url = MimeData::url(mimeData);
            if (!url || url->path().isEmpty())
                return nullptr;
            return withApplicationAt(*url);
        },
        .titleFor = titleFor,
        .fromURL = [](const QUrl &url) -> ActionTypePointer {
            return isApplicationPath(url.path()) ? withApplicationAt(url) : nullptr;
        },
        .titleForURL = titleForURL,
    });
    return instance;
}

QJsonObject WorkspaceActionActionType::jsonObject() const
{
    return QJsonObject {
        {QStringLiteral("identifier"), identifier()},
        {QStringLiteral("application"), LenientJson::applicationValue(application())},
        {QStringLiteral("configuration"), jsonValueOrNull(m_configuration)},
    };
}

ActionTypePointer WorkspaceActionActionType::copy() const
{
    auto copied = std::make_shared<WorkspaceActionActionType>();
    const auto application = this->application();
    copied->m_application = application ? application->copy() : std::nullopt;
    copied->m_configuration = m_configuration;
    return copied;
}

bool WorkspaceActionActionType::hasResource() const
{
    const auto application = this->application();
    return application && QFileInfo::exists(application->path());
}

std::optional<QUrl> WorkspaceActionActionType::fileManagerURL() const
{
    const auto application = this->application();
    if (!application || !pathExists(application->path()))
        return std::nullopt;
    return QUrl::fromLocalFile(application->path());
}

std::optional<QUrl> WorkspaceActionActionType::previewURL() const
{
    const auto application = this->application();
    if (!application || !QFileInfo::exists(application->path()))
        return std::nullopt;
    return QUrl::fromLocalFile(application->path());
}

void WorkspaceActionActionType::loadFallbackImage(bool, const QSizeF &size, ImageCompletion completion) const
{
    completion(KindDescription::applicationIcon(application(), size).value_or(image()));
}

std::optional<Application> WorkspaceActionActionType::application() const
{
    return m_application;
}

void WorkspaceActionActionType::setConfiguration(std::optional<QString> configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = std::move(configuration);
    notifyDidUpdate();
}

void WorkspaceActionActionType::setApplication(std::optional<Application> application)
{
    if (Application::isSameReference(application, m_application))
        return;
    m_application = std::move(application);
    notifyDidUpdate();
}

std::optional<QUrl> WorkspaceActionActionType::url() const
{
    const auto application = this->application();
    if (!application)
        return std::nullopt;
    return QUrl::fromLocalFile(application->path());
}

void WorkspaceActionActionType::setUrl(std::optional<QUrl> url)
{
    if (!url)
        return;
    setApplication(Application::fromUrl(*url));
}

std::optional<QUrl> WorkspaceActionActionType::runURL() const
{
    const Action *owner = action();
    if (!owner)
        return std::nullopt;
    return WorkspaceActionMode::run(owner->id()).url();
}

Result<void> WorkspaceActionActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const auto application = this->application();
    if (!application)
        return failure(ApplicationActionTypeError::noApplicationSpecified);
    const auto url = runURL();
    if (!url)
        return failure(OpenActionTypeError::cannotOpen);

    const AppRunner::LaunchOptions options = pluginLaunchOptions(*application);

    // The resource's launching ends launchingStateTime() from now at the latest, whatever
    // happens below.
    if (Action *owner = action()) {
        QTimer::singleShot(m_launchingStateTime, owner,
            platform::whileAlive(&m_runs, [owner] { owner->setIsLaunching(false); }));
    }

    const QString path = application->path();
    if (m_appRunner->run(path, *url, hidden, options, onActionEndedLaunching))
        return {};
    // A plug-in that cannot take the URL is at least started.
    return m_appRunner->run(path, std::nullopt, hidden, options, std::move(onActionEndedLaunching));
}

