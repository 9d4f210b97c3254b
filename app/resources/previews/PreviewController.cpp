#include "app/resources/previews/PreviewController.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/Logging.h"
#include "app/resources/favicons/FaviconCache.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/CustomURLPreviewGenerator.h"
#include "app/resources/previews/LocalPathPreviewGenerator.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "app/resources/previews/PreviewQueue.h"
#include "app/resources/previews/PreviewStatus.h"
#include "app/resources/previews/WebsiteAddressPreviewGenerator.h"
#include "platform/ApplicationTeardown.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace {

// The preview URL of a kind; an empty URL counts as none.
std::optional<QUrl> previewURLOf(const ActionTypeWithPreview *kind)
{
    if (!kind)
        return std::nullopt;
    std::optional<QUrl> url = kind->previewURL();
    if (url && url->isEmpty())
        return std::nullopt;
    return url;
}

// For the log: where, without what may be private (user, password, query).
QString loggable(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

// What the controller's threads share with it, and outlives it: whether it was closed.
class PreviewController::Shared
{
public:
    std::atomic<bool> closed = false;
};

struct PreviewController::Request
{
    ActionTypePointer kind;
    std::shared_ptr<ActionTypeWithPreview> withPreview;
    QPointer<QObject> requester;
    QSizeF size;
    bool force = false;
    Completion completion;

    void deliver(const std::optional<QImage> &image) const
    {
        if (completion)
            completion(image);
    }
};

// One generation in flight. Main-thread data; only `end` is touched elsewhere.
struct PreviewController::Generation
{
    enum State { Generating, TimedOut, Ended };

    // Who ends the request, claimed once: the generator's answer, or the time-out and then the
    // fallback image or its own time-out.
    struct End
    {
        bool claim(State from)
        {
            int expected = from;
            return state.compare_exchange_strong(expected, Ended);
        }
        bool claimTimeout()
        {
            int expected = Generating;
            return state.compare_exchange_strong(expected, TimedOut);
        }
        std::atomic<int> state = Generating;
    };

    quint64 id = 0;
    std::shared_ptr<Request> request;
    std::shared_ptr<PreviewStatus> status;
    bool iconMode = false;
    std::function<void()> done;
    std::shared_ptr<End> end = std::make_shared<End>();
};

PreviewController::PreviewController(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_shared(std::make_shared<Shared>())
    , m_timerContext(std::make_unique<QObject>())
    , m_pool(std::make_shared<QThreadPool>())
{
    m_configuration.maxConcurrentGenerations = std::max(1, m_configuration.maxConcurrentGenerations);
    m_pool->setMaxThreadCount(m_configuration.maxConcurrentGenerations);
    m_pool->setObjectName(QStringLiteral("Previews"));
}

PreviewController::~PreviewController()
{
    close();
}

std::shared_ptr<PreviewController> PreviewController::create(Configuration configuration)
{
    Q_ASSERT(!QCoreApplication::instance() || platform::isMainThread());
    // A favicon notice in flight from another thread holds the controller for a moment; if it
    // is the last owner then, the controller still ends on the main thread.
    std::shared_ptr<PreviewController> controller(
        new PreviewController(std::move(configuration)), [](PreviewController *owned) {
            if (!QCoreApplication::instance() || platform::isMainThread())
                delete owned;
            else
                platform::dispatchMain([owned] { delete owned; });
        });
    if (controller->m_configuration.faviconCacheController)
        controller->m_configuration.faviconCacheController->faviconCacheControllerDelegates().add(controller);
    if (auto *app = QCoreApplication::instance()) {
        // Generators must not run on while the application takes its objects down, also when
        // the application object goes without aboutToQuit (a test program's end, for one).
        std::weak_ptr<PreviewController> weak = controller;
        QObject::connect(app, &QCoreApplication::aboutToQuit, controller->m_timerContext.get(), [weak] {
            if (auto self = weak.lock())
                self->close();
        });
        platform::atApplicationTeardown(controller, [weak] {
            if (auto self = weak.lock())
                self->close();
        });
    }
    return controller;
}

std::vector<std::shared_ptr<PreviewGenerator>> PreviewController::applicationGenerators()
{
    return {std::make_shared<LocalPathPreviewGenerator>(), std::make_shared<WebsiteAddressPreviewGenerator>(),
        std::make_shared<CustomURLPreviewGenerator>()};
}

std::shared_ptr<PreviewController> PreviewController::shared()
{
    Q_ASSERT(platform::isMainThread());
    static const std::shared_ptr<PreviewController> controller = [] {
        Configuration configuration;
        configuration.generators = applicationGenerators();
        configuration.faviconCacheController = FaviconCacheController::createForApplication(FaviconStore::shared());
        return create(std::move(configuration));
    }();
    return controller;
}

const std::shared_ptr<FaviconCacheController> &PreviewController::faviconCacheController() const
{
    return m_configuration.faviconCacheController;
}

int PreviewController::maxConcurrentGenerations() const
{
    return m_pool->maxThreadCount();
}

void PreviewController::close()
{
    if (m_shared->closed.exchange(true))
        return;
    for (const auto &queue : std::as_const(m_queueForURL))
        queue->cancelAllOperations();
    m_generations.clear();
    // Workers never wait for the main thread, so this wait ends as soon as the work in hand
    // does, even at quit, when the main loop no longer runs.
    m_pool->waitForDone();
}

std::shared_ptr<PreviewQueue> PreviewController::queue(const QUrl &url)
{
    Q_ASSERT(platform::isMainThread());
    auto it = m_queueForURL.find(url);
    if (it == m_queueForURL.end())
        it = m_queueForURL.insert(url, PreviewQueue::create());
    return *it;
}

bool PreviewController::hasQueue(const QUrl &url) const
{
    return m_queueForURL.contains(url);
}

std::shared_ptr<PreviewStatus> PreviewController::previewStatus(const QUrl &url)
{
    auto it = m_previewStatuses.find(url);
    if (it == m_previewStatuses.end())
        it = m_previewStatuses.insert(url, std::make_shared<PreviewStatus>(url));
    return *it;
}

std::optional<PreviewStatus> PreviewController::previewStatusSnapshot(const QUrl &url) const
{
    const auto it = m_previewStatuses.constFind(url);
    if (it == m_previewStatuses.constEnd())
        return std::nullopt;
    return **it;
}

std::shared_ptr<PreviewGenerator> PreviewController::generator(const ActionTypeWithPreview &kind) const
{
    const std::optional<QUrl> url = previewURLOf(&kind);
    if (!url)
        return nullptr;
    const QString text = url->toString(QUrl::FullyEncoded);
    for (const auto &generator : m_configuration.generators) {
        if (generator && generator->canGeneratePreview(text))
            return generator;
    }
    return nullptr;
}

void PreviewController::loadPreview(
    const ActionTypePointer &kind, QObject *requester, const QSizeF &size, bool force, Completion completion)
{
    Q_ASSERT(platform::isMainThread());
    if (m_shared->closed)
        return;
    auto request = std::make_shared<Request>();
    request->kind = kind;
    request->withPreview = std::dynamic_pointer_cast<ActionTypeWithPreview>(kind);
    request->requester = requester;
    request->size = size;
    request->force = force;
    request->completion = std::move(completion);

    const std::optional<QUrl> url = previewURLOf(request->withPreview.get());
    if (!url) {
        // Nothing to make: answered now, on the caller's pass of the main loop.
        generatePreview(request, [] { });
        return;
    }
    std::weak_ptr<PreviewController> weak = weak_from_this();
    queue(*url)->addOperation([weak, request](PreviewQueue::Done done) {
        auto self = weak.lock();
        if (!self || self->m_shared->closed) {
            done();
            return;
        }
        self->generatePreview(request, std::move(done));
    });
}

void PreviewController::generatePreview(const std::shared_ptr<Request> &request, std::function<void()> done)
{
    // The order of the checks is fixed: a kind without a resource gets the placeholder even
    // when it keeps an image.
    const std::optional<QUrl> url = previewURLOf(request->withPreview.get());
    if (!url) {
        request->deliver(previewPlaceholderImage());
        notifyPreviewFinished(request->kind, request->requester);
        done();
        return;
    }
    const std::shared_ptr<PreviewStatus> status = previewStatus(*url);
    const bool wasAvailable = status->isAvailable();

    std::shared_ptr<PreviewGenerator> generator;
    if (request->kind->hasResource())
        generator = this->generator(*request->withPreview);
    if (!generator) {
        status->setNotAvailable();
        request->deliver(previewPlaceholderImage());
        notifyPreviewFinished(request->kind, request->requester);
        done();
        return;
    }

    if (!request->force) {
        if (std::optional<QImage> cached = request->withPreview->cachedImage()) {
            request->deliver(*cached);
            notifyPreviewFinished(request->kind, request->requester);
            done();
            return;
        }
    }

    // The first image of a URL is made in icon mode, and so is the next one after a request
    // that got none.
    startGeneration(request, generator, status, !wasAvailable, std::move(done));
}

void PreviewController::startGeneration(const std::shared_ptr<Request> &request,
    const std::shared_ptr<PreviewGenerator> &generator, const std::shared_ptr<PreviewStatus> &status, bool iconMode,
    std::function<void()> done)
{
    notifyPreviewStarted(request->kind, request->requester);
    if (m_shared->closed) {
        // A delegate closed the controller.
        done();
        return;
    }

    auto generation = std::make_shared<Generation>();
    generation->id = ++m_lastGenerationId;
    generation->request = request;
    generation->status = status;
    generation->iconMode = iconMode;
    generation->done = std::move(done);
    m_generations.insert(generation->id, generation);

    // The answer may come on any thread. It holds the generation only weakly: the kind and
    // the caller's completion stay with the main thread, which also lets them go.
    std::weak_ptr<PreviewController> weakSelf = weak_from_this();
    std::weak_ptr<Generation> weakGeneration = generation;
    std::shared_ptr<Generation::End> end = generation->end;
    std::shared_ptr<Shared> shared = m_shared;
    PreviewGenerator::Completion completion = [weakSelf, weakGeneration, end, shared](std::optional<QImage> image) {
        if (!end->claim(Generation::Generating) || shared->closed)
            return;
        auto finish = [weakSelf, weakGeneration, image = std::move(image)] {
            auto self = weakSelf.lock();
            auto live = weakGeneration.lock();
            if (self && live)
                self->previewDidGenerate(live, image, false);
        };
        if (platform::isMainThread())
            finish();
        else
            platform::dispatchMain(std::move(finish));
    };

    QTimer::singleShot(m_configuration.generationTimeout, m_timerContext.get(), [weakSelf, weakGeneration, end] {
        if (!end->claimTimeout())
            return;
        auto self = weakSelf.lock();
        auto live = weakGeneration.lock();
        if (self && live)
            self->generationDidTimeOut(live);
    });

    // The generator runs here, on the main thread, where it reads the kind; its slow work goes
    // to the controller's threads. A block handed over after the controller closed is dropped,
    // and so is the pool once the controller is gone.
    std::weak_ptr<QThreadPool> weakPool = m_pool;
    PreviewGenerator::Worker worker = [weakPool, shared](std::function<void()> block) {
        if (shared->closed)
            return;
        if (auto pool = weakPool.lock()) {
            platform::startOnPool(*pool, [shared, block = std::move(block)] {
                if (!shared->closed)
                    block();
            });
        }
    };
    generator->generatePreview(
        request->requester.data(), request->withPreview, iconMode, request->size, worker, std::move(completion));
}

void PreviewController::generationDidTimeOut(const std::shared_ptr<Generation> &generation)
{
    const Request &request = *generation->request;
    qCWarning(lcPreviews, "no preview of %s within %lld ms", qUtf8Printable(loggable(generation->status->url())),
        qlonglong(m_configuration.generationTimeout.count()));

    std::weak_ptr<PreviewController> weakSelf = weak_from_this();
    std::weak_ptr<Generation> weakGeneration = generation;
    std::shared_ptr<Generation::End> end = generation->end;
    std::shared_ptr<Shared> shared = m_shared;
    auto finishWith = [weakSelf, weakGeneration](QImage image) {
        auto self = weakSelf.lock();
        auto live = weakGeneration.lock();
        if (self && live)
            self->previewDidGenerate(live, std::move(image), true);
    };
    QTimer::singleShot(m_configuration.fallbackTimeout, m_timerContext.get(), [end, finishWith] {
        if (end->claim(Generation::TimedOut))
            finishWith(previewPlaceholderImage());
    });
    request.withPreview->loadFallbackImage(
        generation->iconMode, request.size, [end, shared, finishWith](std::optional<QImage> image) {
            if (!end->claim(Generation::TimedOut) || shared->closed)
                return;
            QImage fallback = image && !image->isNull() ? *image : previewPlaceholderImage();
            if (platform::isMainThread())
                finishWith(std::move(fallback));
            else
                platform::dispatchMain([finishWith, fallback = std::move(fallback)] { finishWith(fallback); });
        });
}

void PreviewController::previewDidGenerate(
    const std::shared_ptr<Generation> &generation, std::optional<QImage> image, bool timedOut)
{
    m_generations.remove(generation->id);
    const Request &request = *generation->request;
    PreviewStatus &status = *generation->status;

    if (timedOut) {
        // A failed generation: the caller gets the fallback to show, but nothing is kept, so
        // the next request tries again (in icon mode).
        request.withPreview->setCachedImage(std::nullopt);
        request.deliver(image);
        status.setNotAvailable();
        notifyPreviewFinished(request.kind, request.requester);
    } else {
        request.withPreview->setCachedImage(image);
        request.deliver(image);
        if (!image) {
            status.setNotAvailable();
            notifyPreviewFinished(request.kind, request.requester);
        } else if (status.isAvailable()) {
            notifyPreviewFinished(request.kind, request.requester);
        } else {
            // The kind may have moved to another URL while its image was made: then this image
            // says nothing about the record's URL, and the request ends unannounced.
            const std::optional<QUrl> now = previewURLOf(request.withPreview.get());
            if (now && now->toEncoded() == status.url().toEncoded()) {
                status.setAvailable(AbsoluteTime::now());
                notifyPreviewFinished(request.kind, request.requester);
            }
        }
    }
    auto done = std::move(generation->done);
    generation->request.reset();
    if (done)
        done();
}

void PreviewController::notifyPreviewStarted(const ActionTypePointer &kind, QObject *requester)
{
    QPointer<QObject> guarded = requester;
    m_delegates.call([this, kind, guarded](PreviewControllerDelegate &delegate) {
        delegate.previewControllerDidStartPreview(*this, kind, guarded.data());
    });
}

void PreviewController::notifyPreviewFinished(const ActionTypePointer &kind, QObject *requester)
{
    QPointer<QObject> guarded = requester;
    m_delegates.call([this, kind, guarded](PreviewControllerDelegate &delegate) {
        delegate.previewControllerDidFinishPreview(*this, kind, guarded.data());
    });
}

void PreviewController::faviconDidUpdate(FaviconCacheController &, const std::shared_ptr<FaviconCache> &cache)
{
    if (!cache || m_shared->closed)
        return;
    const WorkspaceStore &store
        = m_configuration.workspaceStore ? *m_configuration.workspaceStore : WorkspaceStore::shared();
    std::vector<ActionTypePointer> kinds;
    for (const WorkspacePointer &workspace : store.workspaces()) {
        for (const ActionPointer &action : workspace->actions()) {
            const ActionTypePointer &kind = action->type();
            if (!kind || kind->identifier() != ActionTypeIdentifier::websiteAddress)
                continue;
            const auto *containing = dynamic_cast<const URLContainingActionType *>(kind.get());
            const std::optional<QUrl> url = containing ? containing->url() : std::nullopt;
            if (url && *url == cache->url())
                kinds.push_back(kind);
        }
    }
    // No image is made and nothing kept changes: the views that show these kinds ask again.
    for (const ActionTypePointer &kind : kinds)
        notifyPreviewFinished(kind, nullptr);
}
