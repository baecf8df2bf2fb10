/*
 * Checks the Dart parser against expected tree shapes and structural rules. Two
 * value-parameterized suites parse declaration snippets with parseCompilationUnit and statement
 * snippets with parseStatements. Each suite requires no diagnostics and compares dumpTree output
 * with an expected string. The other tests inspect a parsed tree directly: where spans start when
 * there are documentation comments, parameter kinds, the tokens kept by newer declaration forms,
 * and recovery from truncated or damaged text. They also cover parsing a slice of a text, children
 * nested in order inside their parents, and several threads parsing at once. Every test builds its
 * own trees. Only the thread test shares state, and it reads one input text and has each thread
 * write its own result slot.
 */
#include "dart/ast_dump.h"
#include "dart/parser.h"
#include "support/tree_invariants.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <thread>
#include <vector>

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

// One table row: a snippet and the dump it must produce. Both members point at UTF-16 string
// literals, which have static storage duration, so the rows in the Values lists stay valid for the
// whole test run.
struct ShapeCase
{
    // Dart source for one case, null-terminated; it is a whole compilation unit for UnitShape and
    // a statement sequence for StatementShape.
    const char16_t *source;
    // Expected dumpTree text. In the rows, a node with child nodes prints as Kind(child child
    // ...), and a node without child nodes prints as Kind[its source text]. Names and keywords of
    // inner nodes are not printed, so `class C = B with M;` dumps with no C.
    const char16_t *dump;
};

// Fixture for the compilation-unit table; it adds nothing to TestWithParam, and GetParam hands
// each test one ShapeCase.
class UnitShape : public ::testing::TestWithParam<ShapeCase>
{
};

