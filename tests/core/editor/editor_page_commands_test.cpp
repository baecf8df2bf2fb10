/*
 * Tests for the page, function and action commands of the editor controller, run against temporary
 * Flutter projects written to disk. Each fixture writes source files, loads them into an
 * `EditorController`, runs one command through `pages()`, and then checks the editor buffers, the
 * undo history and the messages sent through `reported`. Refusals are read with `refusalOf`. A
 * deleted file shows up as a buffer holding the deleted marker, not as a missing buffer. Undo is
 * checked by comparing buffers with a snapshot or with the text written before the command.
 */
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/page_commands.h"
#include "core/editor/view_commands.h"
#include "platform/manual_timer_source.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "temporary_project.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A stateful page `name` whose State class builds a Scaffold.
QString statefulPage(const QString &name)
{
    // The result holds a `StatefulWidget` named `name` whose `createState` returns `_<name>State`,
    // followed by that State class. Rename tests compare whole buffers against this text for the
    // new name, so any change here changes what those tests expect.
    return u"import 'package:flutter/material.dart';\n\nclass "_s % name %
           u" extends StatefulWidget {\n  const "_s % name %
           u"({super.key});\n\n  @override\n  State<"_s % name % u"> createState() => _"_s % name %
           u"State();\n}\n\nclass _"_s % name % u"State extends State<"_s % name %
           u"> {\n  @override\n  Widget build(BuildContext context) {\n    return "_s %
           u"Scaffold(body: Text('x'));\n  }\n}\n"_s;
}

// `widgetSource` without its material import, for files that hold several classes.
QString classOnly(const QString &name, const QString &expression)
{
    // Strips the exact import header that `widgetSource` puts first, so several widgets can be
    // joined under one shared header. If the header text ever differs, `remove` finds nothing and
    // the import stays in.
    return widgetSource(name, expression).remove(u"import 'package:flutter/material.dart';\n\n"_s);
}

// Fixture shared by the command tests. Members are built in declaration order, and that order
// matters: `console` needs `timers`, `controller` needs both, and `listening` captures `messages`,
// which is declared before it.
class PageCommandsTest : public ::testing::Test
{
protected:
    // Writes the project's files and installs it.
    void install(const QList<std::pair<QString, QString>> &files)
    {
        // Files are written before the single `load()`, so the installed project sees all of them
        // together.
        for (const auto &[relative, text] : files) {
            project.write(relative, text);
        }
        // Installing replaces the controller's project. Tests that write files after this call
        // rely on those files being on disk but not in the editor's buffers.
        controller.installProject(project.load());
    }

    const EditorState &state() const { return controller.state(); }
    QString path(const QString &relative) const { return project.root() + u'/' + relative; }
    QString buffer(const QString &relative) const
    {
        const QString *text = state().buffers.find(path(relative));
        return text ? *text : u"<none>"_s;
    }
    // Counts undo entries, meaning the commands that changed something. Refused or no-op commands
    // must leave this number unchanged.
    size_t entries() const { return controller.undoStack().undoList().size(); }
    // The files the newest history entry changed, relative to the project.
    QSet<QString> lastEntryFiles() const
    {
        QSet<QString> files;
        // `back()` assumes at least one history entry. Each key of `after` is an absolute path;
        // `mid(root.size() + 1)` drops the root and the slash after it, so `<root>/lib/a.dart`
        // becomes `lib/a.dart`.
        for (const QString &file : controller.undoStack().undoList().back().after.keys()) {
            files.insert(file.mid(project.root().size() + 1));
        }
        return files;
    }

