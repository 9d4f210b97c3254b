#pragma once

#include "app/model/ActionType.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "framework/foundation/DelegateCollection.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionTypeWithPreview;
class PreviewController;
class PreviewGenerator;
class PreviewQueue;
class PreviewStatus;
class QObject;
class QThreadPool;
class WorkspaceStore;

// Told on the main thread about the requests of the preview controller. The requester is the
// object on whose behalf a request was made, handed on unchanged (null when it is gone, and
// for the notices of a favicon update, which no view asked for).
class PreviewControllerDelegate
{
public:
    virtual ~PreviewControllerDelegate() = default;
    // A generator is about to make a new image for the kind.
    virtual void previewControllerDidStartPreview(
        PreviewController &controller, const ActionTypePointer &kind, QObject *requester)
        = 0;
    // A request for the kind has ended; its completion has already run.
    virtual void previewControllerDidFinishPreview(
        PreviewController &controller, const ActionTypePointer &kind, QObject *requester)
        = 0;
};

// Makes the images that stand for resources (thumbnails, icons, favicons) for every view that
// shows one, and keeps the last one on the kind object so that lists redraw without new work.
//
// Requests for one preview URL run one at a time, in order, on that URL's serial queue; each
// holds its queue from its start until its generator answers. Requests for different URLs
// run side by side. Generators are asked on the main thread and hand their slow work to a
// pool of a few threads of the controller's own (never the global pool), and no thread waits
// for a generator: a download that takes long holds its URL's queue, not a thread. Every
// request ends: a generator that has not answered within the time-out ends its request with
// the kind's fallback image (or the placeholder when even that does not come), and its late
// answer is dropped.
//
// Everything but the generators' slow work happens on the main thread, where the kinds live:
// requests are made there, the kinds are read there, and completions and notices run there.
// The work on the pool has copies only and never waits for the main thread, so closing the
// controller (at quit too) waits for it without running the event loop.
class PreviewController final : public FaviconCacheControllerDelegate,
                                public std::enable_shared_from_this<PreviewController>
{
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    struct Configuration
    {
        // Asked in this order; the first that takes a preview URL makes its previews.
        std::vector<std::shared_ptr<PreviewGenerator>> generators;
        // The controller joins its delegates, to pass favicon updates on to the views.
        std::shared_ptr<FaviconCacheController> faviconCacheController;
        // Where favicon updates look for website resources; the shared store when null.
        const WorkspaceStore *workspaceStore = nullptr;
        // Threads that run the generators' work.
        int maxConcurrentGenerations = 4;
        // How long a generator may take before its request ends without it: longer than a
        // favicon download's own limit, which ends with the fallback by itself.
        std::chrono::milliseconds generationTimeout = std::chrono::seconds(90);
        // How long the fallback image of a timed-out request may take.
        std::chrono::milliseconds fallbackTimeout = std::chrono::seconds(5);
    };

    // Call on the main thread.
    static std::shared_ptr<PreviewController> create(Configuration configuration);
    // The run's controller (the application object's previewController), made on the main
    // thread on first use with the application's generators; its first use also makes the
    // favicon cache controller, faviconCacheController(), whose refresh then runs.
    static std::shared_ptr<PreviewController> shared();
    // The generators of the application, in their order: local items, web addresses, other
    // URL schemes.
    static std::vector<std::shared_ptr<PreviewGenerator>> applicationGenerators();
    // Ends the controller on the main thread: the requests that have not started are dropped
    // (their completions never run) and the generators still running are waited for.
    ~PreviewController() override;

    DelegateCollection<PreviewControllerDelegate> &delegates() { return m_delegates; }
    const std::shared_ptr<FaviconCacheController> &faviconCacheController() const;

    // Asks for the image of the kind at the size (points). The completion runs exactly once
    // on the main thread while the controller exists: at once, with the placeholder, when the
    // kind has no preview URL; otherwise later, with the placeholder (no resource, no
    // generator), the image kept on the kind (unless forced), or what the generator made,
    // which may be none. Call on the main thread.
    void loadPreview(
        const ActionTypePointer &kind, QObject *requester, const QSizeF &size, bool force, Completion completion);

    // The serial queue of the URL, made on first use. Main thread.
    std::shared_ptr<PreviewQueue> queue(const QUrl &url);
    // The generator for the kind's preview URL: the first that takes its text; none when the
    // kind has no preview URL or no generator takes it. Main thread.
    std::shared_ptr<PreviewGenerator> generator(const ActionTypeWithPreview &kind) const;

    // Whether an image was ever made for the URL (none while no request reached it); whether
    // the URL has a queue. For views and tests. Main thread.
    std::optional<PreviewStatus> previewStatusSnapshot(const QUrl &url) const;
    bool hasQueue(const QUrl &url) const;
    int maxConcurrentGenerations() const;

    // A favicon changed: the website resources of every workspace with its address are told,
    // with the favicon update as their finished request (no requester). Main thread.
    void faviconDidUpdate(FaviconCacheController &controller, const std::shared_ptr<FaviconCache> &cache) override;

    // Drops the requests that have not started and waits for the generators still running.
    // Later requests and late answers do nothing. Done by the destructor, when the
    // application is about to quit, and while the application object is destroyed. Main thread.
    void close();

private:
    struct Request;
    struct Generation;
    class Shared;

    explicit PreviewController(Configuration configuration);
    void generatePreview(const std::shared_ptr<Request> &request, std::function<void()> done);
    void startGeneration(const std::shared_ptr<Request> &request, const std::shared_ptr<PreviewGenerator> &generator,
        const std::shared_ptr<PreviewStatus> &status, bool iconMode, std::function<void()> done);
    void generationDidTimeOut(const std::shared_ptr<Generation> &generation);
    void previewDidGenerate(const std::shared_ptr<Generation> &generation, std::optional<QImage> image, bool timedOut);
    std::shared_ptr<PreviewStatus> previewStatus(const QUrl &url);
    void notifyPreviewStarted(const ActionTypePointer &kind, QObject *requester);
    void notifyPreviewFinished(const ActionTypePointer &kind, QObject *requester);

    Configuration m_configuration;
    DelegateCollection<PreviewControllerDelegate> m_delegates;
    QHash<QUrl, std::shared_ptr<PreviewStatus>> m_previewStatuses;
    QHash<QUrl, std::shared_ptr<PreviewQueue>> m_queueForURL;
    // The generations in flight, which keep their requests (kinds, completions) on this thread.
    QHash<quint64, std::shared_ptr<Generation>> m_generations;
    quint64 m_lastGenerationId = 0;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_timerContext;
    // Last member: destroyed first, once close() has waited for its workers. Shared only so
    // that the generators' worker function can tell whether it is still there.
    std::shared_ptr<QThreadPool> m_pool;
};
