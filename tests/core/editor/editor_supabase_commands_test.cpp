/*
 * Tests the editor's Supabase commands: connecting a project, which checks the URL and anon key,
 * writes lib/supabase_config.dart, wires main.dart and adds the supabase_flutter dependency, and
 * refreshing the schema over HTTPS. The fixture builds on EditorProjectTest and points the
 * controller's Supabase API at a loopback HTTPS server that trusts a shared test certificate, so
 * that server answers every schema download. Tests drive the commands through connect() and
 * refresh(). These run the coroutine to completion and turn a refusal into its message. The tests
 * then check buffers, disk, the undo history, console lines and the requests the server recorded.
 */
#include "core/editor/asset_commands.h"
#include "core/editor/supabase_commands.h"
#include "editor_project_test_fixture.h"
#include "support/refusal_of.h"

#include "core/flutter_cli/flutter_test_support.h"
#include "core/supabase/supabase_config.h"
#include "support/loopback_https_server.h"

#include <QDirIterator>

#include <qcoro/qcorotask.h>

namespace editor_supabase_commands_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using core::testing::LoopbackHttpsServer;
using core::testing::Response;
using core::testing::TestCertificate;

namespace {

// The reference appears again as the subdomain of kUrl, in kSchemaPath and in the name of the
// cached schema file. Changing it means changing all of them together.
const QString kRef = u"abcdefghijklmnopqrst"_s;
const QString kUrl = u"https://abcdefghijklmnopqrst.supabase.co"_s;
// The full key is accepted. Its first 19 characters, bare or padded with blanks, are refused in
// the input test.
const QString kKey = u"eyJhbGciOiJIUzI1NiJ9"_s; // 20 characters
const QString kSchemaPath = u"/v1/projects/abcdefghijklmnopqrst/database/query"_s;
// Two columns from two different tables, shaped like the rows of the schema query. The refresh
// test expects exactly 2 tables from it and expects the cache file to hold these bytes unchanged.
const QByteArray kRows =
    R"([{"table_name":"users","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true},)"
    R"({"table_name":"order_items","column_name":"id","udt_name":"uuid","is_nullable":"NO","is_pk":true}])";

// Matches the shape of EditorServices::sdk, a task yielding an optional SDK. It always yields one,
// so the controller built with it treats the SDK as present.
QCoro::Task<std::optional<FlutterSdk>> sdkAt(QString root)
{
    co_return FlutterSdk(root);
}

// Fixture that gives each test its own loopback HTTPS server and helpers that run Supabase
// commands and report their refusal text.
class SupabaseCommandsTest : public EditorProjectTest
{
protected:
    // The asserts stop the test before any command runs if the shared certificate failed to build
    // or the server could not bind. Only then are the origin and trust list redirected.
    void SetUp() override
    {
        const TestCertificate &certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        // Without this, schema queries would go to the API's default origin instead of the route
        // table of this test's server.
        controller.supabase().supabaseApi.origin = server->origin();
        controller.supabase().supabaseApi.trusted = {certificate.certificate};
    }

    // `target` lets a test run the command on a second controller, such as the one built with a
    // fake SDK, rather than the fixture's own.
    std::optional<QString> connect(const QString &url, const QString &key,
                                   EditorController *target = nullptr)
    {
        // The refusal of the command; none when it completed.
        return refusalOf(
            [&] { runTask((target ? *target : controller).supabase().connectSupabase(url, key)); });
    }
    // A nullopt token asks the command to fall back on the token it has stored, if any.
    std::optional<QString> refresh(std::optional<QString> token = std::nullopt)
    {
        return refusalOf(
            [&] { runTask(controller.supabase().refreshSupabaseSchema(std::move(token))); });
    }

    // A plain project whose configuration file points at the cloud project `url`.
    QString configuredProject(const QString &url = kUrl)
    {
        // The config file is what makes the project count as configured. Passing a non-cloud `url`
        // yields a project whose settings the refresh refuses.
        return makeProject(u"app"_s,
                           {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                            {u"lib/home.dart"_s, pageSource(u"Home"_s)},
                            {u"lib/supabase_config.dart"_s, supabaseConfigSource(url, kKey)}});
    }

