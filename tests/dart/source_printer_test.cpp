/*
 * Checks the exact one-line text that SourcePrinter::print gives for parsed Dart nodes.
 * Expressions are read through Snippet::expression, statements through Snippet::functionBody and
 * declarations through parseCompilationUnit, and each parameterized row pairs a source with the
 * whole string print must return. The expected texts set the printer's rules: comments and line
 * breaks disappear, blocks print as braces around their members with no inner padding, and
 * trailing commas in argument lists, literals and enums are dropped. A final test reparses each
 * printed declaration of the fixture files to show that printing keeps every token the parser
 * needs.
 */
#include "dart/parser.h"
#include "dart/snippet.h"
#include "dart/source_printer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

// One row: source is parsed, and printed must equal print's whole result, so every space in it is
// part of the check.
struct PrintCase
{
    const char16_t *source;
    const char16_t *printed;
};

// Returns the first diagnostic's message to explain a failed assertion, or an empty string when
// there is none, so front() is never read from an empty list.
std::string firstError(const Snippet &s)
{
    return s.diagnostics().empty() ? std::string() : s.diagnostics().front().message.toStdString();
}

// ---- Expressions: read as the value of "final __x = ...;" -----------------------------------

class PrintExpression : public ::testing::TestWithParam<PrintCase>
{
};

// Prints s.expression(), the fragment's own node, so the wrapper's tokens never reach the compared
// text.
TEST_P(PrintExpression, PrintsTheAnalyzerText)
{
    const PrintCase &c = GetParam();
    const Snippet s = Snippet::expression(QString::fromUtf16(c.source));
    // A row that does not parse to a single expression stops here with its first error, before
    // print is handed the null that expression() would answer.
    ASSERT_TRUE(s.isWellFormed()) << firstError(s);
    // In the pattern rows, map patterns keep "'k': _" while map literals print " : ". The record
    // pattern "(1,)" also keeps its comma, while the record literal "(1,)" prints "(1)".
    EXPECT_EQ(SourcePrinter::print(s.expression()), QString::fromUtf16(c.printed));
}