// Runs once per row of the Cases instantiation below, parsing the snippet as a complete file.
TEST_P(UnitShape, ParsesToTheAnalyzerShape)
{
    // A reference to the stored parameter; the row outlives the test body.
    const ShapeCase &c = GetParam();
    // QString::fromUtf16 with no length reads the literal up to its terminator; the parser gets
    // the snippet as a whole file, offsets starting at 0.
    const auto tree = parseCompilationUnit(QString::fromUtf16(c.source));
    // Google Test evaluates the streamed message only when the expectation fails, that is when
    // diagnostics is not empty, so front() is reached only when a first diagnostic exists. Being
    // an EXPECT, a failure here still lets the dump comparison run and report its own mismatch.
    EXPECT_TRUE(tree->diagnostics().empty()) << tree->diagnostics().front().message.toStdString();
    // An exact string comparison: any extra or missing node, change of nesting or change of leaf
    // text fails the case, and Google Test prints both strings.
    EXPECT_EQ(dumpTree(tree->root()), QString::fromUtf16(c.dump));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitShape,
    ::testing::Values(
        ShapeCase{u"import 'a.dart' deferred as a show b, c hide d;",
                  u"CompilationUnit(ImportDirective(SimpleStringLiteral['a.dart'] "
                  u"SimpleIdentifier[a] ShowCombinator(SimpleIdentifier[b] SimpleIdentifier[c]) "
                  u"HideCombinator(SimpleIdentifier[d])))"},
        ShapeCase{u"export 'b.dart' if (dart.library.io) 'c.dart';",
                  u"CompilationUnit(ExportDirective(SimpleStringLiteral['b.dart'] "
                  u"Configuration(DottedName(SimpleIdentifier[dart] SimpleIdentifier[library] "
                  u"SimpleIdentifier[io]) SimpleStringLiteral['c.dart'])))"},
        ShapeCase{u"part 'p.dart';",
                  u"CompilationUnit(PartDirective(SimpleStringLiteral['p.dart']))"},
        ShapeCase{u"part of 'lib.dart';",
                  u"CompilationUnit(PartOfDirective(SimpleStringLiteral['lib.dart']))"},
        ShapeCase{u"library x.y;", u"CompilationUnit(LibraryDirective(LibraryIdentifier("
                                   u"SimpleIdentifier[x] SimpleIdentifier[y])))"},
        ShapeCase{u"abstract base class A<T extends Object> extends B<T> with M implements I {}",
                  u"CompilationUnit(ClassDeclaration(TypeParameterList(TypeParameter(NamedType["
                  u"Object])) ExtendsClause(NamedType(TypeArgumentList(NamedType[T]))) "
                  u"WithClause(NamedType[M]) ImplementsClause(NamedType[I])))"},
        ShapeCase{u"class C = B with M;",
                  u"CompilationUnit(ClassTypeAlias(NamedType[B] WithClause(NamedType[M])))"},
        ShapeCase{u"sealed class S {}", u"CompilationUnit(ClassDeclaration[sealed class S {}])"},
        // `operator` as a plain name: a getter and a field named so.
        ShapeCase{u"class O { Kind get operator => k; external Kind operator; int operator = 1, "
                  u"b; }",
                  u"CompilationUnit(ClassDeclaration(MethodDeclaration(NamedType[Kind] "
                  u"ExpressionFunctionBody(SimpleIdentifier[k])) FieldDeclaration("
                  u"VariableDeclarationList(NamedType[Kind] VariableDeclaration[operator])) "
                  u"FieldDeclaration(VariableDeclarationList(NamedType[int] VariableDeclaration("
                  u"IntegerLiteral[1]) VariableDeclaration[b]))))"},
        ShapeCase{u"mixin class MC {}", u"CompilationUnit(ClassDeclaration[mixin class MC {}])"},
        ShapeCase{u"base mixin BM on A implements I {}",
                  u"CompilationUnit(MixinDeclaration(MixinOnClause(NamedType[A]) "
                  u"ImplementsClause(NamedType[I])))"},
        ShapeCase{
            u"enum E { a, b(1), c.named(2); const E([this.v]); final int? v; }",
            u"CompilationUnit(EnumDeclaration(EnumConstantDeclaration[a] "
            u"EnumConstantDeclaration(EnumConstantArguments(ArgumentList(IntegerLiteral[1]))) "
            u"EnumConstantDeclaration(EnumConstantArguments(ConstructorSelector(SimpleIdentifier["
            u"named]) ArgumentList(IntegerLiteral[2]))) ConstructorDeclaration(SimpleIdentifier[E] "
            u"FormalParameterList(DefaultFormalParameter(FieldFormalParameter[this.v])) "
            u"EmptyFunctionBody[;]) FieldDeclaration(VariableDeclarationList(NamedType[int?] "
            u"VariableDeclaration[v]))))"},
        ShapeCase{u"extension X on String { int get n => length; }",
                  u"CompilationUnit(ExtensionDeclaration(ExtensionOnClause(NamedType[String]) "
                  u"MethodDeclaration(NamedType[int] "
                  u"ExpressionFunctionBody(SimpleIdentifier[length]))))"},
        ShapeCase{u"extension type const Id(int value) implements Object {}",
                  u"CompilationUnit(ExtensionTypeDeclaration(RepresentationDeclaration(NamedType["
                  u"int]) ImplementsClause(NamedType[Object])))"},
        ShapeCase{u"typedef F = void Function(int);",
                  u"CompilationUnit(GenericTypeAlias(GenericFunctionType(NamedType[void] "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[int])))))"},
        ShapeCase{u"typedef Foo<A,B>=Function(A a, B b);",
                  u"CompilationUnit(GenericTypeAlias(TypeParameterList(TypeParameter[A] "
                  u"TypeParameter[B]) "
                  u"GenericFunctionType(FormalParameterList(SimpleFormalParameter(NamedType[A]) "
                  u"SimpleFormalParameter(NamedType[B])))))"},
        ShapeCase{u"typedef F<T extends List<int>>=void Function(T);",
                  u"CompilationUnit(GenericTypeAlias(TypeParameterList(TypeParameter(NamedType("
                  u"TypeArgumentList(NamedType[int])))) GenericFunctionType(NamedType[void] "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[T])))))"},
        ShapeCase{u"typedef void G(int x);",
                  u"CompilationUnit(FunctionTypeAlias(NamedType[void] "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[int]))))"},
        ShapeCase{
            u"class A { static const x = 1, y = 2; late final int _z; }",
            u"CompilationUnit(ClassDeclaration(FieldDeclaration(VariableDeclarationList("
            u"VariableDeclaration(IntegerLiteral[1]) VariableDeclaration(IntegerLiteral[2]))) "
            u"FieldDeclaration(VariableDeclarationList(NamedType[int] VariableDeclaration[_z]))))"},
        ShapeCase{
            u"class A { A(this.x, {required super.key, int? y = 2}) : _z = 1, super(x); }",
            u"CompilationUnit(ClassDeclaration(ConstructorDeclaration(SimpleIdentifier[A] "
            u"FormalParameterList(FieldFormalParameter[this.x] "
            u"DefaultFormalParameter(SuperFormalParameter[required super.key]) "
            u"DefaultFormalParameter(SimpleFormalParameter(NamedType[int?]) IntegerLiteral[2])) "
            u"ConstructorFieldInitializer(SimpleIdentifier[_z] IntegerLiteral[1]) "
            u"SuperConstructorInvocation(ArgumentList(SimpleIdentifier[x])) "
            u"EmptyFunctionBody[;])))"},
        ShapeCase{
            u"class A { const A.named([this.x = 0]); factory A.make() = _A; A.r() : this(1); }",
            u"CompilationUnit(ClassDeclaration(ConstructorDeclaration(SimpleIdentifier[A] "
            u"FormalParameterList(DefaultFormalParameter(FieldFormalParameter[this.x] "
            u"IntegerLiteral[0])) EmptyFunctionBody[;]) ConstructorDeclaration(SimpleIdentifier[A] "
            u"FormalParameterList[()] ConstructorName(NamedType[_A]) EmptyFunctionBody[;]) "
            u"ConstructorDeclaration(SimpleIdentifier[A] FormalParameterList[()] "
            u"RedirectingConstructorInvocation(ArgumentList(IntegerLiteral[1])) "
            u"EmptyFunctionBody[;])))"},
        ShapeCase{
            u"class A { int get z => _z; set z(int v) {} bool operator ==(Object other) => true; }",
            u"CompilationUnit(ClassDeclaration(MethodDeclaration(NamedType[int] "
            u"ExpressionFunctionBody(SimpleIdentifier[_z])) "
            u"MethodDeclaration(FormalParameterList(SimpleFormalParameter(NamedType[int])) "
            u"BlockFunctionBody(Block[{}])) MethodDeclaration(NamedType[bool] "
            u"FormalParameterList(SimpleFormalParameter(NamedType[Object])) "
            u"ExpressionFunctionBody(BooleanLiteral[true]))))"},
        ShapeCase{
            u"class A { external void f<U>(U u, void cb(int x), [int Function(String)? g]); }",
            u"CompilationUnit(ClassDeclaration(MethodDeclaration(NamedType[void] "
            u"TypeParameterList(TypeParameter[U]) "
            u"FormalParameterList(SimpleFormalParameter(NamedType[U]) "
            u"FunctionTypedFormalParameter(NamedType[void] "
            u"FormalParameterList(SimpleFormalParameter(NamedType[int]))) "
            u"DefaultFormalParameter(SimpleFormalParameter(GenericFunctionType(NamedType[int] "
            u"FormalParameterList(SimpleFormalParameter(NamedType[String])))))) "
            u"EmptyFunctionBody[;])))"},
        ShapeCase{
            u"class A { static (int, String) pair() => (1, ''); }",
            u"CompilationUnit(ClassDeclaration(MethodDeclaration(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[String])) FormalParameterList[()] "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] SimpleStringLiteral[''])))))"},
        ShapeCase{
            u"@immutable class W extends StatelessWidget { const W({super.key}); }",
            u"CompilationUnit(ClassDeclaration(Annotation(SimpleIdentifier[immutable]) "
            u"ExtendsClause(NamedType[StatelessWidget]) ConstructorDeclaration(SimpleIdentifier[W] "
            u"FormalParameterList(DefaultFormalParameter(SuperFormalParameter[super.key])) "
            u"EmptyFunctionBody[;])))"},
        ShapeCase{
            u"Future<Map<String, List<int>>> load() async => {};",
            u"CompilationUnit(FunctionDeclaration(NamedType(TypeArgumentList(NamedType("
            u"TypeArgumentList(NamedType[String] NamedType(TypeArgumentList(NamedType[int])))))) "
            u"FunctionExpression(FormalParameterList[()] "
            u"ExpressionFunctionBody(SetOrMapLiteral[{}]))))"},
        ShapeCase{
            u"final (int, String) record = (1, 'a');",
            u"CompilationUnit(TopLevelVariableDeclaration(VariableDeclarationList("
            u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[String])) "
            u"VariableDeclaration(RecordLiteral(IntegerLiteral[1] SimpleStringLiteral['a'])))))"},
        // Record types as return types, with trailing commas and `?`, top level and in classes,
        // getters included.
        ShapeCase{u"(Element?,)? parse(String s) => null;",
                  u"CompilationUnit(FunctionDeclaration(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[Element?])) "
                  u"FunctionExpression(FormalParameterList(SimpleFormalParameter(NamedType[String])"
                  u") ExpressionFunctionBody(NullLiteral[null]))))"},
        ShapeCase{u"({int age, String name}) build() => (age: 1, name: 'a');",
                  u"CompilationUnit(FunctionDeclaration(RecordTypeAnnotation("
                  u"RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField(NamedType[int]) "
                  u"RecordTypeAnnotationNamedField(NamedType[String]))) "
                  u"FunctionExpression(FormalParameterList[()] "
                  u"ExpressionFunctionBody(RecordLiteral(NamedExpression(Label(SimpleIdentifier["
                  u"age]) IntegerLiteral[1]) NamedExpression(Label(SimpleIdentifier[name]) "
                  u"SimpleStringLiteral['a']))))))"},
        ShapeCase{u"(int, int) get pair => (1, 2);",
                  u"CompilationUnit(FunctionDeclaration(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"FunctionExpression(ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] "
                  u"IntegerLiteral[2])))))"},
        ShapeCase{u"external (int, int) f();",
                  u"CompilationUnit(FunctionDeclaration(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"FunctionExpression(FormalParameterList[()] EmptyFunctionBody[;])))"},
        ShapeCase{
            u"class A { (Element?,)? parse(String s) => null; ({int age, String name}) get person "
            u"=> (age: 1, name: 'a'); static (int, int) f() => (1, 2); external (int, int) g(); "
            u"(int, int) operator +(A o) => (1, 2); }",
            u"CompilationUnit(ClassDeclaration(MethodDeclaration(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[Element?])) "
            u"FormalParameterList(SimpleFormalParameter(NamedType[String])) "
            u"ExpressionFunctionBody(NullLiteral[null])) "
            u"MethodDeclaration(RecordTypeAnnotation(RecordTypeAnnotationNamedFields("
            u"RecordTypeAnnotationNamedField(NamedType[int]) "
            u"RecordTypeAnnotationNamedField(NamedType[String]))) "
            u"ExpressionFunctionBody(RecordLiteral(NamedExpression(Label(SimpleIdentifier[age]) "
            u"IntegerLiteral[1]) NamedExpression(Label(SimpleIdentifier[name]) "
            u"SimpleStringLiteral['a'])))) "
            u"MethodDeclaration(RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType["
            u"int]) RecordTypeAnnotationPositionalField(NamedType[int])) FormalParameterList[()] "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2]))) "
            u"MethodDeclaration(RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType["
            u"int]) RecordTypeAnnotationPositionalField(NamedType[int])) FormalParameterList[()] "
            u"EmptyFunctionBody[;]) "
            u"MethodDeclaration(RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType["
            u"int]) RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"FormalParameterList(SimpleFormalParameter(NamedType[A])) "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        // Record types in fields, function types, bounds, typedefs, parameters and type arguments.
        ShapeCase{
            u"class A { final (int, int) pair; late (int, int)? next; A(this.pair); }",
            u"CompilationUnit(ClassDeclaration(FieldDeclaration(VariableDeclarationList("
            u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int])) VariableDeclaration[pair])) "
            u"FieldDeclaration(VariableDeclarationList(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int])) VariableDeclaration[next])) "
            u"ConstructorDeclaration(SimpleIdentifier[A] "
            u"FormalParameterList(FieldFormalParameter[this.pair]) EmptyFunctionBody[;])))"},
        ShapeCase{u"(int, int) Function((int, String)) f = g;",
                  u"CompilationUnit(TopLevelVariableDeclaration(VariableDeclarationList("
                  u"GenericFunctionType(RecordTypeAnnotation(RecordTypeAnnotationPositionalField("
                  u"NamedType[int]) RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"FormalParameterList(SimpleFormalParameter(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[String]))))) "
                  u"VariableDeclaration(SimpleIdentifier[g]))))"},
        ShapeCase{u"class C<T extends (int, int)> {}",
                  u"CompilationUnit(ClassDeclaration(TypeParameterList(TypeParameter("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int]))))))"},
        ShapeCase{u"typedef P = (int x, int y);",
                  u"CompilationUnit(GenericTypeAlias(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int]))))"},
        ShapeCase{u"typedef (int x, String s) R(int a);",
                  u"CompilationUnit(FunctionTypeAlias(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[String])) "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[int]))))"},
        ShapeCase{u"void f((int, int) p, {(String, int)? q, required ({int a}) r}) {}",
                  u"CompilationUnit(FunctionDeclaration(NamedType[void] "
                  u"FunctionExpression(FormalParameterList(SimpleFormalParameter("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int]))) "
                  u"DefaultFormalParameter(SimpleFormalParameter(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[String]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])))) "
                  u"DefaultFormalParameter(SimpleFormalParameter(RecordTypeAnnotation("
                  u"RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField(NamedType[int]))"
                  u")))) BlockFunctionBody(Block[{}]))))"},
        ShapeCase{u"Map<String, (int, {bool ok})> m = {};",
                  u"CompilationUnit(TopLevelVariableDeclaration(VariableDeclarationList(NamedType("
                  u"TypeArgumentList(NamedType[String] "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField(NamedType[bool])"
                  u")))) VariableDeclaration(SetOrMapLiteral[{}]))))"},
        // Enum values that call a named constructor, `new` or a generic constructor.
        ShapeCase{
            u"enum E { a.named(1), b.new(2), c<int>.named(3), d(4) }",
            u"CompilationUnit(EnumDeclaration(EnumConstantDeclaration(EnumConstantArguments("
            u"ConstructorSelector(SimpleIdentifier[named]) ArgumentList(IntegerLiteral[1]))) "
            u"EnumConstantDeclaration(EnumConstantArguments(ConstructorSelector(SimpleIdentifier["
            u"new]) ArgumentList(IntegerLiteral[2]))) "
            u"EnumConstantDeclaration(EnumConstantArguments(TypeArgumentList(NamedType[int]) "
            u"ConstructorSelector(SimpleIdentifier[named]) ArgumentList(IntegerLiteral[3]))) "
            u"EnumConstantDeclaration(EnumConstantArguments(ArgumentList(IntegerLiteral[4])))))"},
        // An annotation's arguments follow its name with nothing between; after a space or a
        // comment the parentheses are the record type of the declaration.
        ShapeCase{
            u"class PersonNotifier extends Notifier<({int age, String name})> { @override ({int "
            u"age, String name}) build() => (age: 1, name: 'a'); }",
            u"CompilationUnit(ClassDeclaration(ExtendsClause(NamedType(TypeArgumentList("
            u"RecordTypeAnnotation(RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField("
            u"NamedType[int]) RecordTypeAnnotationNamedField(NamedType[String])))))) "
            u"MethodDeclaration(Annotation(SimpleIdentifier[override]) "
            u"RecordTypeAnnotation(RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField("
            u"NamedType[int]) RecordTypeAnnotationNamedField(NamedType[String]))) "
            u"FormalParameterList[()] "
            u"ExpressionFunctionBody(RecordLiteral(NamedExpression(Label(SimpleIdentifier[age]) "
            u"IntegerLiteral[1]) NamedExpression(Label(SimpleIdentifier[name]) "
            u"SimpleStringLiteral['a']))))))"},
        ShapeCase{
            u"class A { @override (int, int) get pair => (1, 2); }",
            u"CompilationUnit(ClassDeclaration(MethodDeclaration(Annotation(SimpleIdentifier["
            u"override]) RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{u"@deprecated (int, String) f() => (1, 'a');",
                  u"CompilationUnit(FunctionDeclaration(Annotation(SimpleIdentifier[deprecated]) "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[String])) "
                  u"FunctionExpression(FormalParameterList[()] "
                  u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] "
                  u"SimpleStringLiteral['a'])))))"},
        ShapeCase{
            u"@a final (int, int) x = (1, 2);",
            u"CompilationUnit(TopLevelVariableDeclaration(Annotation(SimpleIdentifier[a]) "
            u"VariableDeclarationList(RecordTypeAnnotation(RecordTypeAnnotationPositionalField("
            u"NamedType[int]) RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"VariableDeclaration(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{
            u"class A { @a (int, int)? y; @b static (int, int) z = (1, 2); }",
            u"CompilationUnit(ClassDeclaration(FieldDeclaration(Annotation(SimpleIdentifier[a]) "
            u"VariableDeclarationList(RecordTypeAnnotation(RecordTypeAnnotationPositionalField("
            u"NamedType[int]) RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"VariableDeclaration[y])) FieldDeclaration(Annotation(SimpleIdentifier[b]) "
            u"VariableDeclarationList(RecordTypeAnnotation(RecordTypeAnnotationPositionalField("
            u"NamedType[int]) RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"VariableDeclaration(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2]))))))"},
        ShapeCase{u"@Meta(1, 2) (int, int) f() => (1, 2);",
                  u"CompilationUnit(FunctionDeclaration(Annotation(SimpleIdentifier[Meta] "
                  u"ArgumentList(IntegerLiteral[1] IntegerLiteral[2])) "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"FunctionExpression(FormalParameterList[()] "
                  u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{
            u"@Meta /* note */ (int, String) g() => (1, '');",
            u"CompilationUnit(FunctionDeclaration(Annotation(SimpleIdentifier[Meta]) "
            u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[String])) "
            u"FunctionExpression(FormalParameterList[()] "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] SimpleStringLiteral[''])))))"},
        ShapeCase{u"@Meta\n(int, int) h() => (1, 2);",
                  u"CompilationUnit(FunctionDeclaration(Annotation(SimpleIdentifier[Meta]) "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"FunctionExpression(FormalParameterList[()] "
                  u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{u"void f(@a (int, int) p) {}",
                  u"CompilationUnit(FunctionDeclaration(NamedType[void] "
                  u"FunctionExpression(FormalParameterList(SimpleFormalParameter(Annotation("
                  u"SimpleIdentifier[a]) "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])))) "
                  u"BlockFunctionBody(Block[{}]))))"},
        // Primary constructors in the header (declaring parameters included) and their body
        // among the members.
        ShapeCase{u"class const C<T>.named(var int x, {required final String y}) extends S;",
                  u"CompilationUnit(ClassDeclaration(TypeParameterList(TypeParameter[T]) "
                  u"PrimaryConstructor(FormalParameterList(SimpleFormalParameter(NamedType[int]) "
                  u"DefaultFormalParameter(SimpleFormalParameter(NamedType[String])))) "
                  u"ExtendsClause(NamedType[S])))"},
        ShapeCase{
            u"class P(covariant var int fn(), final cb(String s)) { this : assert(x > 0), "
            u"super(x); }",
            u"CompilationUnit(ClassDeclaration(PrimaryConstructor(FormalParameterList("
            u"FunctionTypedFormalParameter(NamedType[int] FormalParameterList[()]) "
            u"FunctionTypedFormalParameter(FormalParameterList(SimpleFormalParameter(NamedType["
            u"String]))))) "
            u"PrimaryConstructorBody(AssertInitializer(BinaryExpression(SimpleIdentifier[x] "
            u"IntegerLiteral[0])) SuperConstructorInvocation(ArgumentList(SimpleIdentifier[x])) "
            u"EmptyFunctionBody[;])))"},
        ShapeCase{u"class Q() { this {} }",
                  u"CompilationUnit(ClassDeclaration(PrimaryConstructor(FormalParameterList[()]) "
                  u"PrimaryConstructorBody(BlockFunctionBody(Block[{}]))))"},
        ShapeCase{
            u"enum const E(final int v) with M { a(1); }",
            u"CompilationUnit(EnumDeclaration(PrimaryConstructor(FormalParameterList("
            u"SimpleFormalParameter(NamedType[int]))) WithClause(NamedType[M]) "
            u"EnumConstantDeclaration(EnumConstantArguments(ArgumentList(IntegerLiteral[1])))))"},
        // Constructors named after `new`, and factories without the class's name; one that
        // starts with the class's name keeps it as the return type.
        ShapeCase{u"class R { new(int a) : this.named(a); const new named(); external new ext(); }",
                  u"CompilationUnit(ClassDeclaration(ConstructorDeclaration(FormalParameterList("
                  u"SimpleFormalParameter(NamedType[int])) "
                  u"RedirectingConstructorInvocation(SimpleIdentifier[named] "
                  u"ArgumentList(SimpleIdentifier[a])) EmptyFunctionBody[;]) "
                  u"ConstructorDeclaration(FormalParameterList[()] EmptyFunctionBody[;]) "
                  u"ConstructorDeclaration(FormalParameterList[()] EmptyFunctionBody[;])))"},
        ShapeCase{u"class F { const factory(int x) = G; factory named() => F(); factory F() = F; }",
                  u"CompilationUnit(ClassDeclaration(ConstructorDeclaration(FormalParameterList("
                  u"SimpleFormalParameter(NamedType[int])) ConstructorName(NamedType[G]) "
                  u"EmptyFunctionBody[;]) ConstructorDeclaration(FormalParameterList[()] "
                  u"ExpressionFunctionBody(MethodInvocation(SimpleIdentifier[F] "
                  u"ArgumentList[()]))) ConstructorDeclaration(SimpleIdentifier[F] "
                  u"FormalParameterList[()] ConstructorName(NamedType[F]) EmptyFunctionBody[;])))"},
        // `;` for an empty body, and native bodies.
        ShapeCase{u"class A; mixin M; extension X on int; extension type T(int i); enum F<T>;",
                  u"CompilationUnit(ClassDeclaration[class A;] MixinDeclaration[mixin M;] "
                  u"ExtensionDeclaration(ExtensionOnClause(NamedType[int])) "
                  u"ExtensionTypeDeclaration(RepresentationDeclaration(NamedType[int])) "
                  u"EnumDeclaration(TypeParameterList(TypeParameter[T])))"},
        ShapeCase{
            u"class N native \"N\" {} class O { O() native; int f() native \"f\"; }",
            u"CompilationUnit(ClassDeclaration(NativeClause(SimpleStringLiteral[\"N\"])) "
            u"ClassDeclaration(ConstructorDeclaration(SimpleIdentifier[O] FormalParameterList[()] "
            u"NativeFunctionBody[native;]) MethodDeclaration(NamedType[int] "
            u"FormalParameterList[()] NativeFunctionBody(SimpleStringLiteral[\"f\"]))))"}));

