/*
 * Records the address and size of each favicon request, then settles it by the current mode. Every
 * mode but Hold settles it inside the call; Hold queues the completion, and answerNext() later
 * runs it on its caller's thread, oldest first. One mutex guards the mode, the records and the
 * queue.
 */
#pragma once

#include "platform/FaviconDownloader.h"

#include <QList>
#include <QMutex>

#include <vector>

// A downloader that answers as the test says: at once with an image or a failure, refuses,
// or holds every request until the test answers it.
class FakeFaviconDownloader final : public platform::FaviconDownloader
{
public:
    enum class Mode { Succeed, Fail, Refuse, Hold };

    explicit FakeFaviconDownloader(Mode mode = Mode::Succeed)
        : m_mode(mode)
    { }

    static QImage image(QColor color = Qt::red)
    {
        QImage image(QSize(16, 16), QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // Affects later requests only: completions already held stay queued until answerNext().
    void setMode(Mode mode)
    {
        QMutexLocker lock(&m_mutex);
        m_mode = mode;
    }

    std::expected<void, platform::FaviconDownloadError> downloadPreferredFavicon(
        const QUrl &websiteURL, std::optional<int> width, std::optional<int> height, Completion completion) override
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(websiteURL);
        // Recorded before the mode is looked at, so refused requests count too; a missing side
        // becomes 0, so a width of 32 alone gives 32 by 0.
        m_sizes.append(QSize(width.value_or(0), height.value_or(0)));
        switch (m_mode) {
        case Mode::Refuse:
            // The error goes back as the return value; the completion is never called.
            return std::unexpected(platform::FaviconDownloadError {
                platform::FaviconDownloadFailure::InvalidAddress, QStringLiteral("refused")});
        case Mode::Succeed:
            // QMutex is not recursive: a completion that calls back into this object would
            // deadlock under the lock.
            lock.unlock();
            completion(image());
            return {};
        case Mode::Fail:
            lock.unlock();
            completion(std::unexpected(
                platform::FaviconDownloadError {platform::FaviconDownloadFailure::NoIcon, QStringLiteral("none")}));
            return {};
        case Mode::Hold:
            m_pending.push_back(std::move(completion));
            // Answering does not lower this peak: hold three, answer two, and heldCount() is 1
            // while this stays 3.
            m_mostHeld = std::max(m_mostHeld, int(m_pending.size()));
            return {};
        }
        return {};
    }

    // Answers the oldest held request; false when none is held.
    bool answerNext(platform::FaviconDownloadResult result)
    {
        Completion completion;
        {
            // Removal under the lock keeps two threads from answering the same request.
            QMutexLocker lock(&m_mutex);
            if (m_pending.empty())
                return false;
            completion = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
        }
        completion(std::move(result));
        return true;
    }

    int heldCount() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_pending.size());
    }
    int mostHeldAtOnce() const
    {
        QMutexLocker lock(&m_mutex);
        return m_mostHeld;
    }
    QList<QUrl> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    QList<QSize> sizes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sizes;
    }

private:
    mutable QMutex m_mutex;
    Mode m_mode;
    QList<QUrl> m_requests;
    QList<QSize> m_sizes;
    std::vector<Completion> m_pending;
    int m_mostHeld = 0;
};
