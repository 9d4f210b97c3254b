/*
 * Follows one item by watching both its path and its parent folder, and by comparing identities at
 * each signal. itemSignal() sorts the signals by path, and evaluate() then decides between
 * unchanged, renamed, replaced, gone and back. The path, the identity last seen there and the gone
 * flag are the state it compares against. After a rename, watch() resets all three for the new
 * path.
 */
#include "platform/FileMonitor.h"

#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <optional>

namespace platform {

namespace {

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
    std::optional<FileIdentity> identity;
    bool gone = false;

    void watch(const QString &itemPath)
    {
        path = itemPath;
        identity = fileIdentity(path);
        // An item missing at the start counts as gone, so its first appearance is reported as a
        // change through the folder's watch.
        gone = !identity;
        if (identity)
            addWatch(path);
        const QString parent = parentOf(path);
        // The root folder is its own parent and needs no second watch.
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
        const std::optional<FileIdentity> current = fileIdentity(path);
        // A removed item that comes back may well get the same inode again: "gone" decides.
        if (current && identity && *current == *identity && !gone) {
            addWatch(path); // inotify drops a watch on some replacements: keep it
            if (itemChanged)
                Q_EMIT q->changed();
            return;
        }
        // The search comes before whatever now holds the path is accepted. If a is renamed to b
        // and a new a is created before the signal arrives, b is followed and the new a is not
        // taken for it.
        if (identity && !gone) {
            if (const std::optional<QString> renamed = findRenamed()) {
                unwatchAll();
                // Done before the signal, so path() already gives the new location to the slots of
                // moved().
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
        // The flag makes a loss count once: further folder signals change nothing until something
        // is at the path again.
        if (!gone) {
            gone = true;
            // A path left in the watcher's lists would make addWatch() skip it when the item comes
            // back.
            if (watcher.files().contains(path) || watcher.directories().contains(path))
                watcher.removePath(path);
            Q_EMIT q->changed();
        }
    }

    std::optional<QString> findRenamed() const
    {
        if (!identity)
            return std::nullopt;
        return findInFolder(parentOf(path), *identity, path);
    }
};

FileMonitor::FileMonitor(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    // Signals and folder entries are matched with this path as text, so it is made absolute and
    // cleaned: /tmp/x/../a becomes /tmp/a.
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
