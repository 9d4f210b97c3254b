#include "platform/SecureDownload.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <memory>

namespace platform::SecureDownload {

QString errorDomain(Failure)
{
    return QStringLiteral("SecureDownload");
}

QString localizedDescription(Failure failure)
{
    switch (failure) {
    case Failure::notHttps:
        return QCoreApplication::translate("SecureDownload", "Only secure (https) addresses are allowed.");
    case Failure::insecureRedirect:
        return QCoreApplication::translate("SecureDownload", "The server redirected to an address that isn’t secure.");
    case Failure::httpStatus:
        return QCoreApplication::translate("SecureDownload", "The server answered with an error.");
    case Failure::tooLarge:
        return QCoreApplication::translate("SecureDownload", "The download is larger than allowed.");
    case Failure::timedOut:
        return QCoreApplication::translate("SecureDownload", "The server stopped answering.");
    case Failure::network:
        return QCoreApplication::translate("SecureDownload", "The download failed.");
    case Failure::writeFailed:
        return QCoreApplication::translate("SecureDownload", "The download couldn’t be saved.");
    }
    return {};
}

namespace {

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

// The application thread's manager, ended while the application still is.
QPointer<QNetworkAccessManager> applicationManager;

void endApplicationManager()
{
    delete applicationManager.data();
}

QNetworkAccessManager &manager()
{
    // A manager left to the end of the process would close its open connections after the
    // application is gone, when the TLS backend can no longer be found, and their objects would
    // never be freed. The application thread's one is ended as the application ends; the other
    // threads' ones end with their thread.
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        if (!applicationManager) {
            applicationManager = new QNetworkAccessManager;
            qAddPostRoutine(endApplicationManager);
        }
        return *applicationManager;
    }
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return *managers.localData();
}

struct Transfer
{
    Options options;
    Handler handler;
    QPointer<QObject> context;
    QByteArray body;
    qint64 received = 0;
    std::optional<Failure> cutOff;
    bool answered = false;

    void answer(const Result<QByteArray> &result)
    {
        if (answered)
            return;
        answered = true;
        if (context && handler)
            handler(result);
    }
};

} // namespace

void get(const QUrl &url, const Options &options, QObject *context, Handler handler)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->options = options;
    transfer->handler = std::move(handler);
    transfer->context = context;
    if (!isHttps(url)) {
        // Answered later, like every other outcome, so callers see one order of events.
        QMetaObject::invokeMethod(context, [transfer] { transfer->answer(failure(Failure::notHttps)); },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    // Redirects are followed by hand: each one must stay on https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    QNetworkReply *reply = manager().get(request);
    // A request nobody waits for any more ends with its asker: a server that never answers
    // would otherwise keep the connection and the reply for as long as the program runs.
    QObject::connect(context, &QObject::destroyed, &manager(), [pending = QPointer<QNetworkReply>(reply)] {
        if (!pending)
            return;
        pending->abort();
        delete pending.data();
    });

    // The stall time-out restarts with every byte; the deadline does not.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
        transfer->cutOff = Failure::timedOut;
        reply->abort();
    });
    deadline->start(options.deadline);

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer](const QUrl &target) {
        if (isHttps(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        transfer->cutOff = Failure::insecureRedirect;
        reply->abort();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, transfer] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray chunk = reply->readAll();
        if (status >= 300 && status < 400)
            return; // the body of a redirect
        transfer->received += chunk.size();
        if (transfer->received > transfer->options.maximumBytes) {
            transfer->cutOff = Failure::tooLarge;
            reply->abort();
            return;
        }
        if (transfer->options.sink) {
            if (transfer->options.sink->write(chunk) != chunk.size()) {
                transfer->cutOff = Failure::writeFailed;
                reply->abort();
            }
        } else {
            transfer->body += chunk;
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer] {
        reply->deleteLater();
        if (transfer->cutOff)
            return transfer->answer(failure(*transfer->cutOff));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        switch (reply->error()) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            return transfer->answer(failure(Failure::timedOut));
        case QNetworkReply::InsecureRedirectError:
            return transfer->answer(failure(Failure::insecureRedirect));
        default:
            if (status != 0 && (status < 200 || status > 299))
                return transfer->answer(failure(Failure::httpStatus));
            qCInfo(lcPlatform) << "Download failed:" << reply->errorString();
            return transfer->answer(failure(Failure::network));
        }
        if (status < 200 || status > 299)
            return transfer->answer(failure(Failure::httpStatus));
        if (!isHttps(reply->url()))
            return transfer->answer(failure(Failure::insecureRedirect));
        // What arrived after the last readyRead.
        const QByteArray rest = reply->readAll();
        transfer->received += rest.size();
        if (transfer->received > transfer->options.maximumBytes)
            return transfer->answer(failure(Failure::tooLarge));
        if (transfer->options.sink) {
            if (transfer->options.sink->write(rest) != rest.size())
                return transfer->answer(failure(Failure::writeFailed));
        } else {
            transfer->body += rest;
        }
        transfer->answer(std::move(transfer->body));
    });
}

} // namespace platform::SecureDownload
