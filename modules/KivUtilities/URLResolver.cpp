#include "modules/KivUtilities/URLResolver.h"

#include "platform/Bookmark.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace KivUtilities {

namespace {

// What a resolution and its caller share. The resolution's thread keeps it alive after an
// abandoned caller has gone.
struct Handover
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::optional<QUrl> result;
};

} // namespace

URLResolver &URLResolver::shared()
{
    static URLResolver resolver;
    return resolver;
}

URLResolver::URLResolver(Resolution resolution)
    : m_resolution(resolution ? std::move(resolution) : Resolution(&URLResolver::resolveBookmark))
{ }

std::optional<QUrl> URLResolver::resolveBookmark(const QByteArray &bookmarkData)
{
    const auto resolved = platform::Bookmark::resolve(bookmarkData);
    if (!resolved)
        return std::nullopt;
    return QUrl::fromLocalFile(resolved->path);
}

std::optional<QUrl> URLResolver::resolve(const QByteArray &bookmarkData, double timeoutSeconds)
{
    if (isStuck(bookmarkData))
        return std::nullopt;
    return resolveNow(bookmarkData, timeoutSeconds);
}

std::optional<QUrl> URLResolver::resolveNow(const QByteArray &bookmarkData, double timeoutSeconds)
{
    auto handover = std::make_shared<Handover>();
    // A thread of its own rather than a pool's: a resolution that never returns would keep
    // a pool thread from every other user of the pool for the rest of the run.
    std::thread([handover, resolution = m_resolution, bookmarkData] {
        std::optional<QUrl> result = resolution(bookmarkData);
        const std::lock_guard guard(handover->lock);
        handover->result = std::move(result);
        handover->done = true;
        handover->finished.notify_all();
    }).detach();

    std::optional<QUrl> result;
    {
        std::unique_lock guard(handover->lock);
        const auto timeout = std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
        if (handover->finished.wait_for(guard, timeout, [&] { return handover->done; }))
            result = handover->result;
    }
    if (result)
        return result;

    const std::unique_lock guard(m_stuckLock);
    m_stuckURLs.append(bookmarkData);
    return std::nullopt;
}

bool URLResolver::isStuck(const QByteArray &bookmarkData) const
{
    const std::shared_lock guard(m_stuckLock);
    return m_stuckURLs.contains(bookmarkData);
}

QList<QByteArray> URLResolver::stuckURLs() const
{
    const std::shared_lock guard(m_stuckLock);
    return m_stuckURLs;
}

} // namespace KivUtilities
