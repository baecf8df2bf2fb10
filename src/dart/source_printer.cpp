/*
 * Turns a syntax subtree back into the analyzer's normalized `toSource` text, with token text
 * taken from the tree's own lexemes. print makes a Writer over an output string and calls write.
 * write checks nesting depth and then dispatches through accept to one visit method per node kind.
 * Every visit appends only its own node's text and recurses through node, list and token, which
 * skip an absent part together with the blanks or punctuation around it. precedenceOf and operand
 * add parentheses around operands of binary, prefix and postfix expressions that rank weaker than
 * their parent. Past the depth limit a subtree's source text is copied as it stands.
 */
#include "dart/source_printer.h"

#include "dart/ast_visitor.h"
#include "dart/depth_guard.h"
#include "dart/syntax_tree.h"

using namespace Qt::StringLiterals;

namespace pavlune::dart {
namespace {

using enum Precedence;

/// The strength of an operator token; an absent or non-binary operator binds like a primary.
Precedence operatorPrecedence(const Token *op)
{
    // A binaryPrecedence of None, for a token that is not a binary operator, is folded into
    // Primary here, so None stays reserved for the NamedExpression case in precedenceOf.
    const Precedence p = op ? binaryPrecedence(op->kind) : None;
    return p == None ? Primary : p;
}

// Ranks an expression by how tightly it binds, for operand() to compare with the parent's rank;
// any kind not listed, such as a literal, an identifier or a parenthesized expression, counts as
// Primary.
Precedence precedenceOf(const Expression *e)
{
    switch (e->kind()) {
    case NodeKind::AssignmentExpression:
    case NodeKind::ThrowExpression:
    case NodeKind::RethrowExpression:
    case NodeKind::PatternAssignment:
        return Assignment;
    case NodeKind::CascadeExpression:
        return Cascade;
    case NodeKind::ConditionalExpression:
        return Conditional;
    case NodeKind::BinaryExpression:
        return operatorPrecedence(cast<BinaryExpression>(e)->operator_());
    case NodeKind::IsExpression:
    case NodeKind::AsExpression:
        return Relational;
    case NodeKind::PrefixExpression:
    case NodeKind::AwaitExpression:
        return Prefix;
    case NodeKind::PostfixExpression:
    case NodeKind::PrefixedIdentifier:
    case NodeKind::PropertyAccess:
    case NodeKind::MethodInvocation:
    case NodeKind::FunctionExpressionInvocation:
    case NodeKind::IndexExpression:
    case NodeKind::ConstructorReference:
    case NodeKind::FunctionReference:
        return Postfix;
    case NodeKind::TypeLiteral: {
        const NamedType *t = cast<TypeLiteral>(e)->type();
        // A type literal with type arguments or an import prefix, like `List<int>` or `p.T`, ranks
        // as Postfix, a bare one like `int` as Primary.
        return t && (t->typeArguments() || t->importPrefix()) ? Postfix : Primary;
    }
    case NodeKind::NamedExpression:
        // A named argument gets the separate None rank rather than any operator's.
        return None;
    default:
        return Primary;
    }
}

/// Writes the analyzer's `toSource` text of a subtree. Each visit writes exactly the node's
/// own text; separators between list items and the blanks around optional parts are written
/// by the parent, as the analyzer does.
class Writer final : public AstVisitor
{
public:
    // The writer appends to the caller's string through a reference, so it must not outlive that
    // string.
    explicit Writer(QString &out) : m_out(out) {}

    /// Writes one node; a part nested past the limit is written as it stands in the source.
    void write(const Node *n)
    {
        // Depth rises only for nodes that opensNestingLevel reports, so runs of other nodes do not
        // count toward the limit; the guard is held across accept, so every node written beneath
        // this one counts against it.
        const DepthGuard guard(m_depth, opensNestingLevel(n) ? 1 : 0);
        if (guard.tooDeep()) {
            // Past the limit the whole subtree is copied from the source instead of recursing
            // further, which bounds recursion; its spacing is then the source's rather than the
            // normalized one.
            m_out += n->source();
        } else {
            n->accept(*this);
        }
    }

    // Prefix and suffix go out only when the node exists: node(elseStatement, " else ") leaves no
    // stray " else " after an if without else.
    void node(const Node *n, QStringView prefix = {}, QStringView suffix = {})
    {
        if (!n) {
            return;
        }
        m_out += prefix;
        write(n);
        m_out += suffix;
    }

    template <typename T>
    void list(NodeList<T> items, QStringView separator, QStringView prefix = {},
              QStringView suffix = {})
    {
        // An empty list writes nothing, not even its prefix or suffix, so list(catchClauses, " ",
        // " ") adds no blank after a try block without catch clauses.
        if (items.empty()) {
            return;
        }
        m_out += prefix;
        // The separator goes only between items: three arguments with ", " give "a, b, c" with
        // nothing trailing.
        bool first = true;
        for (const T *item : items) {
            if (!first) {
                m_out += separator;
            }
            first = false;
            write(item);
        }
        m_out += suffix;
    }

    void token(const Node &owner, const Token *t, QStringView prefix = {}, QStringView suffix = {})
    {
        // An absent token, like a missing `const`, drops its blank suffix too; present tokens are
        // written as the owner node's lexeme.
        if (!t) {
            return;
        }
        m_out += prefix;
        m_out += owner.lexeme(t);
        m_out += suffix;
    }

    // Annotations are joined and followed by one blank, as in "@a @b class C {}"; no annotations
    // means no blank at all.
    void metadata(NodeList<Annotation> items) { list(items, u" ", {}, u" "); }

    void operand(Precedence parentPrecedence, const Expression *e)
    {
        if (!e) {
            return;
        }
        // A weaker operand is wrapped, an equal or stronger one is not. Operands parenthesized in
        // the source are ParenthesizedExpression nodes, which rank Primary through the default
        // case and write their own parentheses.
        const bool parens = precedenceOf(e) < parentPrecedence;
        if (parens) {
            m_out += u'(';
        }
        write(e);
        if (parens) {
            m_out += u')';
        }
    }

    /// A body after a signature: a blank before it unless it is the `;` of an empty body.
    void functionBody(const FunctionBody *body)
    {
        if (!body) {
            return;
        }
        // This gives "f() {}" and "f() => x;" but "f();".
        if (!isa<EmptyFunctionBody>(body)) {
            m_out += u' ';
        }
        write(body);
    }

