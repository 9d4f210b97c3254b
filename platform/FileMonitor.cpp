#include "platform/FileMonitor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <optional>
#include <sys/stat.h>

namespace platform {

namespace {

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity &) const = default;
};

std::optional<Identity> identityOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity {quint64(info.st_dev), quint64(info.st_ino)};
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

class FileMonitor::Private
{
public:
    FileMonitor *q = nullptr;
    QFileSystemWatcher watcher;
    QString path;
    std::optional<Identity> identity;
    bool gone = false;

    void watch(const QString &itemPath)
    {
        path = itemPath;
        identity = identityOf(path);
        gone = !identity;
        if (identity)
            addWatch(path);
        const QString parent = parentOf(path);
        if (parent != path)
            addWatch(parent);
    }

    void unwatchAll()
    {
        const QStringList all = watcher.files() + watcher.directories();
        if (!all.isEmpty())
            watcher.removePaths(all);
    }

    void addWatch(const QString &p)
    {
        if (!watcher.files().contains(p) && !watcher.directories().contains(p))
            watcher.addPath(p);
    }

    void itemSignal(const QString &p)
    {
        if (p == path)
            evaluate(true);
        else if (p == parentOf(path))
            evaluate(false);
    }

    // A signal of the item itself reports a change of its contents; one of its folder only
    // matters when it tells that the item was renamed, replaced, removed or is back.
    void evaluate(bool itemChanged)
    {
        const std::optional<Identity> current = identityOf(path);
        // A removed item that comes back may well get the same inode again: "gone" decides.
        if (current && identity && *current == *identity && !gone) {
            addWatch(path); // inotify drops a watch on some replacements: keep it
            if (itemChanged)
                Q_EMIT q->changed();
            return;
        }
        if (identity && !gone) {
            if (const std::optional<QString> renamed = findRenamed()) {
                unwatchAll();
                watch(*renamed);
                Q_EMIT q->moved(*renamed);
                return;
            }
        }
        if (current) {
            identity = current;
            gone = false;
            addWatch(path);
            Q_EMIT q->changed();
            return;
        }
        if (!gone) {
            gone = true;
            if (watcher.files().contains(path) || watcher.directories().contains(path))
                watcher.removePath(path);
            Q_EMIT q->changed();
        }
    }

    std::optional<QString> findRenamed() const
    {
        QDirIterator it(parentOf(path), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString candidate = it.next();
            if (candidate != path && identityOf(candidate) == identity)
                return candidate;
        }
        return std::nullopt;
    }
};

FileMonitor::FileMonitor(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &p) { d->itemSignal(p); });
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &p) { d->itemSignal(p); });
    d->watch(absolute);
}

FileMonitor::~FileMonitor() = default;

QString FileMonitor::path() const
{
    return d->path;
}

} // namespace platform