// Fixture for the statement table; same row type as UnitShape, but the snippets are parsed as
// statements, not declarations.
class StatementShape : public ::testing::TestWithParam<ShapeCase>
{
};

// Runs once per row of the StatementShape instantiation, with the same two checks as the unit
// suite.
TEST_P(StatementShape, ParsesToTheAnalyzerShape)
{
    // The row for this instantiation, held by reference.
    const ShapeCase &c = GetParam();
    // parseStatements reads the snippet as a sequence of statements. Every expected dump starts
    // with Block(...), so the statements are read as the contents of one block; a lone `;` dumps
    // as Block(EmptyStatement[;]).
    const auto tree = parseStatements(QString::fromUtf16(c.source));
    // As in the unit suite, front() is evaluated only when the expectation has already failed.
    EXPECT_TRUE(tree->diagnostics().empty()) << tree->diagnostics().front().message.toStdString();
    // Exact comparison of the whole dump, including the wrapping Block.
    EXPECT_EQ(dumpTree(tree->root()), QString::fromUtf16(c.dump));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementShape,
    ::testing::Values(
        ShapeCase{u"outer: for (int i = 0, j = 1; i < 3; i++, j--) { continue outer; }",
                  u"Block(LabeledStatement(Label(SimpleIdentifier[outer]) "
                  u"ForStatement(ForPartsWithDeclarations(VariableDeclarationList(NamedType[int] "
                  u"VariableDeclaration(IntegerLiteral[0]) VariableDeclaration(IntegerLiteral[1])) "
                  u"BinaryExpression(SimpleIdentifier[i] IntegerLiteral[3]) "
                  u"PostfixExpression(SimpleIdentifier[i]) PostfixExpression(SimpleIdentifier[j])) "
                  u"Block(ContinueStatement(SimpleIdentifier[outer])))))"},
        ShapeCase{u"for (final (a, b) in pairs) {}",
                  u"Block(ForStatement(ForEachPartsWithPattern(RecordPattern(PatternField("
                  u"DeclaredVariablePattern[a]) PatternField(DeclaredVariablePattern[b])) "
                  u"SimpleIdentifier[pairs]) Block[{}]))"},
        // A case guard ends at the case's `:`; a conditional in it has a `:` of its own.
        ShapeCase{
            u"switch (o) { case _ when m?[0] != null: g(); case _ when c ? [1].isEmpty : "
            u"false: g(); }",
            u"Block(SwitchStatement(SimpleIdentifier[o] SwitchPatternCase(GuardedPattern("
            u"WildcardPattern[_] WhenClause(BinaryExpression(IndexExpression("
            u"SimpleIdentifier[m] IntegerLiteral[0]) NullLiteral[null]))) "
            u"ExpressionStatement(MethodInvocation(SimpleIdentifier[g] ArgumentList[()]))) "
            u"SwitchPatternCase(GuardedPattern(WildcardPattern[_] WhenClause("
            u"ConditionalExpression(SimpleIdentifier[c] PropertyAccess(ListLiteral("
            u"IntegerLiteral[1]) SimpleIdentifier[isEmpty]) BooleanLiteral[false]))) "
            u"ExpressionStatement(MethodInvocation(SimpleIdentifier[g] ArgumentList[()])))))"},
        ShapeCase{u"await for (var x in stream) yield x;",
                  u"Block(ForStatement(ForEachPartsWithDeclaration(DeclaredIdentifier[var x] "
                  u"SimpleIdentifier[stream]) YieldStatement(SimpleIdentifier[x])))"},
        ShapeCase{
            u"var (a, [b, c]) = f();",
            u"Block(PatternVariableDeclarationStatement(PatternVariableDeclaration(RecordPattern("
            u"PatternField(DeclaredVariablePattern[a]) "
            u"PatternField(ListPattern(DeclaredVariablePattern[b] DeclaredVariablePattern[c]))) "
            u"MethodInvocation(SimpleIdentifier[f] ArgumentList[()]))))"},
        ShapeCase{u"final Point(:x, y: yy) = p;",
                  u"Block(PatternVariableDeclarationStatement(PatternVariableDeclaration("
                  u"ObjectPattern(NamedType[Point] PatternField(PatternFieldName[:] "
                  u"DeclaredVariablePattern[x]) PatternField(PatternFieldName[y:] "
                  u"DeclaredVariablePattern[yy])) SimpleIdentifier[p])))"},
        ShapeCase{u"if (json case {'name': String name} when name.isNotEmpty) print(name);",
                  u"Block(IfStatement(SimpleIdentifier[json] "
                  u"CaseClause(GuardedPattern(MapPattern(MapPatternEntry(SimpleStringLiteral['name'"
                  u"] DeclaredVariablePattern(NamedType[String]))) "
                  u"WhenClause(PrefixedIdentifier(SimpleIdentifier[name] "
                  u"SimpleIdentifier[isNotEmpty])))) "
                  u"ExpressionStatement(MethodInvocation(SimpleIdentifier[print] "
                  u"ArgumentList(SimpleIdentifier[name])))))"},
        ShapeCase{
            u"switch (x) { case 1: case 2: break; l: case int n when n > 3: f(); default: g(); }",
            u"Block(SwitchStatement(SimpleIdentifier[x] "
            u"SwitchPatternCase(GuardedPattern(ConstantPattern(IntegerLiteral[1]))) "
            u"SwitchPatternCase(GuardedPattern(ConstantPattern(IntegerLiteral[2])) "
            u"BreakStatement[break;]) SwitchPatternCase(Label(SimpleIdentifier[l]) "
            u"GuardedPattern(DeclaredVariablePattern(NamedType[int]) "
            u"WhenClause(BinaryExpression(SimpleIdentifier[n] IntegerLiteral[3]))) "
            u"ExpressionStatement(MethodInvocation(SimpleIdentifier[f] ArgumentList[()]))) "
            u"SwitchDefault(ExpressionStatement(MethodInvocation(SimpleIdentifier[g] "
            u"ArgumentList[()])))))"},
        ShapeCase{
            u"try { a(); } on E catch (e, s) { rethrow; } catch (e) {} finally { b(); }",
            u"Block(TryStatement(Block(ExpressionStatement(MethodInvocation(SimpleIdentifier[a] "
            u"ArgumentList[()]))) CatchClause(NamedType[E] CatchClauseParameter[e] "
            u"CatchClauseParameter[s] Block(ExpressionStatement(RethrowExpression[rethrow]))) "
            u"CatchClause(CatchClauseParameter[e] Block[{}]) "
            u"Block(ExpressionStatement(MethodInvocation(SimpleIdentifier[b] "
            u"ArgumentList[()])))))"},
        ShapeCase{u"do x++; while (x < 3);",
                  u"Block(DoStatement(ExpressionStatement(PostfixExpression(SimpleIdentifier[x])) "
                  u"BinaryExpression(SimpleIdentifier[x] IntegerLiteral[3])))"},
        ShapeCase{u"assert(x > 0, 'msg');",
                  u"Block(AssertStatement(BinaryExpression(SimpleIdentifier[x] IntegerLiteral[0]) "
                  u"SimpleStringLiteral['msg']))"},
        ShapeCase{u"yield* xs;", u"Block(YieldStatement(SimpleIdentifier[xs]))"},
        ShapeCase{u"void local<T>(T t) => t;",
                  u"Block(FunctionDeclarationStatement(FunctionDeclaration(NamedType[void] "
                  u"FunctionExpression(TypeParameterList(TypeParameter[T]) "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[T])) "
                  u"ExpressionFunctionBody(SimpleIdentifier[t])))))"},
        ShapeCase{u"int Function(int) h = (x) => x;",
                  u"Block(VariableDeclarationStatement(VariableDeclarationList(GenericFunctionType("
                  u"NamedType[int] FormalParameterList(SimpleFormalParameter(NamedType[int]))) "
                  u"VariableDeclaration(FunctionExpression(FormalParameterList("
                  u"SimpleFormalParameter[x]) ExpressionFunctionBody(SimpleIdentifier[x]))))))"},
        ShapeCase{u"List<int> list = [];",
                  u"Block(VariableDeclarationStatement(VariableDeclarationList(NamedType("
                  u"TypeArgumentList(NamedType[int])) VariableDeclaration(ListLiteral[[]]))))"},
        ShapeCase{u"x.y = 3;", u"Block(ExpressionStatement(AssignmentExpression(PrefixedIdentifier("
                               u"SimpleIdentifier[x] SimpleIdentifier[y]) IntegerLiteral[3])))"},
        ShapeCase{u";", u"Block(EmptyStatement[;])"},
        // A cascade after a conditional applies to the whole conditional.
        ShapeCase{u"a ? b : c..d();",
                  u"Block(ExpressionStatement(CascadeExpression(ConditionalExpression("
                  u"SimpleIdentifier[a] SimpleIdentifier[b] SimpleIdentifier[c]) "
                  u"MethodInvocation(SimpleIdentifier[d] ArgumentList[()]))))"},
        ShapeCase{u"int? b = c;", u"Block(VariableDeclarationStatement(VariableDeclarationList("
                                  u"NamedType[int?] VariableDeclaration(SimpleIdentifier[c]))))"},
        // List patterns with type arguments, empty list and map patterns.
        ShapeCase{u"switch (o) { case <int>[_]: case <Map<A, B>>[e]: case [ ]: case []: case {}: "
                  u"break; }",
                  u"Block(SwitchStatement(SimpleIdentifier[o] "
                  u"SwitchPatternCase(GuardedPattern(ListPattern(TypeArgumentList(NamedType[int]) "
                  u"WildcardPattern[_]))) "
                  u"SwitchPatternCase(GuardedPattern(ListPattern(TypeArgumentList(NamedType("
                  u"TypeArgumentList(NamedType[A] NamedType[B]))) "
                  u"ConstantPattern(SimpleIdentifier[e])))) "
                  u"SwitchPatternCase(GuardedPattern(ListPattern[[ ]])) "
                  u"SwitchPatternCase(GuardedPattern(ListPattern[[]])) "
                  u"SwitchPatternCase(GuardedPattern(MapPattern[{}]) BreakStatement[break;])))"},
        ShapeCase{
            u"switch (o) { case < 1 || <int, int>{}: }",
            u"Block(SwitchStatement(SimpleIdentifier[o] "
            u"SwitchPatternCase(GuardedPattern(LogicalOrPattern(RelationalPattern(IntegerLiteral[1]"
            u") MapPattern(TypeArgumentList(NamedType[int] NamedType[int])))))))"},
        ShapeCase{
            u"if (o case <Map<A, B>>[e]) {}",
            u"Block(IfStatement(SimpleIdentifier[o] "
            u"CaseClause(GuardedPattern(ListPattern(TypeArgumentList(NamedType(TypeArgumentList("
            u"NamedType[A] NamedType[B]))) ConstantPattern(SimpleIdentifier[e])))) Block[{}]))"},
        // Constant records in patterns.
        ShapeCase{u"if (o case (f: const (first: 1, second: 2))) {}",
                  u"Block(IfStatement(SimpleIdentifier[o] "
                  u"CaseClause(GuardedPattern(RecordPattern(PatternField(PatternFieldName[f:] "
                  u"ConstantPattern(RecordLiteral(NamedExpression(Label(SimpleIdentifier[first]) "
                  u"IntegerLiteral[1]) NamedExpression(Label(SimpleIdentifier[second]) "
                  u"IntegerLiteral[2]))))))) Block[{}]))"},
        ShapeCase{
            u"if (o case Foo(f: const (1, 2))) {}",
            u"Block(IfStatement(SimpleIdentifier[o] "
            u"CaseClause(GuardedPattern(ObjectPattern(NamedType[Foo] "
            u"PatternField(PatternFieldName[f:] ConstantPattern(RecordLiteral(IntegerLiteral[1] "
            u"IntegerLiteral[2])))))) Block[{}]))"},
        ShapeCase{u"if (o case const (1)) {}",
                  u"Block(IfStatement(SimpleIdentifier[o] "
                  u"CaseClause(GuardedPattern(ConstantPattern(ParenthesizedExpression("
                  u"IntegerLiteral[1])))) Block[{}]))"},
        // Pattern assignments start with an outer pattern directly followed by `=`.
        ShapeCase{u"{'k': a, ...} = v;",
                  u"Block(ExpressionStatement(PatternAssignment(MapPattern(MapPatternEntry("
                  u"SimpleStringLiteral['k'] AssignedVariablePattern[a]) RestPatternElement[...]) "
                  u"SimpleIdentifier[v])))"},
        ShapeCase{u"Foo(:a, b: c) = v;",
                  u"Block(ExpressionStatement(PatternAssignment(ObjectPattern(NamedType[Foo] "
                  u"PatternField(PatternFieldName[:] AssignedVariablePattern[a]) "
                  u"PatternField(PatternFieldName[b:] AssignedVariablePattern[c])) "
                  u"SimpleIdentifier[v])))"},
        ShapeCase{u"p.Foo<int>(:a) = v;",
                  u"Block(ExpressionStatement(PatternAssignment(ObjectPattern(NamedType("
                  u"ImportPrefixReference[p.] TypeArgumentList(NamedType[int])) "
                  u"PatternField(PatternFieldName[:] AssignedVariablePattern[a])) "
                  u"SimpleIdentifier[v])))"},
        ShapeCase{
            u"(a && b) = o;",
            u"Block(ExpressionStatement(PatternAssignment(ParenthesizedPattern(LogicalAndPattern("
            u"AssignedVariablePattern[a] AssignedVariablePattern[b])) SimpleIdentifier[o])))"},
        ShapeCase{
            u"<int>[a, _] = v;",
            u"Block(ExpressionStatement(PatternAssignment(ListPattern(TypeArgumentList(NamedType["
            u"int]) AssignedVariablePattern[a] WildcardPattern[_]) SimpleIdentifier[v])))"},
        ShapeCase{
            u"{ a; } b = c;",
            u"Block(Block(ExpressionStatement(SimpleIdentifier[a])) "
            u"ExpressionStatement(AssignmentExpression(SimpleIdentifier[b] SimpleIdentifier[c])))"},
        ShapeCase{u"f(a) == v;",
                  u"Block(ExpressionStatement(BinaryExpression(MethodInvocation(SimpleIdentifier[f]"
                  u" ArgumentList(SimpleIdentifier[a])) SimpleIdentifier[v])))"},
        // Record types in local declarations and in patterns' types.
        ShapeCase{u"(int, int) p = (1, 2);",
                  u"Block(VariableDeclarationStatement(VariableDeclarationList("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"VariableDeclaration(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{u"const (int, int) p = (1, 2);",
                  u"Block(VariableDeclarationStatement(VariableDeclarationList("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])) "
                  u"VariableDeclaration(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2])))))"},
        ShapeCase{
            u"var (int a, (String, int) b) = x;",
            u"Block(PatternVariableDeclarationStatement(PatternVariableDeclaration(RecordPattern("
            u"PatternField(DeclaredVariablePattern(NamedType[int])) "
            u"PatternField(DeclaredVariablePattern(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[String]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int]))))) SimpleIdentifier[x])))"},
        ShapeCase{u"final ((int, int) a, int b) = x;",
                  u"Block(PatternVariableDeclarationStatement(PatternVariableDeclaration("
                  u"RecordPattern(PatternField(DeclaredVariablePattern(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])))) "
                  u"PatternField(DeclaredVariablePattern(NamedType[int]))) SimpleIdentifier[x])))"},
        ShapeCase{
            u"switch (o) { case (int, int) x: case (int, int)? y: break; }",
            u"Block(SwitchStatement(SimpleIdentifier[o] "
            u"SwitchPatternCase(GuardedPattern(DeclaredVariablePattern(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int]))))) "
            u"SwitchPatternCase(GuardedPattern(DeclaredVariablePattern(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int])))) BreakStatement[break;])))"},
        ShapeCase{u"if (o case (int, String) y) {}",
                  u"Block(IfStatement(SimpleIdentifier[o] "
                  u"CaseClause(GuardedPattern(DeclaredVariablePattern(RecordTypeAnnotation("
                  u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[String]))))) Block[{}]))"},
        ShapeCase{u"for ((int, int) p in pairs) {}",
                  u"Block(ForStatement(ForEachPartsWithDeclaration(DeclaredIdentifier("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int]))) SimpleIdentifier[pairs]) "
                  u"Block[{}]))"},
        ShapeCase{
            u"(int, int) g() => (1, 2);",
            u"Block(FunctionDeclarationStatement(FunctionDeclaration(RecordTypeAnnotation("
            u"RecordTypeAnnotationPositionalField(NamedType[int]) "
            u"RecordTypeAnnotationPositionalField(NamedType[int])) "
            u"FunctionExpression(FormalParameterList[()] "
            u"ExpressionFunctionBody(RecordLiteral(IntegerLiteral[1] IntegerLiteral[2]))))))"}));

