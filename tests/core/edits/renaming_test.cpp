/*
 * Checks the renaming helpers. renameIdentifier renames whole identifiers in code and string
 * interpolations but not in comments or plain string text. resolveImport and relativeImport
 * convert between Dart import URIs and file paths under Posix or Windows rules. retargetImports
 * rewrites imports and exports that point at a moved file. pascalCase, snakeCase and asciiFold
 * turn free text into identifier and file-name forms.
 */
#include "core/edits/renaming.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using pavlune::platform::PathRules;
using namespace Qt::StringLiterals;

// The comment and the 'HomePage' literal stay, and OldHomePageView is a different identifier.
// _HomePageState becomes _StartPageState, and both ${HomePage} and $HomePage are renamed.
TEST(RenameIdentifier, RenamesWholeIdentifiersOnly)
{
    const QString source = uR"(import 'package:flutter/material.dart';

// HomePage is the start page.
class HomePage extends StatefulWidget {
  const HomePage({super.key});
  @override
  State<HomePage> createState() => _HomePageState();
}

class _HomePageState extends State<HomePage> {
  final label = 'HomePage';
  final other = OldHomePageView();
  String get title => 'Page ${HomePage}: $HomePage';
}
)"_s;
    const QString expected = uR"(import 'package:flutter/material.dart';

// HomePage is the start page.
class StartPage extends StatefulWidget {
  const StartPage({super.key});
  @override
  State<StartPage> createState() => _StartPageState();
}

class _StartPageState extends State<StartPage> {
  final label = 'HomePage';
  final other = OldHomePageView();
  String get title => 'Page ${StartPage}: $StartPage';
}
)"_s;
    EXPECT_EQ(renameIdentifier(source, u"HomePage"_s, u"StartPage"_s), expected);
    // A name that never occurs returns the source unchanged.
    EXPECT_EQ(renameIdentifier(source, u"Missing"_s, u"Other"_s), source);
}

TEST(ImportPaths, ResolveImport)
{
    struct Case
    {
        PathRules rules;
        QString uri, importing, lib;
        std::optional<QString> expected;
    };
    // dart: URIs and other packages give nothing. The own package, here "loja", maps under lib;
    // relative paths resolve against the importing file's folder; "./" segments drop out. A root
    // path starting with "/" maps under lib only for files inside lib and is otherwise returned as
    // given.
    const Case cases[] = {
        {PathRules::Posix, u"dart:async"_s, u"/p/lib/main.dart"_s, u"/p/lib"_s, std::nullopt},
        {PathRules::Posix, u"package:other/x.dart"_s, u"/p/lib/main.dart"_s, u"/p/lib"_s,
         std::nullopt},
        {PathRules::Posix, u"package:loja/pages/a.dart"_s, u"/p/lib/main.dart"_s, u"/p/lib"_s,
         u"/p/lib/pages/a.dart"_s},
        {PathRules::Posix, u"../widgets/card.dart"_s, u"/p/lib/pages/home_page.dart"_s, u"/p/lib"_s,
         u"/p/lib/widgets/card.dart"_s},
        {PathRules::Windows, u"../widgets/card.dart"_s, u"C:\\p\\lib\\pages\\home_page.dart"_s,
         u"C:\\p\\lib"_s, u"C:\\p\\lib\\widgets\\card.dart"_s},
        {PathRules::Windows, u"package:loja/a/./b.dart"_s, u"C:\\p\\lib\\main.dart"_s,
         u"C:\\p\\lib"_s, u"C:\\p\\lib\\a\\b.dart"_s},
        // A path from the package's root starts at lib, for the files of lib only.
        {PathRules::Posix, u"/pages/a.dart"_s, u"/p/lib/nav/nav.dart"_s, u"/p/lib"_s,
         u"/p/lib/pages/a.dart"_s},
        {PathRules::Windows, u"/pages/a.dart"_s, u"C:\\p\\lib\\index.dart"_s, u"C:\\p\\lib"_s,
         u"C:\\p\\lib\\pages\\a.dart"_s},
        {PathRules::Posix, u"/pages/a.dart"_s, u"/p/test/a_test.dart"_s, u"/p/lib"_s,
         u"/pages/a.dart"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri.toStdString());
        EXPECT_EQ(resolveImport(c.uri, c.importing, c.lib, u"loja"_s, c.rules), c.expected);
    }
    // relativeImport gives the path from the importing file's folder, with ".." where the target
    // lies in a sibling folder.
    EXPECT_EQ(
        relativeImport(u"lib/pages/home_page.dart"_s, u"lib/widgets/card.dart"_s, PathRules::Posix),
        u"../widgets/card.dart"_s);
    EXPECT_EQ(relativeImport(u"C:\\p\\lib\\main.dart"_s, u"C:\\p\\lib\\pages\\a.dart"_s,
                             PathRules::Windows),
              u"pages/a.dart"_s);
}