    // ---- Expressions -------------------------------------------------------------------

    void visitSimpleIdentifier(const SimpleIdentifier &n) override { token(n, n.token()); }
    // Written as "prefix.identifier" with the '.' as text.
    void visitPrefixedIdentifier(const PrefixedIdentifier &n) override
    {
        node(n.prefix());
        m_out += u'.';
        node(n.identifier());
    }
    // Written as fixed text rather than from its token.
    void visitNullLiteral(const NullLiteral &) override { m_out += u"null"_s; }
    void visitBooleanLiteral(const BooleanLiteral &n) override { token(n, n.literal()); }
    void visitIntegerLiteral(const IntegerLiteral &n) override { token(n, n.literal()); }
    void visitDoubleLiteral(const DoubleLiteral &n) override { token(n, n.literal()); }
    void visitSimpleStringLiteral(const SimpleStringLiteral &n) override { token(n, n.literal()); }
    // Interpolation elements follow each other with no separator between them.
    void visitStringInterpolation(const StringInterpolation &n) override { list(n.elements(), {}); }
    // Adjacent string literals are joined by one blank: 'a' 'b'.
    void visitAdjacentStrings(const AdjacentStrings &n) override { list(n.strings(), u" "); }
    void visitSymbolLiteral(const SymbolLiteral &n) override
    {
        // "#a.b": the '#' is text and the components are joined by '.'.
        m_out += u'#';
        bool first = true;
        for (const Token *t : n.components()) {
            if (!first) {
                m_out += u'.';
            }
            first = false;
            m_out += n.lexeme(t);
        }
    }
    void visitListLiteral(const ListLiteral &n) override
    {
        // "const <int>[1, 2]": the keyword with its blank, then type arguments, then the bracketed
        // elements.
        token(n, n.constKeyword(), {}, u" ");
        node(n.typeArguments());
        m_out += u'[';
        list(n.elements(), u", ");
        m_out += u']';
    }
    void visitSetOrMapLiteral(const SetOrMapLiteral &n) override
    {
        token(n, n.constKeyword(), {}, u" ");
        node(n.typeArguments());
        m_out += u'{';
        list(n.elements(), u", ");
        m_out += u'}';
    }
    void visitRecordLiteral(const RecordLiteral &n) override
    {
        // The analyzer writes neither `const` nor the comma of a one-field record.
        token(n, n.leftParenthesis());
        list(n.fields(), u", ");
        token(n, n.rightParenthesis());
    }
    void visitPropertyAccess(const PropertyAccess &n) override
    {
        // A cascaded access does not write its target; it starts with its own operator, as in
        // "..x", and the target is written once by visitCascadeExpression.
        if (!n.isCascaded()) {
            node(n.target());
        }
        token(n, n.operator_());
        node(n.propertyName());
    }
    void visitMethodInvocation(const MethodInvocation &n) override
    {
        // An unqualified call such as "f(x)" has no target and no operator, so both node() and
        // token() write nothing.
        node(n.target());
        token(n, n.operator_());
        node(n.methodName());
        node(n.typeArguments());
        node(n.argumentList());
    }
    void visitFunctionExpressionInvocation(const FunctionExpressionInvocation &n) override
    {
        node(n.function());
        node(n.typeArguments());
        node(n.argumentList());
    }
    void visitInstanceCreationExpression(const InstanceCreationExpression &n) override
    {
        // "new A()" or "const A()"; a creation without a keyword writes neither keyword nor blank.
        token(n, n.keyword(), {}, u" ");
        node(n.constructorName());
        node(n.argumentList());
    }
    void visitConstructorReference(const ConstructorReference &n) override
    {
        node(n.constructorName());
    }
    void visitFunctionReference(const FunctionReference &n) override
    {
        node(n.function());
        node(n.typeArguments());
    }
    void visitTypeLiteral(const TypeLiteral &n) override { node(n.type()); }
    void visitNamedExpression(const NamedExpression &n) override
    {
        node(n.name());
        // "name: value": the name writes its own ':', and node() adds the blank before the value.
        node(n.expression(), u" ");
    }
    void visitIndexExpression(const IndexExpression &n) override
    {
        // A cascaded index writes its ".." period instead of a target, giving "..[i]"; a question
        // token makes "?[i]".
        if (n.isCascaded()) {
            token(n, n.period());
        } else {
            node(n.target());
        }
        token(n, n.question());
        token(n, n.leftBracket());
        node(n.index());
        token(n, n.rightBracket());
    }
    void visitAssignmentExpression(const AssignmentExpression &n) override
    {
        node(n.leftHandSide());
        // Blanks go around every assignment operator: "a += 1".
        token(n, n.operator_(), u" ", u" ");
        node(n.rightHandSide());
    }
    void visitBinaryExpression(const BinaryExpression &n) override
    {
        // Both operands are checked against this expression's own rank.
        const Precedence p = precedenceOf(&n);
        operand(p, n.leftOperand());
        token(n, n.operator_(), u" ", u" ");
        operand(p, n.rightOperand());
    }
    void visitPrefixExpression(const PrefixExpression &n) override
    {
        // "-x" or "!x"; the operand is parenthesized when it ranks below Prefix.
        token(n, n.operator_());
        operand(Prefix, n.operand());
    }
    void visitPostfixExpression(const PostfixExpression &n) override
    {
        // "x++"; the operand is parenthesized when it ranks below Postfix.
        operand(Postfix, n.operand());
        token(n, n.operator_());
    }
    void visitConditionalExpression(const ConditionalExpression &n) override
    {
        node(n.condition());
        m_out += u" ? ";
        node(n.thenExpression());
        m_out += u" : ";
        node(n.elseExpression());
    }
    void visitIsExpression(const IsExpression &n) override
    {
        node(n.expression());
        // "is!" when a not-operator token is present, otherwise "is".
        m_out += n.notOperator() ? u" is! " : u" is ";
        node(n.type());
    }
    void visitAsExpression(const AsExpression &n) override
    {
        node(n.expression());
        m_out += u" as ";
        node(n.type());
    }
    void visitAwaitExpression(const AwaitExpression &n) override
    {
        m_out += u"await ";
        node(n.expression());
    }
    void visitThrowExpression(const ThrowExpression &n) override
    {
        m_out += u"throw ";
        node(n.expression());
    }
    void visitRethrowExpression(const RethrowExpression &) override { m_out += u"rethrow"; }
    void visitCascadeExpression(const CascadeExpression &n) override
    {
        node(n.target());
        // Sections follow the target with no separator, since each starts with its own ".." token:
        // "a..b = 1..c()".
        list(n.cascadeSections(), {});
    }
    void visitParenthesizedExpression(const ParenthesizedExpression &n) override
    {
        // Parentheses from the source are kept as they are.
        m_out += u'(';
        node(n.expression());
        m_out += u')';
    }
    void visitThisExpression(const ThisExpression &) override { m_out += u"this"; }
    void visitSuperExpression(const SuperExpression &) override { m_out += u"super"; }
    void visitFunctionExpression(const FunctionExpression &n) override
    {
        // "<T>(T x) {...}"; the blank before the body comes from functionBody.
        node(n.typeParameters());
        node(n.parameters());
        functionBody(n.body());
    }
    void visitSwitchExpression(const SwitchExpression &n) override
    {
        // Cases are joined by ", " with no blank inside the braces: "switch (x) {1 => a, _ => b}".
        m_out += u"switch (";
        node(n.expression());
        m_out += u") {";
        list(n.cases(), u", ");
        m_out += u'}';
    }
    void visitDotShorthandPropertyAccess(const DotShorthandPropertyAccess &n) override
    {
        // The leading '.' token, then the name: ".red".
        token(n, n.period());
        node(n.propertyName());
    }
    void visitDotShorthandInvocation(const DotShorthandInvocation &n) override
    {
        token(n, n.period());
        node(n.memberName());
        node(n.typeArguments());
        node(n.argumentList());
    }
    void visitDotShorthandConstructorInvocation(const DotShorthandConstructorInvocation &n) override
    {
        // "const .named(1)": the keyword with its blank, the '.' token, then name and arguments.
        token(n, n.constKeyword(), {}, u" ");
        token(n, n.period());
        node(n.constructorName());
        node(n.typeArguments());
        node(n.argumentList());
    }
    void visitPatternAssignment(const PatternAssignment &n) override
    {
        node(n.pattern());
        m_out += u" = ";
        node(n.expression());
    }

