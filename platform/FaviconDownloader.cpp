/*
 * Finds and downloads a website's icon on a thread of its own. downloadPreferredFavicon() checks
 * the address and posts a call to that thread, where a FaviconFetch loads the page, has
 * faviconCandidates() rank the icon links in it, and tries them one after another until one
 * decodes as an image. One deadline covers the whole chain, and success, failure, time-out and
 * cancellation all end in finish(), which calls the completion on the download thread. The fetches
 * and the network manager are children of one context object, through which the destructor cancels
 * and deletes them.
 */
#include "platform/FaviconDownloader.h"

#include "platform/Bundle.h"
#include "platform/Logging.h"
#include "platform/QueuedCall.h"
#include "platform/SanitizerAnnotations.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <set>

namespace platform {

namespace {

constexpr int appleTouchIconDefaultSize = 180; // what the touch-icon convention means without sizes
constexpr int iconDefaultSize = 32; // a plain icon without sizes is usually a small .ico

// Decodes numeric references and the five named ones below; other named entities stay as they are
// written.
QString decodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    QString result;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const QString code = match.captured(1);
        bool ok = false;
        // The pattern admits digits without a bound; a number too large for uint clears ok and is
        // treated like any invalid code.
        const uint value = code.startsWith(QLatin1Char('x')) ? code.mid(1).toUInt(&ok, 16) : code.toUInt(&ok, 10);
        // Zero and values past the last Unicode code point add nothing, so such a reference
        // vanishes from the text.
        if (ok && value > 0 && value <= 0x10FFFF)
            result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&value), 1);
        // For "a&#38;b" the match ends at 6, so the text copied next starts at "b" and the result
        // is "a&b".
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last: "&amp;lt;" has to become "&lt;", and an earlier replacement would
    // let it turn into "<".
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

// Splits the inside of a tag into attributes, with names in lower case and entities in the values
// decoded. An attribute without a value is present with an empty one.
QHash<QString, QString> attributes(const QString &tag)
{
    // Groups 2, 3 and 4 are the double-quoted, single-quoted and bare forms of the value; at most
    // one of them takes part in a match.
    static const QRegularExpression attribute(
        QStringLiteral("([^\\s=/>\"']+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+)))?"));
    QHash<QString, QString> result;
    for (auto it = attribute.globalMatch(tag); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1).toLower();
        if (result.contains(name))
            continue; // as in HTML: the first of a repeated attribute counts
        QString value;
        // A group that took no part starts at -1. Testing the start, not the text, tells an empty
        // quoted value from a form that was not used.
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                value = match.captured(group);
        }
        result.insert(name, decodeEntities(value));
    }
    return result;
}

// The declared size nearest to the preferred one; "any" (a scalable icon) fits every size.
int declaredSize(const QString &sizes, int preferredSize, bool &declared)
{
    // Stays false when no token can be read, for instance with "large" or "0x0"; the caller then
    // ignores the returned -1 and uses a default size.
    declared = false;
    int best = -1;
    for (const QString &token : sizes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        int size = 0;
        if (token.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0) {
            // With a preference, "any" counts as an exact match; without one, it gets a size
            // larger than any real icon has and so wins.
            size = preferredSize > 0 ? preferredSize : INT_MAX / 2;
        } else {
            // Lower case first, so that "32X32" splits as well.
            const auto parts = token.toLower().split(QLatin1Char('x'));
            bool okW = false, okH = false;
            if (parts.size() != 2)
                continue;
            const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
            if (!okW || !okH || w <= 0 || h <= 0)
                continue;
            size = std::max(w, h);
        }
        declared = true;
        // For "16x16 48x48 180x180" and a preference of 64 the distances are 48, 16 and 116, so 48
        // is returned. On equal distances the token listed first stays.
        if (best < 0
            || (preferredSize > 0 ? std::abs(size - preferredSize) < std::abs(best - preferredSize) : size > best))
            best = size;
    }
    return best;
}