    TemporaryProject project;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    QStringList messages;
    // Every text the controller reports is recorded. Tests check that `messages` stays empty to
    // show that a command neither refused nor warned through this signal.
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

// Pure checks of the two naming helpers, with no project installed.
TEST(PageNameForms, CamelIdentifiersAndDartStringLiterals)
{
    // Each pair is input and expected identifier. Accents are dropped to their base letter ("ação"
    // becomes "acao"), signs are removed without starting a new word ("total÷parcelas" becomes
    // "totalparcelas"), and input with no letters or digits yields an empty string.
    const std::pair<QString, QString> camel[] = {
        {u"formatar cpf"_s, u"formatarCpf"_s},
        // Only the first letter of each word changes case.
        {u"Formatar CPF"_s, u"formatarCPF"_s},
        {u"ação rápida"_s, u"acaoRapida"_s},
        {u"total÷parcelas"_s, u"totalparcelas"_s},
        {u"!!! ---"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto &[in, out] : camel) {
        EXPECT_EQ(PageCommands::camelIdentifier(in), out) << in.toStdString();
    }

    // Each result is wrapped in single quotes, with backslash, single quote and `$` escaped by a
    // backslash. For example, `D'Ávila` becomes `'D\'Ávila'`, and each `\` in the Windows path
    // doubles.
    const std::pair<QString, QString> literal[] = {
        {u"Minha página"_s, u"'Minha página'"_s},
        {u"D'Ávila"_s, u"'D\\'Ávila'"_s},
        {u"R$ ${preco}"_s, u"'R\\$ \\${preco}'"_s},
        {u"C:\\dados\\'x'"_s, u"'C:\\\\dados\\\\\\'x\\''"_s},
    };
    for (const auto &[in, out] : literal) {
        EXPECT_EQ(PageCommands::dartStringLiteral(in), out) << in.toStdString();
    }
}

// --- createPage ---------------------------------------------------------------------------------

TEST_F(PageCommandsTest, CreatePageWritesAFormattedPageAndShowsIt)
{
    // `main.dart` names `HomePage` as home, and `HomePage` is opened so the test can show that
    // creating a page moves the view away from it.
    install({{u"lib/main.dart"_s, widgetSource(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s)},
             {u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)}});
    controller.view().openClass(u"HomePage"_s);

    // Surrounding spaces are trimmed. "Minha página" becomes class `MinhaPaginaPage` and file
    // `minha_pagina_page.dart`, while the title keeps the typed text with its accent.
    EXPECT_EQ(controller.pages().createPage(u"  Minha página "_s), u"MinhaPaginaPage"_s);

    EXPECT_EQ(buffer(u"lib/pages/minha_pagina_page.dart"_s),
              u"import 'package:flutter/material.dart';\n"
              u"\n"
              u"class MinhaPaginaPage extends StatelessWidget {\n"
              u"  const MinhaPaginaPage({super.key});\n"
              u"\n"
              u"  @override\n"
              u"  Widget build(BuildContext context) {\n"
              u"    return Scaffold(\n"
              u"      appBar: AppBar(title: Text('Minha página')),\n"
              u"      body: Center(child: Text('Minha página')),\n"
              u"    );\n"
              u"  }\n"
              u"}\n"_s);
    EXPECT_EQ(state().currentClass, u"MinhaPaginaPage"_s);
    EXPECT_EQ(state().selectedId, u"MinhaPaginaPage"_s);
    // Exactly one history entry is expected, and it touches only the new file.
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(lastEntryFiles(), QSet<QString>{u"lib/pages/minha_pagina_page.dart"_s});
    // An empty `coalesceKey` keeps the page creation from merging with a later edit in the
    // history.
    EXPECT_FALSE(controller.undoStack().undoList().back().coalesceKey);
    EXPECT_TRUE(messages.isEmpty());

    // Undoing a creation leaves a deleted marker in the new file's buffer, not the old "no buffer"
    // state, and the class disappears from the parsed classes.
    controller.undo();
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/minha_pagina_page.dart"_s)));
    EXPECT_FALSE(state().classes().contains(u"MinhaPaginaPage"_s));
}

TEST_F(PageCommandsTest, CreatePageMakesAClassNameOfAnyTypedName)
{
    install({{u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)}});
    struct Case
    {
        QString name, className, file, title;
    };
    // Columns: typed name, expected class, file under `lib/pages`, and expected title literal.
    // "2fa" gets a leading `P` (`P2faPage`, `p2fa_page.dart`), and "Carrinho Page" does not become
    // `CarrinhoPagePage`.
    const Case cases[] = {
        {u"perfil"_s, u"PerfilPage"_s, u"perfil_page.dart"_s, u"'perfil'"_s},
        // A leading digit gets a letter in front; a name ending in Page keeps its end.
        {u"2fa"_s, u"P2faPage"_s, u"p2fa_page.dart"_s, u"'2fa'"_s},
        {u"Carrinho Page"_s, u"CarrinhoPage"_s, u"carrinho_page.dart"_s, u"'Carrinho Page'"_s},
        // Signs, the ones among the accented letters too, are no part of a name.
        {u"Preço × Total"_s, u"PrecoTotalPage"_s, u"preco_total_page.dart"_s, u"'Preço × Total'"_s},
        {u"O'Brien $1"_s, u"OBrien1Page"_s, u"obrien1_page.dart"_s, u"'O\\'Brien \\$1'"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // All cases run in one project, so each new page must also stay clear of the pages created
        // earlier in the loop.
        EXPECT_EQ(controller.pages().createPage(c.name), c.className);
        const QString text = buffer(u"lib/pages/"_s + c.file);
        EXPECT_TRUE(text.contains(u"class "_s % c.className % u" extends StatelessWidget"_s))
            << text.toStdString();
        // The title appears twice, once in the app bar and once in the body, each escaped as
        // `dartStringLiteral` would escape it.
        EXPECT_EQ(text.count(u"Text("_s % c.title % u')'), 2) << text.toStdString();
        // The new file must parse with no problems into exactly one class that the parser takes
        // for a page.
        const auto *parse = state().parsed.find(path(u"lib/pages/"_s + c.file));
        ASSERT_TRUE(parse);
        EXPECT_TRUE((*parse)->problems.empty());
        ASSERT_EQ((*parse)->classes.size(), 1u);
        EXPECT_TRUE((*parse)->classes.front().isPage());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PageCommandsTest, CreatePageRefusals)
{
    const QString other = pageSource(u"Outra"_s, u"Text('outra')"_s);
    // `perfil_page.dart` holds class `Outra`, so the name check on classes alone would accept
    // "Perfil". Only the file path check refuses it.
    install({{u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)},
             // A file named as the new page would be, holding another class.
             {u"lib/pages/perfil_page.dart"_s, other}});
    // A file another program put there after the project was read.
    project.write(u"lib/pages/novo_page.dart"_s, u"int novo() => 1;\n"_s);
    // One case per refusal: a name with no usable letters, a file found on disk but not loaded, an
    // existing class (`home` becomes `HomePage`), and an existing loaded file.
    const std::pair<QString, QString> cases[] = {
        {u"?!- ×÷"_s, u"Nome de página inválido."_s},
        {u"novo"_s, u"Já existe o arquivo lib/pages/novo_page.dart. Escolha outro nome."_s},
        {u"home"_s, u"Já existe uma classe HomePage."_s},
        {u"Perfil"_s, u"Já existe o arquivo lib/pages/perfil_page.dart. Escolha outro nome."_s},
    };
    for (const auto &[name, text] : cases) {
        EXPECT_EQ(refusalOf([&] { controller.pages().createPage(name); }), text)
            << name.toStdString();
    }
    // The refused commands must not overwrite the existing file, and must not open a buffer for
    // the file found only on disk.
    EXPECT_EQ(buffer(u"lib/pages/perfil_page.dart"_s), other);
    EXPECT_FALSE(state().buffers.contains(path(u"lib/pages/novo_page.dart"_s)));
    EXPECT_EQ(entries(), 0u);
    // Revision 0 after four refusals shows that none of them changed the editor state.
    EXPECT_EQ(state().revision, 0);
}

TEST_F(PageCommandsTest, CreatePageNeedsAProjectAndMayReuseThePathOfADeletedFile)
{
    // Installing the fixture emits nothing, but `messages` is cleared so the check covers only the
    // call below.
    messages.clear();
    // With no project the command returns `nullopt` and reports nothing, unlike the refusals,
    // which report a message.
    EXPECT_EQ(controller.pages().createPage(u"perfil"_s), std::nullopt);
    EXPECT_TRUE(messages.isEmpty());

    install({{u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)},
             {u"lib/pages/perfil_page.dart"_s, pageSource(u"PerfilPage"_s, u"Text('p')"_s)}});
    // Deleting first leaves a deleted marker at `perfil_page.dart`. Creating "perfil" must then
    // treat that path as free, unlike a live file at the same path.
    controller.pages().deletePage(u"PerfilPage"_s);
    ASSERT_TRUE(isDeletedMarker(buffer(u"lib/pages/perfil_page.dart"_s)));
    EXPECT_EQ(controller.pages().createPage(u"perfil"_s), u"PerfilPage"_s);
    EXPECT_TRUE(buffer(u"lib/pages/perfil_page.dart"_s).contains(u"Text('perfil')"_s));
}