    // ---- Collection elements -------------------------------------------------------------

    void visitMapLiteralEntry(const MapLiteralEntry &n) override
    {
        // Optional '?' markers go before key and value, and " : " has blanks on both sides: "k :
        // v".
        token(n, n.keyQuestion());
        node(n.key());
        m_out += u" : ";
        token(n, n.valueQuestion());
        node(n.value());
    }
    void visitIfElement(const IfElement &n) override
    {
        // "if (x case p) a else b"; the case clause brings its blank only when present.
        m_out += u"if (";
        node(n.expression());
        node(n.caseClause(), u" ");
        m_out += u") ";
        node(n.thenElement());
        node(n.elseElement(), u" else ");
    }
    void visitForElement(const ForElement &n) override
    {
        // "await for (x in xs) e" when the await keyword is present.
        token(n, n.awaitKeyword(), {}, u" ");
        m_out += u"for (";
        node(n.forLoopParts());
        m_out += u") ";
        node(n.body());
    }
    void visitSpreadElement(const SpreadElement &n) override
    {
        // The spread token supplies "..." or "...?" before the expression.
        token(n, n.spreadOperator());
        node(n.expression());
    }
    void visitNullAwareElement(const NullAwareElement &n) override
    {
        // "?x": the question token before the value.
        token(n, n.question());
        node(n.value());
    }

    // ---- Statements ------------------------------------------------------------------------

    void visitBlock(const Block &n) override
    {
        m_out += u'{';
        // Statements are joined by single blanks with none inside the braces: "{a; b;}"; an empty
        // block is "{}".
        list(n.statements(), u" ");
        m_out += u'}';
    }
    void visitExpressionStatement(const ExpressionStatement &n) override
    {
        node(n.expression());
        // The semicolon is written as text even when the statement has no semicolon token.
        m_out += u';';
    }
    void visitVariableDeclarationStatement(const VariableDeclarationStatement &n) override
    {
        // The declaration list writes no semicolon itself, so each statement adds it here, while
        // for-loop parts add their own ';'.
        node(n.variables());
        m_out += u';';
    }
    void visitFunctionDeclarationStatement(const FunctionDeclarationStatement &n) override
    {
        // The local function is written by visitFunctionDeclaration, with no ';' added.
        node(n.functionDeclaration());
    }
    void visitIfStatement(const IfStatement &n) override
    {
        m_out += u"if (";
        node(n.expression());
        node(n.caseClause(), u" ");
        m_out += u") ";
        node(n.thenStatement());
        node(n.elseStatement(), u" else ");
    }
    void visitForStatement(const ForStatement &n) override
    {
        // "await for (...) body"; `await` is written as text when the keyword is present.
        if (n.awaitKeyword()) {
            m_out += u"await ";
        }
        m_out += u"for (";
        node(n.forLoopParts());
        m_out += u") ";
        node(n.body());
    }
    void visitWhileStatement(const WhileStatement &n) override
    {
        m_out += u"while (";
        node(n.condition());
        m_out += u") ";
        node(n.body());
    }
    void visitDoStatement(const DoStatement &n) override
    {
        m_out += u"do ";
        node(n.body());
        // "do {...} while (c);" with the statement's own semicolon.
        m_out += u" while (";
        node(n.condition());
        m_out += u");";
    }
    void visitSwitchStatement(const SwitchStatement &n) override
    {
        m_out += u"switch (";
        node(n.expression());
        m_out += u") {";
        // Members are joined by blanks: "switch (x) {case 1: a; default: b;}".
        list(n.members(), u" ");
        m_out += u'}';
    }
    void visitTryStatement(const TryStatement &n) override
    {
        m_out += u"try ";
        node(n.body());
        // "try {} catch (e) {} finally {}": the clauses get one leading blank, and the finally
        // block brings " finally " with it.
        list(n.catchClauses(), u" ", u" ");
        node(n.finallyBlock(), u" finally ");
    }
    void visitReturnStatement(const ReturnStatement &n) override
    {
        // A bare return is "return;", with no blank before the ';'.
        if (!n.expression()) {
            m_out += u"return;";
            return;
        }
        m_out += u"return ";
        node(n.expression());
        m_out += u';';
    }
    void visitBreakStatement(const BreakStatement &n) override
    {
        m_out += u"break";
        // The label brings its blank only when present: "break;" or "break l;".
        node(n.label(), u" ");
        m_out += u';';
    }
    void visitContinueStatement(const ContinueStatement &n) override
    {
        m_out += u"continue";
        // "continue;" or "continue l;", the label with its blank only when present.
        node(n.label(), u" ");
        m_out += u';';
    }
    void visitYieldStatement(const YieldStatement &n) override
    {
        // "yield* xs;" when the star token is present, otherwise "yield xs;".
        m_out += n.star() ? u"yield* " : u"yield ";
        node(n.expression());
        m_out += u';';
    }
    void visitAssertStatement(const AssertStatement &n) override
    {
        // "assert (c, m);" with the analyzer's blank after `assert`; the message and its comma
        // appear only when present.
        m_out += u"assert (";
        node(n.condition());
        node(n.message(), u", ");
        m_out += u");";
    }
    void visitLabeledStatement(const LabeledStatement &n) override
    {
        // Each label writes its own ':' and is followed by a blank: "a: b: stmt".
        list(n.labels(), u" ", {}, u" ");
        node(n.statement());
    }
    void visitEmptyStatement(const EmptyStatement &) override { m_out += u';'; }
    void
    visitPatternVariableDeclarationStatement(const PatternVariableDeclarationStatement &n) override
    {
        // "var (a, b) = r;" with the ';' added here.
        node(n.declaration());
        m_out += u';';
    }

