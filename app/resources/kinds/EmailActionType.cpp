#include "app/resources/kinds/EmailActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/previews/QuickLookThumbnail.h"
#include "platform/DesktopApplication.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPixmap>

QString errorDomain(EmailActionTypeError)
{
    return QStringLiteral("EmailActionTypeError");
}

QString localizedDescription(EmailActionTypeError error)
{
    switch (error) {
    case EmailActionTypeError::noMessage:
        return QCoreApplication::translate("EmailActionType", "The resource links to no message.");
    }
    return {};
}

namespace {

const QString urlKey = QStringLiteral("url");
const QString emailTitleKey = QStringLiteral("email_title");
const QString applicationKey = QStringLiteral("application");

QString urlText(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded());
}

bool isThunderbirdLinkText(const QString &text)
{
    return text.startsWith(QLatin1String("imap://")) || text.startsWith(QLatin1String("mailbox://"));
}

std::optional<QString> applicationPath(const std::optional<Application> &application)
{
    return application ? std::optional(application->path()) : std::nullopt;
}

// A "message:" link (any case) that parses, else a first URL whose text begins with "imap://"
// or "mailbox://" (exact case).
bool isCompatibleWith(const QMimeData &mimeData)
{
    if (const auto message = MimeData::mailMessageURLString(mimeData))
        return MimeData::urlFromString(*message).has_value();
    const auto url = MimeData::url(mimeData);
    return url && isThunderbirdLinkText(urlText(*url));
}

// The link's name as it was dragged along when not empty, else "Untitled".
QString titleFor(const QMimeData &mimeData)
{
    const auto urlName = MimeData::urlName(mimeData);
    return urlName && !urlName->isEmpty() ? *urlName : EmailActionType::untitledEmailTitle();
}

} // namespace

EmailActionType::EmailActionType() = default;
EmailActionType::~EmailActionType() = default;

QString EmailActionType::untitledEmailTitle()
{
    return QCoreApplication::translate("EmailActionType", "Untitled", "Email title");
}

const QStringList &EmailActionType::thunderbirdDesktopIds()
{
    static const QStringList ids {QStringLiteral("thunderbird.desktop"),
        QStringLiteral("org.mozilla.Thunderbird.desktop"), QStringLiteral("net.thunderbird.Thunderbird.desktop")};
    return ids;
}

std::shared_ptr<EmailActionType> EmailActionType::read(const QJsonObject &dictionary, bool withApplication)
{
    auto kind = std::make_shared<EmailActionType>();
    if (const auto text = LenientJson::string(dictionary, urlKey))
        kind->m_url = MimeData::urlFromString(*text);
    if (withApplication)
        kind->m_application = LenientJson::application(dictionary, applicationKey);
    return kind;
}

std::shared_ptr<const ActionTypeClass> EmailActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::email,
        .name = KindDescription::translatedName("EmailActionType", "E-mail", "Action name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-email")),
        .make = [] { return std::make_shared<EmailActionType>(); },
        // Fails with the dictionary error for "email_title" when that is not a text.
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> {
            const auto title = Dictionary::string(dictionary, emailTitleKey);
            if (!title)
                return failure(title.error());
            auto kind = read(dictionary, false);
            kind->m_emailTitle = *title;
            return kind;
        },
        .readsOnAnyThread = true,
        // None when "email_title" is not a text.
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer {
            const auto title = Dictionary::string(dictionary, emailTitleKey);
            if (!title)
                return nullptr;
            auto kind = read(dictionary, true);
            kind->m_emailTitle = *title;
            return kind;
        },
        .isCompatibleWith = isCompatibleWith,
        // The message link, else the first URL whatever it is, with its title. For one
        // resource never none; as one resource per kind, none when the data holds no URL.
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse use) -> ActionTypePointer {
            if (use == MimeDataUse::resourcePerKind && !MimeData::url(mimeData))
                return nullptr;
            auto kind = std::make_shared<EmailActionType>();
            if (const auto message = MimeData::mailMessageURLString(mimeData)) {
                kind->m_url = MimeData::urlFromString(*message);
                kind->m_emailTitle = titleFor(mimeData);
            } else if (const auto url = MimeData::url(mimeData)) {
                kind->m_url = url;
                kind->m_emailTitle = titleFor(mimeData);
            }
            return kind;
        },
        .titleFor = titleFor,
        // A message is never added from a URL alone; its title is the kind's name.
    });
    return instance;
}

QJsonObject EmailActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {urlKey, m_url ? QJsonValue(urlText(*m_url)) : QJsonValue(QJsonValue::Null)},
        {emailTitleKey, m_emailTitle},
    };
}

QJsonObject EmailActionType::archiveObject() const
{
    QJsonObject archived = jsonObject();
    archived.insert(applicationKey, LenientJson::applicationValue(application()));
    return archived;
}