// --- renamePage ---------------------------------------------------------------------------------

class RenamePageTest : public PageCommandsTest
{
protected:
    // The setup covers each way a page can be referenced. `main.dart` has a relative import and a
    // constructor call, `menu.dart` has a double-quoted package import, `screens.dart` holds a
    // page whose file is not named after it, and `other.dart` has the class name only inside a
    // string literal.
    void SetUp() override
    {
        install({
            {u"lib/main.dart"_s, u"import 'pages/home_page.dart';\n"_s +
                                     widgetSource(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s)},
            {u"lib/pages/home_page.dart"_s, statefulPage(u"HomePage"_s)},
            {u"lib/widgets/menu.dart"_s, u"import \"package:demo/pages/home_page.dart\";\n"_s +
                                             widgetSource(u"Menu"_s, u"HomePage()"_s)},
            {u"lib/screens.dart"_s, pageSource(u"Perfil"_s, u"Text('perfil')"_s)},
            {u"lib/other.dart"_s, widgetSource(u"Other"_s, u"Text('HomePage')"_s)},
        });
        // `HomePage` is made current, so renaming it must move the current class and the selection
        // to the new name.
        controller.view().openClass(u"HomePage"_s);
    }
};

TEST_F(RenamePageTest, RenamingMovesTheFileAndRewritesEveryReferenceInOneStep)
{
    // A full copy of the state, kept to compare every buffer after undo.
    const EditorState before = state();
    // "Início" becomes `InicioPage`, because the old name ended in `Page`. The file moves to
    // `inicio_page.dart`, and both import styles get the new path.
    controller.pages().renamePage(u"HomePage"_s, u"Início"_s);

    EXPECT_EQ(buffer(u"lib/pages/inicio_page.dart"_s), statefulPage(u"InicioPage"_s));
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/home_page.dart"_s)));
    EXPECT_EQ(buffer(u"lib/main.dart"_s),
              u"import 'pages/inicio_page.dart';\n"_s +
                  widgetSource(u"MyApp"_s, u"MaterialApp(home: InicioPage())"_s));
    EXPECT_EQ(buffer(u"lib/widgets/menu.dart"_s),
              u"import \"package:demo/pages/inicio_page.dart\";\n"_s +
                  widgetSource(u"Menu"_s, u"InicioPage()"_s));
    EXPECT_EQ(state().currentClass, u"InicioPage"_s);
    EXPECT_EQ(state().selectedId, u"InicioPage"_s);

    ASSERT_EQ(entries(), 1u);
    // Four files change: the new file, the old file (now a deleted marker), and the two files that
    // import or call the class. `other.dart` names it only inside a string, so it is left out.
    EXPECT_EQ(lastEntryFiles(),
              (QSet<QString>{u"lib/pages/inicio_page.dart"_s, u"lib/pages/home_page.dart"_s,
                             u"lib/main.dart"_s, u"lib/widgets/menu.dart"_s}))
        << "a file that does not name the class stays out of the change";

    // A single undo must restore every buffer present before the rename, and turn the file the
    // rename created into a deleted marker.
    controller.undo();
    for (const auto &[file, text] : before.buffers) {
        EXPECT_EQ(*state().buffers.find(file), text) << file.toStdString();
    }
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/inicio_page.dart"_s)));
}

