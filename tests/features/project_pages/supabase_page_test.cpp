// The Supabase page over a real controller: connecting, the masked key, and the schema read
// over a real HTTPS server on the loopback interface.

#include "core/editor/supabase_commands.h"
#include "core/supabase/supabase_config.h"
#include "features/project_pages/supabase_page.h"
#include "project_page_fixture.h"
#include "support/loopback_https_server.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;
using core::testing::LoopbackHttpsServer;
using core::testing::Response;
using core::testing::TestCertificate;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

// The host's first label is the same segment that kSchemaPath carries, and the connected view
// shows this URL without its scheme.
const QString kUrl = u"https://abcdefghijklmnopqrst.supabase.co"_s;
// Long enough to be accepted where "curta" is refused; the masked label keeps only its first six
// and last four characters, and the tests check it never appears whole in the console or any
// label.
const QString kKey = u"eyJhbGciOiJIUzI1NiJ9.chave-secreta-1234"_s;
// The personal access token typed into the schema dialog; like the key, it must never appear in
// anything shown.
const QString kToken = u"sbp_0123456789abcdef0123456789abcdef01234567"_s;
// The route the loopback server answers with kRows, so reading the schema for kUrl's project lands
// here.
const QString kSchemaPath = u"/v1/projects/abcdefghijklmnopqrst/database/query"_s;
// Three column rows over two tables, with users before order_items; the page is expected to list
// each table once, sorted, so order_items comes first.
const QByteArray kRows =
    R"([{"table_name":"users","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true},)"
    R"({"table_name":"users","column_name":"email","udt_name":"text","is_nullable":"YES","is_pk":false},)"
    R"({"table_name":"order_items","column_name":"id","udt_name":"uuid","is_nullable":"NO","is_pk":true}])";

// Each test gets its own HTTPS server on the loopback interface, and the controller's Supabase API
// is pointed at it before any page exists.
class SupabasePageTest : public testing::ProjectPageTest
{
protected:
    void SetUp() override
    {
        const TestCertificate &certificate = TestCertificate::shared();
        // The shared certificate carries an error text when it could not be made; stopping here
        // keeps a broken certificate from showing up later as a failed request.
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        // Replacing origin and trusted certificates here, before openProject, means every Supabase
        // request from the page goes to the loopback server and accepts its test certificate.
        editor.supabase().supabaseApi.origin = server->origin();
        editor.supabase().supabaseApi.trusted = {certificate.certificate};
    }

    // Writes a minimal Flutter app; with `configured` it also writes lib/supabase_config.dart from
    // kUrl and kKey, so the page opens already connected.
    void openProject(bool configured)
    {
        QList<std::pair<QString, QString>> files{
            {u"pubspec.yaml"_s,
             u"name: demo\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n  flutter:\n    sdk: flutter\n"_s},
            {u"lib/main.dart"_s, u"import 'package:flutter/material.dart';\n\nvoid main() {\n"
                                 u"  runApp(const MaterialApp(home: Scaffold()));\n}\n"_s}};
        if (configured) {
            files.append({u"lib/supabase_config.dart"_s, core::supabaseConfigSource(kUrl, kKey)});
        }
        root = makeProject(u"app"_s, files);
        open(root);
        // The page is made only after open() succeeds, so it starts from the opened project's
        // state.
        page = std::make_unique<SupabasePage>(services());
        show(page.get());
    }

    QString everythingShown() const
    {
        // Console lines plus every visible label in the page's window, so one search can check
        // that neither the key nor the token leaks anywhere.
        return (consoleTexts() + labelTexts(page->window())).join(u'\n');
    }

    std::unique_ptr<LoopbackHttpsServer> server;
    QString root;
    std::unique_ptr<SupabasePage> page;
};