// The texts the action readers compare, then one row per expression kind.
INSTANTIATE_TEST_SUITE_P(
    ComparedTexts, PrintExpression,
    ::testing::Values(
        PrintCase{u"FFAppState().update(() { })", u"FFAppState().update(() {})"},
        PrintCase{u"AppState( ).update(() {})", u"AppState().update(() {})"},
        PrintCase{u"setState(() {\n})", u"setState(() {})"},
        PrintCase{u"safeSetState( () {} )", u"safeSetState(() {})"},
        PrintCase{u"_model . updatePage(() {})", u"_model.updatePage(() {})"},
        PrintCase{
            u"context.pushNamed(\n  HomePage.routeName,\n  extra: <String, dynamic>{'a': 1},\n)",
            u"context.pushNamed(HomePage.routeName, extra: <String, dynamic>{'a' : 1})"},
        PrintCase{u"Navigator.pop( context )", u"Navigator.pop(context)"},
        PrintCase{u"Navigator.of(context).pop()", u"Navigator.of(context).pop()"},
        PrintCase{u"FocusManager.instance.primaryFocus?.unfocus()",
                  u"FocusManager.instance.primaryFocus?.unfocus()"},
        PrintCase{u"(value) =>  safeSetState(() {})", u"(value) => safeSetState(() {})"},
        PrintCase{u"_shouldSetState", u"_shouldSetState"},
        PrintCase{u"SchedulerBinding . instance", u"SchedulerBinding.instance"},
        PrintCase{u"Supabase.instance.client", u"Supabase.instance.client"},
        PrintCase{u"_model.timer /* the page timer */", u"_model.timer"},
        PrintCase{u"const Duration(milliseconds: 500)", u"const Duration(milliseconds: 500)"},
        PrintCase{u"MediaQuery.viewInsetsOf(context)", u"MediaQuery.viewInsetsOf(context)"},
        PrintCase{u"FFAppState().count + 1", u"FFAppState().count + 1"},
        PrintCase{u"!_model.flag", u"!_model.flag"}));

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintExpression,
    ::testing::Values(
        PrintCase{u"foo", u"foo"}, PrintCase{u"a.b", u"a.b"}, PrintCase{u"null", u"null"},
        PrintCase{u"false", u"false"}, PrintCase{u"0x1F", u"0x1F"},
        PrintCase{u"1_000_000", u"1_000_000"}, PrintCase{u"1.5e3", u"1.5e3"},
        PrintCase{u"r'\\d+'", u"r'\\d+'"}, PrintCase{u"'''a\n b'''", u"'''a\n b'''"},
        PrintCase{u"'a${ b + 1 }c $d'", u"'a${b + 1}c $d'"},
        PrintCase{u"'a'\n    \"b\"", u"'a' \"b\""}, PrintCase{u"#a.b", u"#a.b"},
        PrintCase{u"#+", u"#+"}, PrintCase{u"const <int>[ 1, 2, ]", u"const <int>[1, 2]"},
        PrintCase{u"[]", u"[]"}, PrintCase{u"{'a': 1, 'b': 2}", u"{'a' : 1, 'b' : 2}"},
        PrintCase{u"<int>{1, 2}", u"<int>{1, 2}"}, PrintCase{u"{?a: ?b}", u"{?a : ?b}"},
        PrintCase{u"(1, b: 2)", u"(1, b: 2)"}, PrintCase{u"(1,)", u"(1)"},
        PrintCase{u"const (1, 2)", u"(1, 2)"}, PrintCase{u"a.b.c", u"a.b.c"},
        PrintCase{u"x()?.y", u"x()?.y"}, PrintCase{u"a.b<int>(c, d: e)", u"a.b<int>(c, d: e)"},
        PrintCase{u"f()()", u"f()()"}, PrintCase{u"new p.Text.named()", u"new p.Text.named()"},
        PrintCase{u"A<int>.b()", u"A<int>.b()"}, PrintCase{u"A.new", u"A.new"},
        PrintCase{u"List<int>.filled", u"List<int>.filled"}, PrintCase{u"f<int>", u"f<int>"},
        PrintCase{u"a[ 0 ]", u"a[0]"}, PrintCase{u"a?[0]", u"a?[0]"}, PrintCase{u"a+=1", u"a += 1"},
        PrintCase{u"a ?\?= b", u"a ?\?= b"}, PrintCase{u"a+b*c", u"a + b * c"},
        PrintCase{u"(a + b) * c", u"(a + b) * c"}, PrintCase{u"a >>> 2 >= b", u"a >>> 2 >= b"},
        PrintCase{u"a ?? throw StateError('x')", u"a ?? (throw StateError('x'))"},
        PrintCase{u"- -x", u"--x"}, PrintCase{u"!(a && b)", u"!(a && b)"},
        PrintCase{u"++i", u"++i"}, PrintCase{u"a!", u"a!"}, PrintCase{u"i--", u"i--"},
        PrintCase{u"a?b:c", u"a ? b : c"}, PrintCase{u"a is! B", u"a is! B"},
        PrintCase{u"a is List<int>?", u"a is List<int>?"}, PrintCase{u"a as B", u"a as B"},
        PrintCase{u"throw Exception('x')", u"throw Exception('x')"},
        PrintCase{u"a..b()..c = 1", u"a..b()..c = 1"},
        PrintCase{u"a?..b()..[0] = 1", u"a?..b()..[0] = 1"}, PrintCase{u"( a )", u"(a)"},
        PrintCase{u"this.x", u"this.x"}, PrintCase{u"super.f()", u"super.f()"},
        PrintCase{u"( x ) => x", u"(x) => x"},
        PrintCase{u"() async { await f(); }", u"() async {await f();}"},
        PrintCase{u"<T>(T x, {int? y}) sync* { yield x; }", u"<T>(T x, {int? y}) sync* {yield x;}"},
        PrintCase{u"switch (x) { 1 => 'a', _ => 'b', }", u"switch (x) {1 => 'a', _ => 'b'}"},
        PrintCase{u".center", u".center"}, PrintCase{u".all(8)", u".all(8)"},
        PrintCase{u"const .new()", u"const .new()"},
        PrintCase{u"[if (a) 1 else 2, for (var x in xs) x, ...ys, ...?zs, ?n]",
                  u"[if (a) 1 else 2, for (var x in xs) x, ...ys, ...?zs, ?n]"},
        PrintCase{u"[for (var i = 0; i < n; i++) i, if (o case int v when v > 0) v]",
                  u"[for (var i = 0; i < n; i++) i, if (o case int v when v > 0) v]"},
        PrintCase{u"f(a: 1, /* note */ b)", u"f(a: 1, b)"}));