TEST_F(RenamePageTest, AFileNotNamedAfterItsClassKeepsItsPath)
{
    // `Perfil` has no `Page` suffix, so "conta" becomes `Conta`, and `screens.dart` keeps its path
    // because its name does not follow the class.
    controller.pages().renamePage(u"Perfil"_s, u"conta"_s);

    // No "Page" is added to a name that had none.
    EXPECT_EQ(buffer(u"lib/screens.dart"_s), pageSource(u"Conta"_s, u"Text('perfil')"_s));
    EXPECT_EQ(lastEntryFiles(), QSet<QString>{u"lib/screens.dart"_s});
    // Another class stays current, so the selection of the renamed class, which is not on the
    // canvas, falls back to the current class.
    EXPECT_EQ(state().currentClass, u"HomePage"_s);
    EXPECT_EQ(state().selectedId, u"HomePage"_s);
    // The history entry still records `Conta` as the id to select, even though the live selection
    // fell back to `HomePage`.
    EXPECT_EQ(controller.undoStack().undoList().back().selectId, u"Conta"_s);
}

TEST_F(RenamePageTest, RenamesThatChangeNothingOrAreRefused)
{
    // A file on disk whose path is the one the "Ajustes" rename would take, holding an unrelated
    // class. The project is reloaded so this file is known.
    project.write(u"lib/pages/ajustes_page.dart"_s, pageSource(u"Outra"_s, u"Text('o')"_s));
    controller.installProject(project.load());
    struct Case
    {
        QString className, newName;
        std::optional<QString> message;
    };
    // Cases with `nullopt` do nothing silently: same resulting name ("home", "Home Page"), no
    // usable name ("--"), or an unknown class. Unlike `createPage`, a leading digit is refused
    // here, and `Perfil` to "Other" clashes because no `Page` suffix is added.
    const Case cases[] = {
        {u"HomePage"_s, u"home"_s, std::nullopt},
        {u"HomePage"_s, u"Home Page"_s, std::nullopt},
        {u"HomePage"_s, u"--"_s, std::nullopt},
        {u"Desconhecida"_s, u"Nova"_s, std::nullopt},
        {u"Perfil"_s, u"Other"_s, u"Já existe uma classe Other."_s},
        {u"Perfil"_s, u"menu"_s, u"Já existe uma classe Menu."_s},
        {u"HomePage"_s, u"2fa"_s,
         u"Nome de página inválido: ele não pode começar com um número."_s},
        {u"HomePage"_s, u"Ajustes"_s,
         u"Já existe o arquivo lib/pages/ajustes_page.dart. Escolha outro nome."_s},
        {u"HomePage"_s, u"other"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.className + u" → "_s + c.newName).toStdString());
        EXPECT_EQ(refusalOf([&] { controller.pages().renamePage(c.className, c.newName); }),
                  c.message);
    }
    // "other" gives OtherPage, which does not clash with Other: that rename went through.
    ASSERT_EQ(entries(), 1u);
    EXPECT_TRUE(state().classes().contains(u"OtherPage"_s));
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/home_page.dart"_s)));
    // The refused "Ajustes" rename must leave the unrelated file at its path untouched.
    EXPECT_EQ(buffer(u"lib/pages/ajustes_page.dart"_s), pageSource(u"Outra"_s, u"Text('o')"_s));
}

// --- deletePage ---------------------------------------------------------------------------------