    // Copies FlutterFlow's generated Supabase files of the fixture into `root`.
    static void addFlutterFlowBackend(const QString &root)
    {
        // Walks every .dart file under the fixture directory, subdirectories included.
        const QString base = fixturePath(u"supabase/flutterflow");
        QDirIterator it(base, {u"*.dart"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // mid(base.size()) keeps the part after the fixture base, starting with '/'. For
            // example, base + "/lib/x.dart" is written to root + "/lib/x.dart", so the directory
            // layout is kept.
            writeFile(root + path.mid(base.size()), fileBytes(path));
        }
    }

    // Every text the user could see: console lines and messages.
    QString everythingShown() const { return (consoleTexts() + messages).join(u'\n'); }

    // Held by pointer so it is created in SetUp, after the certificate has been checked.
    std::unique_ptr<LoopbackHttpsServer> server;
};

} // namespace

TEST_F(SupabaseCommandsTest, ConnectRefusesBadInputWithItsMessageAndChangesNothing)
{
    // Checked before any project is open, so the refusal here is about the missing project, not
    // the input.
    EXPECT_EQ(connect(kUrl, kKey), u"Nenhum projeto aberto."_s);

    // A project without a config file, so a refused connect can be seen to leave it unchanged.
    const QString root = makeProject(u"app"_s, {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                                                {u"lib/home.dart"_s, pageSource(u"Home"_s)}});
    ASSERT_TRUE(open(root));
    const QString badUrl = u"URL inválida (ex.: https://abcdefghijklmnopqrst.supabase.co)."_s;
    // Each bad URL breaks one rule: a wrong scheme, an extra path, a trailing double slash, a
    // foreign host, a cloud host used as a prefix, a nested subdomain, user info, or an empty
    // string. All of them get the same message.
    const struct
    {
        QString url;
        QString key;
        QString message;
    } rows[] = {
        {u"http://abcdefghijklmnopqrst.supabase.co"_s, kKey, badUrl},
        {kUrl + u"/rest/v1"_s, kKey, badUrl},
        {kUrl + u"//"_s, kKey, badUrl},
        {u"https://db.example.com"_s, kKey, badUrl},
        {u"https://abcdefghijklmnopqrst.supabase.co.example.com"_s, kKey, badUrl},
        {u"https://a.b.supabase.co"_s, kKey, badUrl},
        {u"https://user@abcdefghijklmnopqrst.supabase.co"_s, kKey, badUrl},
        {u""_s, kKey, badUrl},
        {kUrl, kKey.left(19), u"Anon key inválida."_s},
        {kUrl, u"  "_s + kKey.left(19) + u"  "_s, u"Anon key inválida."_s},
    };
    // Streaming the URL names the failing row in the test output.
    for (const auto &row : rows) {
        EXPECT_EQ(connect(row.url, row.key), row.message) << row.url.toStdString();
    }
    // A refused connect must leave no history step and no modified buffer.
    EXPECT_FALSE(state().canUndo);
    EXPECT_FALSE(state().isDirty());
}

