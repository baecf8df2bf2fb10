/*
 * Downloads the description of a Supabase project's public schema through the Management API's
 * database query endpoint. `supabaseSchemaQuery` gives the SQL, `supabaseSchemaRequest` wraps it
 * in a JSON POST with a bearer token, and `fetchSchemaWithToken` checks the reference and the
 * token, sends the request through an `HttpsRequest` with connect and header time limits, and
 * waits on its changes until it finishes. The outcome is then mapped to a Portuguese exception or
 * to the body decoded as UTF-8. `throwTransportFailure` covers replies that carry no HTTP status
 * and tells the exceeded limits apart from other network errors.
 */
#include "core/supabase/supabase_schema_fetch.h"

#include "core/net/https_request.h"
#include "core/supabase/supabase_endpoints.h"
#include "core/supabase/supabase_schema_exception.h"
#include "platform/qt_timer_source.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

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
[[noreturn]] void throwTransportFailure(const HttpsRequest &call)
{
    // The limit that ran out decides the exception: Connecting reads as no connection, Headers as
    // a TimedOut transfer exception, and None goes on to look at the reply's error.
    switch (call.exceeded()) {
    case HttpsRequest::Limit::Connecting:
        // A connection that does not stand in time is a connection failure.
        throw SupabaseSchemaException(noConnection());
    case HttpsRequest::Limit::Headers:
        throw SupabaseTransferException(SupabaseTransferException::Reason::TimedOut,
                                        u"O Supabase não respondeu a tempo."_s);
    case HttpsRequest::Limit::None:
        break;
    }
    // A failed TLS handshake gets its own message; every other network error reads as no
    // connection.
    if (call.reply()->error() == QNetworkReply::SslHandshakeFailedError) {
        throw SupabaseSchemaException(u"Falha de conexão segura com o Supabase."_s);
    }
    throw SupabaseSchemaException(noConnection());
}

} // namespace

QString supabaseSchemaQuery()
{
    // Gives one row per column. `is_pk` is true when a PRIMARY KEY constraint of the same table
    // and schema lists that column. Rows are ordered by table and then by ordinal position, so the
    // columns of a table come together in declaration order.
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
    // The token goes into the header as it is; `fetchSchemaWithToken` checks that it is printable
    // before it calls this.
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                       {"Content-Type", "application/json; charset=utf-8"}};
    QJsonObject body;
    body.insert(u"query"_s, supabaseSchemaQuery());
    // The body is compact JSON with a single "query" member holding the SQL.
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
        // Accepts only 0x21 to 0x7E, so a space is refused as well: "abc def" fails just as a
        // token with a line break does.
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    if (!printable) {
        throw SupabaseSchemaException(refusedToken());
    }
    // Created only when the caller gave no timer source, and owned here until the coroutine ends.
    std::unique_ptr<platform::QtTimerSource> ownTimers;
    platform::TimerSource *timers = options.timers;
    if (!timers) {
        ownTimers = std::make_unique<platform::QtTimerSource>();
        timers = ownTimers.get();
    }
    // An empty origin means the real Management API.
    const QString origin =
        options.origin.isEmpty() ? SupabaseEndpoints::managementApiOrigin() : options.origin;
    const SupabaseSchemaRequest request = supabaseSchemaRequest(origin, ref, token);
    // Declared after the timers, so that it is closed (and its timers cancelled) first. A
    // redirection is an answer like any other: the token goes nowhere else.
    auto call = std::make_unique<HttpsRequest>(
        HttpsRequest::Method::Post, request.url, request.headers, request.body,
        HttpsRequest::Redirects::None, options.trusted, *timers);
    call->limitConnecting(SupabaseApiOptions::connectLimit);
    // The answer's limit runs until its status and headers arrive.
    call->limitHeaders(SupabaseApiOptions::answerLimit);
    // Each awaited change wakes the loop; it only leaves once the request reports that it has
    // finished.
    while (!call->finished()) {
        co_await call->nextChange();
    }

    const std::optional<int> answered = call->status();
    if (!answered) {
        throwTransportFailure(*call);
    }
    const int status = *answered;
    // The checks go in order: 401 or 403 means a refused token, 404 an unknown project, and any
    // other status of 300 or more gives a message with the number, e.g. "O Supabase respondeu
    // 500.".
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
    const QNetworkReply::NetworkError error = call->reply()->error();
    // QNetworkReply codes below ContentAccessDenied are the connection and proxy errors. Codes
    // from there up are content or protocol errors, which the status checked above already covers.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        throwTransportFailure(*call);
    }
    const QByteArray bytes = call->reply()->readAll();
    // The whole body is decoded at once; any invalid sequence sets hasError. An empty body decodes
    // to an empty text, which is returned.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString body = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw SupabaseTransferException(SupabaseTransferException::Reason::UndecodableBody,
                                        u"A resposta do Supabase não é um texto UTF-8 válido."_s);
    }
    co_return body;
}

} // namespace pavlune::core