TEST(ImportPaths, RetargetImportsFollowsTheMovedFile)
{
    // Both quote styles, "as" and "show" tails, and relative, package and root forms all point at
    // the old file and get retargeted. The other page and the library import stay untouched.
    const QString source = uR"(import 'pages/home_page.dart';
import "package:loja/pages/home_page.dart" as home;
export 'pages/home_page.dart' show HomePage;
import 'pages/other_page.dart';
import 'package:flutter/material.dart';
export '/pages/home_page.dart';
)"_s;
    const QString expected = uR"(import 'pages/start_page.dart';
import "package:loja/pages/start_page.dart" as home;
export 'pages/start_page.dart' show HomePage;
import 'pages/other_page.dart';
import 'package:flutter/material.dart';
export '/pages/start_page.dart';
)"_s;
    EXPECT_EQ(retargetImports(source, u"/p/lib/main.dart"_s, u"/p/lib"_s,
                              u"/p/lib/pages/start_page.dart"_s, u"/p/lib/pages/home_page.dart"_s,
                              u"loja"_s, PathRules::Posix),
              expected);

    // Windows: paths compare without regard to case or separator.
    const QString win = u"import '../pages/Home_Page.dart';\n"_s;
    EXPECT_EQ(retargetImports(win, u"C:\\p\\lib\\widgets\\w.dart"_s, u"C:\\p\\lib"_s,
                              u"C:\\p\\lib\\pages\\start_page.dart"_s,
                              u"c:/p/lib/pages/home_page.dart"_s, u"loja"_s, PathRules::Windows),
              u"import '../pages/start_page.dart';\n"_s);
    // Under Posix rules the capitalised Home_Page.dart does not match home_page.dart, so the text
    // is returned unchanged.
    EXPECT_EQ(retargetImports(win, u"/p/lib/widgets/w.dart"_s, u"/p/lib"_s,
                              u"/p/lib/pages/start_page.dart"_s, u"/p/lib/pages/home_page.dart"_s,
                              u"loja"_s, PathRules::Posix),
              win);
}

TEST(NameForms, PascalSnakeAndFold)
{
    // Any sign that is not a letter or digit splits words, and each word is capitalised with its
    // accents kept. Empty or sign-only input gives an empty string, and a leading digit stays in
    // front.
    const std::pair<QString, QString> pascal[] = {
        {u"minha página 2"_s, u"MinhaPágina2"_s},
        {u"lista-de_compras"_s, u"ListaDeCompras"_s},
        {u""_s, u""_s},
        {u"--- !!"_s, u""_s},
        {u"2 colunas"_s, u"2Colunas"_s},
        {u"  já  está "_s, u"JáEstá"_s},
        // Signs inside the accented range separate words like any other sign.
        {u"preço×quantidade"_s, u"PreçoQuantidade"_s},
        {u"total÷2"_s, u"Total2"_s},
    };
    for (const auto &[in, out] : pascal) {
        EXPECT_EQ(pascalCase(in), out) << in.toStdString();
    }

    // An underscore goes in where a capital follows a lowercase letter or digit. A run of capitals
    // is not split, so "PDFViewer" becomes "pdfviewer".
    const std::pair<QString, QString> snake[] = {
        {u"HomePage"_s, u"home_page"_s},
        {u"Page2Detail"_s, u"page2_detail"_s},
        {u"PDFViewer"_s, u"pdfviewer"_s},
        {u"lower"_s, u"lower"_s},
    };
    for (const auto &[in, out] : snake) {
        EXPECT_EQ(snakeCase(in), out) << in.toStdString();
    }

    // Portuguese accents fold to their base letters, ß becomes "ss", Æ becomes "AE" and ø becomes
    // "o". Other non-ASCII characters are dropped, which leaves only the two spaces around the two
    // symbols.
    const std::pair<QString, QString> fold[] = {
        {u"Configurações"_s, u"Configuracoes"_s},
        {u"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñ"_s,
         u"AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNn"_s},
        // Beyond the Portuguese accents: folded further or dropped, never left non-ASCII.
        {u"Straße"_s, u"Strasse"_s},
        {u"ýÿ Ærø"_s, u"yy AEro"_s},
        {u"café ☕ 😀"_s, u"cafe  "_s},
    };
    for (const auto &[in, out] : fold) {
        EXPECT_EQ(asciiFold(in), out) << in.toStdString();
    }
    // Folding before pascalCase gives an ASCII identifier, "MinhaPagina2" rather than
    // "MinhaPágina2".
    EXPECT_EQ(pascalCase(asciiFold(u"minha página 2"_s)), u"MinhaPagina2"_s);
}
