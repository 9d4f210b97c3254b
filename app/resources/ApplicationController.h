#pragma once

#include "app/model/Application.h"
#include "platform/Error.h"

#include <QList>
#include <QUrl>

enum class ApplicationControllerError { noApplication, emptyUrl };
QString errorDomain(ApplicationControllerError);
QString localizedDescription(ApplicationControllerError);

// The desktop's answers about one URL (a local file or folder, a web address, a custom URL):
// which applications can open it and which one opens it by default. Made afresh for each
// question; every answer asks the desktop's application registry again.
class ApplicationController
{
public:
    explicit ApplicationController(QUrl url);

    const QUrl &url() const { return m_url; }

    // The file URLs of the desktop entries registered for what the URL is (its content
    // type, or its scheme): the default first, the others by name, each application once;
    // empty when there is none.
    QList<QUrl> applicationURLs() const;
    QList<Application> applications() const;
    // The same, widened by the applications that open any data or any text, in the same
    // order and each once.
    QList<QUrl> allApplicationURLs() const;
    QList<Application> allApplications() const;
    // The file URL of the desktop entry that opens the URL by default.
    Result<QUrl> defaultApplicationURL() const;

    // The content types whose applications open anything: any data, then any text.
    static const QStringList &genericContentTypes();

    // The applications at the URLs, in order; URLs without a path, and paths that are no
    // application, are left out.
    static QList<Application> makeApplications(const QList<QUrl> &urls);

private:
    QUrl m_url;
};