// ---- Patterns: read as the cases of a switch expression --------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Patterns, PrintExpression,
    ::testing::Values(
        PrintCase{u"switch (x) { == 1 || > 5 => 0 }", u"switch (x) {== 1 || > 5 => 0}"},
        PrintCase{u"switch (x) { int() && var y => y }", u"switch (x) {int() && var y => y}"},
        PrintCase{u"switch (x) { [a, ...] => a }", u"switch (x) {[a, ...] => a}"},
        PrintCase{u"switch (x) { [_, ...var rest] => rest }",
                  u"switch (x) {[_, ...var rest] => rest}"},
        PrintCase{u"switch (x) { {'k': _} => 3 }", u"switch (x) {{'k': _} => 3}"},
        PrintCase{u"switch (x) { (a: 1, :var b) => b }", u"switch (x) {(a: 1, : var b) => b}"},
        PrintCase{u"switch (x) { (1,) => 9 }", u"switch (x) {(1,) => 9}"},
        PrintCase{u"switch (x) { Point(x: 0) => 5 }", u"switch (x) {Point(x: 0) => 5}"},
        PrintCase{u"switch (x) { (int n)? => n }", u"switch (x) {(int n)? => n}"},
        PrintCase{u"switch (x) { final int y! => y }", u"switch (x) {final int y! => y}"},
        PrintCase{u"switch (x) { const A() => 8 }", u"switch (x) {const A() => 8}"},
        PrintCase{u"switch (x) { var _ as int => 10 }", u"switch (x) {var _ as int => 10}"}));

// ---- Statements: read from the body of "void __f() async {...}" ------------------------------

class PrintStatement : public ::testing::TestWithParam<PrintCase>
{
};

TEST_P(PrintStatement, PrintsTheAnalyzerText)
{
    const PrintCase &c = GetParam();
    // Each row goes into the body wrapper, and print receives the statement node rather than the
    // block, so the wrapper's braces never appear in the output.
    const Snippet s = Snippet::functionBody(QString::fromUtf16(c.source));
    ASSERT_TRUE(s.isWellFormed()) << firstError(s);
    // Only the first statement is printed, so a row must hold exactly one; the ASSERT stops before
    // statements()[0] is read otherwise. A trailing line comment, as in "a();  // done", adds no
    // statement.
    ASSERT_EQ(s.block()->statements().size(), 1);
    EXPECT_EQ(SourcePrinter::print(s.block()->statements()[0]), QString::fromUtf16(c.printed));
}

// Extra spaces inside a source collapse, as in "count +  1". Multi-line sources print on one line,
// with the builder closure's return statement directly inside its braces.
INSTANTIATE_TEST_SUITE_P(
    ComparedTexts, PrintStatement,
    ::testing::Values(
        PrintCase{u"FFAppState().user = null;", u"FFAppState().user = null;"},
        PrintCase{u"_model.count = _model.count +  1;", u"_model.count = _model.count + 1;"},
        PrintCase{u"await Future.delayed(const Duration(milliseconds: 500));",
                  u"await Future.delayed(const Duration(milliseconds: 500));"},
        PrintCase{u"if (_shouldSetState) safeSetState(() {});",
                  u"if (_shouldSetState) safeSetState(() {});"},
        PrintCase{u"_model.instantTimer?.cancel();", u"_model.instantTimer?.cancel();"},
        PrintCase{u"var _shouldSetState = false;", u"var _shouldSetState = false;"},
        PrintCase{u"_model.result = await actions.fetch(context, 'a');",
                  u"_model.result = await actions.fetch(context, 'a');"},
        PrintCase{u"await showModalBottomSheet(context: context, builder: (context) {\n"
                  u"  return Padding(padding: MediaQuery.viewInsetsOf(context), child: Sheet());\n"
                  u"}).then((value) => safeSetState(() {}));",
                  u"await showModalBottomSheet(context: context, builder: (context) {return "
                  u"Padding(padding: MediaQuery.viewInsetsOf(context), child: Sheet());}).then("
                  u"(value) => safeSetState(() {}));"}));