// Checks that a declaration's span begins at its documentation comment while its other accessors
// still reach the tokens after comment and metadata.
TEST(UnitShape, DeclarationSpanStartsAtItsDocumentationComment)
{
    // A plain `// licence` line and a blank line come before the documentation comment. The class
    // carries `/// A widget.` and @immutable, and its method carries `/// The build.` and
    // @override, so both levels are checked the same way.
    const QString text =
        u"// licence\n\n/// A widget.\n@immutable\nclass W extends StatelessWidget {\n  /// The build.\n  @override\n  Widget build(BuildContext context) => Text('a');\n}\n"_s;
    // The text is parsed whole; the span checks below compare with offsets into this same QString.
    const auto tree = parseCompilationUnit(text);
    // ASSERT, so a parse with diagnostics stops here before declarations()[0] and members()[0] are
    // indexed.
    ASSERT_TRUE(tree->diagnostics().empty());
    // The class is the only top-level declaration, so index 0 holds it.
    const auto *cls = cast<ClassDeclaration>(tree->unit()->declarations()[0]);
    // The span starts at the `///` comment, not at the `// licence` line nor at @immutable. `//
    // licence` plus its newline is 11 characters and the blank line adds one, so both sides are
    // 12.
    EXPECT_EQ(cls->offset(), text.indexOf(u"/// A widget."));
    // The end is one past the class's closing brace, the last `}` in the text; the trailing
    // newline is outside the span.
    EXPECT_EQ(cls->end(), text.lastIndexOf(u'}') + 1);
    // The doc comment is recorded on the node as well as widening its span.
    EXPECT_TRUE(cls->hasDocumentationComment());
    // The one annotation, @immutable, is held as metadata.
    EXPECT_EQ(cls->metadata().size(), 1);
    // The span starts at the doc comment, but this accessor skips the comment and the annotation
    // and lands on the `class` keyword.
    EXPECT_EQ(tree->lexeme(cls->firstTokenAfterCommentAndMetadata()), u"class");
    // name() gives the identifier token, read back through lexeme.
    EXPECT_EQ(tree->lexeme(cls->name()), u"W");
    // Walks extends clause to superclass to name token: the supertype keeps its own name token.
    EXPECT_EQ(tree->lexeme(cls->extendsClause()->superclass()->name()), u"StatelessWidget");
    // The single member is the getter-less method build, the class's first and only member.
    const auto *build = cast<MethodDeclaration>(cls->members()[0]);
    // Members follow the same rule as top-level declarations: the method's span starts at its own
    // `///` line, ahead of @override.
    EXPECT_EQ(build->offset(), text.indexOf(u"/// The build."));
    EXPECT_EQ(tree->lexeme(build->name()), u"build");
    // `=> Text('a');` gives an expression body, as in the table's rows.
    const auto *body = cast<ExpressionFunctionBody>(build->body());
    // source() of the body's expression is exactly `Text('a')`, without the arrow before it or the
    // `;` after it.
    EXPECT_EQ(body->expression()->source(), u"Text('a')");
    // Parent links run upward: method to class.
    EXPECT_EQ(build->parent(), cls);
    // The class's parent is the compilation unit that unit() returns.
    EXPECT_EQ(cls->parent(), tree->unit());
}

