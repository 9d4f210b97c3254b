/*
 * Answers HTTP requests with canned responses, one per connection. accept() collects each request
 * until its blank line, records the path and hands the socket to serve(), which looks up the route
 * and writes, holds or trickles the response. One of the listen calls must come before url(),
 * since both the server object and its port come from there.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTimer>

TestHttpServer::TestHttpServer() = default;

void TestHttpServer::accept()
{
    // Pending connections of a TLS server are those whose handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // The socket would otherwise belong to m_server; this object owns it from here on.
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // A request may arrive in pieces, so the buffer is shared between calls until the
                // blank line that ends the headers is there.
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // "GET /a?x=1 HTTP/1.1" splits into three parts and the middle one, "/a?x=1",
                // becomes the path, query included. A route must match that whole text.
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
                {
                    QMutexLocker lock(&m_mutex);
                    m_requested.append(path);
                }
                socket->setProperty("path", path);
                serve(socket);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool TestHttpServer::listen()
{
    m_server = std::make_unique<QTcpServer>();
    // accept() connects to m_server, so the server object must exist first. Port 0 below lets the
    // system pick a free port.
    accept();
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestHttpServer::listenTls(const QSslCertificate &certificate, const QSslKey &key)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    m_tls = true;
    accept();
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpServer::url(const QString &path) const
{
    // The path goes in last, so that a "%20" in it is not taken for a placeholder. It has to bring
    // its own leading slash.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort())
                    .arg(path));
}

void TestHttpServer::route(const QString &path, HttpResponse response)
{
    m_routes.insert(path, std::move(response));
}

QStringList TestHttpServer::requestedPaths() const
{
    QMutexLocker lock(&m_mutex);
    return m_requested;
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    const QString path = socket->property("path").toString();
    HttpResponse response = m_routes.value(path, HttpResponse {404, "not found", "text/plain", {}, {}});
    if (response.behaviour == HttpResponse::Behaviour::Hang) {
        m_held.append(socket);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : std::as_const(response.headers))
        head += name + ": " + value + "\r\n";
    // The other behaviours that get this far leave the length out, so the client learns of the end
    // only when the connection closes.
    if (response.behaviour == HttpResponse::Behaviour::Normal)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (response.behaviour == HttpResponse::Behaviour::Drip) {
        // A server that never stalls long enough for a stall time-out, yet never ends.
        auto *timer = new QTimer(socket);
        // A body of 3 bytes at 200 ms sends its bytes at about 200, 400 and 600 ms and closes at
        // 800 ms.
        auto remaining = std::make_shared<QByteArray>(response.body);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, remaining] {
            if (remaining->isEmpty())
                return socket->disconnectFromHost();
            socket->write(remaining->left(1));
            remaining->remove(0, 1);
        });
        timer->start(response.dripIntervalMs);
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}
