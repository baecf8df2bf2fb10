/*
 * Runs one GET or POST over Qt's network stack with its own access manager, extra trusted CA
 * certificates, a redirect policy and two optional deadlines measured on an injected timer source.
 * Reply signals set the connected, headers and finished flags and call `changed`, which wakes the
 * one stored waiter through a queued call. A deadline that expires aborts the reply through
 * `giveUp` and records which limit was exceeded. The destructor tears down the timers, the reply
 * and the manager in that order.
 */
#include "core/net/https_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

using namespace Qt::StringLiterals;

namespace pavlune::core {

HttpsRequest::HttpsRequest(Method method, const QUrl &url, const Headers &headers,
                           const QByteArray &body, Redirects redirects,
                           const QList<QSslCertificate> &trusted, platform::TimerSource &timers)
    : m_timers(timers), m_client(new QNetworkAccessManager)
{
    QNetworkRequest request(url);
    // Under the manual policy the redirection answer itself is the result. NoLessSafe follows
    // redirects but refuses a step from HTTPS down to HTTP.
    const bool follow = redirects == Redirects::FollowNoLessSafe;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         follow ? QNetworkRequest::NoLessSafeRedirectPolicy
                                : QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // The certificates are added to the default CA set rather than replacing it, and only when
    // some are given.
    if (!trusted.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(trusted);
        request.setSslConfiguration(tls);
    }
    switch (method) {
    case Method::Get:
        m_reply = m_client->get(request);
        break;
    case Method::Post:
        m_reply = m_client->post(request, body);
        break;
    }

    // Any of the first signals counts as connected. Repeated calls are harmless because
    // `cancelTimer` zeroes the id.
    const auto connected = [this] {
        m_connected = true;
        cancelTimer(m_connectTimer);
    };
    connect(m_reply, &QNetworkReply::encrypted, this, connected);
    connect(m_reply, &QNetworkReply::requestSent, this, connected);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, connected, follow] {
        connected();
        // When redirections are followed, the headers of one come first; the client follows it
        // (and the final answer brings its own headers) or ends the reply.
        const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool redirection =
            code == 301 || code == 302 || code == 303 || code == 305 || code == 307 || code == 308;
        // A followed redirection does not count as headers, so the header deadline keeps running
        // across the whole redirect chain. For example, a 302 with a Location header is skipped
        // here.
        if (follow && redirection && m_reply->hasRawHeader("Location")) {
            return;
        }
        m_headers = true;
        cancelTimer(m_headerTimer);
        changed();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { changed(); });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        m_finished = true;
        cancelTimer(m_connectTimer);
        cancelTimer(m_headerTimer);
        changed();
    });
}

HttpsRequest::~HttpsRequest()
{
    // Timers go first so that no callback reaches a half-destroyed object. Disconnecting keeps the
    // abort's signals away from `this`, and the reply is deleted before its manager.
    cancelTimer(m_connectTimer);
    cancelTimer(m_headerTimer);
    m_reply->disconnect(this);
    if (!m_reply->isFinished()) {
        m_reply->abort();
    }
    delete m_reply;
    // Drops the manager's kept-alive connections before the manager is deleted.
    m_client->clearConnectionCache();
    delete m_client;
}

std::unique_ptr<HttpsRequest> HttpsRequest::get(const QUrl &url,
                                                const QList<QSslCertificate> &trusted,
                                                platform::TimerSource &timers)
{
    return std::make_unique<HttpsRequest>(Method::Get, url, Headers(), QByteArray(),
                                          Redirects::FollowNoLessSafe, trusted, timers);
}

void HttpsRequest::limitConnecting(std::chrono::milliseconds limit)
{
    // A no-op once connected or finished. A second call restarts the deadline with the new limit.
    if (m_connected || m_finished) {
        return;
    }
    cancelTimer(m_connectTimer);
    m_connectTimer = m_timers.startSingleShot(limit, [this] {
        // The id is zeroed before `giveUp` so that a later `cancelTimer` does not cancel a timer
        // that has already fired.
        m_connectTimer = 0;
        giveUp(Limit::Connecting);
    });
}

void HttpsRequest::limitHeaders(std::chrono::milliseconds limit)
{
    // There is no deadline to set once `headersKnown()` holds.
    if (headersKnown()) {
        return;
    }
    cancelTimer(m_headerTimer);
    m_headerTimer = m_timers.startSingleShot(limit, [this] {
        m_headerTimer = 0;
        giveUp(Limit::Headers);
    });
}

void HttpsRequest::setReadBufferSize(qint64 bytes)
{
    m_reply->setReadBufferSize(bytes);
}

void HttpsRequest::changed()
{
    if (!m_waiting) {
        return;
    }
    // `std::exchange` empties `m_waiting`, so each stored waiter is resumed at most once. The
    // queued call resumes it after the current signal handler has returned.
    QMetaObject::invokeMethod(
        this, [waiting = std::exchange(m_waiting, {})] { waiting.resume(); }, Qt::QueuedConnection);
}

std::optional<int> HttpsRequest::status() const
{
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A null result until headers are known, or when the reply carries no status code.
    if (!headersKnown() || !code.isValid()) {
        return std::nullopt;
    }
    return code.toInt();
}

qint64 HttpsRequest::contentLength() const
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // -1 when the answer has no Content-Length header.
    return length.isValid() ? length.toLongLong() : -1;
}

QString HttpsRequest::failure() const
{
    // Checked first because aborting a reply gives it Qt's cancellation error, and the timeout
    // message should replace that error's text.
    if (timedOut()) {
        return u"o servidor não respondeu a tempo"_s;
    }
    if (m_reply->error() == QNetworkReply::NoError) {
        return {};
    }
    return m_reply->errorString();
}

void HttpsRequest::giveUp(Limit limit)
{
    // A reply that has already finished is neither aborted nor marked as exceeded.
    if (m_finished) {
        return;
    }
    m_exceeded = limit;
    m_reply->abort();
    changed();
}

void HttpsRequest::cancelTimer(platform::TimerId &id)
{
    // An id of 0 means no timer is running, so cancelling twice is harmless.
    if (id != 0) {
        m_timers.cancel(id);
        id = 0;
    }
}

} // namespace pavlune::core
