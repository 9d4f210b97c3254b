#include "app/resources/kinds/CustomURLActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"
#include "framework/foundation/StringExtensions.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

constexpr qsizetype titleLimit = 50;

// The text under "url", whether or not it parses as a URL.
std::optional<QString> urlTextOf(const QJsonObject &dictionary)
{
    return LenientJson::string(dictionary, QStringLiteral("url"));
}

QString textOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString titleOfScheme(const QUrl &url)
{
    return StringExtensions::upperCaseFirst(url.scheme());
}

QString titleFor(const QMimeData &mimeData)
{
    const auto url = MimeData::url(mimeData);
    const auto text = MimeData::plainText(mimeData);
    if (url && !url->scheme().isEmpty()) {
        const QString title = text ? StringExtensions::titleFromLongString(*text, titleLimit) : QString();
        return title.isEmpty() ? titleOfScheme(*url) : title;
    }
    if (const auto parsed = text ? MimeData::urlFromString(*text) : std::nullopt)
        return parsed->scheme().isEmpty() ? CustomURLActionType::actionTypeClass()->name() : titleOfScheme(*parsed);
    return CustomURLActionType::actionTypeClass()->name();
}

QString titleForURL(const QUrl &url)
{
    if (url.scheme().isEmpty())
        return CustomURLActionType::actionTypeClass()->name();
    const QString title = StringExtensions::titleFromLongString(url.toString(), titleLimit);
    return title.isEmpty() ? titleOfScheme(url) : title;
}

} // namespace

CustomURLActionType::CustomURLActionType() = default;
CustomURLActionType::~CustomURLActionType() = default;

std::shared_ptr<CustomURLActionType> CustomURLActionType::withUrlText(std::optional<QString> text)
{
    auto kind = std::make_shared<CustomURLActionType>();
    kind->m_urlText = std::move(text);
    return kind;
}

std::shared_ptr<const ActionTypeClass> CustomURLActionType::actionTypeClass()
{
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::customURL,
        .name = KindDescription::translatedName("CustomURLActionType", "URL", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-url")),
        .make = [] { return std::make_shared<CustomURLActionType>(); },
        .fromJson
        = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return withUrlText(urlTextOf(dictionary)); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer {
            auto text = urlTextOf(dictionary);
            return text && !text->isEmpty() ? withUrlText(std::move(text)) : nullptr;
        },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                const auto url = urlFromMimeData(mimeData);
                return url && suitsKind(*url);
            },
        // Always a kind, with the MIME data's URL or none.
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse) -> ActionTypePointer {
            if (const auto url = MimeData::url(mimeData))
                return withUrlText(textOf(*url));
            // Pasted text is kept as typed.
            auto text = MimeData::plainText(mimeData);
            if (!text || !MimeData::urlFromString(*text))
                return withUrlText(std::nullopt);
            return withUrlText(std::move(text));
        },
        .titleFor = titleFor,
        .fromURL
        = [](const QUrl &url) -> ActionTypePointer { return suitsKind(url) ? withUrlText(textOf(url)) : nullptr; },
        .titleForURL = titleForURL,
    });
    return instance;
}

bool CustomURLActionType::suitsKind(const QUrl &url)
{
    const QString scheme = url.scheme();
    return !scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https")
        && scheme != QLatin1String("file");
}

std::optional<QUrl> CustomURLActionType::urlFromMimeData(const QMimeData &mimeData)
{
    if (auto url = MimeData::url(mimeData))
        return url;
    const auto text = MimeData::plainText(mimeData);
    return text ? MimeData::urlFromString(*text) : std::nullopt;
}

QJsonObject CustomURLActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("url"), jsonValueOrNull(m_urlText)},
        {QLatin1String("identifier"), identifier()},
    };
}

ActionTypePointer CustomURLActionType::copy() const
{
    return withUrlText(m_urlText);
}

Result<void> CustomURLActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    if (!hasResource())
        return failure(OpenActionTypeError::couldNotRun);
    const auto target = url();
    if (!target)
        return failure(invalidUrlError(*m_urlText));
    // No application path: the URL goes to the desktop's handler of its scheme.
    return m_appRunner.run(std::nullopt, target, hidden, 0, std::move(onActionEndedLaunching));
}

std::optional<QUrl> CustomURLActionType::url() const
{
    return m_urlText ? MimeData::urlFromString(*m_urlText) : std::nullopt;
}

void CustomURLActionType::setUrl(std::optional<QUrl> url)
{
    // An equal URL keeps the text as it is; none clears any text, one that reads as a URL or not.
    if (url ? url == this->url() : !m_urlText)
        return;
    m_urlText = url ? std::optional<QString>(textOf(*url)) : std::nullopt;
    notifyDidUpdate();
}

std::optional<Application> CustomURLActionType::openingApplication() const
{
    const auto applicationURL = previewURL();
    return applicationURL ? Application::fromPath(applicationURL->toLocalFile()) : std::nullopt;
}

bool CustomURLActionType::writeToMimeData(QMimeData &mimeData) const
{
    if (!m_urlText)
        return false;
    mimeData.setText(*m_urlText);
    return true;
}

std::optional<QUrl> CustomURLActionType::previewURL() const
{
    const auto target = url();
    if (!target || target->isEmpty())
        return std::nullopt;
    const auto applicationURL = ApplicationController(*target).defaultApplicationURL();
    return applicationURL ? std::optional<QUrl>(*applicationURL) : std::nullopt;
}

void CustomURLActionType::loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const
{
    completion(image());
}

