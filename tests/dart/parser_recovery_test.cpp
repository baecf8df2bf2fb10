/*
 * Checks that the Dart parser reports broken source with located diagnostics and still keeps the
 * declarations that follow the break. Each RecoveryCase is parsed once. Its diagnostics are
 * rendered as "line:column message" and joined with " | ". Its surviving declaration names are
 * collected in source order by a recursive visitor. Both strings are compared with the case, and
 * every tree must also pass the tree invariant check. Two robustness tests parse every prefix of a
 * clean file and a 20000-deep parenthesized expression.
 */
#include "dart/ast_visitor.h"
#include "dart/parser.h"
#include "support/tree_invariants.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

/// Names of the classes, functions, methods and named constructors that a tree holds, in source
/// order.
class DeclarationNames : public RecursiveAstVisitor
{
public:
    // Filled in visit order; each override appends before recursing, so an enclosing class
    // precedes its members.
    QStringList names;

    void visitClassDeclaration(const ClassDeclaration &n) override
    {
        // Appending before visitChildren gives "A f" rather than "f A" for a class A holding a
        // method f.
        names << n.lexeme(n.name()).toString();
        n.visitChildren(*this);
    }
    void visitFunctionDeclaration(const FunctionDeclaration &n) override
    {
        names << n.lexeme(n.name()).toString();
        n.visitChildren(*this);
    }
    void visitMethodDeclaration(const MethodDeclaration &n) override
    {
        names << n.lexeme(n.name()).toString();
        n.visitChildren(*this);
    }
    /// A named constructor by its own name, the body of the primary constructor as `this`.
    void visitConstructorDeclaration(const ConstructorDeclaration &n) override
    {
        // An unnamed constructor has no name token and adds nothing: in AnnotationAfterRequired
        // the constructor `C({...})` leaves only "C m".
        if (n.name()) {
            names << n.lexeme(n.name()).toString();
        }
        n.visitChildren(*this);
    }
    void visitPrimaryConstructorBody(const PrimaryConstructorBody &n) override
    {
        // The body has no name token of its own, so a fixed word stands for it: `this : assert(x >
        // 0);` yields "this" in GarbageBeforeNewConstructorAndThisBody.
        names << u"this"_s;
        n.visitChildren(*this);
    }
};

// Converts each diagnostic offset to a line and column through the tree's line table, in the order
// the tree stores them; no diagnostics gives an empty string.
QString diagnosticsText(const SyntaxTree &tree)
{
    QStringList out;
    for (const Diagnostic &d : tree.diagnostics()) {
        const LineColumn at = tree.location(d.offset);
        out << u"%1:%2 %3"_s.arg(at.line).arg(at.column).arg(d.message);
    }
    return out.join(u" | "_s);
}

// One table row: the expected diagnosticsText output and the expected space-joined
// DeclarationNames output for a source.
struct RecoveryCase
{
    // Returned as the gtest parameter name by the naming lambda, so it must be unique and use only
    // letters, digits and underscores.
    const char *name;
    const char16_t *source;
    const char16_t *diagnostics;
    const char16_t *survivors;
};

class Recovery : public ::testing::TestWithParam<RecoveryCase>
{
};