// Returns a null image when the bytes cannot be decoded, which makes the fetch go on to the next
// candidate.
QImage decodeIcon(const QByteArray &bytes, int preferredSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is judged by the bytes, so an icon is read correctly even if its address ends in
    // the wrong extension.
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "svg" || reader.format() == "svgz") {
        // A vector image is drawn at the wanted size directly, with its proportions kept: a 32 by
        // 16 drawing and a preference of 64 give 64 by 32.
        if (preferredSize > 0)
            reader.setScaledSize(reader.size().scaled(preferredSize, preferredSize, Qt::KeepAspectRatio));
        return reader.read();
    }
    // An .ico holds several sizes: take the one nearest to the preferred size.
    QImage best;
    // The count is 0 for formats that cannot tell it; one read is still attempted.
    const int count = std::max(1, reader.imageCount());
    // The count comes from the downloaded data, so the number of reads is bounded here too.
    for (int i = 0; i < count && i < 64; ++i) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        const int size = std::max(image.width(), image.height());
        const int bestSize = std::max(best.width(), best.height());
        // Nearest size first, and the larger of two equally near: with a preference of 32, an
        // image of 48 replaces one of 16, both being 16 away. Without a preference the largest
        // wins.
        const bool better = best.isNull()
            || (preferredSize > 0 ? (std::abs(size - preferredSize) < std::abs(bestSize - preferredSize)
                    || (std::abs(size - preferredSize) == std::abs(bestSize - preferredSize) && size > bestSize))
                                  : size > bestSize);
        if (better)
            best = std::move(image);
        if (!reader.canRead())
            break;
    }
    return best;
}

// What one request came to. The body counts when ok is set, the error text when it is not.
struct FetchResult
{
    bool ok = false;
    QByteArray body;
    QUrl finalURL;
    QString error;
};

// One download: the page, then the candidates in order, then /favicon.ico. Lives on the
// downloader's thread; its completion is called once, then it deletes itself.
class FaviconFetch : public QObject
{
public:
    // Has to run on the download thread: the timer member belongs to the thread that constructs it
    // and can be started from no other.
    FaviconFetch(QNetworkAccessManager *manager, QUrl website, int preferredSize, const FaviconDownloadLimits &limits,
        FaviconDownloader::Completion completion, QObject *parent)
        : QObject(parent)
        , m_manager(manager)
        , m_website(std::move(website))
        , m_preferredSize(preferredSize)
        , m_limits(limits)
        , m_completion(std::move(completion))
    { }

    void start()
    {
        m_deadline.setSingleShot(true);
        // This limit covers the page and all candidates together; the transfer time-out in fetch()
        // applies to a single request.
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            finish(std::unexpected(FaviconDownloadError {FaviconDownloadFailure::TimedOut,
                QStringLiteral("no icon within %1 ms").arg(m_limits.totalTimeout.count())}));
        });
        m_deadline.start(m_limits.totalTimeout);
        // The page may be cut at its cap, because the links wanted usually stand near its start.
        fetch(m_website, m_limits.maxPageBytes, true, [this](FetchResult page) { pageFetched(std::move(page)); });
    }

    // Reports through finish(), so it does nothing on a fetch that has already reported.
    void cancel()
    {
        finish(std::unexpected(FaviconDownloadError {FaviconDownloadFailure::Cancelled, QStringLiteral("cancelled")}));
    }

