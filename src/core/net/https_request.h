#pragma once

#include "platform/timer_source.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace pavlune::core {

// One HTTPS request on a client of its own. The client and its connections live exactly as long
// as this object: destroying it aborts the transfer and closes every connection.
//
// The caller drives it from one coroutine: look at the state, and when it needs more, await
// `nextChange`, which resumes the coroutine once, from the event loop, after the reply has news
// or a time limit has passed (at once when the transfer has already finished). Certificates are
// verified against the system's authorities and `trusted`.
class HttpsRequest : public QObject
{
public:
    enum class Method { Get, Post };

    enum class Redirects {
        // Follows redirections, but never from HTTPS to plain HTTP.
        FollowNoLessSafe,
        // A redirection is the final answer.
        None,
    };

    // The time limit that ended the transfer, if one did.
    enum class Limit { None, Connecting, Headers };

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    HttpsRequest(Method method, const QUrl &url, const Headers &headers, const QByteArray &body,
                 Redirects redirects, const QList<QSslCertificate> &trusted,
                 platform::TimerSource &timers);
    ~HttpsRequest() override;

    // A GET without headers of its own that follows redirections no less safe than HTTPS.
    static std::unique_ptr<HttpsRequest> get(const QUrl &url, const QList<QSslCertificate> &trusted,
                                             platform::TimerSource &timers);

    // Gives up unless the connection stands (the request went out, or the server already
    // answered) within `limit`.
    void limitConnecting(std::chrono::milliseconds limit);

    // Gives up unless the status and headers of the final answer arrived within `limit`.
    void limitHeaders(std::chrono::milliseconds limit);

    // Caps what the reply holds unread, so that a large body waits on the network instead of
    // filling memory. Only for callers that read as the data arrives.
    void setReadBufferSize(qint64 bytes);

    class ChangeAwaiter
    {
    public:
        explicit ChangeAwaiter(HttpsRequest &request) : m_request(request) {}
        // A finished transfer has no news left to wait for: the caller goes on at once.
        bool await_ready() const noexcept { return m_request.m_finished; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept
        {
            m_request.m_waiting = waiting;
        }
        void await_resume() const noexcept {}

    private:
        HttpsRequest &m_request;
    };
    ChangeAwaiter nextChange() { return ChangeAwaiter(*this); }

    // The status and headers of the final answer are known, or the transfer has ended.
    bool headersKnown() const { return m_headers || m_finished; }
    bool finished() const { return m_finished; }
    bool timedOut() const { return m_exceeded != Limit::None; }
    Limit exceeded() const { return m_exceeded; }

    // The HTTP status of the answer, once one arrived.
    std::optional<int> status() const;
    // The body length the server announced, or -1.
    qint64 contentLength() const;
    // The failure that ended the transfer, in the network layer's words; empty when it ended
    // well (an error status alone is no failure here).
    QString failure() const;

    QNetworkReply *reply() const { return m_reply; }

private:
    // Resumes the waiting coroutine from the event loop, never from inside a network signal.
    // Later news before it runs needs no second resumption: the coroutine looks at the whole
    // state when it runs.
    void changed();
    void giveUp(Limit limit);
    void cancelTimer(platform::TimerId &id);

    platform::TimerSource &m_timers;
    QNetworkAccessManager *m_client = nullptr;
    QNetworkReply *m_reply = nullptr;
    platform::TimerId m_connectTimer = 0;
    platform::TimerId m_headerTimer = 0;
    bool m_connected = false;
    bool m_headers = false;
    bool m_finished = false;
    Limit m_exceeded = Limit::None;
    std::coroutine_handle<> m_waiting;
};

} // namespace pavlune::core
