#include "core/supabase/supabase_schema_exception.h"
#include "core/supabase/supabase_schema_service.h"
#include "platform/manual_timer_source.h"
#include "supabase_test_support.h"
#include "support/loopback_https_server.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace supabase_schema_service_test {

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using namespace pavlune::core::testing;
using pavlune::testing::runTask;

namespace {

const QString kRef = u"abcdefghijklmnopqrst"_s;
const QString kPath = u"/v1/projects/abcdefghijklmnopqrst/database/query"_s;
const QByteArray kRows =
    R"([{"table_name":"users","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true},)"
    R"({"table_name":"orders","column_name":"id","udt_name":"uuid","is_nullable":"NO","is_pk":true}])";

ProjectTexts plainProject(const QString &url)
{
    return {{u"/p/lib/main.dart"_s, u"void main() {}\n"_s},
            {u"/p/lib/supabase_config.dart"_s, supabaseConfigSource(url, u"anon-key"_s)}};
}

class SupabaseSchemaService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        const TestCertificate &certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        options.origin = server->origin();
        options.trusted = {certificate.certificate};
        options.timers = &timers;
    }

    // The tables, or the message of the refusal.
    std::pair<std::vector<SupaTable>, QString> refresh(const ProjectTexts &files,
                                                       std::optional<QString> token)
    {
        try {
            return {runTask(refreshSupabaseSchema(files, store, kRef, std::move(token), options)),
                    {}};
        } catch (const SupabaseSchemaException &e) {
            return {{}, e.message()};
        }
    }

    int argc = 0;
    QCoreApplication app{argc, nullptr};
    pavlune::platform::ManualTimerSource timers;
    std::unique_ptr<LoopbackHttpsServer> server;
    SupabaseApiOptions options;
    QTemporaryDir temp;
    SupabaseStore store{DataFolder(temp.filePath(u"Pavlune"_s))};
};

TEST_F(SupabaseSchemaService, ListingPrefersGeneratedTablesThenTheCache)
{
    const QString url = u"https://abcdefghijklmnopqrst.supabase.co"_s;
    EXPECT_TRUE(listSupabaseTables(plainProject(url), store).empty());
    ASSERT_TRUE(store.writeSchema(kRef, QString::fromUtf8(kRows)));

    const std::vector<SupaTable> cached = listSupabaseTables(plainProject(url), store);
    ASSERT_EQ(cached.size(), 2U);
    EXPECT_EQ(cached[0].name, u"orders"_s);
    EXPECT_EQ(cached[1].className, std::nullopt);

    // A self-hosted URL has no reference, so no cache.
    EXPECT_TRUE(listSupabaseTables(plainProject(u"https://db.example.com"_s), store).empty());

    // Generated tables win over the cache.
    const std::vector<SupaTable> generated =
        listSupabaseTables(flutterFlowFixture(u"/p"_s, false), store);
    ASSERT_EQ(generated.size(), 2U);
    EXPECT_EQ(generated[0].name, u"order_items"_s);
    EXPECT_EQ(generated[1].className, u"UsersTable"_s);
}

TEST_F(SupabaseSchemaService, RefreshWritesTheCacheAndStoresTheGivenToken)
{
    server->route(kPath, Response{200, kRows});
    const auto [tables, refusal] = refresh(flutterFlowFixture(u"/p"_s, false), u"sbp_given"_s);
    EXPECT_EQ(refusal, u""_s);
    ASSERT_EQ(tables.size(), 2U);
    EXPECT_EQ(tables[0].className, std::nullopt); // orders: no generated class
    EXPECT_EQ(tables[1].className, u"UsersTable"_s);
    EXPECT_EQ(store.readSchema(kRef), QString::fromUtf8(kRows));
    EXPECT_EQ(store.token(kRef), u"sbp_given"_s);

    // The next refresh goes with the stored token.
    server->route(kPath, Response{200, "[]"});
    const auto [again, noRefusal] = refresh(plainProject(u"https://x.supabase.co"_s), {});
    EXPECT_EQ(noRefusal, u""_s);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(store.readSchema(kRef), u"[]"_s);
    EXPECT_EQ(server->requests().size(), 2);
}

TEST_F(SupabaseSchemaService, FailedRefreshLeavesCacheAndTokensAsTheyWere)
{
    ASSERT_TRUE(store.writeSchema(kRef, u"[]"_s));
    ASSERT_TRUE(store.storeToken(kRef, u"sbp_old"_s));
    server->route(kPath, Response{401, "{}"});
    const auto [tables, refusal] = refresh(plainProject(u"https://x.supabase.co"_s), u"sbp_new"_s);
    EXPECT_EQ(refusal, u"Token recusado. Gere um em supabase.com › Account › Access Tokens."_s);
    EXPECT_EQ(store.readSchema(kRef), u"[]"_s);
    EXPECT_EQ(store.token(kRef), u"sbp_old"_s);
}

TEST_F(SupabaseSchemaService, RefreshWithoutAnyTokenSendsNothing)
{
    server->route(kPath, Response{200, kRows});
    const auto [tables, refusal] = refresh(plainProject(u"https://x.supabase.co"_s), u""_s);
    EXPECT_EQ(refusal, u"Informe um token de acesso pessoal do Supabase."_s);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(store.readSchema(kRef), std::nullopt);
}

} // namespace

} // namespace supabase_schema_service_test
