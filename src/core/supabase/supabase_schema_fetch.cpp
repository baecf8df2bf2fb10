#include "core/supabase/supabase_schema_fetch.h"

#include "core/supabase/supabase_endpoints.h"
#include "core/supabase/supabase_schema_exception.h"
#include "platform/qt_timer_source.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// One POST on a client of its own, with the two time limits; the client and its connections
// live as long as this object. A single coroutine awaits `finished`, which resumes it once,
// from the event loop, after the reply has ended (on its own or given up).
class ManagementCall : public QObject
{
public:
    ManagementCall(const SupabaseSchemaRequest &request, const QList<QSslCertificate> &trusted,
                   platform::TimerSource &timers)
        : m_timers(timers), m_client(new QNetworkAccessManager)
    {
        QNetworkRequest outgoing(request.url);
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : request.headers) {
            outgoing.setRawHeader(name, value);
        }
        if (!trusted.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(trusted);
            outgoing.setSslConfiguration(tls);
        }
        m_reply = m_client->post(outgoing, request.body);
        connect(m_reply, &QNetworkReply::encrypted, this, [this] { cancel(m_connectTimer); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            cancel(m_connectTimer);
            cancel(m_answerTimer);
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            m_finished = true;
            cancel(m_connectTimer);
            cancel(m_answerTimer);
            if (m_waiting) {
                QMetaObject::invokeMethod(
                    this, [waiting = std::exchange(m_waiting, {})] { waiting.resume(); },
                    Qt::QueuedConnection);
            }
        });
        m_connectTimer = m_timers.startSingleShot(SupabaseApiOptions::connectLimit, [this] {
            m_connectTimer = 0;
            giveUp(Limit::Connecting);
        });
        m_answerTimer = m_timers.startSingleShot(SupabaseApiOptions::answerLimit, [this] {
            m_answerTimer = 0;
            giveUp(Limit::Answer);
        });
    }

    ~ManagementCall() override
    {
        cancel(m_connectTimer);
        cancel(m_answerTimer);
        m_reply->disconnect(this);
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
        delete m_reply;
        m_client->clearConnectionCache();
        delete m_client;
    }

    enum class Limit { None, Connecting, Answer };

    class FinishAwaiter
    {
    public:
        explicit FinishAwaiter(ManagementCall &call) : m_call(call) {}
        bool await_ready() const noexcept { return m_call.m_finished; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { m_call.m_waiting = waiting; }
        void await_resume() const noexcept {}

    private:
        ManagementCall &m_call;
    };
    FinishAwaiter finished() { return FinishAwaiter(*this); }

    Limit exceeded() const { return m_exceeded; }
    QNetworkReply &reply() const { return *m_reply; }

private:
    void giveUp(Limit limit)
    {
        if (m_finished) {
            return;
        }
        m_exceeded = limit;
        m_reply->abort();
    }

    void cancel(platform::TimerId &id)
    {
        if (id != 0) {
            m_timers.cancel(id);
            id = 0;
        }
    }

    platform::TimerSource &m_timers;
    QNetworkAccessManager *m_client = nullptr;
    QNetworkReply *m_reply = nullptr;
    platform::TimerId m_connectTimer = 0;
    platform::TimerId m_answerTimer = 0;
    Limit m_exceeded = Limit::None;
    bool m_finished = false;
    std::coroutine_handle<> m_waiting;
};

QString refusedToken()
{
    return u"Token recusado. Gere um em "_s + SupabaseEndpoints::websiteHost() +
           u" › Account › Access Tokens."_s;
}

QString noConnection()
{
    return u"Sem conexão com o Supabase (verifique a internet)."_s;
}