// Checks how each formal parameter reports being named and optional, and where the `[`/`]`
// delimiters fall in the child walk.
TEST(UnitShape, ParameterKinds)
{
    // The first constructor has required positionals `this.a` and `int b` and an optional
    // positional `c`; `A.n` has a required named `this.d` and an optional named `e`.
    const auto tree = parseCompilationUnit(
        u"class A { A(this.a, int b, [int c = 1]); A.n({required this.d, int e = 2}); }"_s);
    // ASSERT before the casts and indexing below.
    ASSERT_TRUE(tree->diagnostics().empty());
    const auto *cls = cast<ClassDeclaration>(tree->unit()->declarations()[0]);
    // Parameters of both constructors, in member order: indices 0 to 2 come from A, and 3 and 4
    // from A.n.
    std::vector<const FormalParameter *> params;
    // Both members are constructors, so each is cast as one.
    for (const ClassMember *m : cls->members()) {
        // parameters() gives the list node; its parameters() gives the individual parameters.
        for (const FormalParameter *p :
             cast<ConstructorDeclaration>(m)->parameters()->parameters()) {
            params.push_back(p);
        }
    }
    // ASSERT, so the fixed loop to 5 never indexes past the end of params.
    ASSERT_EQ(params.size(), 5u);
    // One expected row: the name's text and the two flags.
    struct Expect
    {
        const char16_t *name;
        bool named;
        bool optional;
    };
    // `this.a` counts as a required positional just like `int b`. Brackets make c optional.
    // `required` makes d named but not optional. A default inside braces makes e both named and
    // optional.
    const Expect expected[] = {{u"a", false, false},
                               {u"b", false, false},
                               {u"c", false, true},
                               {u"d", true, false},
                               {u"e", true, true}};
    for (int i = 0; i < 5; ++i) {
        // nameToken() works for field-formal and simple parameters alike; for `this.a` it is the
        // `a`.
        EXPECT_EQ(tree->lexeme(params[i]->nameToken()), QString::fromUtf16(expected[i].name));
        // `<< i` labels a failure with the row index.
        EXPECT_EQ(params[i]->isNamed(), expected[i].named) << i;
        EXPECT_EQ(params[i]->isOptional(), expected[i].optional) << i;
    }
    // The delimiter comes between the parameters in the child walk.
    const FormalParameterList *list = cast<ConstructorDeclaration>(cls->members()[0])->parameters();
    // Collects one character per child entity in walk order.
    QString order;
    // Each entity holds a token or a node. A token adds its lexeme, and a node adds "p".
    list->forEachChildEntity([&](const SyntacticEntity &e) {
        order += e.token ? tree->lexeme(e.token).toString() : u"p"_s;
    });
    // For `(this.a, int b, [int c = 1])` the walk gives `(`, a, b, `[`, c, `]` and `)`, that is
    // "(pp[p])". The expected string has no commas, so the walk does not yield the separating
    // commas.
    EXPECT_EQ(order, u"(pp[p])"_s);
}

