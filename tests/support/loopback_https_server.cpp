/*
 * Serves canned responses over TLS on loopback. accept wires each handshaken socket to
 * readRequest, which buffers until the blank line that ends the header and logs the target. It
 * then answers at once, or parks the socket in m_held until answerHeld releases it. SilentServer
 * accepts plain TCP and never writes.
 */
#include "support/loopback_https_server.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace pavlune::core::testing {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Any other code gets this generic phrase, e.g. 403 yields the status line "HTTP/1.1 403
        // Status".
        return "Status";
    }
}

TestCertificate failed(const QString &reason)
{
    TestCertificate none;
    none.error = reason;
    return none;
}

TestCertificate makeCertificate()
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(u"key.pem"_s);
    const QString certPath = dir.filePath(u"cert.pem"_s);
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, keyPath, u"-out"_s,
                   certPath, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                   u"subjectAltName=IP:127.0.0.1"_s});
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0) {
        return failed(u"openssl failed: "_s +
                      QString::fromLocal8Bit(openssl.readAllStandardError()) +
                      openssl.errorString());
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        return failed(u"openssl wrote no key or certificate"_s);
    }
    TestCertificate made{QSslCertificate(certFile.readAll(), QSsl::Pem),
                         QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem),
                         {}};
    if (made.certificate.isNull() || made.key.isNull()) {
        made.error = u"the key or certificate does not load"_s;
    }
    return made;
}

} // namespace

const TestCertificate &TestCertificate::shared()
{
    // A function-local static: openssl runs once, on first use, and a failure is kept in `error`
    // rather than thrown, so each test can check it.
    static const TestCertificate made = makeCertificate();
    return made;
}

LoopbackHttpsServer::LoopbackHttpsServer(const TestCertificate &certificate)
    : m_server(std::make_unique<QSslServer>())
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate.certificate);
    tls.setPrivateKey(certificate.key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
    m_server->setSslConfiguration(tls);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpsServer::accept);
    // Port 0 lets the system choose a free port; if listening fails, isListening is false and
    // port() reports 0.
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

bool LoopbackHttpsServer::isListening() const
{
    return m_server->isListening();
}

quint16 LoopbackHttpsServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackHttpsServer::origin() const
{
    return u"https://127.0.0.1:"_s + QString::number(port());
}

void LoopbackHttpsServer::route(const QString &path, Response response)
{
    m_routes.insert(path, std::move(response));
}

void LoopbackHttpsServer::answerHeld()
{
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, path] : held) {
        // A held client that disconnected meanwhile was deleted through deleteLater, and its
        // QPointer reads null.
        if (socket.isNull()) {
            continue;
        }
        Response response = m_routes.value(path);
        // Clearing hold on the stored route makes later requests to this path be answered at once.
        response.hold = false;
        m_routes.insert(path, response);
        answer(socket, path);
    }
}

void LoopbackHttpsServer::accept()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (socket == nullptr) {
            continue;
        }
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Data may already be buffered before readyRead was connected, so the socket is read once
        // right away.
        readRequest(socket);
    }
}

void LoopbackHttpsServer::readRequest(QSslSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    // "GET <target> HTTP/1.1"
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_pending.remove(socket);
    // Drops the readyRead connection so further bytes from this socket are ignored; the
    // deleteLater connection targets the socket itself and stays.
    socket->disconnect(this);
    const QString target = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : u""_s;
    m_requests.append(target);
    // Routes ignore the query: "/a?b=1" is logged whole but answered by the route for "/a"; a
    // request line with fewer than two words gives an empty path.
    const QString path = target.section(u'?', 0, 0);
    const bool hold = m_routes.value(path).hold;
    if (hold) {
        // Recorded before onRequest runs, so the callback may call answerHeld and release this
        // very request.
        m_held.append({socket, path});
    }
    if (onRequest) {
        onRequest(target);
    }
    if (!hold) {
        answer(socket, path);
    }
}

void LoopbackHttpsServer::answer(QSslSocket *socket, const QString &path)
{
    const auto found = m_routes.constFind(path);
    // An unrouted path gets 404 with the body "missing", whose length is announced as usual.
    const Response response = found != m_routes.constEnd() ? *found : Response{404, "missing"};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reason(response.status) + "\r\nConnection: close\r\n";
    if (response.announceLength) {
        // A route with a 10-byte body and announcedLength 1000 announces Content-Length: 1000, so
        // the client sees the connection end early.
        const qint64 length =
            response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    for (const auto &[name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    socket->write(head);
    socket->write(response.body);
    // Connection: close plus this disconnect marks the end of a body sent without a length; data
    // already queued is written before the socket closes.
    socket->disconnectFromHost();
}

SilentServer::SilentServer() : m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        // Accepted sockets stay open and unread, so a TLS client waits on its handshake; they are
        // children of the server and go with it.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            m_sockets.append(socket);
            if (onConnection) {
                onConnection();
            }
        }
    });
    m_server->listen(QHostAddress::LocalHost, 0);
}

SilentServer::~SilentServer() = default;

QString SilentServer::origin() const
{
    return u"https://127.0.0.1:"_s + QString::number(m_server->serverPort());
}

} // namespace pavlune::core::testing