TEST_F(PageCommandsTest, DeletingTheOnlyClassOfAFileDeletesItAndItsImports)
{
    // Three imports: one for the page carrying a trailing line comment, one for `HomePage` that
    // must survive, and the material import.
    const QString mainText = u"import 'package:flutter/material.dart';\n"
                             u"import 'pages/perfil_page.dart'; // perfil\n"
                             u"import 'pages/home_page.dart';\n"
                             u"\n"_s +
                             classOnly(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s);
    // The first two imports point into the project's own package, one with double quotes. The
    // `package:other` import has the same relative path in another package and must not be treated
    // as the page's file.
    const QString menuText = u"import \"package:demo/pages/perfil_page.dart\";\n"
                             u"import 'package:demo/pages/home_page.dart';\n"
                             u"import 'package:other/pages/perfil_page.dart';\n"_s +
                             widgetSource(u"Menu"_s, u"PerfilPage()"_s);
    install({{u"lib/main.dart"_s, mainText},
             {u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)},
             {u"lib/pages/perfil_page.dart"_s,
              pageSource(u"PerfilPage"_s, u"Text('p')"_s) + u"\nint helper() => 1;\n"_s},
             {u"lib/widgets/menu.dart"_s, menuText}});
    controller.view().openClass(u"PerfilPage"_s);

    // `perfil_page.dart` holds only one class plus a helper function, so deleting the class
    // deletes the whole file.
    controller.pages().deletePage(u"PerfilPage"_s);

    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/perfil_page.dart"_s)))
        << "deleted whatever else the file holds";
    // The import line is removed together with its trailing comment, and the other lines stay as
    // they were.
    EXPECT_EQ(buffer(u"lib/main.dart"_s),
              u"import 'package:flutter/material.dart';\n"
              u"import 'pages/home_page.dart';\n"
              u"\n"_s +
                  classOnly(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s));
    // The reference in the build stays for the analysis to report.
    EXPECT_EQ(buffer(u"lib/widgets/menu.dart"_s),
              u"import 'package:demo/pages/home_page.dart';\n"
              u"import 'package:other/pages/perfil_page.dart';\n"_s +
                  widgetSource(u"Menu"_s, u"PerfilPage()"_s));
    // The file and both importers form one history entry. `home_page.dart` is not touched.
    EXPECT_EQ(lastEntryFiles(), (QSet<QString>{u"lib/pages/perfil_page.dart"_s, u"lib/main.dart"_s,
                                               u"lib/widgets/menu.dart"_s}));
    EXPECT_EQ(state().currentClass, u"HomePage"_s)
        << "the first page takes the vanished one's place";

    // Undo restores both importers byte for byte, trailing comment and quote style included.
    controller.undo();
    EXPECT_EQ(buffer(u"lib/main.dart"_s), mainText);
    EXPECT_EQ(buffer(u"lib/widgets/menu.dart"_s), menuText);
    EXPECT_TRUE(state().classes().contains(u"PerfilPage"_s));
}

TEST_F(PageCommandsTest, DeletingAPageTakesItsExportsAndImportsWithClausesAlong)
{
    // The shapes of a FlutterFlow export: an index that exports every page with `show`, paths
    // from the lib folder ("/..."), and prefixed imports.
    const QString indexText = u"// Export pages\n"
                              u"export '/pages/perfil/perfil_widget.dart' show PerfilWidget;\n"
                              u"export '/pages/home/home_widget.dart' show HomeWidget;\n"_s;
    // Each import of the page uses a different form: a package path split over two lines with
    // `as`, a `../` path with `hide`, and a `/`-rooted path with `deferred as`. All of them must
    // go. The comment and the string literal that name the class must stay.
    const QString navText =
        u"import '/index.dart';\n"
        u"import 'package:demo/pages/perfil/perfil_widget.dart'\n"
        u"    as perfil;\n"
        u"import '../pages/perfil/perfil_widget.dart' hide Helper;\n"
        u"import \"/pages/perfil/perfil_widget.dart\" deferred as later;\n"
        u"import 'package:flutter/material.dart' show Widget;\n"
        u"\n"
        u"// PerfilWidget is routed here.\n"
        u"final routes = {'perfil': () => PerfilWidget(), 'x': 'PerfilWidget'};\n"_s;
    install({{u"lib/index.dart"_s, indexText},
             {u"lib/nav/nav.dart"_s, navText},
             {u"lib/pages/home/home_widget.dart"_s, pageSource(u"HomeWidget"_s, u"Text('a')"_s)},
             {u"lib/pages/perfil/perfil_widget.dart"_s,
              pageSource(u"PerfilWidget"_s, u"Text('p')"_s)}});

    // Deleting also removes the matching `export` line from the index, leaving its leading
    // comment.
    controller.pages().deletePage(u"PerfilWidget"_s);

    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/pages/perfil/perfil_widget.dart"_s)));
    EXPECT_EQ(buffer(u"lib/index.dart"_s),
              u"// Export pages\n"
              u"export '/pages/home/home_widget.dart' show HomeWidget;\n"_s);
    // The material import with `show` and the index import are kept, because neither resolves to
    // the deleted file.
    EXPECT_EQ(buffer(u"lib/nav/nav.dart"_s),
              u"import '/index.dart';\n"
              u"import 'package:flutter/material.dart' show Widget;\n"
              u"\n"
              u"// PerfilWidget is routed here.\n"
              u"final routes = {'perfil': () => PerfilWidget(), 'x': 'PerfilWidget'};\n"_s);
    // The route still names the class: the user learns where, and nothing else is rewritten.
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_EQ(console.lines().back().text(),
              u"A classe PerfilWidget foi excluída, mas ainda é usada em lib/nav/nav.dart."_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Warning);

    // Without a remaining use nothing is said.
    const qsizetype lines = console.lines().size();
    // After this delete the index holds only its comment line. No file still names `HomeWidget`,
    // so the console line count stays the same.
    controller.pages().deletePage(u"HomeWidget"_s);
    EXPECT_EQ(buffer(u"lib/index.dart"_s), u"// Export pages\n"_s);
    EXPECT_EQ(console.lines().size(), lines);
}

