#include "platform/Bookmark.h"

#include "platform/FileIdentity.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QMutex>

#include <optional>

namespace platform {

namespace {

// "QYBM": tells our bookmark data from anything else.
constexpr quint32 bookmarkMagic = 0x5159424D;
constexpr auto streamVersion = QDataStream::Qt_6_4;

struct Record
{
    quint32 options = 0;
    QString path;
    FileIdentity identity;
};

std::optional<Record> decode(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    Record record;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != bookmarkMagic || version == 0
        || version > Bookmark::formatVersion)
        return std::nullopt;
    stream >> record.options >> record.path >> record.identity.device >> record.identity.inode;
    if (stream.status() != QDataStream::Ok || !QDir::isAbsolutePath(record.path))
        return std::nullopt;
    return record;
}

QMutex accessMutex;
QHash<QString, int> accessCounts;

} // namespace

std::expected<QByteArray, Bookmark::Error> Bookmark::create(const QString &path, CreationOptions options)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::unexpected(Error::InvalidPath);
    const QString cleaned = QDir::cleanPath(path);
    const std::optional<FileIdentity> identity = fileIdentity(cleaned);
    if (!identity)
        return std::unexpected(Error::FileNotFound);
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << bookmarkMagic << formatVersion << quint32(options.toInt()) << cleaned << identity->device
           << identity->inode;
    return data;
}

std::expected<Bookmark::Resolved, Bookmark::Error> Bookmark::resolve(const QByteArray &data, ResolutionOptions)
{
    // Nothing is ever mounted and no interface is ever shown to resolve: the options change nothing.
    const std::optional<Record> record = decode(data);
    if (!record)
        return std::unexpected(Error::InvalidData);
    const std::optional<FileIdentity> current = fileIdentity(record->path);
    if (current && *current == record->identity)
        return Resolved {record->path, false};
    // An item renamed inside its folder keeps its device and inode.
    if (const std::optional<QString> renamed = findInFolder(QFileInfo(record->path).absolutePath(), record->identity))
        return Resolved {*renamed, true};
    if (current)
        return Resolved {record->path, true};
    return std::unexpected(Error::FileNotFound);
}

Bookmark::CreationOptions Bookmark::creationOptions(const QByteArray &data)
{
    const std::optional<Record> record = decode(data);
    return record ? CreationOptions::fromInt(int(record->options)) : CreationOptions();
}

bool Bookmark::startAccessing(const QString &path)
{
    QMutexLocker lock(&accessMutex);
    ++accessCounts[path];
    return true;
}

void Bookmark::stopAccessing(const QString &path)
{
    QMutexLocker lock(&accessMutex);
    auto it = accessCounts.find(path);
    if (it == accessCounts.end())
        return;
    if (--it.value() <= 0)
        accessCounts.erase(it);
}

int Bookmark::accessCount(const QString &path)
{
    QMutexLocker lock(&accessMutex);
    return accessCounts.value(path);
}

QString errorDomain(Bookmark::Error)
{
    return QStringLiteral("platform.Bookmark");
}

QString localizedDescription(Bookmark::Error error)
{
    switch (error) {
    case Bookmark::Error::FileNotFound:
        return QCoreApplication::translate("Bookmark", "The file couldn’t be found.");
    case Bookmark::Error::InvalidPath:
        return QCoreApplication::translate("Bookmark", "The location isn’t an absolute path.");
    case Bookmark::Error::InvalidData:
        return QCoreApplication::translate("Bookmark", "The bookmark data isn’t valid.");
    }
    return {};
}

} // namespace platform
