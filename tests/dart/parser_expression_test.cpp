/*
 * Tests the Dart expression parser by parsing short snippets with parseExpression and comparing
 * the text from dumpTree against expected strings. The parameterized suite runs every ShapeCase
 * through one TEST_P that requires zero diagnostics and an exact dump match. The standalone tests
 * then look at nodes directly: import prefix versus type name in a const creation, null targets
 * inside cascade sections, source offsets, parent links and child entities, a split `>>` token,
 * and diagnostics for trailing or empty input. Node pointers come from the parse result, which
 * each test keeps in a local for the whole test body.
 */
#include "dart/ast_dump.h"
#include "dart/parser.h"

#include <gtest/gtest.h>

namespace parser_expression_test {

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

// One table row: a snippet and the dump it must produce. Both fields point at u"" literals with
// static storage, so the copies that ::testing::Values makes of each row stay valid while the
// suite runs.
struct ShapeCase
{
    // Null-terminated UTF-16 source, turned into a QString only when the test body runs.
    const char16_t *source;
    // Expected dump. A node with child nodes prints as Kind(child child ...), and a node without
    // child nodes prints as Kind[source text]. So "Text('a')" yields
    // MethodInvocation(SimpleIdentifier[Text] ArgumentList(SimpleStringLiteral['a'])), and an
    // empty argument list yields ArgumentList[()]. Tokens such as operators, `?.` or `!` do not
    // print, so `a?.b` and `a.b.c`-style accesses can only be told apart by node kind.
    const char16_t *dump;
};

// Needs no fixture state. TestWithParam only supplies GetParam() to the TEST_P body.
class ExpressionShape : public ::testing::TestWithParam<ShapeCase>
{
};

// Runs once per row of the Cases instantiation, and each run gets a fresh parse tree.
TEST_P(ExpressionShape, ParsesToTheAnalyzerShape)
{
    // Bound by reference to the row that gtest stores, so no copy is made.
    const ShapeCase &c = GetParam();
    const auto tree = parseExpression(QString::fromUtf16(c.source));
    // gtest builds the streamed message only when the assertion fails, so front() is reached only
    // when diagnostics is non-empty. It shows the first parser message next to the failure.
    EXPECT_TRUE(tree->diagnostics().empty()) << tree->diagnostics().front().message.toStdString();
    // Non-fatal EXPECT, so a case that reports diagnostics still shows its dump mismatch. Both
    // problems appear in one run.
    EXPECT_EQ(dumpTree(tree->root()), QString::fromUtf16(c.dump));
}

// gtest names each row Cases/ExpressionShape.ParsesToTheAnalyzerShape/N by its position in the
// list, so adding a row in the middle renumbers every row after it. Some rows only pin down kind
// and nesting, because dropped tokens hide details. For example, `{'a': 1, ?'b': ?c}` dumps like a
// plain map because the `?` markers leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionShape,
    ::testing::Values(
        // Calls without new/const are method invocations; type arguments stay on them.
        ShapeCase{
            u"Text('a')",
            u"MethodInvocation(SimpleIdentifier[Text] ArgumentList(SimpleStringLiteral['a']))"},
        ShapeCase{u"EdgeInsets.all(8)", u"MethodInvocation(SimpleIdentifier[EdgeInsets] "
                                        u"SimpleIdentifier[all] ArgumentList(IntegerLiteral[8]))"},
        ShapeCase{u"f<int>(x)",
                  u"MethodInvocation(SimpleIdentifier[f] TypeArgumentList(NamedType[int]) "
                  u"ArgumentList(SimpleIdentifier[x]))"},
        ShapeCase{u"a.b.c()", u"MethodInvocation(PrefixedIdentifier(SimpleIdentifier[a] "
                              u"SimpleIdentifier[b]) SimpleIdentifier[c] ArgumentList[()])"},
        // new/const and A<T>.b() are instance creations.
        ShapeCase{u"const EdgeInsets.all(8)",
                  u"InstanceCreationExpression(ConstructorName(NamedType(ImportPrefixReference["
                  u"EdgeInsets.])) ArgumentList(IntegerLiteral[8]))"},
        ShapeCase{u"new p.Text.named()",
                  u"InstanceCreationExpression(ConstructorName(NamedType(ImportPrefixReference[p.])"
                  u" SimpleIdentifier[named]) ArgumentList[()])"},
        ShapeCase{u"A<int>.b()",
                  u"InstanceCreationExpression(ConstructorName(NamedType(TypeArgumentList("
                  u"NamedType[int])) SimpleIdentifier[b]) ArgumentList[()])"},
        ShapeCase{
            u"List<List<int>>.empty()",
            u"InstanceCreationExpression(ConstructorName(NamedType(TypeArgumentList(NamedType("
            u"TypeArgumentList(NamedType[int])))) SimpleIdentifier[empty]) ArgumentList[()])"},
        // Tear-offs and generic instantiation.
        ShapeCase{u"List<int>.filled",
                  u"ConstructorReference(ConstructorName(NamedType(TypeArgumentList(NamedType[int])"
                  u") SimpleIdentifier[filled]))"},
        ShapeCase{u"A.new",
                  u"ConstructorReference(ConstructorName(NamedType[A] SimpleIdentifier[new]))"},
        ShapeCase{u"f<int>",
                  u"FunctionReference(SimpleIdentifier[f] TypeArgumentList(NamedType[int]))"},
        // Property reads.
        ShapeCase{u"a.b", u"PrefixedIdentifier(SimpleIdentifier[a] SimpleIdentifier[b])"},
        ShapeCase{u"a.b.c", u"PropertyAccess(PrefixedIdentifier(SimpleIdentifier[a] "
                            u"SimpleIdentifier[b]) SimpleIdentifier[c])"},
        ShapeCase{u"x().y", u"PropertyAccess(MethodInvocation(SimpleIdentifier[x] "
                            u"ArgumentList[()]) SimpleIdentifier[y])"},
        ShapeCase{u"a?.b", u"PropertyAccess(SimpleIdentifier[a] SimpleIdentifier[b])"},
        ShapeCase{u"Theme.of(context).textTheme",
                  u"PropertyAccess(MethodInvocation(SimpleIdentifier[Theme] SimpleIdentifier[of] "
                  u"ArgumentList(SimpleIdentifier[context])) SimpleIdentifier[textTheme])"},
        ShapeCase{u"this.x", u"PropertyAccess(ThisExpression[this] SimpleIdentifier[x])"},
        // Cascades: sections without target.
        ShapeCase{u"a..b()..c = 1",
                  u"CascadeExpression(SimpleIdentifier[a] MethodInvocation(SimpleIdentifier[b] "
                  u"ArgumentList[()]) AssignmentExpression(PropertyAccess(SimpleIdentifier[c]) "
                  u"IntegerLiteral[1]))"},
        ShapeCase{u"a?..b..[0] = 2",
                  u"CascadeExpression(SimpleIdentifier[a] PropertyAccess(SimpleIdentifier[b]) "
                  u"AssignmentExpression(IndexExpression(IntegerLiteral[0]) IntegerLiteral[2]))"},
        // Dot shorthands.
        ShapeCase{u".center", u"DotShorthandPropertyAccess(SimpleIdentifier[center])"},
        ShapeCase{u".all(8)",
                  u"DotShorthandInvocation(SimpleIdentifier[all] ArgumentList(IntegerLiteral[8]))"},
        ShapeCase{u".new()",
                  u"DotShorthandConstructorInvocation(SimpleIdentifier[new] ArgumentList[()])"},
        // Operators.
        ShapeCase{u"a >>> b", u"BinaryExpression(SimpleIdentifier[a] SimpleIdentifier[b])"},
        ShapeCase{u"a ?? b ?? c", u"BinaryExpression(BinaryExpression(SimpleIdentifier[a] "
                                  u"SimpleIdentifier[b]) SimpleIdentifier[c])"},
        ShapeCase{u"a + b * c", u"BinaryExpression(SimpleIdentifier[a] "
                                u"BinaryExpression(SimpleIdentifier[b] SimpleIdentifier[c]))"},
        ShapeCase{u"a || b && c", u"BinaryExpression(SimpleIdentifier[a] "
                                  u"BinaryExpression(SimpleIdentifier[b] SimpleIdentifier[c]))"},
        ShapeCase{u"x is! int", u"IsExpression(SimpleIdentifier[x] NamedType[int])"},
        ShapeCase{u"x is T ? a : b", u"ConditionalExpression(IsExpression(SimpleIdentifier[x] "
                                     u"NamedType[T]) SimpleIdentifier[a] SimpleIdentifier[b])"},
        ShapeCase{u"x as int < 10", u"BinaryExpression(AsExpression(SimpleIdentifier[x] "
                                    u"NamedType[int]) IntegerLiteral[10])"},
        ShapeCase{u"-a!", u"PrefixExpression(PostfixExpression(SimpleIdentifier[a]))"},
        ShapeCase{u"await f()",
                  u"AwaitExpression(MethodInvocation(SimpleIdentifier[f] ArgumentList[()]))"},
        ShapeCase{u"throw e", u"ThrowExpression(SimpleIdentifier[e])"},
        ShapeCase{u"a += 1", u"AssignmentExpression(SimpleIdentifier[a] IntegerLiteral[1])"},
        ShapeCase{u"(a, b) = (b, a)",
                  u"PatternAssignment(RecordPattern(PatternField(AssignedVariablePattern[a]) "
                  u"PatternField(AssignedVariablePattern[b])) RecordLiteral(SimpleIdentifier[b] "
                  u"SimpleIdentifier[a]))"},
        ShapeCase{
            u"f(a < b, c > (d))",
            u"MethodInvocation(SimpleIdentifier[f] "
            u"ArgumentList(MethodInvocation(SimpleIdentifier[a] TypeArgumentList(NamedType[b] "
            u"NamedType[c]) ArgumentList(SimpleIdentifier[d]))))"},
        // Functions and records.
        ShapeCase{
            u"(x) => x + 1",
            u"FunctionExpression(FormalParameterList(SimpleFormalParameter[x]) "
            u"ExpressionFunctionBody(BinaryExpression(SimpleIdentifier[x] IntegerLiteral[1])))"},
        ShapeCase{u"(x) async { await x; }",
                  u"FunctionExpression(FormalParameterList(SimpleFormalParameter[x]) "
                  u"BlockFunctionBody(Block(ExpressionStatement(AwaitExpression(SimpleIdentifier[x]"
                  u")))))"},
        ShapeCase{u"(1, b: 2)", u"RecordLiteral(IntegerLiteral[1] "
                                u"NamedExpression(Label(SimpleIdentifier[b]) IntegerLiteral[2]))"},
        ShapeCase{u"(a)", u"ParenthesizedExpression(SimpleIdentifier[a])"},
        // Collections.
        ShapeCase{
            u"[1, if (c) 2 else 3, for (var x in xs) x, ...ys, ?z]",
            u"ListLiteral(IntegerLiteral[1] IfElement(SimpleIdentifier[c] IntegerLiteral[2] "
            u"IntegerLiteral[3]) ForElement(ForEachPartsWithDeclaration(DeclaredIdentifier[var x] "
            u"SimpleIdentifier[xs]) SimpleIdentifier[x]) SpreadElement(SimpleIdentifier[ys]) "
            u"NullAwareElement(SimpleIdentifier[z]))"},
        // A null-aware element whose value is a dot shorthand: the scanner's `?.` is split.
        ShapeCase{u"[?.a, ?.b(), ? .new(), {?.k: 1}]",
                  u"ListLiteral(NullAwareElement(DotShorthandPropertyAccess(SimpleIdentifier[a])) "
                  u"NullAwareElement(DotShorthandInvocation(SimpleIdentifier[b] ArgumentList[()])) "
                  u"NullAwareElement(DotShorthandConstructorInvocation(SimpleIdentifier[new] "
                  u"ArgumentList[()])) "
                  u"SetOrMapLiteral(MapLiteralEntry(DotShorthandPropertyAccess(SimpleIdentifier[k])"
                  u" IntegerLiteral[1])))"},
        ShapeCase{u"{'a': 1, ?'b': ?c}",
                  u"SetOrMapLiteral(MapLiteralEntry(SimpleStringLiteral['a'] IntegerLiteral[1]) "
                  u"MapLiteralEntry(SimpleStringLiteral['b'] SimpleIdentifier[c]))"},
        ShapeCase{u"<int>{}", u"SetOrMapLiteral(TypeArgumentList(NamedType[int]))"},
        ShapeCase{u"const []", u"ListLiteral[const []]"},
        // Strings.
        ShapeCase{u"'a${b}c$d'",
                  u"StringInterpolation(InterpolationString['a] "
                  u"InterpolationExpression(SimpleIdentifier[b]) InterpolationString[c] "
                  u"InterpolationExpression(SimpleIdentifier[d]) InterpolationString['])"},
        ShapeCase{u"'a' 'b'",
                  u"AdjacentStrings(SimpleStringLiteral['a'] SimpleStringLiteral['b'])"},
        ShapeCase{u"#foo.bar", u"SymbolLiteral[#foo.bar]"},
        // Switch expressions and patterns.
        ShapeCase{
            u"switch (x) { 1 => 'a', var y when y > 2 => 'b', _ => 'c' }",
            u"SwitchExpression(SimpleIdentifier[x] "
            u"SwitchExpressionCase(GuardedPattern(ConstantPattern(IntegerLiteral[1])) "
            u"SimpleStringLiteral['a']) "
            u"SwitchExpressionCase(GuardedPattern(DeclaredVariablePattern[var y] "
            u"WhenClause(BinaryExpression(SimpleIdentifier[y] IntegerLiteral[2]))) "
            u"SimpleStringLiteral['b']) SwitchExpressionCase(GuardedPattern(WildcardPattern[_]) "
            u"SimpleStringLiteral['c']))"},
        ShapeCase{
            u"switch (p) { (int a, :var b) || [_, ...] => 0, Point(x: > 0 && < 9) => 1, {'k': "
            u"final v?} => 2, String s as Object => 3, null! => 4 }",
            u"SwitchExpression(SimpleIdentifier[p] "
            u"SwitchExpressionCase(GuardedPattern(LogicalOrPattern(RecordPattern(PatternField("
            u"DeclaredVariablePattern(NamedType[int])) PatternField(PatternFieldName[:] "
            u"DeclaredVariablePattern[var b])) ListPattern(WildcardPattern[_] "
            u"RestPatternElement[...]))) IntegerLiteral[0]) "
            u"SwitchExpressionCase(GuardedPattern(ObjectPattern(NamedType[Point] "
            u"PatternField(PatternFieldName[x:] "
            u"LogicalAndPattern(RelationalPattern(IntegerLiteral[0]) "
            u"RelationalPattern(IntegerLiteral[9]))))) IntegerLiteral[1]) "
            u"SwitchExpressionCase(GuardedPattern(MapPattern(MapPatternEntry(SimpleStringLiteral['"
            u"k'] NullCheckPattern(DeclaredVariablePattern[final v])))) IntegerLiteral[2]) "
            u"SwitchExpressionCase(GuardedPattern(CastPattern(DeclaredVariablePattern(NamedType["
            u"String]) NamedType[Object])) IntegerLiteral[3]) "
            u"SwitchExpressionCase(GuardedPattern(NullAssertPattern(ConstantPattern(NullLiteral["
            u"null]))) IntegerLiteral[4]))"},
        ShapeCase{u"switch (o) { <int>[_] => 0, [] => 1, {} => 2, _ => 3 }",
                  u"SwitchExpression(SimpleIdentifier[o] "
                  u"SwitchExpressionCase(GuardedPattern(ListPattern(TypeArgumentList(NamedType[int]"
                  u") WildcardPattern[_])) IntegerLiteral[0]) "
                  u"SwitchExpressionCase(GuardedPattern(ListPattern[[]]) IntegerLiteral[1]) "
                  u"SwitchExpressionCase(GuardedPattern(MapPattern[{}]) IntegerLiteral[2]) "
                  u"SwitchExpressionCase(GuardedPattern(WildcardPattern[_]) IntegerLiteral[3]))"},
        // Index. `?` before `[` is a conditional whenever a conditional can be read, however
        // it is spaced, and a null-aware index otherwise.
        ShapeCase{u"a?[0]", u"IndexExpression(SimpleIdentifier[a] IntegerLiteral[0])"},
        ShapeCase{u"a?[0] ?? b", u"BinaryExpression(IndexExpression(SimpleIdentifier[a] "
                                 u"IntegerLiteral[0]) SimpleIdentifier[b])"},
        ShapeCase{u"m?[k] == null ? [x] : [y]",
                  u"ConditionalExpression(BinaryExpression(IndexExpression(SimpleIdentifier[m] "
                  u"SimpleIdentifier[k]) NullLiteral[null]) ListLiteral(SimpleIdentifier[x]) "
                  u"ListLiteral(SimpleIdentifier[y]))"},
        ShapeCase{u"c ? [1] : [2]",
                  u"ConditionalExpression(SimpleIdentifier[c] "
                  u"ListLiteral(IntegerLiteral[1]) ListLiteral(IntegerLiteral[2]))"},
        ShapeCase{u"c\n    ? [1]\n    : [2]",
                  u"ConditionalExpression(SimpleIdentifier[c] ListLiteral(IntegerLiteral[1]) "
                  u"ListLiteral(IntegerLiteral[2]))"},
        ShapeCase{u"c ?[1] : [2]",
                  u"ConditionalExpression(SimpleIdentifier[c] "
                  u"ListLiteral(IntegerLiteral[1]) ListLiteral(IntegerLiteral[2]))"},
        ShapeCase{u"c ? [...xs] : const []",
                  u"ConditionalExpression(SimpleIdentifier[c] "
                  u"ListLiteral(SpreadElement(SimpleIdentifier[xs])) ListLiteral[const []])"},
        ShapeCase{u"c ? [1].first : 2",
                  u"ConditionalExpression(SimpleIdentifier[c] PropertyAccess(ListLiteral("
                  u"IntegerLiteral[1]) SimpleIdentifier[first]) IntegerLiteral[2])"},
        ShapeCase{u"c ? [1][0] : 2",
                  u"ConditionalExpression(SimpleIdentifier[c] IndexExpression(ListLiteral("
                  u"IntegerLiteral[1]) IntegerLiteral[0]) IntegerLiteral[2])"},
        ShapeCase{u"c\n    ? [\n        ...xs,\n      ].asMap().map((_, v) => v)\n    : d",
                  u"ConditionalExpression(SimpleIdentifier[c] MethodInvocation(MethodInvocation("
                  u"ListLiteral(SpreadElement(SimpleIdentifier[xs])) SimpleIdentifier[asMap] "
                  u"ArgumentList[()]) SimpleIdentifier[map] ArgumentList(FunctionExpression("
                  u"FormalParameterList(SimpleFormalParameter[_] SimpleFormalParameter[v]) "
                  u"ExpressionFunctionBody(SimpleIdentifier[v])))) SimpleIdentifier[d])"},
        ShapeCase{u"c ? [1] : d ? [2] : [3]",
                  u"ConditionalExpression(SimpleIdentifier[c] ListLiteral(IntegerLiteral[1]) "
                  u"ConditionalExpression(SimpleIdentifier[d] ListLiteral(IntegerLiteral[2]) "
                  u"ListLiteral(IntegerLiteral[3])))"},
        ShapeCase{u"[if (c) x, c ? [1] : [2]]",
                  u"ListLiteral(IfElement(SimpleIdentifier[c] SimpleIdentifier[x]) "
                  u"ConditionalExpression(SimpleIdentifier[c] ListLiteral(IntegerLiteral[1]) "
                  u"ListLiteral(IntegerLiteral[2])))"},
        ShapeCase{u"{'k': c ? [1].first : 2}",
                  u"SetOrMapLiteral(MapLiteralEntry(SimpleStringLiteral['k'] "
                  u"ConditionalExpression(SimpleIdentifier[c] PropertyAccess(ListLiteral("
                  u"IntegerLiteral[1]) SimpleIdentifier[first]) IntegerLiteral[2])))"},
        ShapeCase{
            u"f(a?[0], c ? [1] : [2])",
            u"MethodInvocation(SimpleIdentifier[f] ArgumentList(IndexExpression("
            u"SimpleIdentifier[a] IntegerLiteral[0]) ConditionalExpression(SimpleIdentifier[c] "
            u"ListLiteral(IntegerLiteral[1]) ListLiteral(IntegerLiteral[2]))))"},
        // Record types after `as` and `is` and as type arguments; inside the parentheses a `?`
        // makes a type nullable.
        ShapeCase{u"Notifier<({int age, String name})>()",
                  u"MethodInvocation(SimpleIdentifier[Notifier] "
                  u"TypeArgumentList(RecordTypeAnnotation(RecordTypeAnnotationNamedFields("
                  u"RecordTypeAnnotationNamedField(NamedType[int]) "
                  u"RecordTypeAnnotationNamedField(NamedType[String])))) ArgumentList[()])"},
        ShapeCase{u"value as (int, {String? second, double third})",
                  u"AsExpression(SimpleIdentifier[value] "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationNamedFields(RecordTypeAnnotationNamedField(NamedType["
                  u"String?]) RecordTypeAnnotationNamedField(NamedType[double]))))"},
        ShapeCase{u"x is (int, String,)?",
                  u"IsExpression(SimpleIdentifier[x] "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[String])))"},
        ShapeCase{u"x is (int, int)? ? a : b",
                  u"ConditionalExpression(IsExpression(SimpleIdentifier[x] "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int]))) SimpleIdentifier[a] "
                  u"SimpleIdentifier[b])"},
        ShapeCase{u"x is! (int,)",
                  u"IsExpression(SimpleIdentifier[x] "
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int])))"},
        ShapeCase{u"x is void Function(int? a)",
                  u"IsExpression(SimpleIdentifier[x] GenericFunctionType(NamedType[void] "
                  u"FormalParameterList(SimpleFormalParameter(NamedType[int?]))))"},
        ShapeCase{u"switch (o) { (int, int) x => x, _ => null }",
                  u"SwitchExpression(SimpleIdentifier[o] "
                  u"SwitchExpressionCase(GuardedPattern(DeclaredVariablePattern("
                  u"RecordTypeAnnotation(RecordTypeAnnotationPositionalField(NamedType[int]) "
                  u"RecordTypeAnnotationPositionalField(NamedType[int])))) SimpleIdentifier[x]) "
                  u"SwitchExpressionCase(GuardedPattern(WildcardPattern[_]) NullLiteral[null]))"},
        ShapeCase{u"<(int, int)>[]", u"ListLiteral(TypeArgumentList(RecordTypeAnnotation("
                                     u"RecordTypeAnnotationPositionalField(NamedType[int]) "
                                     u"RecordTypeAnnotationPositionalField(NamedType[int]))))"}));