TEST_F(PageCommandsTest, DeletingOneOfSeveralClassesCutsItAndItsStateClass)
{
    const QString card = classOnly(u"Cartao"_s, u"Card()"_s);
    const QString detail =
        statefulPage(u"Detalhe"_s).remove(u"import 'package:flutter/material.dart';\n\n"_s);
    const QString head = u"import 'package:flutter/material.dart';\n\n"_s;
    // The State class sits apart from its widget, after the other class, with a comment.
    const QString widgetPart = detail.left(detail.indexOf(u"class _DetalheState"_s));
    const QString statePart = detail.mid(detail.indexOf(u"class _DetalheState"_s));
    install({{u"lib/pages/detalhe.dart"_s, head + widgetPart + card + u"\n/// Estado.\n"_s +
                                               statePart + u"\nint tail() => 2;\n"_s}});

    // Deleting `Detalhe` must cut both its widget class and its separate State class, including
    // the doc comment above the State class. `Cartao` and `tail` stay, and the file is kept.
    controller.pages().deletePage(u"Detalhe"_s);

    // The expected text keeps the newlines that surrounded the cut classes, so only the class text
    // and its doc comment are removed.
    EXPECT_EQ(buffer(u"lib/pages/detalhe.dart"_s),
              head + u"\n\n"_s + card + u"\n\n"_s + u"\nint tail() => 2;\n"_s);
    EXPECT_EQ(lastEntryFiles(), QSet<QString>{u"lib/pages/detalhe.dart"_s});
    EXPECT_FALSE(state().classes().contains(u"Detalhe"_s));
    EXPECT_TRUE(state().classes().contains(u"Cartao"_s));

    // A second delete of the now unknown class must not change the revision or add a history
    // entry.
    const int revision = state().revision;
    controller.pages().deletePage(u"Detalhe"_s);
    EXPECT_EQ(state().revision, revision) << "an unknown class changes nothing";
    EXPECT_EQ(entries(), 1u);
}

// --- setHomePage and homeClass -------------------------------------------------------------------

TEST_F(PageCommandsTest, SetHomePageWritesTheHomeAndImportsThePageOnce)
{
    // `main.dart` already imports `home_page.dart`, and it holds a second class, `Local`, that can
    // become the home page without any import.
    const QString mainHead = u"import 'package:flutter/material.dart';\n"
                             u"import 'pages/home_page.dart';\n\n"_s;
    install(
        {{u"lib/main.dart"_s, mainHead + classOnly(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s) +
                                  u"\n"_s + classOnly(u"Local"_s, u"Scaffold()"_s)},
         {u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)},
         {u"lib/pages/perfil/perfil_page.dart"_s, pageSource(u"PerfilPage"_s, u"Text('p')"_s)}});
    // `homeClass` reads the class named in the `home:` argument of the `MaterialApp`.
    EXPECT_EQ(controller.pages().homeClass(), u"HomePage"_s);

    // The page lives in a subfolder, so the added import is `pages/perfil/perfil_page.dart`,
    // placed after the existing imports. The home is written as a `const` constructor call.
    controller.pages().setHomePage(u"PerfilPage"_s);

    EXPECT_EQ(buffer(u"lib/main.dart"_s),
              u"import 'package:flutter/material.dart';\n"
              u"import 'pages/home_page.dart';\n"
              u"import 'pages/perfil/perfil_page.dart';\n\n"_s +
                  classOnly(u"MyApp"_s, u"MaterialApp(home: const PerfilPage())"_s) + u"\n"_s +
                  classOnly(u"Local"_s, u"Scaffold()"_s));
    EXPECT_EQ(controller.pages().homeClass(), u"PerfilPage"_s);
    ASSERT_EQ(entries(), 2u);
    // One call is expected to leave two entries, and the newest carries the coalesce key `import`.
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, u"import"_s);

    // Back to a page already imported, then to a class of the app's own file: no new import.
    controller.pages().setHomePage(u"HomePage"_s);
    controller.pages().setHomePage(u"Local"_s);
    // Switching home back to `HomePage` and then to `Local` must not add a second import of the
    // Perfil file, nor any import at all for `Local`. Each switch still adds one history entry.
    EXPECT_EQ(buffer(u"lib/main.dart"_s).count(u"perfil_page.dart"_s), 1);
    EXPECT_EQ(controller.pages().homeClass(), u"Local"_s);
    EXPECT_TRUE(buffer(u"lib/main.dart"_s).contains(u"home: const Local()"_s));
    EXPECT_EQ(entries(), 4u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PageCommandsTest, SetHomePageNeedsAMaterialAppAndAKnownClass)
{
    const QString noApp = u"Não encontrei um MaterialApp simples para alterar a página inicial."_s;
    // With no file holding a `MaterialApp`, `homeClass` is `nullopt` and `setHomePage` is refused.
    install({{u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)}});
    EXPECT_EQ(controller.pages().homeClass(), std::nullopt);
    EXPECT_EQ(refusalOf([&] { controller.pages().setHomePage(u"HomePage"_s); }), noApp);

    project.write(u"lib/main.dart"_s, widgetSource(u"MyApp"_s, u"MaterialApp(home: HomePage())"_s));
    controller.installProject(project.load());
    // An unknown class gets the same message as a missing `MaterialApp`.
    EXPECT_EQ(refusalOf([&] { controller.pages().setHomePage(u"Inexistente"_s); }), noApp);
    EXPECT_EQ(entries(), 0u);
}

