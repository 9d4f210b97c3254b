#include "app/resources/ApplicationController.h"

#include "platform/DesktopApplication.h"

#include <QCoreApplication>
#include <QSet>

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

QList<QUrl> entryUrls(const QList<platform::DesktopApplication> &entries)
{
    QList<QUrl> result;
    for (const auto &entry : entries)
        result << QUrl::fromLocalFile(entry.filePath());
    return result;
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
    return entryUrls(platform::DesktopApplication::allForUrl(m_url));
}

QList<Application> ApplicationController::applications() const
{
    return makeApplications(applicationURLs());
}

QList<QUrl> ApplicationController::allApplicationURLs() const
{
    QList<QUrl> candidates;
    for (const QString &type : genericContentTypes())
        candidates << entryUrls(platform::DesktopApplication::allForContentType(type));
    candidates << applicationURLs();

    QList<QUrl> result;
    QSet<QUrl> seen;
    for (const QUrl &url : std::as_const(candidates)) {
        if (!seen.contains(url)) {
            seen.insert(url);
            result << url;
        }
    }
    return result;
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