private:
    // A page that failed does not end the download: the candidate list is then empty and the
    // fallback addresses are still tried.
    void pageFetched(FetchResult page)
    {
        QUrl origin = m_website;
        if (page.ok) {
            m_candidates = faviconCandidates(page.body, page.finalURL, m_preferredSize);
            origin = page.finalURL;
        } else {
            m_lastError = page.error;
        }
        // After a redirect to another host both hosts are asked, the final one first. When the two
        // addresses come out the same, the contains() test keeps one.
        for (const QUrl &base : {origin, m_website}) {
            QUrl fallback = base.resolved(QUrl(QStringLiteral("/favicon.ico")));
            if (isFetchableFaviconURL(fallback) && !m_candidates.contains(fallback))
                m_candidates.append(fallback);
        }
        tryNext();
    }

    // Starts the next candidate and is called again by that candidate's callback after a failure,
    // so there is one request at a time.
    void tryNext()
    {
        // The detail reported is the most recent failure; earlier ones have been overwritten.
        if (m_next >= m_candidates.size()) {
            finish(std::unexpected(FaviconDownloadError {FaviconDownloadFailure::NoIcon, m_lastError}));
            return;
        }
        // The index moves on before the fetch starts, since the callback may run before fetch()
        // returns.
        const QUrl url = m_candidates.at(m_next++);
        fetch(url, m_limits.maxIconBytes, false, [this](FetchResult icon) {
            if (icon.ok) {
                QImage image = decodeIcon(icon.body, m_preferredSize);
                if (!image.isNull()) {
                    finish(std::move(image));
                    return;
                }
                m_lastError = QStringLiteral("%1: not an image").arg(icon.finalURL.toDisplayString());
            } else {
                m_lastError = icon.error;
            }
            tryNext();
        });
    }

    // Fetches one address. A body over the cap is cut there when `truncate` (a page), else
    // the fetch fails (an icon).
    void fetch(const QUrl &url, qint64 cap, bool truncate, std::function<void(FetchResult)> done)
    {
        // Here the callback runs at once, inside this call; for addresses that pass, it runs later
        // from a signal of the reply.
        if (!isFetchableFaviconURL(url)) {
            done(FetchResult {false, {}, url, QStringLiteral("%1: not an http address").arg(url.toDisplayString())});
            return;
        }
        QNetworkRequest request(url);
        // Under this policy Qt holds a redirect until redirectAllowed() is emitted, which gives
        // the handler below the chance to refuse the target.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
        // This one restarts whenever bytes move, so it catches a stalled transfer; a slow but
        // steady one is left to the overall deadline.
        request.setTransferTimeout(int(m_limits.transferTimeout.count()));
        request.setHeader(
            QNetworkRequest::UserAgentHeader, QStringLiteral("Quillary/%1 (favicon)").arg(Bundle::main().shortVersion));
        QNetworkReply *reply = m_manager->get(request);
        m_reply = reply;
        // The body and the flag are shared by several handlers that outlive this function, hence
        // the shared pointers.
        auto body = std::make_shared<QByteArray>();
        auto settled = std::make_shared<bool>(false);
        // The one way out of a request that was sent. Whichever handler gets here first decides
        // the result, and later calls return at the flag.
        auto settle = [this, reply, settled, done](FetchResult result) {
            if (*settled)
                return;
            *settled = true;
            // Cleared before done(), because done() may start the next fetch, which stores its own
            // reply here.
            m_reply = nullptr;
            // Disconnected before the abort, which emits finished() and would otherwise run the
            // handler below.
            reply->disconnect(this);
            if (reply->isRunning())
                reply->abort();
            // Deleted later, since this usually runs inside one of the reply's own signals.
            reply->deleteLater();
            done(std::move(result));
        };
        // Targets must pass the same test as the first address, so a page cannot lead the fetch to
        // a file or another scheme.
        connect(reply, &QNetworkReply::redirected, this, [reply, settle](const QUrl &target) {
            if (isFetchableFaviconURL(target)) {
                Q_EMIT reply->redirectAllowed();
                return;
            }
            settle(FetchResult {false, {}, target,
                QStringLiteral("refused a redirect to %1").arg(target.toDisplayString(QUrl::RemoveUserInfo))});
        });
        // Too much data is a success for a page, which keeps its first cap bytes, and a failure
        // for an icon, which is useless when cut.
        auto overCap = [reply, cap, truncate, body, settle]() {
            FetchResult result;
            result.finalURL = reply->url();
            if (truncate) {
                body->truncate(cap);
                result.ok = true;
                result.body = *body;
            } else {
                result.error = QStringLiteral("%1: larger than %2 bytes").arg(reply->url().toDisplayString()).arg(cap);
            }
            settle(std::move(result));
        };
        // An icon that announces too large a body is refused before the body is read. The
        // announcement may be absent or wrong, so the bytes are counted as well.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap, truncate, overCap] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!truncate && length.isValid() && length.toLongLong() > cap)
                overCap();
        });
        connect(reply, &QNetworkReply::readyRead, this, [reply, cap, body, overCap] {
            // Reads at most one byte past the cap, enough to tell a body that fits exactly from
            // one that is too long. With a cap of 100 and 90 bytes held, it takes up to 11.
            body->append(reply->read(cap + 1 - body->size()));
            if (body->size() > cap)
                overCap();
        });
        connect(reply, &QNetworkReply::finished, this, [reply, cap, body, settle, overCap] {
            // Picks up bytes that arrived without a further readyRead(). An aborted reply is
            // already closed and cannot be read.
            if (reply->isOpen())
                body->append(reply->read(cap + 1 - body->size()));
            if (body->size() > cap) {
                overCap();
                return;
            }
            FetchResult result;
            result.finalURL = reply->url();
            // Without a status the value is 0, which falls outside the accepted range below.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                result.error = QStringLiteral("%1: %2").arg(reply->url().toDisplayString(), reply->errorString());
            } else if (status < 200 || status > 299) {
                result.error = QStringLiteral("%1: HTTP status %2").arg(reply->url().toDisplayString()).arg(status);
            } else {
                result.ok = true;
                result.body = *body;
            }
            settle(std::move(result));
        });
    }

    // Every end of the download comes through here, from the timer, from cancel() or from a
    // result; the first one reports.
    void finish(FaviconDownloadResult result)
    {
        // An empty completion is the mark of a finished fetch.
        if (!m_completion)
            return;
        m_deadline.stop();
        if (QNetworkReply *reply = m_reply) {
            m_reply = nullptr;
            // Silenced before the abort, so that the abort does not come back as one more failed
            // candidate and start the next.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        if (!result)
            qCDebug(lcNetwork, "no icon for %s: %s", qUtf8Printable(m_website.toDisplayString(QUrl::RemoveUserInfo)),
                qUtf8Printable(result.error().detail));
        // Moved out and cleared before the call, since a moved-from function need not be empty and
        // the test above relies on that.
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        // Deletion waits for the event loop, because callers further up the stack are still
        // running in this object.
        deleteLater();
        completion(std::move(result));
    }

    QNetworkAccessManager *m_manager;
    QUrl m_website;
    int m_preferredSize;
    FaviconDownloadLimits m_limits;
    FaviconDownloader::Completion m_completion;
    QTimer m_deadline;
    // Set while a request is under way, so that finish() can abort it; null between requests.
    QPointer<QNetworkReply> m_reply;
    QList<QUrl> m_candidates;
    qsizetype m_next = 0;
    QString m_lastError;
};

} // namespace