// These rows set the statement spellings: labels stay before their statement ("l: for"), "assert"
// gains a space before its parenthesis, and else-if chains stay unbraced. The double space after
// "case 2:" is the expected text for a case with no statements of its own. Try clauses, do-while
// and await for are joined by single spaces, and pattern declarations and pattern assignments
// print like their sources.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintStatement,
    ::testing::Values(
        PrintCase{u"{ a(); b(); }", u"{a(); b();}"}, PrintCase{u"{}", u"{}"},
        PrintCase{u"a();  // done", u"a();"},
        PrintCase{u"final int x = 1, y;", u"final int x = 1, y;"},
        PrintCase{u"late var x;", u"late var x;"}, PrintCase{u"@a var x = 1;", u"@a var x = 1;"},
        PrintCase{u"int f(int a) => a;", u"int f(int a) => a;"},
        PrintCase{u"void g() async {}", u"void g() async {}"},
        PrintCase{u"if (a) b(); else { c(); }", u"if (a) b(); else {c();}"},
        PrintCase{u"if (a) {} else if (b) {}", u"if (a) {} else if (b) {}"},
        PrintCase{u"if (x case int y when y > 0) {}", u"if (x case int y when y > 0) {}"},
        PrintCase{u"for (var i = 0; i < 3; i++) {}", u"for (var i = 0; i < 3; i++) {}"},
        PrintCase{u"for (;;) {}", u"for (;;) {}"},
        PrintCase{u"for (i = 0; i < n; i++, j--) {}", u"for (i = 0; i < n; i++, j--) {}"},
        PrintCase{u"for (var (a, b) = p; a < b; a++) {}", u"for (var (a, b) = p; a < b; a++) {}"},
        PrintCase{u"for (final x in xs) {}", u"for (final x in xs) {}"},
        PrintCase{u"for (x in xs) {}", u"for (x in xs) {}"},
        PrintCase{u"for (var (a, b) in ps) {}", u"for (var (a, b) in ps) {}"},
        PrintCase{u"await for (var x in s) {}", u"await for (var x in s) {}"},
        PrintCase{u"while (a) { b(); }", u"while (a) {b();}"},
        PrintCase{u"do { a(); } while (b);", u"do {a();} while (b);"},
        PrintCase{u"switch (x) { case 1: a(); break; case 2: default: b(); }",
                  u"switch (x) {case 1: a(); break; case 2:  default: b();}"},
        PrintCase{u"switch (x) { l: case int y when y > 0: return; }",
                  u"switch (x) {l: case int y when y > 0: return;}"},
        PrintCase{u"try { a(); } on E catch (e, s) { } finally { }",
                  u"try {a();} on E catch (e, s) {} finally {}"},
        PrintCase{u"try {} on E {}", u"try {} on E {}"},
        PrintCase{u"try {} catch (e) { rethrow; }", u"try {} catch (e) {rethrow;}"},
        PrintCase{u"return;", u"return;"}, PrintCase{u"return a;", u"return a;"},
        PrintCase{u"l: for (;;) { break l; }", u"l: for (;;) {break l;}"},
        PrintCase{u"for (;;) { continue; }", u"for (;;) {continue;}"},
        PrintCase{u"assert(a, 'm');", u"assert (a, 'm');"}, PrintCase{u";", u";"},
        PrintCase{u"var (a, b) = p;", u"var (a, b) = p;"},
        PrintCase{u"final {'k': v} = m;", u"final {'k': v} = m;"},
        PrintCase{u"(a, b) = (b, a);", u"(a, b) = (b, a);"},
        PrintCase{u"var (int a, (String, int) b) = p;", u"var (int a, (String, int) b) = p;"}));

// ---- Declarations: read as a whole file -------------------------------------------------------

class PrintDeclaration : public ::testing::TestWithParam<PrintCase>
{
};

TEST_P(PrintDeclaration, PrintsTheAnalyzerText)
{
    const PrintCase &c = GetParam();
    // Each row is a complete file, so directives and several declarations may share a row. The
    // expected texts show root() printing them all joined by single spaces, with doc comments and
    // blank lines gone.
    const auto tree = parseCompilationUnit(QString::fromUtf16(c.source));
    // gtest builds this message only when the assertion fails, that is, when the tree has errors.
    ASSERT_FALSE(tree->hasErrors()) << tree->diagnostics().front().message.toStdString();
    EXPECT_EQ(SourcePrinter::print(tree->root()), QString::fromUtf16(c.printed));
}