TEST_F(SupabaseCommandsTest, ConnectingAPlainProjectWithoutSdkWritesConfigMainAndDependency)
{
    const QString root = makeProject(u"app"_s, {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                                                {u"lib/home.dart"_s, pageSource(u"Home"_s)}});
    ASSERT_TRUE(open(root));
    // Counts publications of the pubspec summary, so the test can check that the dependency change
    // is announced exactly once.
    const Announcements pubspecChanges(controller.assets().pubspecData);
    const QString main = root + u"/lib/main.dart"_s;
    const QString config = root + u"/lib/supabase_config.dart"_s;

    // Blanks and a newline around the URL and blanks around the key are trimmed. The trailing
    // slash survives trimming, as the next check shows.
    EXPECT_EQ(connect(u"  "_s + kUrl + u"/\n"_s, u" "_s + kKey + u" "_s), std::nullopt);

    EXPECT_EQ(buffer(config), supabaseConfigSource(kUrl + u"/"_s, kKey));
    EXPECT_TRUE(buffer(main).contains(u"await Supabase.initialize("_s))
        << buffer(main).toStdString();
    EXPECT_TRUE(buffer(main).contains(u"supabase_config.dart"_s));
    // The dependency went into pubspec.yaml on disk and into the state's summary.
    EXPECT_TRUE(diskText(root + u"/pubspec.yaml"_s).contains(u"supabase_flutter: ^2.8.0"_s));
    ASSERT_TRUE(state().pubspec);
    EXPECT_TRUE(state().pubspec->dependencies.contains(u"supabase_flutter"_s));
    // The editor itself wrote the pubspec, since this fixture has no SDK, and republished its
    // summary once.
    EXPECT_EQ(pubspecChanges.count(), 1);
    EXPECT_TRUE(
        consoleTexts().contains(u"pubspec.yaml: supabase_flutter: ^2.8.0 (dependencies)"_s));

    // One history entry for both files, written by the next save.
    EXPECT_EQ(state().dirtyFiles(), (QStringList{main, config}));
    // Undo reverts both files in one step, leaving nothing dirty. The pubspec on disk is not part
    // of that history.
    controller.undo();
    EXPECT_EQ(buffer(main), mainSource(u"Home"_s));
    EXPECT_FALSE(state().isDirty());
    controller.redo();
    EXPECT_TRUE(save());
    EXPECT_EQ(diskText(config), supabaseConfigSource(kUrl + u"/"_s, kKey));

    // Connecting again rewrites the editor's own file only, and adds no dependency twice.
    const QString other = u"https://zyxwvutsrqponmlkjihg.supabase.co"_s;
    // main.dart already initializes Supabase, so the second connect touches only the config buffer
    // and republishes nothing.
    EXPECT_EQ(connect(other, kKey), std::nullopt);
    EXPECT_EQ(buffer(config), supabaseConfigSource(other, kKey));
    EXPECT_EQ(state().dirtyFiles(), QStringList{config});
    EXPECT_EQ(pubspecChanges.count(), 1);
}

TEST_F(SupabaseCommandsTest, AnInlineProjectGetsTheConfigFileAndKeepsItsMain)
{
    // A main that already calls Supabase.initialize with its own literal values. The command must
    // leave it byte for byte.
    const QString inlineMain = u"import 'package:flutter/material.dart';\n"
                               u"import 'package:supabase_flutter/supabase_flutter.dart';\n\n"
                               u"Future<void> main() async {\n"
                               u"  await Supabase.initialize(url: 'https://velho.supabase.co', "
                               u"anonKey: 'chave-antiga-123456789');\n"
                               u"  runApp(const MaterialApp(home: Text('a')));\n}\n"_s;
    const QString root = makeProject(u"app"_s, {{u"lib/main.dart"_s, inlineMain}});
    // The dependency is already present, with an older constraint. It must not be rewritten or
    // announced.
    writeFile(
        root + u"/pubspec.yaml"_s,
        "name: demo\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n  supabase_flutter: ^2.5.0\n");
    ASSERT_TRUE(open(root));
    const Announcements pubspecChanges(controller.assets().pubspecData);
    const QByteArray pubspec = fileBytes(root + u"/pubspec.yaml"_s);

    EXPECT_EQ(connect(kUrl, kKey), std::nullopt);
    EXPECT_EQ(buffer(root + u"/lib/supabase_config.dart"_s), supabaseConfigSource(kUrl, kKey));
    EXPECT_EQ(buffer(root + u"/lib/main.dart"_s), inlineMain);
    EXPECT_EQ(fileBytes(root + u"/pubspec.yaml"_s), pubspec);
    // Zero announcements means the pubspec summary was not republished.
    EXPECT_EQ(pubspecChanges.count(), 0);
}