// `const X.y(...)` is read without resolving names. The first identifier becomes an import prefix,
// the second becomes the type name, and no constructor name is left over.
TEST(ExpressionShape, ConstCreationReadsPrefixAndNameUnresolved)
{
    const auto tree = parseExpression(u"const EdgeInsets.all(8)"_s);
    // dyn_cast yields null for a root of another kind, so the ASSERT stops the test before any
    // dereference.
    const auto *creation = dyn_cast<InstanceCreationExpression>(tree->root());
    ASSERT_TRUE(creation);
    EXPECT_TRUE(creation->isConst());
    // The NamedType reached through ConstructorName holds both the prefix and the name checked
    // below.
    const NamedType *type = creation->constructorName()->type();
    ASSERT_TRUE(type->importPrefix());
    // The prefix node keeps a token rather than text, so its spelling is read back through
    // tree->lexeme.
    EXPECT_EQ(tree->lexeme(type->importPrefix()->name()), u"EdgeInsets");
    // `all` lands in the type-name slot, not in the constructor-name slot.
    EXPECT_EQ(tree->lexeme(type->name()), u"all");
    // Because both identifiers were used for prefix and type, ConstructorName has no name node.
    // This matches the ConstructorName(NamedType(ImportPrefixReference[EdgeInsets.])) dump in the
    // table.
    EXPECT_EQ(creation->constructorName()->name(), nullptr);
}

