#include "app/resources/mimedata/DropConverters.h"

#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "platform/DesktopApplication.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace {

const FileActionType *fileKind(const Action &action)
{
    return dynamic_cast<const FileActionType *>(action.type().get());
}

// The extension of the file URL made from the path, exactly as written.
QString extension(const QString &path)
{
    return QFileInfo(QUrl::fromLocalFile(path).path()).suffix();
}

// The document kind's path word of each shortcut-file extension.
std::optional<QString> documentPathWord(const QString &extension)
{
    static const QList<std::pair<QString, QString>> table {
        {QStringLiteral("gdoc"), QStringLiteral("document")},
        {QStringLiteral("gsheet"), QStringLiteral("spreadsheets")},
        {QStringLiteral("gform"), QStringLiteral("forms")},
        {QStringLiteral("gslides"), QStringLiteral("presentation")},
    };
    for (const auto &[candidate, word] : table) {
        if (candidate == extension)
            return word;
    }
    return std::nullopt;
}

void setWebsite(Action &action, const QUrl &url)
{
    auto kind = std::make_shared<WebsiteAddressActionType>();
    kind->setUrl(url);
    action.setType(std::move(kind));
}

// The text of a JSON value as it would be printed: a string unchanged, anything else in its
// compact JSON form.
QString printed(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == double(value.toInteger()))
            return QString::number(value.toInteger());
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    const QJsonDocument document
        = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Shortcut files are a few hundred bytes; nothing larger is one.
constexpr qint64 largestShortcutFile = 1 << 20;

} // namespace

bool WebsiteDropConverter::canConvert(const Action &action) const
{
    const FileActionType *file = fileKind(action);
    return file && extension(file->path()) == QLatin1String("webloc");
}

std::optional<QUrl> WebsiteDropConverter::weblocURL(const ActionType &kind)
{
    const auto *file = dynamic_cast<const FileActionType *>(&kind);
    if (!file || file->path().isEmpty())
        return std::nullopt;
    const std::optional<QVariant> root = platform::PropertyList::readFile(file->path());
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant value = root->toMap().value(QStringLiteral("URL"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

bool WebsiteDropConverter::convert(Action &action) const
{
    const std::optional<QUrl> url = action.type() ? weblocURL(*action.type()) : std::nullopt;
    if (!url)
        return false;
    setWebsite(action, *url);
    return true;
}

bool GoogleDocsDropConverter::canConvert(const Action &action) const
{
    const FileActionType *file = fileKind(action);
    return file && documentPathWord(extension(file->path()));
}

QString GoogleDocsDropConverter::documentServicePrefix()
{
    return QStringLiteral("https://docs.google.com/");
}

bool GoogleDocsDropConverter::convert(Action &action) const
{
    const FileActionType *file = fileKind(action);
    if (!file)
        return false;
    const QString path = file->path();
    if (path.isEmpty())
        return false;
    const std::optional<QString> word = documentPathWord(extension(path));
    if (!word)
        return false;
    QFile shortcut(path);
    if (!shortcut.open(QIODevice::ReadOnly) || shortcut.size() > largestShortcutFile)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(shortcut.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("doc_id")))
        return false;
    const QString text
        = documentServicePrefix() + *word + QStringLiteral("/d/") + printed(object.value(QLatin1String("doc_id")));
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    setWebsite(action, url);
    return true;
}

BasecampDropConverter::BasecampDropConverter(QString applicationId, InstalledCheck isInstalled)
    : m_applicationId(std::move(applicationId))
    , m_isInstalled(std::move(isInstalled))
{
}

QString BasecampDropConverter::webApplicationPrefix()
{
    return QStringLiteral("https://3.basecamp.com/");
}

bool BasecampDropConverter::isInstalled() const
{
    if (m_isInstalled)
        return m_isInstalled(m_applicationId);
    return platform::DesktopApplication::fromId(m_applicationId + QStringLiteral(".desktop")).has_value()
        || platform::DesktopApplication::defaultForUriScheme(QStringLiteral("basecamp")).has_value();
}

namespace {

std::optional<QUrl> websiteURL(const Action &action)
{
    const auto *website = dynamic_cast<const WebsiteAddressActionType *>(action.type().get());
    return website ? website->url() : std::nullopt;
}

} // namespace

bool BasecampDropConverter::canConvert(const Action &action) const
{
    const std::optional<QUrl> url = websiteURL(action);
    if (!url || !isInstalled())
        return false;
    return url->toString(QUrl::FullyEncoded).startsWith(webApplicationPrefix());
}

bool BasecampDropConverter::convert(Action &action) const
{
    const std::optional<QUrl> url = websiteURL(action);
    if (!url || !isInstalled())
        return false;
    // Only the scheme changes: an address carried inside the query keeps its own scheme.
    QString text = url->toString(QUrl::FullyEncoded);
    const QLatin1String web("https://");
    if (text.startsWith(web))
        text = QStringLiteral("basecamp://") + text.mid(web.size());
    const QUrl converted(text, QUrl::StrictMode);
    auto kind = std::make_shared<CustomURLActionType>();
    kind->setUrl(converted.isValid() ? std::optional<QUrl>(converted) : std::nullopt);
    action.setType(std::move(kind));
    return true;
}

DropConverterStore::DropConverterStore()
    : m_converters {std::make_shared<WebsiteDropConverter>(), std::make_shared<GoogleDocsDropConverter>(),
          std::make_shared<BasecampDropConverter>(BasecampDropConverter::defaultApplicationId())}
{
}

DropConverterStore::DropConverterStore(Converters converters)
    : m_converters(std::move(converters))
{
}

DropConverterStore &DropConverterStore::shared()
{
    static DropConverterStore store;
    return store;
}

DropConverterController::DropConverterController(const DropConverterStore &store)
    : m_store(store)
{
}

ActionPointer DropConverterController::convert(ActionPointer action) const
{
    if (!action)
        return action;
    for (const auto &converter : m_store.converters()) {
        if (converter->canConvert(*action)) {
            converter->convert(*action);
            return action;
        }
    }
    return action;
}

QList<ActionPointer> DropConverterController::convert(QList<ActionPointer> actions) const
{
    for (ActionPointer &action : actions)
        action = convert(std::move(action));
    return actions;
}