// The failure of a reply that brought no HTTP status.
[[noreturn]] void throwTransportFailure(const ManagementCall &call)
{
    switch (call.exceeded()) {
    case ManagementCall::Limit::Connecting:
        // A connection that does not stand in time is a connection failure.
        throw SupabaseSchemaException(noConnection());
    case ManagementCall::Limit::Answer:
        throw SupabaseTransferException(SupabaseTransferException::Reason::TimedOut,
                                        u"O Supabase não respondeu a tempo."_s);
    case ManagementCall::Limit::None:
        break;
    }
    if (call.reply().error() == QNetworkReply::SslHandshakeFailedError) {
        throw SupabaseSchemaException(u"Falha de conexão segura com o Supabase."_s);
    }
    throw SupabaseSchemaException(noConnection());
}

} // namespace

QString supabaseSchemaQuery()
{
    return u"select c.table_name, c.column_name, c.udt_name, c.is_nullable,\n"
           u"  exists (\n"
           u"    select 1 from information_schema.table_constraints tc\n"
           u"    join information_schema.key_column_usage k\n"
           u"      on tc.constraint_name = k.constraint_name and tc.table_schema = k.table_schema\n"
           u"    where tc.constraint_type = 'PRIMARY KEY' and tc.table_schema = 'public'\n"
           u"      and tc.table_name = c.table_name and k.column_name = c.column_name\n"
           u"  ) as is_pk\n"
           u"from information_schema.columns c\n"
           u"where c.table_schema = 'public'\n"
           u"order by c.table_name, c.ordinal_position;\n"_s;
}

SupabaseSchemaRequest supabaseSchemaRequest(const QString &origin, const QString &ref,
                                            const QString &token)
{
    SupabaseSchemaRequest request;
    request.url = QUrl(origin + u"/v1/projects/"_s + ref + u"/database/query"_s);
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                       {"Content-Type", "application/json; charset=utf-8"}};
    QJsonObject body;
    body.insert(u"query"_s, supabaseSchemaQuery());
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

QCoro::Task<QString> fetchSchemaWithToken(QString ref, QString token, SupabaseApiOptions options)
{
    if (!isValidProjectRef(ref)) {
        throw SupabaseSchemaException(u"Referência de projeto do Supabase inválida."_s);
    }
    // A token is printable ASCII; anything else (a line break above all) could reshape the
    // request's header, so it is refused before anything is sent.
    const bool printable = !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    if (!printable) {
        throw SupabaseSchemaException(refusedToken());
    }
    std::unique_ptr<platform::QtTimerSource> ownTimers;
    platform::TimerSource *timers = options.timers;
    if (!timers) {
        ownTimers = std::make_unique<platform::QtTimerSource>();
        timers = ownTimers.get();
    }
    const QString origin =
        options.origin.isEmpty() ? SupabaseEndpoints::managementApiOrigin() : options.origin;
    const SupabaseSchemaRequest request = supabaseSchemaRequest(origin, ref, token);
    // Declared after the timers, so that it is closed (and its timers cancelled) first.
    auto call = std::make_unique<ManagementCall>(request, options.trusted, *timers);
    co_await call->finished();

    QNetworkReply &reply = call->reply();
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) {
        throwTransportFailure(*call);
    }
    const int status = code.toInt();
    if (status == 401 || status == 403) {
        throw SupabaseSchemaException(refusedToken());
    }
    if (status == 404) {
        throw SupabaseSchemaException(u"Projeto não encontrado para este token."_s);
    }
    if (status >= 300) {
        throw SupabaseSchemaException(u"O Supabase respondeu "_s + QString::number(status) + u'.');
    }
    // A status arrived, but the body may have broken off on the way.
    if (reply.error() != QNetworkReply::NoError &&
        reply.error() < QNetworkReply::ContentAccessDenied) {
        throwTransportFailure(*call);
    }
    const QByteArray bytes = reply.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString body = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw SupabaseTransferException(SupabaseTransferException::Reason::UndecodableBody,
                                        u"A resposta do Supabase não é um texto UTF-8 válido."_s);
    }
    co_return body;
}

} // namespace pavlune::core
