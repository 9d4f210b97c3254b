/*
 * Decodes a JSON release list into releases and their changes, all or nothing. The list decoder
 * calls the release decoder for each element, which calls the change decoder for each of its
 * entries. The first error travels up unchanged through the results and ends the decoding, so a
 * caller gets the complete list or one error. Links stay plain text throughout and are checked
 * when an address is asked for.
 */
#include "modules/KivWhatsNew/Release.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace KivWhatsNew {

namespace {

Error decodingError(const QString &what)
{
    // Domain and code are the same for each decoding failure; the message alone tells them apart.
    return Error(QStringLiteral("KivWhatsNew.Decoding"), 1, what);
}

Result<QString> requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // An absent key reads as undefined, so this one test covers absent, null and wrongly typed
    // values. An empty text passes.
    if (!value.isString())
        return std::unexpected(decodingError(QStringLiteral("\"%1\" is missing or not a text").arg(key)));
    return value.toString();
}

// An absent key (or null) is none; any other value must be a text.
Result<std::optional<QString>> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return std::unexpected(decodingError(QStringLiteral("\"%1\" is not a text").arg(key)));
    return std::optional<QString>(value.toString());
}

std::optional<QUrl> urlOf(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    // Strict mode rejects malformed text instead of repairing it.
    const QUrl url(*link, QUrl::StrictMode);
    // A relative text such as "notes/latest" can be valid without scheme or host, and a mail link
    // has no host; both give none.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> Change::linkURL() const
{
    return urlOf(link);
}

Result<Change> Change::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(decodingError(QStringLiteral("a change is not an object")));
    const QJsonObject object = json.toObject();
    auto id = requiredText(object, QStringLiteral("id"));
    if (!id)
        return std::unexpected(id.error());
    auto title = requiredText(object, QStringLiteral("title"));
    if (!title)
        return std::unexpected(title.error());
    Change change {.id = *id, .title = *title, .details = {}, .link = {}, .symbol = {}};
    // Pairs each optional key with the address of its field in the change, so the loop body writes
    // straight into it. A new optional text needs an entry here, or it stays empty. The first
    // wrong type in this order is the one reported.
    for (auto [key, field] : {std::pair {QStringLiteral("details"), &change.details},
             std::pair {QStringLiteral("link"), &change.link}, std::pair {QStringLiteral("symbol"), &change.symbol}}) {
        auto text = optionalText(object, key);
        if (!text)
            return std::unexpected(text.error());
        *field = std::move(*text);
    }
    return change;
}

Release::Release(const QString &version, std::optional<QString> summary, std::optional<QString> link,
    QList<Change> changes)
    : version(version)
    , summary(std::move(summary))
    , link(std::move(link))
    , changes(std::move(changes))
{
}

std::optional<QUrl> Release::linkURL() const
{
    // An unusable link therefore does not fail the decoding; it just yields no address here.
    return urlOf(link);
}

Result<Release> Release::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(decodingError(QStringLiteral("a release is not an object")));
    const QJsonObject object = json.toObject();
    auto version = requiredText(object, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    auto summary = optionalText(object, QStringLiteral("summary"));
    if (!summary)
        return std::unexpected(summary.error());
    auto link = optionalText(object, QStringLiteral("link"));
    if (!link)
        return std::unexpected(link.error());
    const QJsonValue changesValue = object.value(QStringLiteral("changes"));
    // The key is required, but an empty array is fine and gives a release without changes.
    if (!changesValue.isArray())
        return std::unexpected(decodingError(QStringLiteral("\"changes\" is missing or not an array")));
    QList<Change> changes;
    for (const QJsonValue &value : changesValue.toArray()) {
        auto change = Change::fromJson(value);
        if (!change)
            return std::unexpected(change.error());
        // Keeps the order of the document.
        changes.append(std::move(*change));
    }
    return Release(*version, std::move(*summary), std::move(*link), std::move(changes));
}

Result<QList<Release>> Release::listFromJson(const QByteArray &document)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(decodingError(parseError.errorString()));
    // Valid JSON with an object at the top is refused as well; an empty array gives an empty list.
    if (!json.isArray())
        return std::unexpected(decodingError(QStringLiteral("the release list is not an array")));
    QList<Release> releases;
    for (const QJsonValue &value : json.array()) {
        auto release = fromJson(value);
        // Releases decoded so far are discarded with the local list.
        if (!release)
            return std::unexpected(release.error());
        releases.append(std::move(*release));
    }
    return releases;
}

} // namespace KivWhatsNew
