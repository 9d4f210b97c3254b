#pragma once

#include "modules/KivUtilities/Version.h"
#include "platform/Error.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace KivWhatsNew {

// One entry of a release's notes. Title, details and summary texts are the application's own:
// they are shown through its translations, keyed by their English wording.
struct Change
{
    QString id; // unique across all releases of one store
    QString title;
    std::optional<QString> details;
    std::optional<QString> link;
    // An icon-theme name shown beside the change; a name the theme lacks shows nothing.
    std::optional<QString> symbol;

    // The link as an address; none without a link or when the text makes no valid address.
    std::optional<QUrl> linkURL() const;
    static Result<Change> fromJson(const QJsonValue &json);
};

// One released version and its notes. Releases equal and order by their version alone.
struct Release
{
    Release(const QString &version, std::optional<QString> summary, std::optional<QString> link,
        QList<Change> changes);

    KivUtilities::Version version;
    std::optional<QString> summary;
    std::optional<QString> link;
    QList<Change> changes;

    std::optional<QUrl> linkURL() const;
    static Result<Release> fromJson(const QJsonValue &json);
    // A document whose top level is an array of releases, in the document's order. A missing
    // required key or a value of the wrong type fails the whole document.
    static Result<QList<Release>> listFromJson(const QByteArray &document);

    bool operator==(const Release &other) const { return version == other.version; }
    bool operator<(const Release &other) const { return version < other.version; }
};

} // namespace KivWhatsNew
