/*
 * Checks the Dart source rewrites that hook a plain app-state class into a Flutter project, each
 * as a table of input text and expected output. wireAppStateInMain wraps the argument of the first
 * bare runApp in AppStateScope and adds the app_state.dart import. ensureAppStateWatch puts
 * AppState.watch(context) at the top of each block-bodied build that calls AppState().
 * wireAppStateUse does both the watch and a relative import for the one file an AppStateLink
 * describes, and appStateUsages counts ClassName().field reads per file. Most tables rerun each
 * case with CRLF line ends and expect the same edits with CRLF kept.
 */
#include "core/app_state/app_state_wiring.h"

#include "core/app_state/codec_test_texts.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::core::codec_tests;
using namespace Qt::StringLiterals;

namespace {

// The import goes after the last line that holds nothing but an import, or at the very top when
// there is none. Only the first unqualified runApp in source order is wrapped, even inside a
// closure. nullopt means main could not be wired: there is no runApp, or the first one does not
// have exactly one argument, whatever later calls look like.
TEST(WireAppStateInMain, WrapsTheAppAndImportsTheState)
{
    struct Case
    {
        const char *what;
        QString text;
        // nullopt where the text is refused rather than edited.
        std::optional<QString> expected;
    } const cases[] = {
        {"after the last import line", uR"(import 'package:flutter/material.dart';
import 'pages/home.dart';

void main() {
  runApp(const MyApp());
}
)"_s,
         uR"(import 'package:flutter/material.dart';
import 'pages/home.dart';
import 'app_state.dart';

void main() {
  runApp(AppStateScope(child: const MyApp()));
}
)"_s},
        {"without imports the import comes first",
         u"void main() => runApp(MyApp(\n  title: 'x',\n));\n"_s,
         u"import 'app_state.dart';\nvoid main() => runApp(AppStateScope(child: MyApp(\n  title: 'x',\n)));\n"_s},
        {"the first runApp in source order, wherever it stands; a qualified one does not count",
         uR"(import 'a.dart';
Future<void> main() async {
  widgets.runApp(A());
  await setUp(() => runApp(B()));
  runApp(C());
}
)"_s,
         uR"(import 'a.dart';
import 'app_state.dart';
Future<void> main() async {
  widgets.runApp(A());
  await setUp(() => runApp(AppStateScope(child: B())));
  runApp(C());
}
)"_s},
        {"an import that is already there is not repeated",
         u"import 'app_state.dart';\nvoid main() { runApp(App()); }\n"_s,
         u"import 'app_state.dart';\nvoid main() { runApp(AppStateScope(child: App())); }\n"_s},
        {"an import line must end its line to count",
         u"import 'a.dart';\nimport 'b.dart'; // second\nvoid main() { runApp(App()); }\n"_s,
         u"import 'a.dart';\nimport 'app_state.dart';\nimport 'b.dart'; // second\nvoid main() { runApp(AppStateScope(child: App())); }\n"_s},
        {"already wired: unchanged", u"void main() { runApp(AppStateScope(child: App())); }\n"_s,
         u"void main() { runApp(AppStateScope(child: App())); }\n"_s},
        {"two arguments", u"void main() { runApp(App(), 1); }\n"_s, std::nullopt},
        {"no argument", u"void main() { runApp(); }\n"_s, std::nullopt},
        {"the first runApp decides even when a later one would do",
         u"void main() { runApp(); runApp(App()); }\n"_s, std::nullopt},
        {"no runApp", u"void main() { start(App()); }\n"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wireAppStateInMain(c.text), c.expected);
        // The expected text is turned into CRLF as well, so the added import line and the wrap
        // must keep CRLF line ends; a refusal stays nullopt either way.
        const std::optional<QString> withCrLf =
            c.expected ? std::optional(crlf(*c.expected)) : std::nullopt;
        EXPECT_EQ(wireAppStateInMain(crlf(c.text)), withCrLf);
    }
}