    // ---- Directives ------------------------------------------------------------------------

    void visitLibraryDirective(const LibraryDirective &n) override
    {
        metadata(n.metadata());
        m_out += u"library ";
        node(n.name());
        m_out += u';';
    }
    void visitImportDirective(const ImportDirective &n) override
    {
        metadata(n.metadata());
        m_out += u"import ";
        // Order is URI, configurations, deferred, prefix, combinators: "import 'a.dart' if (x)
        // 'b.dart' deferred as p show A;".
        node(n.uri());
        list(n.configurations(), u" ", u" ");
        if (n.deferredKeyword()) {
            m_out += u" deferred";
        }
        node(n.prefix(), u" as ");
        list(n.combinators(), u" ", u" ");
        m_out += u';';
    }
    void visitExportDirective(const ExportDirective &n) override
    {
        metadata(n.metadata());
        m_out += u"export ";
        node(n.uri());
        list(n.configurations(), u" ", u" ");
        list(n.combinators(), u" ", u" ");
        m_out += u';';
    }
    void visitPartDirective(const PartDirective &n) override
    {
        // The analyzer leaves a part's configurations out.
        metadata(n.metadata());
        m_out += u"part ";
        node(n.uri());
        m_out += u';';
    }
    void visitPartOfDirective(const PartOfDirective &n) override
    {
        metadata(n.metadata());
        m_out += u"part of ";
        // Both the library name and the URI are tried; an absent one adds nothing.
        node(n.libraryName());
        node(n.uri());
        m_out += u';';
    }

    // ---- Declarations ----------------------------------------------------------------------

    void classBody(NodeList<ClassMember> members, const Token *emptyBody = nullptr)
    {
        // A ';' body, as in "class C;", replaces the braces and has no blank before it.
        if (emptyBody) {
            m_out += u';';
            return;
        }
        // "class C {a b}": members joined by single blanks, none inside the braces.
        m_out += u" {";
        list(members, u" ");
        m_out += u'}';
    }

    /// `abstract`, `sealed`, `base`, `interface`, `final`, `mixin`, each followed by a blank.
    template <typename C> void classModifiers(const C &n)
    {
        // Modifiers come out in this fixed order whatever their order in the source; absent ones
        // add nothing, e.g. "abstract base class".
        for (const Token *t : {n.abstractKeyword(), n.sealedKeyword(), n.baseKeyword(),
                               n.interfaceKeyword(), n.finalKeyword(), n.mixinKeyword()}) {
            token(n, t, {}, u" ");
        }
    }

