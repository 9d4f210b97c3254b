#include "app/resources/kinds/WebsiteAddressActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

const QString urlKey = QStringLiteral("url");
const QString applicationKey = QStringLiteral("application");

QString urlText(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded());
}

QString titleFor(const QMimeData &mimeData)
{
    if (const auto urlName = MimeData::urlName(mimeData))
        return *urlName;
    if (const auto host = MimeData::websiteHost(mimeData))
        return *host;
    return WebsiteAddressActionType::actionTypeClass()->name();
}

QString titleForURL(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() ? WebsiteAddressActionType::actionTypeClass()->name() : host;
}

} // namespace

WebsiteAddressActionType::WebsiteAddressActionType() = default;
WebsiteAddressActionType::~WebsiteAddressActionType() = default;

std::shared_ptr<WebsiteAddressActionType> WebsiteAddressActionType::read(const QJsonObject &dictionary)
{
    auto kind = std::make_shared<WebsiteAddressActionType>();
    if (const auto text = LenientJson::string(dictionary, urlKey))
        kind->m_url = MimeData::urlFromString(*text);
    kind->m_application = LenientJson::application(dictionary, applicationKey);
    return kind;
}

std::optional<QString> WebsiteAddressActionType::addressText(const QMimeData &mimeData)
{
    if (MimeData::hasPlainText(mimeData)) {
        const auto text = MimeData::httpURLStringFromText(mimeData);
        if (!text)
            return std::nullopt;
        return urlStringFromUserText(*text);
    }
    return MimeData::httpURLString(mimeData);
}

std::shared_ptr<const ActionTypeClass> WebsiteAddressActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::websiteAddress,
        .name = KindDescription::translatedName("WebsiteAddressActionType", "Website", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-website")),
        .make = [] { return std::make_shared<WebsiteAddressActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary); },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                const auto text = addressText(mimeData);
                return text && MimeData::urlFromString(*text).has_value();
            },
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse use) -> ActionTypePointer {
            const auto text = addressText(mimeData);
            if (!text && use == MimeDataUse::resourcePerKind)
                return nullptr;
            auto kind = std::make_shared<WebsiteAddressActionType>();
            if (text)
                kind->m_url = MimeData::urlFromString(*text);
            return kind;
        },
        .titleFor = titleFor,
        .fromURL = [](const QUrl &url) -> ActionTypePointer {
            std::optional<QUrl> accepted;
            if (!url.scheme().isEmpty()) {
                if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                    accepted = url;
            } else {
                accepted = MimeData::urlFromString(urlStringFromUserText(urlText(url)));
            }
            if (!accepted)
                return nullptr;
            auto kind = std::make_shared<WebsiteAddressActionType>();
            kind->m_url = accepted;
            return kind;
        },
        .titleForURL = titleForURL,
    });
    return instance;
}

QJsonObject WebsiteAddressActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {urlKey, m_url ? QJsonValue(urlText(*m_url)) : QJsonValue(QJsonValue::Null)},
        {applicationKey, LenientJson::applicationValue(m_application)},
    };
}

ActionTypePointer WebsiteAddressActionType::copy() const
{
    const auto source = application();
    auto copied = std::make_shared<WebsiteAddressActionType>();
    copied->setUrl(url());
    copied->setApplication(source ? source->copy() : std::nullopt);
    return copied;
}

Result<void> WebsiteAddressActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const auto address = url();
    if (!address)
        return failure(OpenActionTypeError::couldNotRun);
    const auto opener = openingApplication();
    const std::optional<QString> applicationPath = opener ? std::optional(opener->path()) : std::nullopt;
    return m_appRunner.run(applicationPath, address, hidden, 0, std::move(onActionEndedLaunching));
}

std::optional<QUrl> WebsiteAddressActionType::url() const
{
    return m_url;
}

void WebsiteAddressActionType::setUrl(std::optional<QUrl> url)
{
    if (url == m_url)
        return;
    m_url = std::move(url);
    notifyDidUpdate();
}

std::optional<Application> WebsiteAddressActionType::application() const
{
    return m_application;
}

void WebsiteAddressActionType::setApplication(std::optional<Application> application)
{
    if (Application::isSameReference(application, m_application))
        return;
    m_application = std::move(application);
    notifyDidUpdate();
}

std::optional<Application> WebsiteAddressActionType::openingApplication() const
{
    auto chosen = application();
    return chosen ? chosen : QuillaryDefaultAppManager::defaultBrowser();
}

bool WebsiteAddressActionType::writeToMimeData(QMimeData &mimeData) const
{
    const auto address = url();
    if (!address)
        return false;
    mimeData.setUrls({*address});
    mimeData.setText(urlText(*address));
    return true;
}

void WebsiteAddressActionType::loadFallbackImage(bool, const QSizeF &size, ImageCompletion completion) const
{
    completion(KindDescription::applicationIcon(openingApplication(), size).value_or(image()));
}

