#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <shared_mutex>

namespace KivUtilities {

// Turns bookmark data back into a file URL without letting a resolution that hangs (a
// network volume that does not answer) hold its caller for longer than a time-out. The
// resolution runs on a thread of its own; the caller waits at most the time-out and then
// abandons it. Bookmark data that gave no URL, in time or at all, is remembered as stuck
// for the rest of the process, and later requests for it answer nothing at once. A late
// answer of an abandoned resolution is dropped.
//
// Safe from any thread; each call blocks its calling thread while it waits.
class URLResolver
{
public:
    // Resolves bookmark data; may block for as long as it likes.
    using Resolution = std::function<std::optional<QUrl>(const QByteArray &bookmarkData)>;

    static URLResolver &shared();

    // The platform's bookmark resolution unless another is given.
    explicit URLResolver(Resolution resolution = {});

    // Nothing at once for stuck data; else resolveNow.
    std::optional<QUrl> resolve(const QByteArray &bookmarkData, double timeoutSeconds);
    // Resolves even stuck data, and marks it again when it fails again.
    std::optional<QUrl> resolveNow(const QByteArray &bookmarkData, double timeoutSeconds);

    bool isStuck(const QByteArray &bookmarkData) const;
    // Every entry, duplicates included.
    QList<QByteArray> stuckURLs() const;

    // The platform's resolution: the bookmark's path (also when stale) as a file URL.
    static std::optional<QUrl> resolveBookmark(const QByteArray &bookmarkData);

private:
    Resolution m_resolution;
    mutable std::shared_mutex m_stuckLock;
    QList<QByteArray> m_stuckURLs;
};

} // namespace KivUtilities
