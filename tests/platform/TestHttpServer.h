#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 for tests, served by the main thread's event loop:
// each path answers with a fixed response, or never answers, or trickles its body.
struct HttpResponse
{
    enum class Behaviour {
        Normal,
        NoLength, // the body without Content-Length, ended by closing the connection
        Hang, // headers are never sent
        Drip, // the headers, then the body one byte every dripInterval
    };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html";
    QList<QPair<QByteArray, QByteArray>> headers;
    Behaviour behaviour = Behaviour::Normal;
    int dripIntervalMs = 200;
};

class TestHttpServer : public QObject
{
public:
    TestHttpServer();
    bool listen();
    // Serves HTTPS with the certificate instead (url() then answers https addresses).
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key);
    QUrl url(const QString &path) const;
    void route(const QString &path, HttpResponse response);
    // The paths asked for, in order. Safe from any thread.
    QStringList requestedPaths() const;

private:
    void serve(QTcpSocket *socket);

    void accept();

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, HttpResponse> m_routes;
    mutable QMutex m_mutex;
    QStringList m_requested;
    QList<QPointer<QTcpSocket>> m_held;
};
