#include "core/supabase/supa_table.h"
#include "core/supabase/supabase_schema_exception.h"
#include "core/supabase/supabase_schema_fetch.h"
#include "platform/manual_timer_source.h"
#include "supabase_test_support.h"
#include "support/loopback_https_server.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace pavlune::core;
using namespace pavlune::core::testing;
using pavlune::testing::runTask;

namespace {

const QString kRef = u"abcdefghijklmnopqrst"_s;
const QString kToken = u"sbp_0123456789abcdef0123456789abcdef01234567"_s;
const QString kPath = u"/v1/projects/abcdefghijklmnopqrst/database/query"_s;

const QString kRefused = u"Token recusado. Gere um em supabase.com › Account › Access Tokens."_s;
const QString kNoConnection = u"Sem conexão com o Supabase (verifique a internet)."_s;

struct Outcome
{
    std::optional<QString> body;
    // The message of a SupabaseSchemaException.
    QString refusal;
    std::optional<SupabaseTransferException::Reason> transfer;
};

class SchemaFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const TestCertificate &certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        options.origin = server->origin();
        options.trusted = {certificate.certificate};
        options.timers = &timers;
    }

    Outcome fetch(const QString &ref = kRef, const QString &token = kToken)
    {
        Outcome outcome;
        try {
            outcome.body = runTask(fetchSchemaWithToken(ref, token, options));
        } catch (const SupabaseSchemaException &e) {
            outcome.refusal = e.message();
            EXPECT_TRUE(token.isEmpty() || !e.message().contains(token));
        } catch (const SupabaseTransferException &e) {
            outcome.transfer = e.reason();
            EXPECT_TRUE(token.isEmpty() || !e.message().contains(token));
        }
        return outcome;
    }

    int argc = 0;
    QCoreApplication app{argc, nullptr};
    pavlune::platform::ManualTimerSource timers;
    std::unique_ptr<LoopbackHttpsServer> server;
    SupabaseApiOptions options;
};

TEST(SchemaRequest, PostsTheFixedQueryWithTheTokenInTheHeaderOnly)
{
    const SupabaseSchemaRequest request =
        supabaseSchemaRequest(u"https://api.supabase.com"_s, kRef, kToken);
    EXPECT_EQ(request.url.toString(), u"https://api.supabase.com"_s + kPath);
    EXPECT_FALSE(request.url.toString().contains(kToken));
    const QList<QPair<QByteArray, QByteArray>> headers = {
        {"Authorization", "Bearer " + kToken.toUtf8()},
        {"Content-Type", "application/json; charset=utf-8"}};
    EXPECT_EQ(request.headers, headers);

    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    ASSERT_TRUE(body.isObject());
    EXPECT_EQ(body.object().keys(), QStringList{u"query"_s});
    const QString query = body.object().value(u"query").toString();
    EXPECT_EQ(query, supabaseSchemaQuery());
    const QStringList lines = query.split(u'\n');
    ASSERT_EQ(lines.size(), 12); // eleven lines, each ending with a line feed
    EXPECT_EQ(lines[0], u"select c.table_name, c.column_name, c.udt_name, c.is_nullable,"_s);
    EXPECT_EQ(lines[5],
              u"    where tc.constraint_type = 'PRIMARY KEY' and tc.table_schema = 'public'"_s);
    EXPECT_EQ(lines[10], u"order by c.table_name, c.ordinal_position;"_s);
    EXPECT_EQ(lines[11], u""_s);
}

struct StatusCase
{
    const char *name;
    int status;
    QByteArray body;
    std::optional<QString> answer;
    QString refusal;
};

class SchemaFetchStatus : public SchemaFetch, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(SchemaFetchStatus, AnswersOrRefuses)
{
    const StatusCase &c = GetParam();
    server->route(kPath, Response{c.status, c.body});
    const Outcome outcome = fetch();
    EXPECT_EQ(outcome.body, c.answer);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.transfer, std::nullopt);
    EXPECT_EQ(server->requests(), QStringList{kPath});
    EXPECT_EQ(timers.pendingCount(), 0);
}