// Checks that the newer forms keep their keyword and name tokens: a const primary constructor with
// a name, a primary constructor body, `new` and `factory` constructors without the class name, an
// unnamed enum primary constructor and a `;`-bodied mixin.
TEST(UnitShape, NewDeclarationFormsKeepTheirTokens)
{
    const auto tree = parseCompilationUnit(
        u"class const C<T>.named(var int f()) { this : x = 1; new n(); factory m() = C; }\n"
        u"enum const E(int v) { a(1) }\n"
        u"mixin M;"_s);
    // The streamed message is evaluated only after the check fails, so front() is read only when a
    // diagnostic exists.
    ASSERT_TRUE(tree->diagnostics().empty()) << tree->diagnostics().front().message.toStdString();
    // Three declarations, one per line of the text: class, enum and mixin.
    const auto declarations = tree->unit()->declarations();
    const auto *c = cast<ClassDeclaration>(declarations[0]);
    // The `const` in the header is kept on the class declaration itself.
    EXPECT_EQ(tree->lexeme(c->constKeyword()), u"const");
    // The class keeps C as its name even though `.named` follows the type parameters.
    EXPECT_EQ(tree->lexeme(c->name()), u"C");
    // ASSERT, since the following lines dereference the primary constructor.
    ASSERT_TRUE(c->primaryConstructor());
    // The primary constructor's name is the part after the dot.
    EXPECT_EQ(tree->lexeme(c->primaryConstructor()->name()), u"named");
    // `var int f()` is a function-typed parameter, whose first entry in the list is this one.
    const auto *f =
        cast<FunctionTypedFormalParameter>(c->primaryConstructor()->parameters()->parameters()[0]);
    // The `var` before the return type stays on the function-typed parameter as its keyword.
    EXPECT_EQ(tree->lexeme(f->keyword()), u"var");
    EXPECT_EQ(tree->lexeme(f->name()), u"f");
    const auto members = c->members();
    // The body `this : x = 1;` counts as a member ahead of the two constructors, giving three.
    ASSERT_EQ(members.size(), 3);
    // The first member is the primary constructor's body.
    const auto *body = cast<PrimaryConstructorBody>(members[0]);
    // The separator is the `:` between `this` and its initializers.
    EXPECT_EQ(tree->lexeme(body->separator()), u":");
    // `x = 1` is its one initializer.
    EXPECT_EQ(body->initializers().size(), 1);
    const auto *n = cast<ConstructorDeclaration>(members[1]);
    // `new n()` records the `new` token in place of a class-name return type.
    EXPECT_EQ(tree->lexeme(n->newKeyword()), u"new");
    // With neither the class's name nor a type before it, there is no return type; compare the
    // table row where `factory F()` keeps F.
    EXPECT_EQ(n->returnType(), nullptr);
    EXPECT_EQ(tree->lexeme(n->name()), u"n");
    const auto *m = cast<ConstructorDeclaration>(members[2]);
    // `factory m()` also lacks the class's name, so it keeps the `factory` token and again has no
    // return type.
    EXPECT_EQ(tree->lexeme(m->factoryKeyword()), u"factory");
    EXPECT_EQ(m->returnType(), nullptr);
    EXPECT_EQ(tree->lexeme(m->name()), u"m");
    // The class has braces, so it has no `;` body.
    EXPECT_FALSE(c->emptyBody());
    const auto *e = cast<EnumDeclaration>(declarations[1]);
    // The enum keeps its `const` like the class does.
    EXPECT_EQ(tree->lexeme(e->constKeyword()), u"const");
    ASSERT_TRUE(e->primaryConstructor());
    // `E(int v)` has no `.name`, so the name token is null, unlike the class's `named`.
    EXPECT_EQ(e->primaryConstructor()->name(), nullptr);
    const auto *mixin = cast<MixinDeclaration>(declarations[2]);
    // The mixin ends in `;`, which is recorded as its empty body.
    EXPECT_EQ(tree->lexeme(mixin->emptyBody()), u";");
    // With a `;` body there are no braces, so both bracket tokens are null.
    EXPECT_EQ(mixin->leftBracket(), nullptr);
    EXPECT_EQ(mixin->rightBracket(), nullptr);
}