TEST_F(SupabasePageTest, ConnectingReplacesTheFormWithTheConnectedView)
{
    openProject(false);
    ConnectForm *form = page->connectForm();
    ASSERT_NE(form, nullptr);
    // The key field is masked while typing.
    EXPECT_EQ(form->key()->echoMode(), QLineEdit::Password);
    // Before connecting there is no host label; it belongs only to the connected view.
    EXPECT_EQ(page->findChild<QLabel *>(u"host"_s), nullptr);

    // A short key is refused with the controller's message, and the typed texts stay.
    form->url()->setText(kUrl);
    form->key()->setText(u"curta"_s);
    // connectProject is awaited directly, so the refusal is settled before the checks below.
    runTask(page->connectProject(kUrl, u"curta"_s));
    EXPECT_EQ(page->error(), u"Anon key inválida.");
    // The very same form object is kept, which is why the typed URL is still there.
    EXPECT_EQ(page->connectForm(), form);
    EXPECT_EQ(form->url()->text(), kUrl);

    runTask(page->connectProject(kUrl, kKey));
    EXPECT_EQ(page->error(), std::nullopt);
    // After a good key the form is gone and the connected view has replaced it.
    EXPECT_EQ(page->connectForm(), nullptr);
    auto *host = page->findChild<QLabel *>(u"host"_s);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->text(), u"Conectado a abcdefghijklmnopqrst.supabase.co");
    // Masked key: six leading characters, four bullets, the last four characters, then the file it
    // was read from.
    EXPECT_EQ(page->findChild<QLabel *>(u"maskedKey"_s)->text(),
              u"Anon key eyJhbG••••1234 · lib/supabase_config.dart");
    EXPECT_NE(buttonNamed(page.get(), u"Trocar projeto"_s), nullptr);
    EXPECT_TRUE(
        labelTexts(page.get())
            .contains(
                u"Nenhuma tabela carregada. Clique em \"Atualizar esquema\" e informe um token de acesso pessoal do Supabase para ler as tabelas."_s));
    EXPECT_FALSE(everythingShown().contains(kKey));
}

TEST_F(SupabasePageTest, TheSchemaIsReadWithATokenAskedOnce)
{
    server->route(kSchemaPath, Response{.body = kRows});
    openProject(true);
    ASSERT_FALSE(editor.supabase().hasSupabaseToken());
    // No token is stored yet, so the click opens the token dialog instead of reading at once.
    buttonNamed(page.get(), u"Atualizar esquema"_s)->click();
    QLineEdit *token = nullptr;
    // The dialog opens asynchronously over the page's window; its token field is found by object
    // name.
    ASSERT_TRUE(spinUntil(
        [&] { return (token = page->window()->findChild<QLineEdit *>(u"token"_s)) != nullptr; }));
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);
    // An empty token is the controller's to refuse.
    answer(page.get(), u"Ler esquema"_s);
    // Answering with the field left empty leads to the controller's refusal, which surfaces as the
    // page's error.
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    EXPECT_EQ(page->error(), u"Informe um token de acesso pessoal do Supabase.");

    buttonNamed(page.get(), u"Atualizar esquema"_s)->click();
    ASSERT_TRUE(spinUntil(
        [&] { return (token = page->window()->findChild<QLineEdit *>(u"token"_s)) != nullptr; }));
    token->setText(kToken);
    answer(page.get(), u"Ler esquema"_s);
    // A real HTTPS round trip over loopback, hence the longer wait.
    ASSERT_TRUE(
        spinUntil([&] { return !page->listedTables().isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(page->busy());
    // Sorted and without repeats, although kRows lists users first and twice.
    EXPECT_EQ(page->listedTables(), (QStringList{u"order_items"_s, u"users"_s}));
    // The first listed table is shown without being selected.
    EXPECT_EQ(page->shownTable(), u"order_items");
    // A successful read stores the token, which brings up the "Esquecer token" button.
    EXPECT_TRUE(editor.supabase().hasSupabaseToken());
    EXPECT_NE(buttonNamed(page.get(), u"Esquecer token"_s), nullptr);
    EXPECT_FALSE(everythingShown().contains(kToken));
    EXPECT_FALSE(everythingShown().contains(kKey));

    // The search filters the list only; the columns view keeps its table.
    page->setTableSearch(u"  USE "_s);
    // "  USE " is trimmed and matched without case, leaving only users.
    EXPECT_EQ(page->listedTables(), QStringList{u"users"_s});
    EXPECT_EQ(page->shownTable(), u"order_items");
    page->selectTable(u"users"_s);
    EXPECT_EQ(page->shownTable(), u"users");
    // The email column comes from the second row of kRows.
    EXPECT_TRUE(labelTexts(page.get()).contains(u"email"_s));

    // With the stored token the schema is read at once; forgetting it asks again.
    const qsizetype requests = server->requests().size();
    // With the token stored, no dialog opens; the wait is on the server seeing one more request.
    buttonNamed(page.get(), u"Atualizar esquema"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return server->requests().size() > requests && !page->busy(); }));
    buttonNamed(page.get(), u"Esquecer token"_s)->click();
    QApplication::processEvents();
    EXPECT_FALSE(editor.supabase().hasSupabaseToken());
    EXPECT_EQ(buttonNamed(page.get(), u"Esquecer token"_s), nullptr);
    // Forgetting the token keeps the loaded tables, and the list is still filtered to users.
    EXPECT_EQ(page->listedTables().size(), 1);
}

} // namespace
} // namespace pavlune::project_pages