TEST_F(SupabaseCommandsTest, AFlutterFlowProjectIsConnectedInFlutterFlowAndListsItsGeneratedTables)
{
    const QString root = makeProject(u"app"_s, {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                                                {u"lib/home.dart"_s, pageSource(u"Home"_s)}});
    // With the generated backend files present, the project is treated as a FlutterFlow one.
    addFlutterFlowBackend(root);
    // A cached schema of the same project does not replace the generated classes.
    writeFile(
        data.filePath(u"supabase/schema_"_s + kRef + u".json"_s),
        R"([{"table_name":"outra","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true}])");
    // The cache file sits under the app data directory, keyed by kRef, the same reference kUrl
    // would point at.
    ASSERT_TRUE(open(root));

    // Opening alone lists the generated tables. The cached table "outra" does not appear among the
    // names checked below.
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value(),
              u"Tabelas geradas pelo FlutterFlow (lib/backend/supabase)"_s);
    QStringList names;
    for (const SupaTable &table : controller.supabase().supabaseTables.value()) {
        names.append(table.name);
    }
    EXPECT_EQ(names, (QStringList{u"order_items"_s, u"users"_s}));

    // Connecting such a project is refused and records no history step.
    EXPECT_EQ(connect(kUrl, kKey),
              u"Este projeto é do FlutterFlow: a conexão é feita no FlutterFlow."_s);
    EXPECT_FALSE(state().canUndo);
}

TEST_F(SupabaseCommandsTest, ConnectingRunsPubAddWithTheSdkAndReportsItsFailure)
{
    FakeSdk sdk;
    // A second controller whose SDK provider yields the fake SDK, so connect runs pub add instead
    // of editing the pubspec itself.
    EditorController withSdk{EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return current; },
        .appDataDir = data.path(),
        .sdk = [&sdk] { return sdkAt(sdk.root()); },
    }};
    // Exit code 0 completes silently. Exit code 1 turns into a refusal naming the failed command,
    // although the configuration was already written.
    const struct
    {
        QByteArray code;
        std::optional<QString> result;
    } rows[] = {
        {"0", std::nullopt},
        {"1", u"Configuração gravada, mas \"flutter pub add supabase_flutter\" falhou (veja "
              u"Saída)."_s},
    };
    for (const auto &row : rows) {
        // Sets the exit code the fake SDK reports for pub.
        sdk.scenario(u"pub.code"_s, row.code);
        // Each row gets its own project directory, named by its code, so the runs share no files.
        const QString root = makeProject(u"app-"_s + QString::fromLatin1(row.code),
                                         {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                                          {u"lib/home.dart"_s, pageSource(u"Home"_s)}});
        ASSERT_TRUE(runTask(withSdk.openProject(root)));
        const Announcements pubspecChanges(withSdk.assets().pubspecData);
        // Clearing the console leaves only this connect's lines for the checks below.
        console.clear();

        EXPECT_EQ(connect(kUrl, kKey, &withSdk), row.result);
        EXPECT_TRUE(consoleTexts().contains(u"> flutter pub add supabase_flutter"_s))
            << consoleTexts().join(u'\n').toStdString();
        // The configuration stays committed either way; the pubspec is read again.
        EXPECT_TRUE(withSdk.state().buffers.find(root + u"/lib/supabase_config.dart"_s));
        // The pubspec is announced once even when pub add fails, since it is read again after the
        // command runs.
        EXPECT_EQ(pubspecChanges.count(), 1);
        // The SDK, not the editor, edits the pubspec when there is one.
        EXPECT_FALSE(diskText(root + u"/pubspec.yaml"_s).contains(u"supabase_flutter"_s));
    }
}