// Stresses error recovery on the same new forms; the checks are structural only, and diagnostics
// are allowed except for the whole text.
TEST(UnitShape, HalfTypedNewDeclarationFormsRecover)
{
    // Every prefix of the text, and the text with a token dropped, parses into a consistent
    // tree: children inside their parent and in order, diagnostics inside the text.
    const QString text = u"class const Point<T>.named(var int x, {required final T? y}) "
                         u"extends Base with M implements I {\n"
                         u"  this : assert(x > 0), super(x) { init(); }\n"
                         u"  const new origin() : this.named(0);\n"
                         u"  const factory make(int x) = Point.named;\n"
                         u"}\n"
                         u"enum const E(final int v) { a(1), b(2); }\n"
                         u"mixin M; extension type T(int i);\n"_s;
    // cut runs from 0 to size inclusive, so the empty text and the complete text are both parsed,
    // size()+1 parses in all.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        // Prefixes end anywhere, including inside a token; cut 3, for example, gives "cla".
        const auto tree = parseCompilationUnit(text.left(cut));
        // ASSERT, so a missing root stops the loop before end() is called on it.
        ASSERT_TRUE(tree->root());
        // The root spans all the input it was given, even when the text stops mid-token or
        // mid-declaration.
        EXPECT_EQ(tree->root()->end(), cut);
        // treeViolation returns an empty string for a tree that keeps the invariants and a
        // description otherwise; the cut is streamed to tell which prefix failed.
        EXPECT_EQ(invariants::treeViolation(*tree), "") << "prefix " << cut;
    }
    // Splitting on single spaces gives pieces that can hold several tokens, as in
    // "Point<T>.named(var", or a newline. Runs of spaces give empty pieces: "{\n  this" splits
    // into "{\n", "" and "this", and dropping the empty piece removes just one space.
    const QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        QStringList without = words;
        // Each variant drops exactly one piece from a fresh copy; the copy keeps words unchanged
        // between iterations.
        without.removeAt(i);
        // Joining with spaces rebuilds the text with only that piece missing.
        const auto tree = parseCompilationUnit(without.join(u' '));
        ASSERT_TRUE(tree->root());
        // No end check here, since the variant's length differs from the original's.
        EXPECT_EQ(invariants::treeViolation(*tree), "") << "without word " << i;
    }
    // The undamaged text must parse cleanly, so the prefixes and variants above all come from a
    // valid program.
    EXPECT_TRUE(parseCompilationUnit(text)->diagnostics().empty());
    // `const` promises a primary constructor.
    EXPECT_FALSE(parseCompilationUnit(u"class const C {}"_s)->diagnostics().empty());
}

