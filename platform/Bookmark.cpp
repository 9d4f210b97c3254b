#include "platform/Bookmark.h"

#include "platform/FileIdentity.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QPointer>
#include <QThread>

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
    // Format 1 kept no stamp: its size stays -1, and only the identity can be compared.
    FileStamp stamp;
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
    if (version >= 2) {
        stream >> record.stamp.birthTime >> record.stamp.size >> record.stamp.modificationTime;
        if (record.stamp.size < 0)
            return std::nullopt;
    }
    if (stream.status() != QDataStream::Ok || !QDir::isAbsolutePath(record.path))
        return std::nullopt;
    return record;
}

// The item at the recorded path is the same one when its identity is; a birth time, where
// both are known, also tells a new item that was given the freed inode. (Size and
// modification time say nothing here: an item written in place keeps being the same one.)
bool isSameItemAtPath(const Record &record, const FileStatus &current)
{
    if (current.identity != record.identity)
        return false;
    return !(current.stamp.hasBirthTime() && record.stamp.hasBirthTime())
        || current.stamp.birthTime == record.stamp.birthTime;
}

bool isRecordedItem(const Record &record, const FileStatus &candidate)
{
    return candidate.identity == record.identity && candidate.stamp.canBe(record.stamp);
}

// What the search of a folder found for bookmark data whose item was not at its path,
// remembered until the folder changes: without it every read of a resource's path would read
// the whole folder again (tens of milliseconds in a large folder) for as long as the item
// stays away. Answers are only remembered on the main thread, which owns the watcher, and
// the folder is watched before it is searched, so no change can slip between the two.
// One watcher serves every folder: a watcher of its own for each would take an inotify
// instance each, of which a user has few.
class FolderSearches
{
public:
    static FolderSearches &shared()
    {
        static FolderSearches instance;
        return instance;
    }

    // The remembered answer: none when nothing is remembered; an empty path when the search
    // found nothing.
    std::optional<QString> lookup(const QByteArray &data)
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_answers.constFind(data);
        if (it == m_answers.constEnd())
            return std::nullopt;
        return it->found;
    }

    // Starts watching the folder; false when the answer about it cannot be remembered (not on
    // the main thread, no application object, the folder cannot be watched).
    bool watch(const QString &folder)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread())
            return false;
        QMutexLocker lock(&m_mutex);
        if (!m_watcher) {
            m_watcher = new QFileSystemWatcher(application);
            QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_watcher,
                [this](const QString &changed) { forget(changed); });
            // Answers kept without a watcher would never be renewed.
            QObject::connect(m_watcher, &QObject::destroyed, m_watcher, [this] {
                QMutexLocker answersLock(&m_mutex);
                m_answers.clear();
            });
        }
        return m_watcher->directories().contains(folder) || m_watcher->addPath(folder);
    }

    void remember(const QByteArray &data, const QString &folder, const std::optional<QString> &found)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(data, {folder, found.value_or(QString())});
    }

private:
    struct Answer
    {
        QString folder;
        QString found;
    };

    void forget(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.removeIf([&folder](const auto &entry) { return entry.value().folder == folder; });
        if (m_watcher)
            m_watcher->removePath(folder);
    }

    QMutex m_mutex;
    QHash<QByteArray, Answer> m_answers;
    QPointer<QFileSystemWatcher> m_watcher;
};

// The item of a bookmark whose recorded path is empty, searched for in its folder.
std::optional<QString> searchFolder(const QByteArray &data, const Record &record)
{
    FolderSearches &searches = FolderSearches::shared();
    if (const std::optional<QString> remembered = searches.lookup(data)) {
        if (remembered->isEmpty())
            return std::nullopt;
        // The folder has not changed, as far as the watcher has told yet: the item found is
        // still answered while it is there.
        if (const std::optional<FileStatus> status = fileStatus(*remembered); status && isRecordedItem(record, *status))
            return *remembered;
    }
    const QString folder = QFileInfo(record.path).absolutePath();
    const bool watched = searches.watch(folder);
    std::optional<QString> found = findInFolder(
        folder, record.identity, [&record](const FileStatus &candidate) { return isRecordedItem(record, candidate); });
    if (watched)
        searches.remember(data, folder, found);
    return found;
}

QMutex accessMutex;
QHash<QString, int> accessCounts;

} // namespace

std::expected<QByteArray, Bookmark::Error> Bookmark::create(const QString &path, CreationOptions options)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::unexpected(Error::InvalidPath);
    const QString cleaned = QDir::cleanPath(path);
    const std::optional<FileStatus> status = fileStatus(cleaned);
    if (!status)
        return std::unexpected(Error::FileNotFound);
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << bookmarkMagic << formatVersion << quint32(options.toInt()) << cleaned << status->identity.device
           << status->identity.inode << status->stamp.birthTime << status->stamp.size
           << status->stamp.modificationTime;
    return data;
}

std::expected<Bookmark::Resolved, Bookmark::Error> Bookmark::resolve(const QByteArray &data, ResolutionOptions)
{
    // Nothing is ever mounted and no interface is ever shown to resolve: the options change nothing.
    const std::optional<Record> record = decode(data);
    if (!record)
        return std::unexpected(Error::InvalidData);
    // Whatever is at the recorded path is the item: an editor's save leaves the old file under
    // another name ("notes.txt~") and a new one at the path, and the new one is meant.
    if (const std::optional<FileStatus> current = fileStatus(record->path))
        return Resolved {record->path, !isSameItemAtPath(*record, *current)};
    // Nothing there: an item renamed inside its folder keeps its identity.
    if (const std::optional<QString> renamed = searchFolder(data, *record))
        return Resolved {*renamed, true};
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