    void visitClassDeclaration(const ClassDeclaration &n) override
    {
        metadata(n.metadata());
        classModifiers(n);
        m_out += u"class ";
        token(n, n.constKeyword(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        // The primary constructor goes right after the type parameters, without a blank.
        node(n.primaryConstructor());
        node(n.extendsClause(), u" ");
        node(n.withClause(), u" ");
        node(n.implementsClause(), u" ");
        node(n.nativeClause(), u" ");
        // "class A extends B with M implements I {}": each present clause brings its leading
        // blank.
        classBody(n.members(), n.emptyBody());
    }
    void visitMixinDeclaration(const MixinDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.baseKeyword(), {}, u" ");
        m_out += u"mixin ";
        token(n, n.name());
        node(n.typeParameters());
        node(n.onClause(), u" ");
        node(n.implementsClause(), u" ");
        classBody(n.members(), n.emptyBody());
    }
    void visitEnumDeclaration(const EnumDeclaration &n) override
    {
        metadata(n.metadata());
        m_out += u"enum ";
        token(n, n.constKeyword(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        node(n.primaryConstructor());
        node(n.withClause(), u" ");
        node(n.implementsClause(), u" ");
        // A ';' body stops here, before any constants or members.
        if (n.emptyBody()) {
            m_out += u';';
            return;
        }
        m_out += u" {";
        list(n.constants(), u", ");
        // The semicolon token follows the last constant directly, and members get a leading blank:
        // "enum E {a, b; void f() {}}".
        token(n, n.semicolon());
        list(n.members(), u" ", u" ");
        m_out += u'}';
    }
    void visitExtensionDeclaration(const ExtensionDeclaration &n) override
    {
        metadata(n.metadata());
        // The keyword is written from its token, followed by a blank.
        token(n, n.extensionKeyword(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        node(n.onClause(), u" ");
        classBody(n.members(), n.emptyBody());
    }
    void visitExtensionTypeDeclaration(const ExtensionTypeDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.extensionKeyword(), {}, u" ");
        token(n, n.typeKeyword(), {}, u" ");
        token(n, n.constKeyword(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        // The representation goes right after the name and type parameters: "extension type E(int
        // x) implements I {}".
        node(n.representation());
        node(n.implementsClause(), u" ");
        classBody(n.members(), n.emptyBody());
    }
    void visitClassTypeAlias(const ClassTypeAlias &n) override
    {
        metadata(n.metadata());
        classModifiers(n);
        m_out += u"class ";
        token(n, n.name());
        node(n.typeParameters());
        // "class A = B with M;"
        m_out += u" = ";
        node(n.superclass());
        node(n.withClause(), u" ");
        node(n.implementsClause(), u" ");
        m_out += u';';
    }
    void visitFunctionTypeAlias(const FunctionTypeAlias &n) override
    {
        metadata(n.metadata());
        m_out += u"typedef ";
        // Old-style typedef: "typedef int F(int x);", the return type with its blank only when
        // present.
        node(n.returnType(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        node(n.parameters());
        m_out += u';';
    }
    void visitGenericTypeAlias(const GenericTypeAlias &n) override
    {
        metadata(n.metadata());
        m_out += u"typedef ";
        token(n, n.name());
        node(n.typeParameters());
        // "typedef F<T> = int Function(T);"
        m_out += u" = ";
        node(n.type());
        m_out += u';';
    }
    void visitFunctionDeclaration(const FunctionDeclaration &n) override
    {
        // External, return type, get or set, name; then the function expression writes type
        // parameters, parameters and body.
        metadata(n.metadata());
        token(n, n.externalKeyword(), {}, u" ");
        node(n.returnType(), {}, u" ");
        token(n, n.propertyKeyword(), {}, u" ");
        token(n, n.name());
        node(n.functionExpression());
    }
    void visitTopLevelVariableDeclaration(const TopLevelVariableDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.externalKeyword(), {}, u" ");
        // The ';' is the suffix of node(), so it is written only when the variable list exists.
        node(n.variables(), {}, u";");
    }
    void visitMethodDeclaration(const MethodDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.externalKeyword(), {}, u" ");
        token(n, n.modifierKeyword(), {}, u" ");
        node(n.returnType(), {}, u" ");
        token(n, n.propertyKeyword(), {}, u" ");
        token(n, n.operatorKeyword(), {}, u" ");
        token(n, n.name());
        // A getter has no parameter list, so "int get x => 1;" skips type parameters and
        // parameters.
        if (!n.isGetter()) {
            node(n.typeParameters());
            node(n.parameters());
        }
        functionBody(n.body());
    }
    void visitConstructorDeclaration(const ConstructorDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.externalKeyword(), {}, u" ");
        token(n, n.constKeyword(), {}, u" ");
        // `factory(...)` has neither the class's name nor its own after the keyword.
        token(n, n.factoryKeyword(), {}, n.returnType() || n.name() ? u" " : u"");
        // The `new` keyword of a `new`-named constructor is written with no blank; the name's
        // prefix below supplies it.
        token(n, n.newKeyword());
        node(n.returnType());
        // Separator before the name: '.' after the class name ("A.named"), a blank after `new`
        // ("new named"), nothing otherwise.
        token(n, n.name(), n.returnType() ? u"." : n.newKeyword() ? u" " : u"");
        node(n.parameters());
        // Initializers come after " : ", joined by ", ", and a redirect after " = ": "A() : x = 1,
        // super()" or "A.b() = C".
        list(n.initializers(), u", ", u" : ");
        node(n.redirectedConstructor(), u" = ");
        functionBody(n.body());
    }
    void visitPrimaryConstructorBody(const PrimaryConstructorBody &n) override
    {
        metadata(n.metadata());
        // "this : x = 1 {...}": `this` as text, then initializers and body.
        m_out += u"this";
        list(n.initializers(), u", ", u" : ");
        functionBody(n.body());
    }
    void visitFieldDeclaration(const FieldDeclaration &n) override
    {
        metadata(n.metadata());
        // Field modifiers come in this fixed order, each followed by a blank, then the list and
        // ';'.
        token(n, n.abstractKeyword(), {}, u" ");
        token(n, n.externalKeyword(), {}, u" ");
        token(n, n.staticKeyword(), {}, u" ");
        token(n, n.covariantKeyword(), {}, u" ");
        node(n.fields());
        m_out += u';';
    }
    void visitEnumConstantDeclaration(const EnumConstantDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.name());
        // Arguments follow the name directly: "a(1)".
        node(n.arguments());
    }

    // ---- Types -------------------------------------------------------------------------------

    void visitNamedType(const NamedType &n) override
    {
        // The import prefix writes its own '.', so this gives "p.List<int>?".
        node(n.importPrefix());
        token(n, n.name());
        node(n.typeArguments());
        if (n.question()) {
            m_out += u'?';
        }
    }
    void visitGenericFunctionType(const GenericFunctionType &n) override
    {
        // Without a return type this starts with the blank, as the analyzer writes it.
        node(n.returnType());
        m_out += u" Function";
        node(n.typeParameters());
        node(n.parameters());
        if (n.question()) {
            m_out += u'?';
        }
    }
    void visitRecordTypeAnnotation(const RecordTypeAnnotation &n) override
    {
        m_out += u'(';
        // ", " between positional and named fields only when both exist: "(int, {String s})" but
        // "({String s})".
        if (!n.positionalFields().empty()) {
            list(n.positionalFields(), u", ");
            if (n.namedFields()) {
                m_out += u", ";
            }
        }
        node(n.namedFields());
        m_out += u')';
        if (n.question()) {
            m_out += u'?';
        }
    }

    // ---- Formal parameters ------------------------------------------------------------------

    void visitSimpleFormalParameter(const SimpleFormalParameter &n) override
    {
        metadata(n.metadata());
        token(n, n.requiredKeyword(), {}, u" ");
        token(n, n.covariantKeyword(), {}, u" ");
        token(n, n.keyword(), {}, u" ");
        node(n.type());
        // The blank goes only between a type and a name, giving "int x", "x" or a type alone.
        if (n.type() && n.name()) {
            m_out += u' ';
        }
        token(n, n.name());
    }
    /// `this.x` and `super.x`, possibly typed and function-typed.
    template <typename P> void fieldLikeParameter(const P &n, QStringView keyword)
    {
        metadata(n.metadata());
        token(n, n.requiredKeyword(), {}, u" ");
        token(n, n.covariantKeyword(), {}, u" ");
        token(n, n.keyword(), {}, u" ");
        // "required int this.x", or a function-typed "this.f(int a)?" through type parameters,
        // parameters and '?'.
        node(n.type(), {}, u" ");
        m_out += keyword;
        token(n, n.name());
        node(n.typeParameters());
        node(n.parameters());
        if (n.question()) {
            m_out += u'?';
        }
    }
    void visitFieldFormalParameter(const FieldFormalParameter &n) override
    {
        fieldLikeParameter(n, u"this.");
    }
    void visitSuperFormalParameter(const SuperFormalParameter &n) override
    {
        fieldLikeParameter(n, u"super.");
    }
    void visitFunctionTypedFormalParameter(const FunctionTypedFormalParameter &n) override
    {
        metadata(n.metadata());
        token(n, n.requiredKeyword(), {}, u" ");
        token(n, n.covariantKeyword(), {}, u" ");
        token(n, n.keyword(), {}, u" ");
        node(n.returnType(), {}, u" ");
        token(n, n.name());
        node(n.typeParameters());
        node(n.parameters());
        if (n.question()) {
            m_out += u'?';
        }
    }
    void visitDefaultFormalParameter(const DefaultFormalParameter &n) override
    {
        node(n.parameter());
        if (const Token *separator = n.separator()) {
            // A ':' separator has no blank before it ("x: 1") while '=' has one ("x = 1"); both
            // have one after.
            if (separator->isNot(TokenKind::Colon)) {
                m_out += u' ';
            }
            token(n, separator);
            node(n.defaultValue(), u" ");
        }
    }
    void visitFormalParameterList(const FormalParameterList &n) override
    {
        // The group brackets open before the first optional parameter and close at the end.
        m_out += u'(';
        QStringView groupEnd;
        bool first = true;
        for (const FormalParameter *p : n.parameters()) {
            if (!first) {
                m_out += u", ";
            }
            first = false;
            // Trace: a plain parameter a and a named b defaulting to 1 give "(a, {b = 1})". The ",
            // " goes out before '{', and groupEnd, once set, never changes, so later parameters
            // stay inside the group.
            if (groupEnd.isEmpty()) {
                if (const auto *d = dyn_cast<DefaultFormalParameter>(p)) {
                    m_out += d->isNamedParameter() ? u'{' : u'[';
                    groupEnd = d->isNamedParameter() ? u"}" : u"]";
                }
            }
            write(p);
        }
        m_out += groupEnd;
        m_out += u')';
    }

    // ---- Function bodies -------------------------------------------------------------------

    void bodyKeyword(const FunctionBody &n, const Token *keyword, const Token *star)
    {
        // "async ", "async* " or "sync* ": '*' is text after the keyword, and no keyword means no
        // blank.
        if (!keyword) {
            return;
        }
        token(n, keyword);
        if (star) {
            m_out += u'*';
        }
        m_out += u' ';
    }
    void visitBlockFunctionBody(const BlockFunctionBody &n) override
    {
        bodyKeyword(n, n.keyword(), n.star());
        node(n.block());
    }
    void visitExpressionFunctionBody(const ExpressionFunctionBody &n) override
    {
        bodyKeyword(n, n.keyword(), n.star());
        // "=> x" with a blank after "=>".
        token(n, n.functionDefinition(), {}, u" ");
        node(n.expression());
        // The ';' appears only when the body has its token; a closure argument such as "(x) => x"
        // ends without one.
        if (n.semicolon()) {
            m_out += u';';
        }
    }
    void visitEmptyFunctionBody(const EmptyFunctionBody &) override { m_out += u';'; }
    void visitNativeFunctionBody(const NativeFunctionBody &n) override
    {
        // "native 'name';", the string with its blank only when present.
        m_out += u"native";
        node(n.stringLiteral(), u" ");
        m_out += u';';
    }

    // ---- For loop parts ----------------------------------------------------------------------

    void visitForPartsWithDeclarations(const ForPartsWithDeclarations &n) override
    {
        node(n.variables());
        m_out += u';';
        // Trace: with every part absent the two ';' are still written, giving "for (;;)";
        // condition and updaters bring their blanks only when present.
        node(n.condition(), u" ");
        m_out += u';';
        list(n.updaters(), u", ", u" ");
    }
    void visitForPartsWithExpression(const ForPartsWithExpression &n) override
    {
        node(n.initialization());
        m_out += u';';
        node(n.condition(), u" ");
        m_out += u';';
        list(n.updaters(), u", ", u" ");
    }
    void visitForPartsWithPattern(const ForPartsWithPattern &n) override
    {
        node(n.variables());
        // Pattern parts use "; " with a fixed blank, written even when the condition is absent.
        m_out += u"; ";
        node(n.condition());
        m_out += u"; ";
        list(n.updaters(), u", ");
    }
    void visitForEachPartsWithDeclaration(const ForEachPartsWithDeclaration &n) override
    {
        node(n.loopVariable());
        // "var x in xs".
        m_out += u" in ";
        node(n.iterable());
    }
    void visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &n) override
    {
        node(n.identifier());
        m_out += u" in ";
        node(n.iterable());
    }
    void visitForEachPartsWithPattern(const ForEachPartsWithPattern &n) override
    {
        metadata(n.metadata());
        // "final (a, b) in pairs": metadata, keyword, pattern, " in ", iterable.
        token(n, n.keyword(), {}, u" ");
        node(n.pattern());
        m_out += u" in ";
        node(n.iterable());
    }

    // ---- Patterns ----------------------------------------------------------------------------

    void visitLogicalOrPattern(const LogicalOrPattern &n) override
    {
        node(n.leftOperand());
        // "a || b": blanks around the operator token.
        token(n, n.operator_(), u" ", u" ");
        node(n.rightOperand());
    }
    void visitLogicalAndPattern(const LogicalAndPattern &n) override
    {
        node(n.leftOperand());
        // "a && b": blanks around the operator token.
        token(n, n.operator_(), u" ", u" ");
        node(n.rightOperand());
    }
    void visitRelationalPattern(const RelationalPattern &n) override
    {
        // "== 1" or "> 0": the operator token, a blank, the operand.
        token(n, n.operator_(), {}, u" ");
        node(n.operand());
    }
    void visitCastPattern(const CastPattern &n) override
    {
        node(n.pattern());
        m_out += u" as ";
        node(n.type());
    }
    void visitNullCheckPattern(const NullCheckPattern &n) override
    {
        node(n.pattern());
        // "x?": the pattern followed directly by its operator token.
        token(n, n.operator_());
    }
    void visitNullAssertPattern(const NullAssertPattern &n) override
    {
        node(n.pattern());
        // "x!": the pattern followed directly by its operator token.
        token(n, n.operator_());
    }
    void visitConstantPattern(const ConstantPattern &n) override
    {
        // "const C()" or a bare constant expression.
        token(n, n.constKeyword(), {}, u" ");
        node(n.expression());
    }
    void visitDeclaredVariablePattern(const DeclaredVariablePattern &n) override
    {
        // "final int x": keyword and type each with a blank only when present.
        token(n, n.keyword(), {}, u" ");
        node(n.type(), {}, u" ");
        token(n, n.name());
    }
    void visitAssignedVariablePattern(const AssignedVariablePattern &n) override
    {
        token(n, n.name());
    }
    void visitWildcardPattern(const WildcardPattern &n) override
    {
        // "_" or "int _": the same shape as a declared variable pattern.
        token(n, n.keyword(), {}, u" ");
        node(n.type(), {}, u" ");
        token(n, n.name());
    }
    void visitParenthesizedPattern(const ParenthesizedPattern &n) override
    {
        m_out += u'(';
        node(n.pattern());
        m_out += u')';
    }
    void visitListPattern(const ListPattern &n) override
    {
        node(n.typeArguments());
        m_out += u'[';
        list(n.elements(), u", ");
        m_out += u']';
    }
    void visitMapPattern(const MapPattern &n) override
    {
        node(n.typeArguments());
        m_out += u'{';
        list(n.elements(), u", ");
        m_out += u'}';
    }
    void visitRecordPattern(const RecordPattern &n) override
    {
        m_out += u'(';
        list(n.fields(), u", ");
        // One field gets a trailing comma, "(a,)", which tells a one-field record pattern from a
        // parenthesized pattern's "(a)".
        if (n.fields().size() == 1) {
            m_out += u',';
        }
        m_out += u')';
    }
    void visitObjectPattern(const ObjectPattern &n) override
    {
        // "Point(x: 0, y: 0)".
        node(n.type());
        m_out += u'(';
        list(n.fields(), u", ");
        m_out += u')';
    }

    // ---- Constructor initializers -------------------------------------------------------------

    void visitConstructorFieldInitializer(const ConstructorFieldInitializer &n) override
    {
        // "this.x = e", or "x = e" without the keyword.
        token(n, n.thisKeyword(), {}, u".");
        node(n.fieldName());
        m_out += u" = ";
        node(n.expression());
    }
    void visitSuperConstructorInvocation(const SuperConstructorInvocation &n) override
    {
        m_out += u"super";
        // "super.named(args)" or "super(args)".
        node(n.constructorName(), u".");
        node(n.argumentList());
    }
    void visitRedirectingConstructorInvocation(const RedirectingConstructorInvocation &n) override
    {
        m_out += u"this";
        node(n.constructorName(), u".");
        node(n.argumentList());
    }
    void visitAssertInitializer(const AssertInitializer &n) override
    {
        // "assert (c, m)" with no ';', since it is an initializer.
        m_out += u"assert (";
        node(n.condition());
        node(n.message(), u", ");
        m_out += u')';
    }

    // ---- Combinators, switch members, interpolation ---------------------------------------------

    void visitShowCombinator(const ShowCombinator &n) override
    {
        m_out += u"show ";
        // "show a, b".
        list(n.shownNames(), u", ");
    }
    void visitHideCombinator(const HideCombinator &n) override
    {
        m_out += u"hide ";
        list(n.hiddenNames(), u", ");
    }
    void visitSwitchPatternCase(const SwitchPatternCase &n) override
    {
        // "l: case p when c: s1 s2": labels, the guarded pattern, then statements joined by
        // blanks.
        list(n.labels(), u" ", {}, u" ");
        m_out += u"case ";
        node(n.guardedPattern());
        m_out += u": ";
        list(n.statements(), u" ");
    }
    void visitSwitchDefault(const SwitchDefault &n) override
    {
        list(n.labels(), u" ", {}, u" ");
        m_out += u"default: ";
        list(n.statements(), u" ");
    }
    void visitInterpolationExpression(const InterpolationExpression &n) override
    {
        // "${a.b}" when the right bracket exists, otherwise the short form "$a".
        if (n.rightBracket()) {
            m_out += u"${";
            node(n.expression());
            m_out += u'}';
        } else {
            m_out += u'$';
            node(n.expression());
        }
    }
    void visitInterpolationString(const InterpolationString &n) override { token(n, n.contents()); }

    // ---- Everything else -----------------------------------------------------------------------

    void visitCompilationUnit(const CompilationUnit &n) override
    {
        node(n.scriptTag());
        // Directives get a leading blank only after a script tag, and declarations only after a
        // script tag or a directive, so a unit of declarations alone starts with the first one.
        list(n.directives(), u" ", n.scriptTag() ? u" " : u"");
        const bool before = n.scriptTag() || !n.directives().empty();
        list(n.declarations(), u" ", before ? u" " : u"");
    }
    void visitScriptTag(const ScriptTag &n) override { token(n, n.scriptTag()); }
    void visitAnnotation(const Annotation &n) override
    {
        // "@A<T>.named(1)".
        m_out += u'@';
        node(n.name());
        node(n.typeArguments());
        node(n.constructorName(), u".");
        node(n.arguments());
    }
    void visitArgumentList(const ArgumentList &n) override
    {
        m_out += u'(';
        list(n.arguments(), u", ");
        m_out += u')';
    }
    void visitLabel(const Label &n) override
    {
        node(n.label());
        m_out += u':';
    }
    void visitConstructorName(const ConstructorName &n) override
    {
        node(n.type());
        // "List<int>.filled": the name after a '.' only when present.
        node(n.name(), u".");
    }
    void visitImportPrefixReference(const ImportPrefixReference &n) override
    {
        // The prefix writes its own '.', so parents such as NamedType add none.
        token(n, n.name());
        m_out += u'.';
    }
    void visitTypeArgumentList(const TypeArgumentList &n) override
    {
        m_out += u'<';
        list(n.arguments(), u", ");
        m_out += u'>';
    }
    void visitTypeParameterList(const TypeParameterList &n) override
    {
        m_out += u'<';
        list(n.typeParameters(), u", ");
        m_out += u'>';
    }
    void visitTypeParameter(const TypeParameter &n) override
    {
        metadata(n.metadata());
        token(n, n.name());
        // "T extends Object", the bound with its keyword only when present.
        node(n.bound(), u" extends ");
    }
    void visitExtendsClause(const ExtendsClause &n) override
    {
        m_out += u"extends ";
        node(n.superclass());
    }
    void visitWithClause(const WithClause &n) override
    {
        m_out += u"with ";
        list(n.mixinTypes(), u", ");
    }
    void visitImplementsClause(const ImplementsClause &n) override
    {
        m_out += u"implements ";
        list(n.interfaces(), u", ");
    }
    void visitMixinOnClause(const MixinOnClause &n) override
    {
        m_out += u"on ";
        list(n.superclassConstraints(), u", ");
    }
    void visitPrimaryConstructor(const PrimaryConstructor &n) override
    {
        // "(int x)" or ".named(int x)".
        token(n, n.period());
        token(n, n.name());
        node(n.parameters());
    }
    void visitNativeClause(const NativeClause &n) override
    {
        m_out += u"native";
        // "native" or "native 'x'".
        node(n.name(), u" ");
    }
    void visitExtensionOnClause(const ExtensionOnClause &n) override
    {
        m_out += u"on ";
        node(n.extendedType());
    }
    void visitRepresentationDeclaration(const RepresentationDeclaration &n) override
    {
        // An optional ".named", then the parenthesized field: "(int x)".
        node(n.constructorName());
        token(n, n.leftParenthesis());
        metadata(n.fieldMetadata());
        node(n.fieldType(), {}, u" ");
        token(n, n.fieldName());
        token(n, n.rightParenthesis());
    }
    void visitRepresentationConstructorName(const RepresentationConstructorName &n) override
    {
        token(n, n.period());
        token(n, n.name());
    }
    void visitEnumConstantArguments(const EnumConstantArguments &n) override
    {
        node(n.typeArguments());
        node(n.constructorSelector());
        node(n.argumentList());
    }
    void visitConstructorSelector(const ConstructorSelector &n) override
    {
        token(n, n.period());
        node(n.name());
    }
    void visitVariableDeclarationList(const VariableDeclarationList &n) override
    {
        metadata(n.metadata());
        // "late final int a = 1, b = 2": modifiers and type each followed by a blank.
        token(n, n.lateKeyword(), {}, u" ");
        token(n, n.keyword(), {}, u" ");
        node(n.type(), {}, u" ");
        list(n.variables(), u", ");
    }
    void visitVariableDeclaration(const VariableDeclaration &n) override
    {
        token(n, n.name());
        // "x = 1" or just "x".
        node(n.initializer(), u" = ");
    }
    void visitCatchClause(const CatchClause &n) override
    {
        // Trace: "on E catch (e, s) {}"; without `catch`, "on E {}" gets its blank from the else
        // branch; "catch (e) {}" starts with no blank.
        node(n.exceptionType(), u"on ");
        if (n.catchKeyword()) {
            if (n.exceptionType()) {
                m_out += u' ';
            }
            m_out += u"catch (";
            node(n.exceptionParameter());
            node(n.stackTraceParameter(), u", ");
            m_out += u") ";
        } else {
            m_out += u' ';
        }
        node(n.body());
    }
    void visitCatchClauseParameter(const CatchClauseParameter &n) override { token(n, n.name()); }
    void visitCaseClause(const CaseClause &n) override
    {
        m_out += u"case ";
        node(n.guardedPattern());
    }
    void visitGuardedPattern(const GuardedPattern &n) override
    {
        node(n.pattern());
        // "p when c".
        node(n.whenClause(), u" ");
    }
    void visitWhenClause(const WhenClause &n) override
    {
        m_out += u"when ";
        node(n.expression());
    }
    void visitSwitchExpressionCase(const SwitchExpressionCase &n) override
    {
        node(n.guardedPattern());
        m_out += u" => ";
        node(n.expression());
    }
    void visitDeclaredIdentifier(const DeclaredIdentifier &n) override
    {
        metadata(n.metadata());
        token(n, n.keyword(), {}, u" ");
        node(n.type(), {}, u" ");
        token(n, n.name());
    }
    void visitPatternVariableDeclaration(const PatternVariableDeclaration &n) override
    {
        metadata(n.metadata());
        token(n, n.keyword(), {}, u" ");
        node(n.pattern());
        m_out += u" = ";
        node(n.expression());
    }
    void visitPatternField(const PatternField &n) override
    {
        // The name writes "x:" itself; the blank before the pattern is added here.
        node(n.name(), {}, u" ");
        node(n.pattern());
    }
    void visitPatternFieldName(const PatternFieldName &n) override
    {
        token(n, n.name());
        m_out += u':';
    }
    void visitMapPatternEntry(const MapPatternEntry &n) override
    {
        node(n.key());
        // "k: v", unlike map literal entries, which use " : ".
        m_out += u": ";
        node(n.value());
    }
    void visitRestPatternElement(const RestPatternElement &n) override
    {
        // "...rest", or "..." alone when there is no pattern.
        token(n, n.operator_());
        node(n.pattern());
    }
    void visitConfiguration(const Configuration &n) override
    {
        m_out += u"if (";
        node(n.name());
        // "if (a.b == 'c') 'd.dart'"; the value and its " == " only when present.
        node(n.value(), u" == ");
        m_out += u") ";
        node(n.uri());
    }
    // "a.b.c".
    void visitDottedName(const DottedName &n) override { list(n.components(), u"."); }
    void visitLibraryIdentifier(const LibraryIdentifier &n) override { list(n.components(), u"."); }
    void
    visitRecordTypeAnnotationPositionalField(const RecordTypeAnnotationPositionalField &n) override
    {
        node(n.type());
        // "int x", or the type alone when the field has no name.
        token(n, n.name(), u" ");
    }
    void visitRecordTypeAnnotationNamedField(const RecordTypeAnnotationNamedField &n) override
    {
        node(n.type());
        m_out += u' ';
        token(n, n.name());
    }
    void visitRecordTypeAnnotationNamedFields(const RecordTypeAnnotationNamedFields &n) override
    {
        m_out += u'{';
        list(n.fields(), u", ");
        m_out += u'}';
    }

private:
    // The caller's string, written in place.
    QString &m_out;
    // Depth counter shared by every write call, which DepthGuard raises for nodes that open a
    // nesting level.
    WalkDepth m_depth;
};

} // namespace

QString SourcePrinter::print(const Node *node)
{
    QString out;
    // A null node prints as an empty string.
    if (!node) {
        return out;
    }
    // The node's source length serves as a size hint, since normalized text is usually close to
    // it.
    out.reserve(node->length());
    Writer writer(out);
    writer.write(node);
    return out;
}

} // namespace pavlune::dart