TEST_P(Recovery, ReportsAndKeepsTheRest)
{
    const RecoveryCase &c = GetParam();
    // The whole text is parsed as one compilation unit; recovery must still return a tree to walk.
    const auto tree = parseCompilationUnit(QString::fromUtf16(c.source));
    EXPECT_EQ(diagnosticsText(*tree), QString::fromUtf16(c.diagnostics));
    DeclarationNames names;
    // Visiting from the root collects names even from declarations inside a broken class body.
    tree->root()->accept(names);
    EXPECT_EQ(names.names.join(u' '), QString::fromUtf16(c.survivors));
    // An empty string means no structural violation was found.
    EXPECT_EQ(invariants::treeViolation(*tree), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Recovery,
    ::testing::Values(
        RecoveryCase{"MissingSemicolon", u"void f() {\n  a()\n  b();\n}\nvoid g() {}\n",
                     u"2:5 Expected to find ';'.", u"f g"},
        RecoveryCase{"MissingParenthesis", u"void f() {\n  a(1;\n}\nclass B { void m() {} }\n",
                     u"2:5 Expected to find ')'.", u"f B m"},
        RecoveryCase{"MissingBracket", u"var x = [1, 2;\nvar y = 3;\nvoid g() {}\n",
                     u"1:13 Expected to find ']'.", u"g"},
        RecoveryCase{"MissingBraceAtEnd", u"class A {\n  void f() {\n    x();\n",
                     u"3:8 Expected to find '}'.", u"A f"},
        RecoveryCase{
            "MissingBraceBeforeNextClass",
            u"class A {\n  void f() {\n    if (x {\n    }\n  }\nclass B {\n  void g() {}\n}\n",
            u"3:9 Expected to find ')'. | 5:3 Expected to find '}'.", u"A f B g"},
        RecoveryCase{"UnterminatedStringAtEnd", u"void f() {}\nvar s = 'abc",
                     u"2:9 Unterminated string literal. | 2:9 Expected to find ';'.", u"f"},
        RecoveryCase{"HalfWrittenNamedArgument",
                     u"Widget f() => Text('a', style: );\nvoid g() {}\n",
                     u"1:32 Expected an identifier.", u"f g"},
        RecoveryCase{"GarbageBetweenMembers",
                     u"class A {\n  void f() {}\n  %%% ]\n  void g() {}\n}\n",
                     u"3:3 Expected a class member.", u"A f g"},
        RecoveryCase{"BrokenMethodKeepsOtherMembers",
                     u"class A {\n  void f() { final y = ; }\n  void g() {}\n}\nclass B {}\n",
                     u"2:24 Expected an identifier.", u"A f g B"},
        RecoveryCase{"UnmatchedBraceInInterpolation", u"var s = '${a';\nvoid g() {}\n",
                     u"1:9 Unterminated string literal. | 1:12 Expected to find '}'. | 1:13 "
                     u"Unterminated string literal. | 1:13 Expected to find ';'.",
                     u"g"},
        RecoveryCase{"FileCutOffInAWidgetTree",
                     u"class A extends StatelessWidget {\n  Widget build(BuildContext c) {\n    "
                     u"return Column(children: [Text('a'),",
                     u"3:39 Expected to find ']'.", u"A build"},
        RecoveryCase{"HalfTypedPrimaryConstructor",
                     u"class const C(int x, {required\nclass D {\n  void g() {}\n}\n",
                     u"1:23 Expected to find ')'. | 2:1 Expected to find '{'.", u"C D g"},
        RecoveryCase{"GarbageBeforeNewConstructorAndThisBody",
                     u"class A(int x) {\n  %%% ]\n  new named();\n  %%% ]\n"
                     u"  this : assert(x > 0);\n  void g() {}\n}\n",
                     u"2:3 Expected a class member. | 4:3 Expected a class member.",
                     u"A named this g"},
        RecoveryCase{"StrayClosingBrace", u"void f() {}\n}\nvoid g() {}\n",
                     u"2:1 Expected a declaration, but got '}'.", u"f g"},
        RecoveryCase{"ClassModifiersOutOfOrder",
                     u"final sealed class S {}\nbase base class B {}\nbase abstract class A {}\n",
                     u"1:7 Members can't be declared to be both 'final' and 'sealed'. | "
                     u"2:6 The modifier 'base' was already specified. | "
                     u"3:6 The modifier 'abstract' should be before the modifier 'base'.",
                     u"S B A"},
        RecoveryCase{"AnnotationAfterRequired",
                     u"class C {\n  C({required @a this.x});\n  void m() {}\n}\n",
                     u"2:15 Annotations must come before 'required'.", u"C m"}),
    [](const ::testing::TestParamInfo<RecoveryCase> &param) {
        // gtest rejects duplicate or non-alphanumeric parameter names, so each case name must
        // follow those rules.
        return std::string(param.param.name);
    });

// Feeds the parser the file cut at every position. Open strings, interpolations, switch
// expressions and argument lists are all exercised at every state of completion.
TEST(RecoveryRobustness, EveryPrefixOfAFileParsesIntoAConsistentTree)
{
    const QString text = uR"(import 'package:flutter/material.dart';

/// Página inicial.
class HomePage extends StatefulWidget {
  const HomePage({super.key, this.title = 'Início'});
  final String title;
  @override
  State<HomePage> createState() => _HomePageState();
}

class _HomePageState extends State<HomePage> {
  int _count = 0;
  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: Text('${widget.title} $_count')),
      body: switch (_count) { 0 => const Text('zero'), var n when n > 9 => Text('$n+'), _ => const SizedBox() },
      floatingActionButton: FloatingActionButton(onPressed: () => setState(() => _count++), child: const Icon(Icons.add)),
    );
  }
}
)"_s;
    // The bound includes text.size(), so both the empty text and the full text are parsed.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        const auto tree = parseCompilationUnit(text.left(cut));
        ASSERT_TRUE(tree->root());
        // The root must span exactly the prefix, from offset 0 to the cut, even when the cut falls
        // inside a token or a string.
        EXPECT_EQ(tree->root()->offset(), 0);
        EXPECT_EQ(tree->root()->end(), cut);
        // Children inside their parent and in source order, parent links, diagnostics inside
        // the text.
        EXPECT_EQ(invariants::treeViolation(*tree), "") << "prefix " << cut;
    }
    // The full text must parse cleanly, so any diagnostic in a prefix comes only from the cut.
    EXPECT_TRUE(parseCompilationUnit(text)->diagnostics().empty());
}

TEST(RecoveryRobustness, DeepNestingIsReportedNotOverflowed)
{
    // Builds "var x = " followed by 20000 opening parentheses, 1, 20000 closing parentheses and
    // ";".
    const QString text =
        u"var x = "_s + u"("_s.repeated(20000) + u"1"_s + u")"_s.repeated(20000) + u";"_s;
    const auto tree = parseCompilationUnit(text);
    // The test passes only if parsing returns at all and records the depth problem as a
    // diagnostic.
    ASSERT_FALSE(tree->diagnostics().empty());
    // The depth diagnostic must be the first one reported, ahead of anything else the deep
    // expression triggers.
    EXPECT_EQ(tree->diagnostics().front().message, u"The code is nested too deeply.");
}

} // namespace
