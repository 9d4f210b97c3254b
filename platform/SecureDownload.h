#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class QIODevice;

namespace platform {

// Downloads over HTTPS only, for what a hostile network must not turn into a way in: plug-in
// update feeds and archives. An address that is not https fails before anything is sent; a
// redirect to anything but https fails (no downgrade); an answer outside 200-299 fails; a body
// larger than the cap, a transfer that stalls longer than the time-out, or one still running at
// its deadline (a server that drips a byte now and then never stalls), is cut off and fails. Certificates are checked by Qt's TLS against the system's authorities (and whatever
// the default SSL configuration adds).
//
// Runs on the calling thread's event loop (make requests on the main thread); the answer
// comes there, once, unless `context` is gone by then.
namespace SecureDownload {

enum class Failure { notHttps, insecureRedirect, httpStatus, tooLarge, timedOut, network, writeFailed };
QString errorDomain(Failure);
QString localizedDescription(Failure);

struct Options
{
    qint64 maximumBytes = 16 * 1024 * 1024;
    // The longest pause between two arrivals.
    std::chrono::milliseconds timeout {30000};
    // The longest the whole transfer may take, redirects included.
    std::chrono::milliseconds deadline {std::chrono::minutes(5)};
    // Where the body goes as it arrives; none keeps it in memory and answers it.
    QIODevice *sink = nullptr;
};

// The body (empty when it went to the sink), or why there is none.
using Handler = std::function<void(const Result<QByteArray> &body)>;

void get(const QUrl &url, const Options &options, QObject *context, Handler handler);

} // namespace SecureDownload
} // namespace platform