// Absent parts still leave their separating space in the expected text: an unnamed extension
// prints "extension  on int", and an alias without a return type prints "typedef H =  Function()".
// Constructor initializers follow " : " and redirecting factories follow " = ". Modifiers keep
// their source order, as in "abstract base class" and "late final", and primary constructors,
// new-style constructors and native bodies print as written apart from spacing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintDeclaration,
    ::testing::Values(
        PrintCase{u"import 'a.dart' deferred as a show b, c hide d;",
                  u"import 'a.dart' deferred as a show b, c hide d;"},
        PrintCase{u"import 'a.dart' if (dart.library.io) 'b.dart';",
                  u"import 'a.dart' if (dart.library.io) 'b.dart';"},
        PrintCase{u"export 'a.dart' show b;", u"export 'a.dart' show b;"},
        PrintCase{u"part 'a.g.dart';", u"part 'a.g.dart';"},
        PrintCase{u"part of 'a.dart';", u"part of 'a.dart';"},
        PrintCase{u"library a.b;", u"library a.b;"},
        PrintCase{u"import 'a.dart';\n\n/// Doc.\nclass A {}\n\nvoid main() {}",
                  u"import 'a.dart'; class A {} void main() {}"},
        PrintCase{
            u"@immutable\nclass A<T extends Object> extends B<T> with M implements I, J {\n"
            u"  final int x;\n"
            u"  const A(this.x, {super.key}) : assert(x > 0);\n"
            u"  A.named() : this(1);\n"
            u"  factory A.f() = A.named;\n"
            u"  static const y = 1;\n"
            u"  int get z => x;\n"
            u"  set z(int v) {}\n"
            u"  bool operator ==(Object o) => true;\n"
            u"  void m<U>([int a = 1]);\n"
            u"}",
            u"@immutable class A<T extends Object> extends B<T> with M implements I, J {final "
            u"int x; const A(this.x, {super.key}) : assert (x > 0); A.named() : this(1); "
            u"factory A.f() = A.named; static const y = 1; int get z => x; set z(int v) {} "
            u"bool operator ==(Object o) => true; void m<U>([int a = 1]);}"},
        PrintCase{u"class A { A(this.x, {required super.key, int? y = 2}) : _z = 1, super.n(x); }",
                  u"class A {A(this.x, {required super.key, int? y = 2}) : _z = 1, super.n(x);}"},
        PrintCase{u"class A { A(final int this.x, this.f(int y)?, {required super.g<T>()}); }",
                  u"class A {A(final int this.x, this.f(int y)?, {required super.g<T>()});}"},
        PrintCase{u"abstract base class S {}", u"abstract base class S {}"},
        PrintCase{u"abstract mixin class S {}", u"abstract mixin class S {}"},
        PrintCase{u"sealed class S {}", u"sealed class S {}"},
        PrintCase{u"base mixin M<T> on A, B implements C { void f() {} }",
                  u"base mixin M<T> on A, B implements C {void f() {}}"},
        PrintCase{u"enum E { a, b, }", u"enum E {a, b}"},
        PrintCase{u"enum C with M implements I { red, green.named(1), blue<int>(2); "
                  u"final int v; const C([this.v = 0]); }",
                  u"enum C with M implements I {red, green.named(1), blue<int>(2); final int v; "
                  u"const C([this.v = 0]);}"},
        PrintCase{u"extension E<T> on List<T> { int get n => length; }",
                  u"extension E<T> on List<T> {int get n => length;}"},
        PrintCase{u"extension on int {}", u"extension  on int {}"},
        PrintCase{u"extension type const Id._(int value) implements Object {}",
                  u"extension type const Id._(int value) implements Object {}"},
        PrintCase{u"abstract class A = B with C;", u"abstract class A = B with C;"},
        PrintCase{u"typedef int F(int x);", u"typedef int F(int x);"},
        PrintCase{u"typedef G<T> = void Function(T);", u"typedef G<T> = void Function(T);"},
        PrintCase{u"typedef H = Function();", u"typedef H =  Function();"},
        PrintCase{u"Future<void> main() async { await run(); }",
                  u"Future<void> main() async {await run();}"},
        PrintCase{u"Stream<int> f() async* { yield 1; yield* s; }",
                  u"Stream<int> f() async* {yield 1; yield* s;}"},
        PrintCase{u"int get g => 1;", u"int get g => 1;"},
        PrintCase{u"@a final x = 1, y = 2;", u"@a final x = 1, y = 2;"},
        PrintCase{u"late final String? s;", u"late final String? s;"},
        PrintCase{u"external int f();", u"external int f();"},
        PrintCase{u"void f(int a, [int? b, c = 2]) {}", u"void f(int a, [int? b, c = 2]) {}"},
        PrintCase{u"void f({required int a, int b: 1}) {}",
                  u"void f({required int a, int b: 1}) {}"},
        PrintCase{u"void f(void g(int x)?, final x, covariant int y) {}",
                  u"void f(void g(int x)?, final x, covariant int y) {}"},
        PrintCase{u"(int a, String, {bool b})? r;", u"(int a, String, {bool b})? r;"},
        PrintCase{u"void Function(int)? cb;", u"void Function(int)? cb;"},
        PrintCase{u"var x = <T>(T t) => t;", u"var x = <T>(T t) => t;"},
        PrintCase{u"@JsonKey(name: 'x') @override int? a;",
                  u"@JsonKey(name: 'x') @override int? a;"},
        // A space keeps a record type apart from the annotation before it.
        PrintCase{u"class A { @override (int, int) get pair => (1, 2); }",
                  u"class A {@override (int, int) get pair => (1, 2);}"},
        PrintCase{u"void f(@a (int, int) p) {}", u"void f(@a (int, int) p) {}"},
        PrintCase{u"enum E { a.new(1), b<int>.named(2) }", u"enum E {a.new(1), b<int>.named(2)}"},
        // Primary constructors and their `this` body, `new` and name-only factory constructors,
        // `;` bodies, declaring parameters and native bodies.
        PrintCase{u"class const C<T>.named(var int x, {required final String y}) extends S { "
                  u"this : assert(x > 0), super(x); }",
                  u"class const C<T>.named(var int x, {required final String y}) extends S "
                  u"{this : assert (x > 0), super(x);}"},
        PrintCase{u"class C(covariant var int fn(), final cb(String s)) { this {} }",
                  u"class C(covariant var int fn(), final cb(String s)) {this {}}"},
        PrintCase{u"class C { new(int a) : this.n(a); const new n(); const factory f() = C; "
                  u"factory(int x) => C(); }",
                  u"class C {new(int a) : this.n(a); const new n(); const factory f() = C; "
                  u"factory(int x) => C();}"},
        PrintCase{u"class A; mixin M; extension X on int; extension type T(int i); enum E;",
                  u"class A; mixin M; extension X on int; extension type T(int i); enum E;"},
        PrintCase{u"enum const E<T>(final int v) with M { a(1) }",
                  u"enum const E<T>(final int v) with M {a(1)}"},
        PrintCase{u"class N native 'N' { N() native; int f() native 'f'; }",
                  u"class N native 'N' {N() native; int f() native 'f';}"}));