// --- createCustomFunction -----------------------------------------------------------------------

TEST_F(PageCommandsTest, CreateCustomFunctionAppendsAStubAndOpensTheFile)
{
    // The file ends in three newlines, and `somar` appears only as a call, written with a space
    // before the parenthesis.
    const QString functions = u"import 'dart:math' as math;\n\n"
                              u"int dobro(int x) => x * 2;\n"
                              u"final usado = somar (1, 2);\n\n\n"_s;
    install({{u"lib/flutter_flow/custom_functions.dart"_s, functions}});
    const QString file = path(u"lib/flutter_flow/custom_functions.dart"_s);

    // The command returns the functions file's absolute path. "formatar cpf" becomes
    // `formatarCpf`, and the trailing blank lines shrink to one before the appended stub.
    EXPECT_EQ(controller.pages().createCustomFunction(u"formatar cpf"_s), file);
    const QString stub = u"String? formatarCpf(String? valor) {\n  return valor;\n}\n"_s;
    EXPECT_EQ(buffer(u"lib/flutter_flow/custom_functions.dart"_s),
              u"import 'dart:math' as math;\n\n"
              u"int dobro(int x) => x * 2;\n"
              u"final usado = somar (1, 2);\n\n"_s +
                  stub);
    // After creating a function the editor switches to the code view on that file.
    EXPECT_EQ(state().view, EditorView::code);
    EXPECT_EQ(state().codeFile, file);
    EXPECT_EQ(entries(), 1u);

    // A declaration or a call of the name is taken.
    struct Case
    {
        QString name;
        std::optional<QString> message;
    };
    // A name already declared (`formatarCpf`) or only called (`somar`, even with a space before
    // the call) is refused. A leading digit is refused. A name with no letters returns silently
    // with `nullopt`.
    const Case cases[] = {
        {u"formatar cpf"_s, u"Já existe uma função formatarCpf."_s},
        {u"Somar"_s, u"Já existe uma função somar."_s},
        {u"2 vezes"_s, u"Nome de função inválido: ele não pode começar com um número."_s},
        {u"+++"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusalOf([&] { controller.pages().createCustomFunction(c.name); }), c.message)
            << c.name.toStdString();
    }
    EXPECT_EQ(entries(), 1u);

    // `formatarCPF` differs in case from `formatarCpf`, so it is accepted and appended after the
    // earlier stub with one blank line between them.
    EXPECT_EQ(controller.pages().createCustomFunction(u"Formatar CPF"_s), file);
    EXPECT_TRUE(buffer(u"lib/flutter_flow/custom_functions.dart"_s)
                    .endsWith(stub + u"\nString? formatarCPF(String? valor) {\n"
                                     u"  return valor;\n}\n"_s));
}

TEST_F(PageCommandsTest, CreateCustomFunctionWithoutTheFunctionsFile)
{
    install({{u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s)}});
    // The refusal names the functions file path that the project lacks.
    EXPECT_EQ(refusalOf([&] { controller.pages().createCustomFunction(u"formatar"_s); }),
              u"Este projeto não tem lib/flutter_flow/custom_functions.dart."_s);
    EXPECT_EQ(entries(), 0u);
}

// --- createCustomAction -------------------------------------------------------------------------

