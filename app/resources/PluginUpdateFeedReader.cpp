/*
 * Downloads a plug-in's XML update feed, reads the release in its first item and decides whether
 * that release is newer than the installed one. The asynchronous calls are layered:
 * availableUpdateVersion() asks latestRelease(), which asks feedItem(), which passes the
 * downloaded body to parse(). Each layer can turn the result into none, so a failed download, an
 * unusable feed and a plug-in already up to date look the same to the final handler.
 */
#include "app/resources/PluginUpdateFeedReader.h"

#include "platform/SecureDownload.h"

#include <QXmlStreamReader>

PluginUpdateFeedReader::Configuration &PluginUpdateFeedReader::configuration()
{
    // One object for the whole process, handed out by mutable reference. feedItem() copies its
    // values at the start of a download, so a change affects later downloads only.
    static Configuration configuration;
    return configuration;
}

namespace {

// Makes an empty attribute count as a missing one, so version="" leaves the field unset.
std::optional<QString> nonEmpty(QStringView text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text.toString());
}

// The value of the first attribute with that local name written with a namespace prefix
// ("sparkle:version", "x:version"); the feed's prefix is the publisher's choice.
std::optional<QString> prefixedAttribute(const QXmlStreamAttributes &attributes, QLatin1String localName)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        // Needs a non-empty prefix and compares everything after the first colon, so
        // "x:shortVersionString" does not match "version", nor does a bare "version".
        if (colon > 0 && name.mid(colon + 1) == localName)
            return nonEmpty(attribute.value());
    }
    return std::nullopt;
}

std::optional<QString> plainAttribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.qualifiedName() == name)
            return nonEmpty(attribute.value());
    }
    return std::nullopt;
}

} // namespace

std::optional<PluginRelease> PluginUpdateFeedReader::parse(const QByteArray &feed)
{
    QXmlStreamReader xml(feed);
    // Prefixes are matched by their text: a feed that forgets to declare its namespace still
    // reads, as it did when feeds were matched by pattern.
    xml.setNamespaceProcessing(false);
    // Stays -1 until the first item opens, then holds that element's depth: 3 for rss, channel,
    // item. A child's end brings depth from 4 back to 3 and reading goes on; the item's own end
    // makes it 2 and stops it.
    int itemDepth = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (itemDepth >= 0 && depth < itemDepth)
                return std::nullopt; // the first item ended without an enclosure
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = xml.qualifiedName();
        if (itemDepth < 0) {
            if (name == QLatin1String("item"))
                itemDepth = depth;
            continue;
        }
        if (name != QLatin1String("enclosure"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        PluginRelease release;
        release.shortVersion = prefixedAttribute(attributes, QLatin1String("shortVersionString"));
        release.buildVersion = prefixedAttribute(attributes, QLatin1String("version"));
        // One version is enough, but the first enclosure decides: without either, later enclosures
        // and items are not tried.
        if (!release.shortVersion && !release.buildVersion)
            return std::nullopt;
        if (const auto url = plainAttribute(attributes, QLatin1String("url"))) {
            const QUrl parsed(*url, QUrl::StrictMode);
            // A relative or malformed address leaves the release without one, and latestRelease()
            // then drops it.
            if (parsed.isValid() && !parsed.isRelative())
                release.downloadURL = parsed;
        }
        if (const auto length = plainAttribute(attributes, QLatin1String("length"))) {
            bool ok = false;
            const qint64 value = length->toLongLong(&ok);
            if (ok && value >= 0)
                release.length = value;
        }
        if (const auto signature = prefixedAttribute(attributes, QLatin1String("edSignature")))
            release.edSignature = signature->toLatin1();
        return release;
    }
    // Also reached on malformed XML, since atEnd() turns true after an error. Errors behind the
    // first enclosure go unnoticed because parsing has already returned.
    return std::nullopt;
}

void PluginUpdateFeedReader::feedItem(const QUrl &feedURL, QObject *context, ReleaseHandler handler)
{
    platform::SecureDownload::Options options;
    options.maximumBytes = configuration().maximumFeedBytes;
    options.timeout = configuration().timeout;
    options.deadline = configuration().deadline;
    platform::SecureDownload::get(feedURL, options, context, [handler](const Result<QByteArray> &body) {
        handler(body ? parse(*body) : std::nullopt);
    });
}

void PluginUpdateFeedReader::latestRelease(const QUrl &feedURL, QObject *context, ReleaseHandler handler)
{
    feedItem(feedURL, context, [handler](const std::optional<PluginRelease> &item) {
        handler(item && item->downloadURL ? item : std::nullopt);
    });
}

void PluginUpdateFeedReader::availableUpdateVersion(const QUrl &feedURL, const std::optional<QString> &currentShortVersion,
    const std::optional<QString> &currentBuildVersion, QObject *context, VersionHandler handler)
{
    // Captured by value: the references passed in may be gone when the reply arrives.
    latestRelease(feedURL, context, [=](const std::optional<PluginRelease> &release) {
        if (release && isNewer(*release, currentShortVersion, currentBuildVersion))
            handler(release->displayVersion());
        else
            handler(std::nullopt);
    });
}

// Compares digit runs as numbers and other characters by code. "1.10" is above "1.9" because its
// last run is longer; no conversion to an integer means long runs cannot overflow.
int PluginUpdateFeedReader::compareVersions(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView ra = QStringView(a).mid(i, ei - i);
            QStringView rb = QStringView(b).mid(j, ej - j);
            // Keeps the last digit, so "00" becomes "0" and "1.07" equals "1.7".
            while (ra.size() > 1 && ra.front() == QLatin1Char('0'))
                ra = ra.mid(1);
            while (rb.size() > 1 && rb.front() == QLatin1Char('0'))
                rb = rb.mid(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // With an equal beginning the longer text is higher: "1.0" is above "1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool PluginUpdateFeedReader::isNewer(const PluginRelease &release, const std::optional<QString> &currentShortVersion,
    const std::optional<QString> &currentBuildVersion)
{
    if (currentShortVersion && release.shortVersion) {
        const int order = compareVersions(*release.shortVersion, *currentShortVersion);
        // Differing short versions settle it, even against a higher build: 1.1 build 50 is not
        // newer than 1.2 build 40. Equal or missing ones leave it to the builds.
        if (order != 0)
            return order > 0;
    }
    if (!currentBuildVersion || !release.buildVersion)
        return false;
    return compareVersions(*release.buildVersion, *currentBuildVersion) > 0;
}