// Checks through the node API what the dump only suggests: cascade sections do not store the
// cascade target.
TEST(ExpressionShape, CascadeSectionsHaveNoTarget)
{
    // Two sections: `..b()` and `..c.d = 1`. The second puts a property chain on the left of an
    // assignment.
    const auto tree = parseExpression(u"a..b()..c.d = 1"_s);
    const auto *cascade = dyn_cast<CascadeExpression>(tree->root());
    ASSERT_TRUE(cascade);
    // The receiver `a` is not counted among the sections, so two sections give a size of 2.
    ASSERT_EQ(cascade->cascadeSections().size(), 2);
    const auto *call = dyn_cast<MethodInvocation>(cascade->cascadeSections()[0]);
    ASSERT_TRUE(call);
    // The target sits on the CascadeExpression, so the section's own target is null. isCascaded
    // marks that it applies to the cascade receiver.
    EXPECT_EQ(call->target(), nullptr);
    EXPECT_TRUE(call->isCascaded());
    const auto *assign = dyn_cast<AssignmentExpression>(cascade->cascadeSections()[1]);
    ASSERT_TRUE(assign);
    // The left side `c.d` parses as an outer PropertyAccess for `d`.
    const auto *outer = dyn_cast<PropertyAccess>(assign->leftHandSide());
    ASSERT_TRUE(outer);
    // The target of `d` is itself a PropertyAccess for `c`, not a PrefixedIdentifier, because `c`
    // has no explicit receiver.
    const auto *inner = dyn_cast<PropertyAccess>(outer->target());
    ASSERT_TRUE(inner);
    // Only the innermost access in a section has the null target, and outer accesses chain onto
    // it.
    EXPECT_EQ(inner->target(), nullptr);
    EXPECT_EQ(inner->propertyName()->name(), u"c");
}