ActionTypePointer EmailActionType::copy() const
{
    const auto source = application();
    auto copied = std::make_shared<EmailActionType>();
    copied->setUrl(url());
    copied->setEmailTitle(emailTitle());
    copied->setApplication(source ? source->copy() : std::nullopt);
    return copied;
}

EmailActionType::LinkFamily EmailActionType::familyOf(const std::optional<QUrl> &url)
{
    if (!url)
        return LinkFamily::none;
    if (isThunderbirdLinkText(urlText(*url)))
        return LinkFamily::thunderbird;
    if (url->scheme().compare(QLatin1String("message"), Qt::CaseInsensitive) == 0)
        return LinkFamily::message;
    return LinkFamily::other;
}

std::optional<Application> EmailActionType::thunderbird()
{
    for (const QString &id : thunderbirdDesktopIds()) {
        if (auto application = Application::fromDesktopId(id))
            return application;
    }
    return std::nullopt;
}

std::optional<Application> EmailActionType::defaultMailApplication()
{
    const auto entry = platform::DesktopApplication::defaultForUriScheme(QStringLiteral("mailto"));
    return entry ? Application::fromPath(entry->filePath()) : std::nullopt;
}

std::optional<Application> EmailActionType::mailApplication() const
{
    auto chosen = application();
    return chosen ? chosen : defaultMailApplication();
}

Result<void> EmailActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    const auto link = url();
    switch (familyOf(link)) {
    case LinkFamily::none:
        return failure(EmailActionTypeError::noMessage);
    case LinkFamily::thunderbird:
        return m_appRunner.run(applicationPath(thunderbird()), link, hidden, 0, std::move(onActionEndedLaunching));
    case LinkFamily::message:
        // No mail program here understands these links by their scheme, unless one says so:
        // otherwise the mail application gets the link as its argument.
        if (!platform::DesktopApplication::defaultForUriScheme(QStringLiteral("message")))
            return m_appRunner.run(
                applicationPath(mailApplication()), link, hidden, 0, std::move(onActionEndedLaunching));
        return m_appRunner.run(std::nullopt, link, hidden, 0, std::move(onActionEndedLaunching));
    case LinkFamily::other:
        break;
    }
    return m_appRunner.run(std::nullopt, link, hidden, 0, std::move(onActionEndedLaunching));
}

std::optional<QUrl> EmailActionType::url() const
{
    return m_url;
}

void EmailActionType::setUrl(std::optional<QUrl> url)
{
    if (url == m_url)
        return;
    m_url = std::move(url);
    notifyDidUpdate();
}

QString EmailActionType::emailTitle() const
{
    return m_emailTitle;
}

void EmailActionType::setEmailTitle(const QString &emailTitle)
{
    if (emailTitle == m_emailTitle)
        return;
    m_emailTitle = emailTitle;
    notifyDidUpdate();
}

std::optional<Application> EmailActionType::application() const
{
    return m_application;
}

void EmailActionType::setApplication(std::optional<Application> application)
{
    if (Application::isSameReference(application, m_application))
        return;
    m_application = std::move(application);
    notifyDidUpdate();
}

std::optional<Application> EmailActionType::openingApplication() const
{
    const auto link = url();
    switch (familyOf(link)) {
    case LinkFamily::none:
        return std::nullopt;
    case LinkFamily::thunderbird:
        return thunderbird();
    case LinkFamily::message:
        if (const auto handler = platform::DesktopApplication::defaultForUriScheme(QStringLiteral("message")))
            return Application::fromPath(handler->filePath());
        return mailApplication();
    case LinkFamily::other:
        break;
    }
    const auto applicationURL = ApplicationController(*link).defaultApplicationURL();
    return applicationURL ? Application::fromPath(applicationURL->toLocalFile()) : std::nullopt;
}

std::optional<QUrl> EmailActionType::previewURL() const
{
    if (!url())
        return std::nullopt;
    const auto entry = platform::DesktopApplication::defaultForUriScheme(QStringLiteral("mailto"));
    if (!entry || entry->filePath().isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(entry->filePath());
}

void EmailActionType::loadFallbackImage(bool, const QSizeF &size, ImageCompletion completion) const
{
    const auto preview = previewURL();
    if (!preview) {
        completion(image());
        return;
    }
    const QString path = preview->toLocalFile();
    if (path.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    const QImage kindImage = image();
    // The mail program's picture is its desktop entry's icon; icons are drawn on the main
    // thread, where the completion belongs too.
    platform::dispatchMain([path, size, kindImage, completion = std::move(completion)] {
        const auto application = Application::fromPath(path);
        if (!application || application->icon().isNull()) {
            completion(kindImage);
            return;
        }
        QImage picture = application->icon().pixmap((size * thumbnailScale).toSize()).toImage();
        picture.setDevicePixelRatio(thumbnailScale);
        completion(picture);
    });
}

