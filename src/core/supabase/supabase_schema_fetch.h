#pragma once

#include "platform/timer_source.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace pavlune::core {

// Where and how a schema download talks to the Management API. The defaults are the real
// service with the system's certificate authorities and the event loop's timers; tests give a
// local origin, their own certificate to trust and a timer source they drive.
struct SupabaseApiOptions
{
    QString origin;
    // Trusted in addition to the system's authorities; verification itself is never off.
    QList<QSslCertificate> trusted;
    // Not owned; must outlive the download. Null: the event loop's own timers.
    platform::TimerSource *timers = nullptr;

    static constexpr std::chrono::milliseconds connectLimit{15'000};
    static constexpr std::chrono::milliseconds answerLimit{30'000};
};

// The one request of a schema download.
struct SupabaseSchemaRequest
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

/// The fixed SQL query that lists the columns of the public schema with their table, type,
/// nullability and primary-key membership.
QString supabaseSchemaQuery();

/// The request for project `ref` (which must satisfy `isValidProjectRef`) at `origin`.
SupabaseSchemaRequest supabaseSchemaRequest(const QString &origin, const QString &ref,
                                            const QString &token);

/// Runs the schema query for project `ref` with the personal access token `token` and answers
/// the response body. Fails with `SupabaseSchemaException` (no connection, TLS failure, a
/// refused token, an unknown project, any other status of 300 or more, an invalid reference)
/// or `SupabaseTransferException` (no answer within the time limit, a body that is not UTF-8).
/// Each call has a client of its own, closed when the call ends.
QCoro::Task<QString> fetchSchemaWithToken(QString ref, QString token,
                                          SupabaseApiOptions options = {});

} // namespace pavlune::core