// The watch line is inserted as the first line of the body, above a leading comment, with the
// indentation of the first statement. Bodies that read no AppState(), arrow bodies and methods
// other than build are left as they are.
TEST(EnsureAppStateWatch, RegistersEveryBuildThatReadsTheState)
{
    struct Case
    {
        const char *what;
        QString text;
        QString expected;
    } const cases[] = {
        {"first statement indented by four spaces", uR"(class _HomeState extends State<Home> {
  @override
  Widget build(BuildContext context) {
    // Title from the state.
    return Text(AppState().title);
  }
}
)"_s,
         uR"(class _HomeState extends State<Home> {
  @override
  Widget build(BuildContext context) {
    AppState.watch(context);
    // Title from the state.
    return Text(AppState().title);
  }
}
)"_s},
        {"several classes; the indentation is that of the first statement",
         uR"(class A extends StatelessWidget {
  Widget build(BuildContext context) {
      final t = AppState().title;
      return Text(t);
  }
}
class B extends StatelessWidget {
  Widget build(BuildContext context) {
    return const Text('b');
  }
}
class C extends StatelessWidget {
  Widget build(BuildContext context) async {
	return Text('${AppState().n}');
  }
}
)"_s,
         uR"(class A extends StatelessWidget {
  Widget build(BuildContext context) {
      AppState.watch(context);
      final t = AppState().title;
      return Text(t);
  }
}
class B extends StatelessWidget {
  Widget build(BuildContext context) {
    return const Text('b');
  }
}
class C extends StatelessWidget {
  Widget build(BuildContext context) async {
 AppState.watch(context);
	return Text('${AppState().n}');
  }
}
)"_s},
        {"already watching: unchanged",
         u"class A {\n  Widget build(c) {\n    AppState.watch(context);\n    return X(AppState().a);\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    AppState.watch(context);\n    return X(AppState().a);\n  }\n}\n"_s},
        {"FlutterFlow's state does not count",
         u"class A {\n  Widget build(c) {\n    return X(FFAppState().a);\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    return X(FFAppState().a);\n  }\n}\n"_s},
        {"an arrow body and a use outside build are left alone",
         u"class A {\n  Widget build(c) => X(AppState().a);\n  void f() {\n    AppState().a = 1;\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) => X(AppState().a);\n  void f() {\n    AppState().a = 1;\n  }\n}\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString once = ensureAppStateWatch(c.text);
        EXPECT_EQ(once, c.expected);
        // Running the function on its own output must change nothing, because the watch it added
        // now counts as an existing watch.
        EXPECT_EQ(ensureAppStateWatch(once), once);
        EXPECT_EQ(ensureAppStateWatch(crlf(c.text)), crlf(c.expected));
    }
}

