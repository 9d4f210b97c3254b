/*
 * Turns shared arguments into checked targets, and the targets into one request URL. Each argument
 * is tested for length, emptiness and control characters, then goes one of two ways: paths and
 * file URLs are looked up on disk, other addresses get their kind word from SharedAddressRules.
 * The first failure ends the whole list, so a list is accepted complete or not at all.
 */
#include "share/ShareRequest.h"

#include "app/core/SharedAddressRules.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>

namespace share {

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// A scheme and its colon first: what a URL looks like; anything else is a path.
bool looksLikeURL(const QString &argument)
{
    // By this, "notes:today.txt" counts as an address, while "./notes:today.txt" is a path, since
    // a slash cannot come before the colon.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(argument).hasMatch();
}

std::expected<Target, QString> fileTarget(const QUrl &url)
{
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::unexpected(QStringLiteral("is a file on another computer"));
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::unexpected(QStringLiteral("is not a file or folder"));
    // stat() reads what the path is without opening it: a pipe or a device is never read.
    struct stat status {};
    // Links are followed: a link to a folder counts as a folder, and one that leads nowhere fails
    // here.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::unexpected(QStringLiteral("is no file or folder that exists"));
    const QString name = QFileInfo(path).fileName();
    // A path that ends in a slash, such as the root, has no file name, so the whole path serves as
    // the name.
    if (S_ISDIR(status.st_mode))
        return Target {QUrl::fromLocalFile(path), name.isEmpty() ? path : name, QStringLiteral("folder")};
    if (S_ISREG(status.st_mode))
        return Target {QUrl::fromLocalFile(path), name, QStringLiteral("file")};
    return std::unexpected(QStringLiteral("is neither a regular file nor a folder"));
}

} // namespace

std::expected<Target, QString> target(const QString &argument)
{
    if (argument.size() > maxArgumentLength)
        return std::unexpected(QStringLiteral("is longer than %1 characters").arg(maxArgumentLength));
    if (argument.trimmed().isEmpty())
        return std::unexpected(QStringLiteral("is empty"));
    if (hasControlCharacter(argument))
        return std::unexpected(QStringLiteral("holds a control character"));
    // A relative path is resolved against the working directory. A percent sign in it is plain
    // text: a%20b stays a file of exactly that name.
    if (!looksLikeURL(argument))
        return fileTarget(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));

    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::unexpected(QStringLiteral("is not a valid address"));
    // An escaped control character (%00) is one all the same once the address is read.
    if (hasControlCharacter(QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8())))
        return std::unexpected(QStringLiteral("holds a control character"));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return fileTarget(url);
    const std::optional<QString> word = SharedAddressRules::payloadWord(url);
    if (!word)
        return std::unexpected(QStringLiteral("is not a valid address"));
    if (*word == QLatin1String("website"))
        return Target {url, url.host(), *word};
    // A mail address becomes the program's custom address, named by the address alone.
    if (scheme == QLatin1String("mailto"))
        return Target {url, url.path(), *word};
    return Target {url, url.toString(), *word};
}

std::expected<QList<Target>, QString> targets(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::unexpected(QStringLiteral("Nothing to share."));
    if (arguments.size() > maxTargets)
        return std::unexpected(QStringLiteral("At most %1 items can be shared at once.").arg(maxTargets));
    QList<Target> found;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        auto one = target(arguments.at(i));
        // The error text completes the sentence: a blank second argument gives "Item 2 is empty."
        if (!one)
            return std::unexpected(QStringLiteral("Item %1 %2.").arg(i + 1).arg(one.error()));
        found.append(std::move(*one));
    }
    // Measured on the finished request, since encoding can make it much longer than the arguments:
    // each encoded byte takes three characters.
    if (requestURL(found).size() > SharedAddressRules::maxRequestLength)
        return std::unexpected(
            QStringLiteral("Together the items are longer than Quillary takes (%1 characters).").arg(SharedAddressRules::maxRequestLength));
    return found;
}

QString requestURL(const QList<Target> &targets)
{
    // Escapes in the address are encoded again: %20 travels as %2520, and decoding once gives %20
    // back. The result is pure ASCII, which Latin-1 reads unchanged.
    const auto component = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    if (targets.size() == 1)
        return QStringLiteral("quillary://add-resource/") + component(targets.first().url.toString(QUrl::FullyEncoded));
    QJsonArray list;
    for (const Target &target : targets) {
        list.append(QJsonObject {
            {QStringLiteral("url"), target.url.toString(QUrl::FullyEncoded)},
            {QStringLiteral("name"), target.name},
            {QStringLiteral("type"), target.payloadType},
        });
    }
    return QStringLiteral("quillary://add-resources/")
        + component(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

} // namespace share
