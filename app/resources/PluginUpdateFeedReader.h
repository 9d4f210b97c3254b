#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// One release of a plug-in as its update feed announces it: the first <item> of the feed
// (the newest release), read from the attributes of its first <enclosure>: "url", the versions
// "<prefix>:shortVersionString" and "<prefix>:version" (any namespace prefix), the archive's
// "length" in bytes and its Ed25519 signature "quillary:edSignature" (base64).
struct PluginRelease
{
    std::optional<QUrl> downloadURL;
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;
    std::optional<qint64> length;
    std::optional<QByteArray> edSignature;

    // The version to show: the short version, else the build version.
    QString displayVersion() const { return shortVersion.value_or(buildVersion.value_or(QString())); }
};

// Reads plug-in update feeds: XML parsed with QXmlStreamReader (entities decoded, either quote
// style), fetched over https only with a size cap and a time-out. Every failure (network,
// HTTP status, not XML, no item, no enclosure, no version) is "no release": the callers treat
// it as "no update". Main thread; answers come there, unless the context is gone.
class PluginUpdateFeedReader
{
public:
    struct Configuration
    {
        qint64 maximumFeedBytes = 2 * 1024 * 1024;
        std::chrono::milliseconds timeout {30000};
        // A feed is a few kilobytes: one that takes longer than this is not worth waiting for.
        std::chrono::milliseconds deadline {60000};
    };
    static Configuration &configuration();

    using ReleaseHandler = std::function<void(const std::optional<PluginRelease> &release)>;
    using VersionHandler = std::function<void(const std::optional<QString> &version)>;

    // The first item of the feed text, when its first enclosure names at least one version.
    static std::optional<PluginRelease> parse(const QByteArray &feed);

    // The feed's first item (any download address).
    static void feedItem(const QUrl &feedURL, QObject *context, ReleaseHandler handler);
    // The feed's first item when it has a download address.
    static void latestRelease(const QUrl &feedURL, QObject *context, ReleaseHandler handler);
    // The release's version to show when the feed offers a release newer than the installed
    // versions (isNewer), else none.
    static void availableUpdateVersion(const QUrl &feedURL, const std::optional<QString> &currentShortVersion,
        const std::optional<QString> &currentBuildVersion, QObject *context, VersionHandler handler);

    // Versions compare as texts whose digit runs compare by value ("1.10" > "1.9").
    static int compareVersions(const QString &a, const QString &b);
    // Whether the release is newer: by short versions when both are there and differ; else by
    // build versions, which must both be there.
    static bool isNewer(const PluginRelease &release, const std::optional<QString> &currentShortVersion,
        const std::optional<QString> &currentBuildVersion);
};