TEST_F(PageCommandsTest, CreateCustomActionInAFlutterFlowExport)
{
    // `flutter_flow_util.dart` is present and the index ends with no newline, so the new action
    // gets the full generated header and the index must gain a newline before the new export.
    install({{u"lib/flutter_flow/flutter_flow_util.dart"_s, u"int util() => 0;\n"_s},
             {u"lib/custom_code/actions/index.dart"_s, u"export 'salvar.dart' show salvar;"_s},
             {u"lib/custom_code/actions/salvar.dart"_s, u"Future salvar() async {}\n"_s}});

    const QString file = path(u"lib/custom_code/actions/enviar_email.dart"_s);
    // "Enviar e-mail" becomes function `enviarEMail` (the hyphen starts a new word) and file
    // `enviar_email.dart`.
    EXPECT_EQ(controller.pages().createCustomAction(u"Enviar e-mail"_s), file);

    EXPECT_EQ(buffer(u"lib/custom_code/actions/enviar_email.dart"_s),
              u"// Automatic FlutterFlow imports\n"
              u"import '/flutter_flow/flutter_flow_theme.dart';\n"
              u"import '/flutter_flow/flutter_flow_util.dart';\n"
              u"import 'index.dart'; // Imports other custom actions\n"
              u"import 'package:flutter/material.dart';\n"
              u"// Begin custom action code\n"
              u"// DO NOT REMOVE OR MODIFY THE CODE ABOVE!\n"
              u"\n"
              u"Future enviarEMail() async {\n"
              u"  // Add your function code here!\n"
              u"}\n"_s);
    // The existing export keeps its text, and the new export line names the function in `show`.
    EXPECT_EQ(buffer(u"lib/custom_code/actions/index.dart"_s),
              u"export 'salvar.dart' show salvar;\n"
              u"export 'enviar_email.dart' show enviarEMail;\n"_s);
    EXPECT_EQ(state().codeFile, file);
    EXPECT_EQ(state().view, EditorView::code);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(lastEntryFiles(), (QSet<QString>{u"lib/custom_code/actions/enviar_email.dart"_s,
                                               u"lib/custom_code/actions/index.dart"_s}));

    // A name that maps to an existing action file is refused by file name. A leading digit is
    // refused.
    const std::pair<QString, QString> refusals[] = {
        {u"enviar email"_s, u"Já existe enviar_email.dart."_s},
        {u"Salvar"_s, u"Já existe salvar.dart."_s},
        {u"3 passos"_s, u"Nome de ação inválido: ele não pode começar com um número."_s},
    };
    for (const auto &[name, text] : refusals) {
        EXPECT_EQ(refusalOf([&] { controller.pages().createCustomAction(name); }), text)
            << name.toStdString();
    }
    messages.clear();
    // A name with no letters returns `nullopt`, reports nothing and adds no history entry.
    EXPECT_EQ(controller.pages().createCustomAction(u"..."_s), std::nullopt);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(entries(), 1u);
}

TEST_F(PageCommandsTest, CreateCustomActionInAPlainProjectStartsTheIndex)
{
    // Without a project the command returns `nullopt`.
    EXPECT_EQ(controller.pages().createCustomAction(u"sincronizar"_s), std::nullopt)
        << "no project";

    install({{u"lib/main.dart"_s, widgetSource(u"MyApp"_s, u"MaterialApp()"_s)}});
    EXPECT_EQ(controller.pages().createCustomAction(u"sincronizar dados"_s),
              path(u"lib/custom_code/actions/sincronizar_dados.dart"_s));
    // With no util file in the project, the action is a bare `Future<void>` stub with no header,
    // and a new index is created holding its export.
    EXPECT_EQ(buffer(u"lib/custom_code/actions/sincronizar_dados.dart"_s),
              u"Future<void> sincronizarDados() async {\n  // TODO\n}\n"_s);
    EXPECT_EQ(buffer(u"lib/custom_code/actions/index.dart"_s),
              u"export 'sincronizar_dados.dart' show sincronizarDados;\n"_s);

    // Undo deletes both new files; an index deleted in the editor starts again from nothing.
    controller.undo();
    // Undo turns the index it created into a deleted marker. The next action must treat that index
    // as absent and start it again with only its own export.
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/custom_code/actions/index.dart"_s)));
    EXPECT_EQ(controller.pages().createCustomAction(u"limpar"_s),
              path(u"lib/custom_code/actions/limpar.dart"_s));
    EXPECT_EQ(buffer(u"lib/custom_code/actions/index.dart"_s),
              u"export 'limpar.dart' show limpar;\n"_s);
}

TEST_F(PageCommandsTest, CreateCustomActionKeepsAnIndexTheProjectHasNotRead)
{
    // The index file is written after loading, so it exists on disk but has no buffer.
    install({{u"lib/main.dart"_s, widgetSource(u"MyApp"_s, u"MaterialApp()"_s)}});
    // Written by another program after the project was read.
    project.write(u"lib/custom_code/actions/index.dart"_s, u"export 'velha.dart' show velha;"_s);

    EXPECT_EQ(controller.pages().createCustomAction(u"nova"_s),
              path(u"lib/custom_code/actions/nova.dart"_s));
    // The unloaded index on disk must be kept and appended to, with a newline added after its
    // unterminated last line, not replaced by a fresh index.
    EXPECT_EQ(buffer(u"lib/custom_code/actions/index.dart"_s),
              u"export 'velha.dart' show velha;\nexport 'nova.dart' show nova;\n"_s);
}

} // namespace
