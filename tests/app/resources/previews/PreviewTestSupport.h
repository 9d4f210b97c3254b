#pragma once

#include "app/model/ActionType.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/PreviewController.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "platform/Dispatch.h"

#include <QColor>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <vector>

namespace preview_test {

inline QImage solidImage(QColor color, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline bool sameImage(const std::optional<QImage> &image, const QImage &expected)
{
    return image && image->cacheKey() == expected.cacheKey();
}

// A kind with a preview URL that the test sets: identifier, target and fallback as told. A
// main-thread object, like the real kinds: it notes a read from any other thread.
class FakeKind final : public ActionType, public ActionTypeWithPreview, public URLContainingActionType
{
public:
    explicit FakeKind(std::optional<QUrl> url, QString identifier = QStringLiteral("file"))
        : m_identifier(std::move(identifier))
        , m_url(std::move(url))
    { }

    bool resource = true;
    // What loadFallbackImage hands over; never answers when neverAnswersFallback.
    std::optional<QImage> fallback = solidImage(Qt::gray);
    bool neverAnswersFallback = false;
    mutable std::atomic<int> fallbackCalls = 0;
    mutable std::atomic<int> offMainReads = 0;

    void setPreviewURL(std::optional<QUrl> url) { m_url = std::move(url); }

    QString identifier() const override { return m_identifier; }
    QJsonObject jsonObject() const override { return {{QStringLiteral("identifier"), m_identifier}}; }
    std::shared_ptr<ActionType> copy() const override { return std::make_shared<FakeKind>(m_url, m_identifier); }
    QImage image() const override { return solidImage(Qt::black); }
    bool hasResource() const override
    {
        noteRead();
        return resource;
    }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return {}; }
    Result<void> runAsHidden(bool, std::function<void()>) override { return {}; }

    std::optional<QUrl> previewURL() const override
    {
        noteRead();
        return m_url;
    }
    void loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const override
    {
        ++fallbackCalls;
        if (!neverAnswersFallback)
            completion(fallback);
    }
    std::optional<QImage> cachedImage() const override
    {
        noteRead();
        return m_cached;
    }
    void setCachedImage(std::optional<QImage> image) override
    {
        noteRead();
        m_cached = std::move(image);
    }

    std::optional<QUrl> url() const override
    {
        noteRead();
        return m_url;
    }
    void setUrl(std::optional<QUrl> url) override { m_url = std::move(url); }

private:
    void noteRead() const
    {
        if (!platform::isMainThread())
            ++offMainReads;
    }

    QString m_identifier;
    std::optional<QUrl> m_url;
    std::optional<QImage> m_cached;
};

// A generator for the URLs that begin with its prefix. Like the real ones it is asked on the
// main thread, reads the kind there, and does its work on the worker: there it answers with its
// image, or (held) keeps each request for the test to answer.
class FakeGenerator final : public PreviewGenerator
{
public:
    struct Call
    {
        bool iconMode;
        QSizeF size;
        Completion completion;
    };

    explicit FakeGenerator(QString prefix, std::optional<QImage> image = solidImage(Qt::green))
        : m_prefix(std::move(prefix))
        , m_image(std::move(image))
    { }

    std::atomic<bool> held = false;

    bool canGeneratePreview(const QString &urlString) const override { return urlString.startsWith(m_prefix); }
    void generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode, const QSizeF &size,
        const Worker &worker, Completion completion) const override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_iconModes.push_back(iconMode);
            m_askedOffMainThread = m_askedOffMainThread || !platform::isMainThread();
        }
        // What a real generator reads from the kind, read where kinds live.
        (void)kind->previewURL();
        worker([this, iconMode, size, completion = std::move(completion)]() mutable {
            std::optional<QImage> image;
            {
                QMutexLocker lock(&m_mutex);
                m_workedOnMainThread = m_workedOnMainThread || platform::isMainThread();
                if (held) {
                    m_held.push_back(Call {iconMode, size, std::move(completion)});
                    return;
                }
                image = m_image;
            }
            completion(image);
        });
    }

    void setImage(std::optional<QImage> image)
    {
        QMutexLocker lock(&m_mutex);
        m_image = std::move(image);
    }
    // Answers the oldest held request; false when none is held.
    bool answerNext(std::optional<QImage> image)
    {
        Completion completion;
        {
            QMutexLocker lock(&m_mutex);
            if (m_held.empty())
                return false;
            completion = std::move(m_held.front().completion);
            m_held.pop_front();
        }
        completion(std::move(image));
        return true;
    }
    int heldCount() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_held.size());
    }
    int callCount() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_iconModes.size());
    }
    std::vector<bool> iconModes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_iconModes;
    }
    // Whether it was ever asked off the main thread, or worked on it.
    bool askedOffMainThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_askedOffMainThread;
    }
    bool workedOnMainThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_workedOnMainThread;
    }

private:
    const QString m_prefix;
    mutable QMutex m_mutex;
    std::optional<QImage> m_image;
    mutable std::deque<Call> m_held;
    mutable std::vector<bool> m_iconModes;
    mutable bool m_askedOffMainThread = false;
    mutable bool m_workedOnMainThread = false;
};

// The notices of the controller, in order.
class RecordingDelegate final : public QObject, public PreviewControllerDelegate
{
public:
    struct Notice
    {
        bool started;
        ActionType *kind;
        QObject *requester;
    };

    void previewControllerDidStartPreview(PreviewController &, const ActionTypePointer &kind, QObject *requester) override
    {
        notices.push_back(Notice {true, kind.get(), requester});
    }
    void previewControllerDidFinishPreview(
        PreviewController &, const ActionTypePointer &kind, QObject *requester) override
    {
        notices.push_back(Notice {false, kind.get(), requester});
    }

    int count(bool started) const
    {
        return int(std::count_if(notices.begin(), notices.end(), [&](const Notice &n) { return n.started == started; }));
    }

    std::vector<Notice> notices;
};

} // namespace preview_test