// Every declaration of the fixture files prints as text that parses without errors and prints
// the same again: the printer loses no token that the parser needs.
TEST(SourcePrinterFixtures, PrintedDeclarationsReparseAndPrintTheSame)
{
    // Counts the declarations checked across all files, for the lower bound at the end.
    int declarations = 0;
    // Walks every .dart file below the directory that fixturePath gives for an empty name,
    // subdirectories included.
    QDirIterator it(pavlune::testing::fixturePath(u""), {u"*.dart"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto tree = parseCompilationUnit(pavlune::testing::fileText(path));
        // Files that do not parse cleanly are skipped rather than failed, so only declarations the
        // parser accepts are round-tripped.
        if (tree->hasErrors()) {
            continue;
        }
        for (const CompilationUnitMember *member : tree->unit()->declarations()) {
            // Each declaration is printed alone and then reparsed as a file of its own.
            const QString printed = SourcePrinter::print(member);
            const auto again = parseCompilationUnit(printed);
            // The reparse must have no errors and must give back exactly one declaration. The
            // message names the fixture and the printed text, and the ASSERT ends the whole test
            // at the first failing declaration.
            ASSERT_FALSE(again->hasErrors()) << path.toStdString() << ": " << printed.toStdString();
            ASSERT_EQ(again->unit()->declarations().size(), 1);
            // Printing the reparsed declaration must reproduce the text exactly, so
            // print(parse(print(d))) equals print(d) after one pass.
            EXPECT_EQ(SourcePrinter::print(again->unit()->declarations()[0]), printed);
            ++declarations;
        }
    }
    // Requiring more than 10 keeps a missing or empty fixture tree from passing with nothing
    // checked.
    EXPECT_GT(declarations, 10);
}

TEST(SourcePrinter, NullPrintsNothing)
{
    // A null node prints as an empty string.
    EXPECT_TRUE(SourcePrinter::print(nullptr).isEmpty());
}

} // namespace