const QByteArray kRows =
    R"([{"table_name":"users","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true},)"
    R"({"table_name":"users","column_name":"nome","udt_name":"text","is_nullable":"YES","is_pk":false}])";

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaFetchStatus,
    ::testing::Values(
        StatusCase{"ok", 200, kRows, QString::fromUtf8(kRows), {}},
        StatusCase{"ok_not_json", 200, "oops", u"oops"_s, {}},
        StatusCase{"ok_empty", 204, "", u""_s, {}},
        StatusCase{"unauthorized", 401, R"({"message":"Unauthorized"})", std::nullopt, kRefused},
        StatusCase{"forbidden", 403, "", std::nullopt, kRefused},
        StatusCase{"not_found", 404, "{}", std::nullopt,
                   u"Projeto não encontrado para este token."_s},
        StatusCase{"redirect", 302, "", std::nullopt, u"O Supabase respondeu 302."_s},
        StatusCase{"server_error", 500, "boom", std::nullopt, u"O Supabase respondeu 500."_s}),
    CaseName());

TEST_F(SchemaFetch, TheAnswerFeedsTheTableList)
{
    server->route(kPath, Response{200, kRows});
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.body.has_value());
    const std::vector<SupaTable> tables = tablesFromSqlRows(*outcome.body, {u"UsersTable"_s});
    ASSERT_EQ(tables.size(), 1U);
    EXPECT_EQ(tables[0].className, u"UsersTable"_s);
    EXPECT_EQ(tables[0].columns.size(), 2U);
}

TEST_F(SchemaFetch, BodyThatIsNotUtf8)
{
    server->route(kPath, Response{200, QByteArray("[\"\xff\xfe\"]")});
    EXPECT_EQ(fetch().transfer, SupabaseTransferException::Reason::UndecodableBody);
}

TEST_F(SchemaFetch, BodyInUtf8IsDecoded)
{
    server->route(kPath, Response{200, u"[\"ação\"]"_s.toUtf8()});
    EXPECT_EQ(fetch().body, u"[\"ação\"]"_s);
}

TEST_F(SchemaFetch, AnswerThatDoesNotComeInTime)
{
    Response held{200, kRows};
    held.hold = true;
    server->route(kPath, held);
    int pendingBeforeLimit = -1;
    QTimer watch;
    server->onRequest = [&](const QString &) {
        // The connection stood before the request arrived; once the client has seen that, only
        // the answer's limit is left to run out.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (timers.pendingCount() != 1) {
                return;
            }
            watch.stop();
            timers.advance(29'999ms);
            pendingBeforeLimit = timers.pendingCount();
            timers.advance(1ms);
        });
        watch.start(0);
    };
    const Outcome outcome = fetch();
    EXPECT_EQ(outcome.transfer, SupabaseTransferException::Reason::TimedOut);
    EXPECT_EQ(pendingBeforeLimit, 1);
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST_F(SchemaFetch, ConnectionThatDoesNotStandInTime)
{
    SilentServer silent;
    options.origin = silent.origin();
    int pendingBeforeLimit = -1;
    silent.onConnection = [&] {
        timers.advance(14'999ms);
        pendingBeforeLimit = timers.pendingCount();
        timers.advance(1ms);
    };
    EXPECT_EQ(fetch().refusal, kNoConnection);
    EXPECT_EQ(pendingBeforeLimit, 2);
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST_F(SchemaFetch, UntrustedCertificateFailsTheHandshake)
{
    server->route(kPath, Response{200, kRows});
    options.trusted.clear();
    EXPECT_EQ(fetch().refusal, u"Falha de conexão segura com o Supabase."_s);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(SchemaFetch, NobodyListening)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    options.origin = u"https://127.0.0.1:"_s + QString::number(port);
    EXPECT_EQ(fetch().refusal, kNoConnection);
}

TEST_F(SchemaFetch, InvalidReferenceSendsNothing)
{
    server->route(kPath, Response{200, kRows});
    for (const QString &ref : {u"../../v1/organizations"_s, u"a?b"_s, u""_s, u"A"_s}) {
        EXPECT_EQ(fetch(ref).refusal, u"Referência de projeto do Supabase inválida."_s)
            << ref.toStdString();
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(SchemaFetch, TokenThatCouldReshapeTheRequestSendsNothing)
{
    server->route(kPath, Response{200, kRows});
    for (const QString &token : {u""_s, u"sbp_a\r\nX-Other: 1"_s, u"sbp a"_s, u"sbp_ação"_s}) {
        EXPECT_EQ(fetch(kRef, token).refusal, kRefused) << token.toStdString();
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

} // namespace
