#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// Stands in for file coordination and file presenters: watches one file or folder with
// QFileSystemWatcher (inotify) and tells when its contents change or when it moves.
//
// - changed(): the item was written, an entry of the folder was added, removed or renamed,
//   the item was replaced at its path (atomic saves), or it disappeared or came back.
// - moved(newPath): the item was renamed inside its folder; the monitor follows it.
//
// A move into another folder, and a move or rename of a folder above the item, cannot be
// delivered: inotify says that the item left, not where it went. The monitor then reports
// changed() once and watches the old location for the item to come back.
//
// Signals are emitted on the thread that owns the monitor; make it on the main thread.
class FileMonitor : public QObject
{
    Q_OBJECT

public:
    explicit FileMonitor(const QString &path, QObject *parent = nullptr);
    ~FileMonitor() override;

    QString path() const;

Q_SIGNALS:
    void changed();
    void moved(const QString &newPath);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
