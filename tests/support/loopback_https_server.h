#pragma once

// A real HTTPS server on the loopback interface for the update tests: it listens on a port the
// system chooses, presents a self-signed certificate made for the test run, and answers each
// path with a prepared response.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class QSslServer;
class QSslSocket;
class QTcpServer;
class QTcpSocket;

namespace pavlune::core::testing {

// A key and a self-signed certificate for 127.0.0.1, made with the openssl command.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    // Why there is no certificate; empty when there is one.
    QString error;

    // Made once per test program.
    static const TestCertificate &shared();
};

struct Response
{
    int status = 200;
    QByteArray body;
    // Announce the body's length; without it the end of the body is the end of the connection.
    bool announceLength = true;
    // Announce this length instead of the body's (a transfer that breaks off when larger).
    qint64 announcedLength = -1;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Read the request and answer nothing until `answer` is called.
    bool hold = false;
};

class LoopbackHttpsServer : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackHttpsServer(const TestCertificate &certificate);
    ~LoopbackHttpsServer() override;

    bool isListening() const;
    quint16 port() const;
    // "https://127.0.0.1:<port>".
    QString origin() const;
    QString url(const QString &path) const { return origin() + path; }

    void route(const QString &path, Response response);

    // Request targets (path and query) in order of arrival.
    const QStringList &requests() const { return m_requests; }

    // Called with the target of each request as it arrives, before any answer.
    std::function<void(const QString &target)> onRequest;

    // Answers the requests that are being held.
    void answerHeld();

private:
    void accept();
    void readRequest(QSslSocket *socket);
    void answer(QSslSocket *socket, const QString &path);

    std::unique_ptr<QSslServer> m_server;
    QHash<QString, Response> m_routes;
    QHash<QSslSocket *, QByteArray> m_pending;
    QList<QPair<QPointer<QSslSocket>, QString>> m_held;
    QStringList m_requests;
};

// A plain TCP server that accepts connections and never says a word: a peer whose TLS
// handshake never completes.
class SilentServer : public QObject
{
    Q_OBJECT

public:
    SilentServer();
    ~SilentServer() override;

    QString origin() const;
    // Called when a connection has been accepted.
    std::function<void()> onConnection;

private:
    std::unique_ptr<QTcpServer> m_server;
    QList<QTcpSocket *> m_sockets;
};

} // namespace pavlune::core::testing