// The test that the website, the page's base, the candidates and redirect targets all have to
// pass: http or https, with a host.
bool isFetchableFaviconURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// Returns the page's icon addresses, best match first and without duplicates. The list is empty
// when the page names none; the /favicon.ico fallback is added by the caller.
QList<QUrl> faviconCandidates(const QByteArray &html, const QUrl &pageURL, int preferredSize)
{
    // Bytes that are not valid UTF-8 become replacement characters. The tags looked for are ASCII,
    // so they are still found in many other encodings.
    const QString text = QString::fromUtf8(html);
    static const QRegularExpression tagPattern(
        QStringLiteral("<(link|base)\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));

    struct Candidate
    {
        // Holds the href as written, possibly relative, until the whole page has been scanned and
        // the base is known.
        QUrl url;
        int size;
        qsizetype order;
    };
    std::vector<Candidate> candidates;
    QUrl base = pageURL;
    bool baseSeen = false;
    qsizetype order = 0;
    for (auto it = tagPattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto attrs = attributes(match.captured(2));
        if (match.captured(1).compare(QLatin1String("base"), Qt::CaseInsensitive) == 0) {
            const QUrl resolved = pageURL.resolved(QUrl(attrs.value(QStringLiteral("href")).trimmed()));
            // The first usable base counts. A base tag without href, such as one that sets just a
            // target, would resolve to the page itself and shut out a later real one.
            if (!baseSeen && attrs.contains(QStringLiteral("href")) && isFetchableFaviconURL(resolved)) {
                base = resolved;
                baseSeen = true;
            }
            continue;
        }
        bool icon = false, touch = false;
        // rel is a list of words: "shortcut icon" matches through its second word, while
        // "mask-icon" is a different word and does not match.
        for (const QString &token :
            attrs.value(QStringLiteral("rel")).toLower().split(whitespace, Qt::SkipEmptyParts)) {
            icon = icon || token == QLatin1String("icon");
            touch = touch || token == QLatin1String("apple-touch-icon")
                || token == QLatin1String("apple-touch-icon-precomposed");
        }
        const QString href = attrs.value(QStringLiteral("href")).trimmed();
        // An empty href would resolve to the page's own address and cost a pointless download.
        if ((!icon && !touch) || href.isEmpty())
            continue;
        candidates.push_back(Candidate {QUrl(href), 0, order++});
        Candidate &candidate = candidates.back();
        bool declared = false;
        candidate.size = declaredSize(attrs.value(QStringLiteral("sizes")), preferredSize, declared);
        // Applies to a missing sizes attribute and to one without a readable size. A link marked
        // as both kinds gets the touch-icon size.
        if (!declared)
            candidate.size = touch ? appleTouchIconDefaultSize : iconDefaultSize;
    }

    // <base> applies to every link of the page, also those before it.
    QList<QUrl> result;
    for (Candidate &candidate : candidates)
        candidate.url = base.resolved(candidate.url);
    // Done after resolving, since a relative address has no scheme yet. Embedded data: icons drop
    // out here.
    std::erase_if(candidates, [](const Candidate &c) { return !isFetchableFaviconURL(c.url); });
    // With a preference of 64, sizes 32, 96 and 180 are 32, 32 and 116 away and come out as 96,
    // 32, 180. Links of equal size keep their order in the page, thanks to the stable sort.
    std::stable_sort(candidates.begin(), candidates.end(), [preferredSize](const Candidate &a, const Candidate &b) {
        if (preferredSize <= 0)
            return a.size > b.size;
        const int da = std::abs(a.size - preferredSize), db = std::abs(b.size - preferredSize);
        return da != db ? da < db : a.size > b.size;
    });
    for (const Candidate &candidate : candidates) {
        // Of a repeated address, the best-ranked place is kept.
        if (!result.contains(candidate.url))
            result.append(candidate.url);
    }
    return result;
}

class NetworkFaviconDownloader::Private
{
public:
    FaviconDownloadLimits limits;
    QThread thread;
    // Lives on `thread`; so do the manager and every fetch (its children). Work reaches the
    // thread as calls posted to it.
    CallReceiver *context = nullptr;
    // Null until the first download, which creates it on the download thread, where it has to
    // live.
    QNetworkAccessManager *manager = nullptr;
};

NetworkFaviconDownloader::NetworkFaviconDownloader(FaviconDownloadLimits limits)
    : d(std::make_unique<Private>())
{
    d->limits = limits;
    d->thread.setObjectName(QStringLiteral("Favicon downloads"));
    // Made without a parent, because Qt does not move an object that has one to another thread.
    d->context = new CallReceiver;
    d->context->moveToThread(&d->thread);
    // The thread's end, which QThread::wait() waits for inside Qt, is marked for
    // ThreadSanitizer: the destructor takes over what the thread last touched.
    QObject::connect(
        &d->thread, &QThread::finished, &d->thread, [token = &d->thread] { annotateHandOver(token); },
        Qt::DirectConnection);
    d->thread.start();
}

NetworkFaviconDownloader::~NetworkFaviconDownloader()
{
    // End the fetches still running on their own thread (each reports Cancelled), then the thread.
    CallReceiver *context = d->context;
    auto cancelAll = [context] {
        // cancel() leaves deletion to the event loop, so the list of children does not shrink
        // during this loop.
        for (QObject *child : context->children()) {
            // The network manager is among the children as well. FaviconFetch has no Q_OBJECT
            // macro, so qobject_cast could not pick it out.
            if (auto *fetch = dynamic_cast<FaviconFetch *>(child))
                fetch->cancel();
        }
        // Deletes the manager and the fetches with it, on the thread they belong to.
        delete context;
    };
    if (QThread::currentThread() == &d->thread)
        cancelAll();
    else
        postCallAndWait(*context, cancelAll);
    // A QThread must not be destroyed while it runs, so its end is awaited before the members go.
    d->thread.quit();
    d->thread.wait();
    annotateTakeOver(&d->thread);
}

// A returned error means the completion will not be called. Otherwise the download is queued and
// its outcome, good or bad, goes to the completion.
std::expected<void, FaviconDownloadError> NetworkFaviconDownloader::downloadPreferredFavicon(
    const QUrl &websiteURL, std::optional<int> width, std::optional<int> height, Completion completion)
{
    if (!isFetchableFaviconURL(websiteURL)) {
        return std::unexpected(FaviconDownloadError {FaviconDownloadFailure::InvalidAddress,
            QStringLiteral("%1 is not an http or https address")
                .arg(websiteURL.toDisplayString(QUrl::RemoveUserInfo))});
    }
    if (!completion)
        return std::unexpected(
            FaviconDownloadError {FaviconDownloadFailure::InvalidAddress, QStringLiteral("no completion")});
    // The larger side counts: 32 by 64 asks for 64. With neither given the value is 0, which
    // stands for "no preference" and favours the largest icon.
    const int preferred = std::max(width.value_or(0), height.value_or(0));
    Private *p = d.get();
    postCall(*p->context, [p, websiteURL, preferred, completion = std::move(completion)]() mutable {
        // Calls run one at a time on the download thread, so this check needs no lock.
        if (!p->manager) {
            p->manager = new QNetworkAccessManager(p->context);
            // Plain HTTP caching is not worth a disk cache here: each icon is stored by its caller.
            p->manager->setAutoDeleteReplies(false);
        }
        // The context as parent is what lets the destructor find and cancel the fetch; a fetch
        // that ends by itself deletes itself.
        auto *fetch = new FaviconFetch(p->manager, websiteURL, preferred, p->limits, std::move(completion), p->context);
        fetch->start();
    });
    return {};
}

std::shared_ptr<FaviconDownloader> FaviconDownloader::createDefault()
{
    return std::make_shared<NetworkFaviconDownloader>();
}

} // namespace platform
