#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

enum class FaviconDownloadFailure {
    InvalidAddress, // not an http or https address with a host: refused at once
    NoIcon, // neither the page's icons nor /favicon.ico gave an image
    TimedOut, // the whole download took longer than its limit
    Cancelled, // the downloader went away first
};

struct FaviconDownloadError
{
    FaviconDownloadFailure failure;
    QString detail; // for the log: what the last attempt ran into
};

using FaviconDownloadResult = std::expected<QImage, FaviconDownloadError>;

// Finds and fetches the icon of a website.
class FaviconDownloader
{
public:
    using Completion = std::function<void(FaviconDownloadResult)>;

    virtual ~FaviconDownloader() = default;

    // Starts downloading the icon of the website whose size is nearest to the preferred one
    // (the larger side; without a preference, the largest). Answers an error at once, and
    // then never calls the completion, when it cannot take the request. Otherwise the
    // completion is called exactly once, on a thread of the downloader, with the image or why
    // there is none; every download ends within the downloader's time limit.
    virtual std::expected<void, FaviconDownloadError> downloadPreferredFavicon(
        const QUrl &websiteURL, std::optional<int> width, std::optional<int> height, Completion completion)
        = 0;

    // The downloader over the network (NetworkFaviconDownloader with its default limits).
    static std::shared_ptr<FaviconDownloader> createDefault();
};

struct FaviconDownloadLimits
{
    // A request that receives nothing for this long is given up (the next address is tried).
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(10);
    // The whole download, page and icons together.
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(30);
    // Only the beginning of a page is read: the icon links are in its head.
    qint64 maxPageBytes = 512 * 1024;
    // An icon larger than this is skipped.
    qint64 maxIconBytes = 1024 * 1024;
    int maxRedirects = 5;
};

// The downloader over HTTP: it reads the site's page, takes the <link rel="icon"> or
// rel="apple-touch-icon" entry whose declared size is nearest to the preferred one (then the
// others in that order), and falls back to /favicon.ico. Only http and https are followed, for
// the page, every icon and every redirect. It runs on a network thread of its own, where the
// completions are called; destroying it ends the downloads still running with Cancelled.
class NetworkFaviconDownloader final : public FaviconDownloader
{
public:
    explicit NetworkFaviconDownloader(FaviconDownloadLimits limits = {});
    ~NetworkFaviconDownloader() override;

    std::expected<void, FaviconDownloadError> downloadPreferredFavicon(
        const QUrl &websiteURL, std::optional<int> width, std::optional<int> height, Completion completion) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The icon addresses a page offers, best first for the preferred size (0: the largest):
// http and https addresses only, resolved against the page's address (or its <base href>).
// /favicon.ico is not added here.
QList<QUrl> faviconCandidates(const QByteArray &html, const QUrl &pageURL, int preferredSize);

// Whether an address may be fetched: http or https with a host.
bool isFetchableFaviconURL(const QUrl &url);

} // namespace platform
