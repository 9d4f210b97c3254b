#include "app/resources/ApplicationController.h"

#include "platform/DesktopApplication.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

QString errorDomain(ApplicationControllerError)
{
    return QStringLiteral("ApplicationControllerError");
}

QString localizedDescription(ApplicationControllerError error)
{
    switch (error) {
    case ApplicationControllerError::noApplication:
        return QCoreApplication::translate("ApplicationController", "There is no application to open this item.");
    case ApplicationControllerError::emptyUrl:
        return QCoreApplication::translate("ApplicationController", "There is no item to open.");
    }
    return {};
}

namespace {

using platform::DesktopApplication;

QList<QUrl> entryUrls(const QList<DesktopApplication> &entries)
{
    QList<QUrl> result;
    for (const auto &entry : entries)
        result << QUrl::fromLocalFile(entry.filePath());
    return result;
}

// The order of an open-with list: the default first, then the rest by name as a reader sorts
// them. An application reached twice is listed once: the same entry under two desktop-file
// ids or two paths (a linked entry, a copy of an entry in another data folder), or two
// entries that run the same command (the copy a desktop makes for "open with another
// program"). Entries of one program with different arguments stay apart: they are different
// applications of one suite.
QList<DesktopApplication> menuOrder(
    const QList<DesktopApplication> &entries, const std::optional<DesktopApplication> &preferred)
{
    QList<DesktopApplication> candidates;
    if (preferred) {
        for (const auto &entry : entries) {
            if (entry.filePath() == preferred->filePath()) {
                candidates << entry; // the default wins over its duplicates
                break;
            }
        }
    }
    const bool hasDefault = !candidates.isEmpty();
    candidates << entries;

    QList<DesktopApplication> unique;
    QSet<QString> seen;
    for (const auto &entry : std::as_const(candidates)) {
        if (entry.filePath().isEmpty())
            continue;
        const QString canonical = QFileInfo(entry.filePath()).canonicalFilePath();
        const QStringList keys {QStringLiteral("path:") + (canonical.isEmpty() ? entry.filePath() : canonical),
            entry.id().isEmpty() ? QString() : QStringLiteral("id:") + entry.id(),
            entry.commandLine().isEmpty() ? QString() : QStringLiteral("exec:") + entry.commandLine()};
        const bool duplicate
            = std::any_of(keys.begin(), keys.end(), [&](const QString &key) { return !key.isEmpty() && seen.contains(key); });
        if (duplicate)
            continue;
        for (const QString &key : keys) {
            if (!key.isEmpty())
                seen.insert(key);
        }
        unique << entry;
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const auto byName = [&collator](const DesktopApplication &a, const DesktopApplication &b) {
        if (const int order = collator.compare(a.name(), b.name()); order != 0)
            return order < 0;
        return a.filePath() < b.filePath();
    };
    std::sort(unique.begin() + (hasDefault ? 1 : 0), unique.end(), byName);
    return unique;
}

} // namespace

ApplicationController::ApplicationController(QUrl url)
    : m_url(std::move(url))
{ }

const QStringList &ApplicationController::genericContentTypes()
{
    static const QStringList types {QStringLiteral("application/octet-stream"), QStringLiteral("text/plain")};
    return types;
}

QList<QUrl> ApplicationController::applicationURLs() const
{
    return entryUrls(menuOrder(DesktopApplication::allForUrl(m_url), DesktopApplication::defaultForUrl(m_url)));
}

QList<Application> ApplicationController::applications() const
{
    return makeApplications(applicationURLs());
}

QList<QUrl> ApplicationController::allApplicationURLs() const
{
    QList<DesktopApplication> candidates = DesktopApplication::allForUrl(m_url);
    for (const QString &type : genericContentTypes())
        candidates << DesktopApplication::allForContentType(type);
    return entryUrls(menuOrder(candidates, DesktopApplication::defaultForUrl(m_url)));
}

QList<Application> ApplicationController::allApplications() const
{
    return makeApplications(allApplicationURLs());
}

Result<QUrl> ApplicationController::defaultApplicationURL() const
{
    const auto entry = platform::DesktopApplication::defaultForUrl(m_url);
    if (!entry || entry->filePath().isEmpty())
        return failure(ApplicationControllerError::noApplication);
    return QUrl::fromLocalFile(entry->filePath());
}

QList<Application> ApplicationController::makeApplications(const QList<QUrl> &urls)
{
    QList<Application> result;
    for (const QUrl &url : urls) {
        if (url.path().isEmpty())
            continue;
        if (auto application = Application::fromUrl(QUrl::fromLocalFile(url.path())))
            result << *application;
    }
    return result;
}