TEST(ExpressionShape, OffsetsParentsAndChildEntities)
{
    // The two leading spaces make every offset below 2 more than its index inside "foo(a, b: 1)".
    const QString text = u"  foo(a, b: 1)"_s;
    const auto tree = parseExpression(text);
    const auto *call = cast<MethodInvocation>(tree->root());
    // Offsets count from the start of the text and skip whitespace, so the call begins at 2, where
    // `f` is.
    EXPECT_EQ(call->offset(), 2);
    // The end is one past the last character: `)` sits at 13, so the end is 14, which is
    // text.size().
    EXPECT_EQ(call->end(), text.size());
    // source() is the slice from offset to end, with no leading spaces.
    EXPECT_EQ(call->source(), u"foo(a, b: 1)");
    const ArgumentList *args = call->argumentList();
    EXPECT_EQ(args->parent(), call);
    // The argument list starts at `(`, at 2 plus the 3 characters of "foo", which gives 5.
    EXPECT_EQ(args->offset(), 5);
    const auto *named = cast<NamedExpression>(args->arguments()[1]);
    EXPECT_EQ(named->source(), u"b: 1");
    // Parent links go up one level: the named argument's parent is the ArgumentList, not the call.
    EXPECT_EQ(named->parent(), args);
    // The lookup walks parents from the NamedExpression through the ArgumentList to the
    // MethodInvocation. The first node of the requested kind is returned.
    EXPECT_EQ(named->thisOrAncestorOfType<MethodInvocation>(), call);
    // ArgumentList entities: "(", a, b: 1, ")" (commas are not entities).
    const auto entities = args->childEntities();
    // Compared as 4u so the literal matches the unsigned size type.
    ASSERT_EQ(entities.size(), 4u);
    // An entity holds either a token or a node. The brackets come back as tokens, and their text
    // is read through the tree.
    EXPECT_EQ(tree->lexeme(entities[0].token), u"(");
    // Argument entities are the same node objects that arguments() returns, so pointer equality
    // holds.
    EXPECT_EQ(entities[1].node, args->arguments()[0]);
    EXPECT_EQ(tree->lexeme(entities[3].token), u")");
    // beginToken and endToken span the whole call, from the identifier to the closing parenthesis.
    EXPECT_EQ(tree->lexeme(call->beginToken()), u"foo");
    EXPECT_EQ(tree->lexeme(call->endToken()), u")");
}