// Calls and watches are recognised only in code. Comments and string text are ignored, but a
// ${...} interpolation is code. The name must be exactly AppState: $ is part of a Dart name, so
// $AppState() and MyAppState() do not match. Each build is judged by its own body only.
TEST(EnsureAppStateWatch, OnlyCodeCountsAsACallOrAWatch)
{
    struct Case
    {
        const char *what;
        QString text;
        QString expected;
    } const cases[] = {
        {"a call in a comment of an empty body",
         u"class A {\n  Widget build(c) { /* AppState() */ }\n}\n"_s,
         u"class A {\n  Widget build(c) { /* AppState() */ }\n}\n"_s},
        {"a call in a string and an interpolated name before parentheses",
         u"class A {\n  Widget build(c) {\n    return X('AppState()', '$AppState()');\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    return X('AppState()', '$AppState()');\n  }\n}\n"_s},
        {"another name ending in AppState",
         u"class A {\n  Widget build(c) {\n    return X($AppState(), MyAppState());\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    return X($AppState(), MyAppState());\n  }\n}\n"_s},
        {"a call inside an interpolation counts; blanks inside the call too",
         u"class A {\n  Widget build(c) {\n    return X('${AppState ( ).a}');\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    AppState.watch(context);\n    return X('${AppState ( ).a}');\n  }\n}\n"_s},
        {"a watch in a comment is not a watch",
         u"class A {\n  Widget build(c) {\n    // AppState.watch(context);\n    return X(AppState().a);\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    AppState.watch(context);\n    // AppState.watch(context);\n    return X(AppState().a);\n  }\n}\n"_s},
        {"a real call elsewhere does not make a mention in another build a use",
         u"class A {\n  Widget build(c) {\n    return X('AppState()');\n  }\n}\nclass B {\n  Widget build(c) {\n    return X(AppState().a);\n  }\n}\n"_s,
         u"class A {\n  Widget build(c) {\n    return X('AppState()');\n  }\n}\nclass B {\n  Widget build(c) {\n    AppState.watch(context);\n    return X(AppState().a);\n  }\n}\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ensureAppStateWatch(c.text), c.expected);
    }
}

// wireAppStateUse adds the watch, and adds an import relative to the link's file unless an
// existing code import already resolves to the state file. The state file itself, and links whose
// class is FFAppState, come back unchanged.
TEST(WireAppStateUse, WatchesAndImportsThePlainStateOnce)
{
    // Two imports separated by a blank line. A new import is expected right after the last one,
    // parts.dart.
    const QString page = u"import 'package:flutter/material.dart';\n\n"
                         u"import 'parts.dart';\n\n"
                         u"class Home extends StatelessWidget {\n"
                         u"  @override\n"
                         u"  Widget build(BuildContext context) {\n"
                         u"    return Text(AppState().nome);\n"
                         u"  }\n"
                         u"}\n"_s;
    const QString watch = u"    AppState.watch(context);\n"_s;
    // The page with the watch line right after the opening brace of build, indented four spaces
    // like the return below it.
    const QString watched = QString(page).replace(u"context) {\n"_s, u"context) {\n"_s + watch);
    // Adds an import line right after parts.dart. That is where the function places a new import,
    // and also where the cases plant an existing one.
    const auto importing = [](QString text, const QString &uri) {
        return text.replace(u"parts.dart';\n"_s,
                            u"parts.dart';\n"_s + u"import '"_s + uri + u"';\n"_s);
    };
    const QString state = u"/p/lib/app_state.dart"_s;
    const QString home = u"/p/lib/pages/home.dart"_s;
    // File path, state file path, class name, and the name that package: imports are matched
    // against; at and ofClass each vary one field.
    const AppStateLink plain{home, state, u"AppState"_s, u"loja"_s};
    // From /p/lib/pages/a/home.dart the state at /p/lib/app_state.dart lies two folders up, giving
    // ../../app_state.dart; from /p/lib/main.dart it is just app_state.dart.
    const auto at = [&](const QString &file) {
        AppStateLink link = plain;
        link.filePath = file;
        return link;
    };
    const auto ofClass = [&](const QString &className) {
        AppStateLink link = plain;
        link.className = className;
        return link;
    };
    struct Case
    {
        const char *what;
        QString text;
        AppStateLink link;
        QString expected;
    } const cases[] = {
        {"a page one folder down", page, plain, importing(watched, u"../app_state.dart"_s)},
        {"a page two folders down", page, at(u"/p/lib/pages/a/home.dart"_s),
         importing(watched, u"../../app_state.dart"_s)},
        {"a file beside the state", page, at(u"/p/lib/main.dart"_s),
         importing(watched, u"app_state.dart"_s)},
        {"the app-state file itself", page, at(state), page},
        {"FlutterFlow's class", page, ofClass(u"FFAppState"_s), page},
        {"FlutterFlow's class and its own call",
         QString(page).replace(u"AppState()"_s, u"FFAppState()"_s), ofClass(u"FFAppState"_s),
         QString(page).replace(u"AppState()"_s, u"FFAppState()"_s)},
        {"a call only in a comment and a string",
         QString(page).replace(u"Text(AppState().nome)"_s,
                               u"Text('AppState()' /* AppState() */)"_s),
         plain,
         QString(page).replace(u"Text(AppState().nome)"_s,
                               u"Text('AppState()' /* AppState() */)"_s)},
        {"already wired", importing(watched, u"../app_state.dart"_s), plain,
         importing(watched, u"../app_state.dart"_s)},
        {"imported through the package", importing(page, u"package:loja/app_state.dart"_s), plain,
         importing(watched, u"package:loja/app_state.dart"_s)},
        {"imported from the root of lib", importing(page, u"/app_state.dart"_s), plain,
         importing(watched, u"/app_state.dart"_s)},
        {"imported with a prefix of the same folder", importing(page, u"./../app_state.dart"_s),
         plain, importing(watched, u"./../app_state.dart"_s)},
        {"another package's app_state.dart is not this one",
         importing(page, u"package:outra/app_state.dart"_s), plain,
         importing(watched, u"package:outra/app_state.dart';\n\nimport '../app_state.dart"_s)},
        {"an import in a comment is not an import",
         importing(page, u"x.dart';\n// import '../app_state.dart"_s), plain,
         importing(watched,
                   u"x.dart';\nimport '../app_state.dart';\n// import '../app_state.dart"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString once = wireAppStateUse(c.text, c.link);
        EXPECT_EQ(once, c.expected);
        // Wiring an already wired page must return it unchanged, so neither the import nor the
        // watch is ever doubled.
        EXPECT_EQ(wireAppStateUse(once, c.link), once) << "wiring twice";
        EXPECT_EQ(wireAppStateUse(crlf(c.text), c.link), crlf(c.expected));
        // Each result must also parse without Dart syntax errors, so an inserted line cannot break
        // the page.
        EXPECT_EQ(syntaxErrors(once), 0);
    }
}

// Counts, per file, reads of name right after className(). Blanks and line breaks are allowed
// around the dot, so lib/a.dart counts 3 for userName. The field name must end where name ends, so
// userName does not count userNameList. The class name must start on its own, so MyFFAppState()
// and $FFAppState() are skipped.
TEST(AppStateUsages, CountsReadsPerFile)
{
    const std::vector<std::pair<QString, QString>> texts = {
        {u"lib/a.dart"_s,
         u"FFAppState().userName; FFAppState() . userName;\nFFAppState()\n    .userName"_s},
        {u"lib/b.dart"_s, u"FFAppState().userNameList; MyFFAppState().userName"_s},
        {u"lib/c.dart"_s, u"x = FFAppState().userName + AppState().userName;"_s},
        // Dart names may hold "$": neither \b nor a pattern character.
        {u"lib/d.dart"_s,
         u"FFAppState().total$; FFAppState().a$b; FFAppState().a; $FFAppState().a"_s},
    };
    // Files with no read are left out, and the name is matched as literal text, so userNam.
    // matches nothing. For a in lib/d.dart only FFAppState().a counts: a$b is a different name.
    struct Case
    {
        QString name;
        QString className;
        std::vector<std::pair<QString, int>> expected;
    } const cases[] = {
        {u"userName"_s, u"FFAppState"_s, {{u"lib/a.dart"_s, 3}, {u"lib/c.dart"_s, 1}}},
        {u"userName"_s, u"AppState"_s, {{u"lib/c.dart"_s, 1}}},
        {u"userNameList"_s, u"FFAppState"_s, {{u"lib/b.dart"_s, 1}}},
        {u"user"_s, u"FFAppState"_s, {}},
        {u"userNam."_s, u"FFAppState"_s, {}}, // the dot is no pattern character
        {u"total$"_s, u"FFAppState"_s, {{u"lib/d.dart"_s, 1}}},
        {u"total"_s, u"FFAppState"_s, {}},
        {u"a"_s, u"FFAppState"_s, {{u"lib/d.dart"_s, 1}}},
        {u"a$b"_s, u"FFAppState"_s, {{u"lib/d.dart"_s, 1}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(appStateUsages(texts, c.name, c.className), c.expected) << c.name.toStdString();
    }
}

} // namespace