// Checks that parsing a range of a text yields the same declarations, spans and shapes as the full
// parse.
TEST(UnitPart, ReadsItsDeclarationsAsTheWholeTextDoes)
{
    // A `#!` script tag and an import come before class A. The `/// A.` comment belongs to A's
    // span. B follows g after a blank line.
    const QString text = u"#!/usr/bin/env dart\nimport 'a.dart';\n\n/// A.\nclass A {\n"
                         u"  int f() => 1;\n}\n\nvoid g() {}\n\nclass B extends C<D> {}\n"_s;
    // The full parse gives the reference offsets and dumps.
    const auto whole = parseCompilationUnit(text);
    // The whole text has three declarations: A, g and B.
    const auto declarations = whole->unit()->declarations();
    // ASSERT before indices 0 and 1 are used.
    ASSERT_EQ(declarations.size(), 3U);
    // The class A and the function g, the class B left out.
    const auto part = parseCompilationUnit(text, declarations[0]->offset(), declarations[1]->end());
    // Cutting at declaration boundaries must leave nothing to complain about.
    EXPECT_TRUE(part->diagnostics().empty());
    EXPECT_EQ(invariants::treeViolation(*part), "");
    const CompilationUnit *unit = part->unit();
    // The range starts after the script tag, so the part has none.
    EXPECT_EQ(unit->scriptTag(), nullptr);
    // The import also lies before the range, so there are no directives.
    EXPECT_TRUE(unit->directives().empty());
    // Exactly A and g; B lies past the end offset.
    ASSERT_EQ(unit->declarations().size(), 2U);
    for (size_t i = 0; i < 2; ++i) {
        // Offsets are compared without adjustment, so the part reports positions in the full text,
        // not from the start of the range.
        EXPECT_EQ(unit->declarations()[i]->offset(), declarations[i]->offset());
        EXPECT_EQ(unit->declarations()[i]->end(), declarations[i]->end());
        // The dumps match too: the part parses each declaration into the same shape.
        EXPECT_EQ(dumpTree(unit->declarations()[i]), dumpTree(declarations[i]));
    }
}

// Walks a tree with nested expressions and checks order, containment and parent links at every
// level.
TEST(UnitShape, EveryNodeLiesInsideItsParent)
{
    // The source holds a switch expression, a list with a `for` element and a null-aware spread,
    // and a map whose value is a record with a named field.
    const auto tree = parseCompilationUnit(
        u"class A extends B { int f(int x) { return switch (x) { 1 => [for (final y in z) ...?y], _ => {'a': (1, b: 2)} }; } }"_s);
    ASSERT_TRUE(tree->diagnostics().empty());
    // Counts visited nodes; token entities are not counted.
    int count = 0;
    // A std::function is used so that the lambda can call itself through check.
    std::function<void(const Node *)> check = [&](const Node *n) {
        ++count;
        // Starting at the parent's offset means the first child must not begin before its parent.
        // Each later child must begin at or after the previous child's end, so children are in
        // order and do not overlap.
        int previousEnd = n->offset();
        n->forEachChildEntity([&](const SyntacticEntity &e) {
            // kindName() is streamed to name the parent whose children are out of order.
            EXPECT_GE(e.offset(), previousEnd) << n->kindName();
            // No child may end past its parent.
            EXPECT_LE(e.end(), n->end()) << n->kindName();
            // Advances the bound to this child's end for the next entity.
            previousEnd = e.end();
            // Only node entities have a parent link and children to check; tokens end the
            // recursion.
            if (e.node) {
                EXPECT_EQ(e.node->parent(), n);
                check(e.node);
            }
        });
    };
    // Starts at the root; since the root has no parent to be compared with, only its children are
    // checked against it.
    check(tree->root());
    // A floor on the number of nodes visited, so a walk that skips most children cannot pass the
    // checks above vacuously.
    EXPECT_GT(count, 30);
}

} // namespace

namespace {

// Runs four threads that each parse the same text 20 times, and requires every thread's final dump
// to equal a dump made on the main thread.
TEST(ParserThreads, SeveralThreadsParseAtOnce)
{
    // A Flutter-style class, repeated 50 times so that each parse is long enough for the threads
    // to overlap.
    const QString text =
        u"class A extends StatelessWidget {\n  const A({super.key});\n  @override\n  Widget build(BuildContext context) => Column(children: [for (final x in xs) Text('$x'), const SizedBox(height: 8)]);\n}\n"_s
            .repeated(50);
    // The reference dump is made on the main thread before any thread starts.
    const QString expected = dumpTree(parseCompilationUnit(text)->root());
    // Sized to 4 in advance: each thread writes only its own slot, and the vector is never resized
    // while threads run.
    std::vector<QString> results(4);
    // The threads are kept so that all can be joined before the results are read.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value so that each thread keeps its own index while the loop variable
        // moves on; text and results are captured by reference.
        threads.emplace_back([&, t] {
            // Repeated parses widen the time in which the threads run together.
            for (int i = 0; i < 20; ++i) {
                const auto tree = parseCompilationUnit(text);
                // Only the last of the 20 parses, i == 19, is dumped and stored.
                if (i == 19) {
                    // The slot is indexed by the thread's own t, so no two threads write the same
                    // QString.
                    results[std::size_t(t)] = dumpTree(tree->root());
                }
            }
        });
    }
    // Joining before results are read makes the threads' writes visible; a joinable std::thread
    // destroyed at scope end would also call std::terminate.
    for (std::thread &thread : threads) {
        thread.join();
    }
    // Every thread's dump must equal the single-threaded one, so parses running at the same time
    // do not change one another's trees.
    for (const QString &r : results) {
        EXPECT_EQ(r, expected);
    }
}

} // namespace