TEST_F(SupabaseCommandsTest, RefreshRefusesWithoutSettingsOrToken)
{
    // With no project open, the refusal is the same as for a project without settings.
    EXPECT_EQ(refresh(u"token"_s), u"Projeto sem Supabase configurado."_s);
    // A non-cloud URL gives no project reference, so this project also counts as unconfigured.
    ASSERT_TRUE(open(configuredProject(u"https://db.example.com"_s)));
    EXPECT_EQ(refresh(u"token"_s), u"Projeto sem Supabase configurado."_s);
    // The token passed to a refused refresh is not stored.
    EXPECT_FALSE(controller.supabase().hasSupabaseToken());

    ASSERT_TRUE(open(configuredProject()));
    EXPECT_EQ(refresh(), u"Informe um token de acesso pessoal do Supabase."_s);
    EXPECT_EQ(refresh(u"   "_s), u"Informe um token de acesso pessoal do Supabase."_s);
    // None of these refusals reached the server.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(SupabaseCommandsTest, RefreshStoresOnlyATokenThatWorkedAndNeverShowsIt)
{
    const QString wrong = u"sbp_errado_0123456789"_s;
    const QString good = u"sbp_certo_9876543210"_s;
    ASSERT_TRUE(open(configuredProject()));
    EXPECT_TRUE(controller.supabase().supabaseTables.value().empty());

    // A refused token: the download's message, nothing stored, nothing published.
    server->route(kSchemaPath, Response{.status = 401, .body = R"({"message":"Unauthorized"})"});
    const std::optional<QString> refused = refresh(wrong);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isEmpty());
    EXPECT_FALSE(controller.supabase().hasSupabaseToken());
    EXPECT_TRUE(controller.supabase().supabaseTables.value().empty());
    EXPECT_FALSE(QFileInfo::exists(data.filePath(u"supabase/schema_"_s + kRef + u".json"_s)));

    // A working token, given with blanks around it: stored trimmed, the schema cached.
    server->route(kSchemaPath, Response{.body = kRows});
    // Blanks and a newline around the token are trimmed before it is used and stored.
    EXPECT_EQ(refresh(u"  "_s + good + u"\n"_s), std::nullopt);
    EXPECT_TRUE(controller.supabase().hasSupabaseToken());
    EXPECT_EQ(controller.supabase().supabaseTables.value().size(), 2U);
    // The table count in the note and console line comes from the two rows of kRows.
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value(), u"Esquema online (2 tabelas)"_s);
    EXPECT_EQ(lastConsoleText(),
              u"Supabase: 2 tabelas lidas de abcdefghijklmnopqrst.supabase.co."_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Success);
    EXPECT_EQ(fileBytes(data.filePath(u"supabase/schema_"_s + kRef + u".json"_s)), kRows);

    // Later refreshes without a token use the stored one.
    EXPECT_EQ(refresh(), std::nullopt);
    // Three requests in total: the refused token, the good one, and this call using the stored
    // token.
    EXPECT_EQ(server->requests().size(), 3);

    // The token is at rest in the secret store's file only, never in what the user sees or in
    // an address.
    const QString tokens = data.filePath(u"supabase/tokens.json"_s);
    ASSERT_TRUE(QFileInfo::exists(tokens));
#ifdef Q_OS_UNIX
    // On Unix the token file must grant no read or write permission to group or others.
    EXPECT_EQ(QFile::permissions(tokens) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
#endif
    // Neither token may appear in console lines, reported messages or the request lines the server
    // recorded.
    for (const QString &secret : {wrong, good}) {
        EXPECT_FALSE(everythingShown().contains(secret)) << everythingShown().toStdString();
        EXPECT_FALSE(server->requests().join(u'\n').contains(secret));
    }

    // Forgetting the token keeps the cached schema, which the next load shows.
    controller.supabase().forgetSupabaseToken();
    EXPECT_FALSE(controller.supabase().hasSupabaseToken());
    EXPECT_EQ(refresh(), u"Informe um token de acesso pessoal do Supabase."_s);
    // Emptying the tables first shows that loadSupabaseSchema reads them back from the cache file,
    // not from memory.
    controller.supabase().supabaseTables.set({});
    controller.supabase().loadSupabaseSchema();
    EXPECT_EQ(controller.supabase().supabaseTables.value().size(), 2U);
    // "(20" checks that a year in the 2000s follows the label.
    EXPECT_TRUE(controller.supabase().supabaseSchemaNote.value().startsWith(
        u"Último esquema baixado (20"_s))
        << controller.supabase().supabaseSchemaNote.value().toStdString();
    // The note has the same length as its template, so the date fits the yyyy-MM-dd HH:mm layout.
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value().size(),
              QString(u"Último esquema baixado (yyyy-MM-dd HH:mm)"_s).size());
}

} // namespace editor_supabase_commands_test
