#pragma once

#include <QUrl>

#include <functional>
#include <memory>

// Tells its owner when a file or folder changes or moves.
//
// A main-thread object: made, used and destroyed there, where the file monitor reports.
//
// The watch starts when it is made and ends with stop() or its destruction. Both closures
// are called on the main thread: didUpdate when the item's contents change (for a folder:
// an entry added, removed or renamed), didChangeURL with the new location when the item
// is renamed, after which url() answers that location and the watch follows the item.
// Changes that happen before a closure is set are not reported. See
// platform/FileMonitor.h for the moves that cannot be followed.
class FileWatch
{
public:
    explicit FileWatch(const QUrl &url);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    std::function<void()> didUpdate() const;
    void setDidUpdate(std::function<void()> didUpdate);
    std::function<void(const QUrl &)> didChangeURL() const;
    void setDidChangeURL(std::function<void(const QUrl &)> didChangeURL);

    // The location watched now.
    QUrl url() const;

    // Ends the watch: no closure is called once it returns. Calling it again does nothing.
    void stop();

private:
    class Private;
    std::unique_ptr<Private> d;
};