// In "<List<int>>[]" the two closing angle brackets arrive as one `>>` token at offset 9. The
// parser must split it to close both type-argument lists.
TEST(ExpressionShape, SplitShiftTokenClosesTypeArguments)
{
    // Offsets are: `<` at 0, List at 1 to 4, `<` at 5, int at 6 to 8, `>>` at 9 and 10, `[` at 11.
    const auto tree = parseExpression(u"<List<int>>[]"_s);
    const auto *list = cast<ListLiteral>(tree->root());
    const TypeArgumentList *outer = list->typeArguments();
    const auto *inner = cast<NamedType>(outer->arguments()[0])->typeArguments();
    // After the split the inner list closes with a one-character `>` at 9.
    EXPECT_EQ(inner->rightBracket()->offset, 9);
    EXPECT_EQ(inner->rightBracket()->length, 1);
    // The outer list gets the second half, at offset 10.
    EXPECT_EQ(outer->rightBracket()->offset, 10);
    // The outer list ends at 11, which is offset 10 plus length 1. So the split tokens keep the
    // true source extent.
    EXPECT_EQ(outer->end(), 11);
    // The split is silent: no diagnostic is recorded for rewriting `>>`.
    EXPECT_TRUE(tree->diagnostics().empty());
}

// parseExpression must use up the whole input, and anything missing or left over is reported.
TEST(ExpressionShape, TrailingTextIsAnError)
{
    // `a` parses and `b` is left over, so a diagnostic is expected.
    EXPECT_FALSE(parseExpression(u"a b"_s)->diagnostics().empty());
    // Empty input has no expression at all, which is also a diagnostic.
    EXPECT_FALSE(parseExpression(u""_s)->diagnostics().empty());
    // Control case: a lone identifier gives no diagnostics, so the two failures above come from
    // the leftover or missing input.
    EXPECT_TRUE(parseExpression(u"a"_s)->diagnostics().empty());
}

} // namespace

} // namespace parser_expression_test
