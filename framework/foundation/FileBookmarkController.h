#pragma once

#include <QUrl>

class FileBookmarkStore;

// Serves the locations of a bookmark store: opens access to all of them when made, tells
// whether a location is covered by one of them, and adds the locations the user grants.
// Shows no window: the caller obtains the grant (open panel, drop) and hands the URL over.
// Access, once started, lasts for the rest of the run.
class FileBookmarkController
{
public:
    // The store is not owned and must outlive the controller.
    explicit FileBookmarkController(FileBookmarkStore &store);

    FileBookmarkStore &store() const { return *m_store; }
    void setStore(FileBookmarkStore &store) { m_store = &store; }

    // Whether the file system lets this process read the URL's path now.
    bool hasAccess(const QUrl &url) const;
    // Whether a stored location is the URL's path or a folder above it. A location covers
    // another path only at a path boundary (/a/Projects covers /a/Projects/x, not
    // /a/ProjectsOld); case counts, as on the file system.
    bool hasBookmark(const QUrl &url) const;
    // Stores the URL unless it is covered already, and starts access to it.
    void grantAccess(const QUrl &url);

    // The test of hasBookmark on two paths.
    static bool locationCovers(const QString &location, const QString &path);

private:
    FileBookmarkStore *m_store;
};
