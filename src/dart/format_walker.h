#pragma once

// The syntax walk that both styles share: the tokens, comments and selection, and the visits
// both lay out alike, spread over the format_walk_*.cpp files by kind of syntax. Each style
// is a subclass with its own layouts: `ShortWalk` (format_short_walk.h) and `TallWalk`
// (format_tall_walk.h); the hooks declared pure virtual here are where they differ. Private
// to the formatter.

#include "dart/format_short_visitor.h"

#include "dart/ast_visitor.h"
#include "dart/char_class.h"
#include "dart/depth_guard.h"
#include "dart/format_chunk_builder.h"
#include "dart/syntax_tree.h"
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace pavlune::dart::fmt::walk {

using Callback = std::function<void()>;

/// The expression of an argument: the value of a named one, else the argument itself.
inline const Expression *argumentExpression(const Expression *argument)
{
    if (const auto *named = dyn_cast<NamedExpression>(argument)) {
        return named->expression();
    }
    return argument;
}

inline bool isCollectionLiteral(const Node *node)
{
    return isa<ListLiteral>(node) || isa<RecordLiteral>(node) || isa<SetOrMapLiteral>(node);
}

inline bool isControlFlowElement(const Node *node)
{
    return isa<IfElement>(node) || isa<ForElement>(node);
}

/// The text without leading and trailing white space, Unicode spaces included.
inline QString trimmedText(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmableWhitespace(text[start].unicode())) {
        ++start;
    }
    while (end > start && isTrimmableWhitespace(text[end - 1].unicode())) {
        --end;
    }
    return text.mid(start, end - start).toString();
}

/// A parameter inside the `[...]` or `{...}` section.
inline bool isInOptionalSection(const FormalParameter *parameter)
{
    return parameter->isNamed() || parameter->isOptional();
}

inline bool looksLikeClassName(QStringView name)
{
    if (name == u"bool" || name == u"double" || name == u"int" || name == u"num") {
        return true;
    }
    if (name.isEmpty()) {
        return false;
    }
    qsizetype start = 0;
    QChar first = name[start++];
    if (first == u'_') {
        if (name.size() == 1) {
            return false;
        }
        first = name[start++];
    }
    if (first < u'A' || first > u'Z') {
        return false;
    }
    for (qsizetype i = start; i < name.size(); ++i) {
        if (name[i] >= u'a' && name[i] <= u'z') {
            return true;
        }
    }
    return false;
}

inline bool looksLikeStaticCall(const Node *node)
{
    const auto *invocation = dyn_cast<MethodInvocation>(node);
    if (!invocation || !invocation->target()) {
        return false;
    }
    const Expression *target = invocation->target();
    // `Type<T>.named(...)` names a constructor of a generic class.
    if (const auto *generic = dyn_cast<FunctionReference>(target);
        generic && generic->typeArguments()) {
        target = generic->function();
    }
    if (isa<SimpleIdentifier>(target) && looksLikeClassName(invocation->methodName()->name())) {
        return true;
    }
    if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(target)) {
        target = prefixed->identifier();
    }
    if (const auto *simple = dyn_cast<SimpleIdentifier>(target)) {
        return looksLikeClassName(simple->name());
    }
    return false;
}

inline bool isMultilineString(const Node *node)
{
    if (const auto *simple = dyn_cast<SimpleStringLiteral>(node)) {
        return simple->isMultiline();
    }
    if (const auto *interpolation = dyn_cast<StringInterpolation>(node)) {
        const Token *first = interpolation->beginToken();
        return first && first->has(Token::Triple);
    }
    return false;
}

inline const ArgumentList *argumentListOf(const Node *node)
{
    if (const auto *m = dyn_cast<MethodInvocation>(node)) {
        return m->argumentList();
    }
    if (const auto *i = dyn_cast<InstanceCreationExpression>(node)) {
        return i->argumentList();
    }
    if (const auto *f = dyn_cast<FunctionExpressionInvocation>(node)) {
        return f->argumentList();
    }
    return nullptr;
}

// The kinds of syntax each style lays out in a visit of its own: `FormatWalker` declares them
// pure virtual, and each walk overrides them all with `PAVLUNE_FORMAT_STYLE_VISIT_OVERRIDES`.
// clang-format off
#define PAVLUNE_FORMAT_STYLE_VISITS(X) \
    X(AsExpression) X(AssignmentExpression) X(BinaryExpression) X(CascadeExpression) \
    X(CastPattern) X(CompilationUnit) X(ConditionalExpression) X(ConstructorFieldInitializer) \
    X(DeclaredIdentifier) X(DefaultFormalParameter) X(ExpressionFunctionBody) \
    X(ExpressionStatement) X(ForEachPartsWithIdentifier) X(ForStatement) X(GenericFunctionType) \
    X(GenericTypeAlias) X(InterpolationExpression) X(IsExpression) X(LabeledStatement) \
    X(LibraryDirective) X(MapLiteralEntry) X(MapPatternEntry) X(NamedType) X(NullAwareElement) \
    X(ObjectPattern) X(PatternAssignment) X(PatternVariableDeclaration) X(RecordTypeAnnotation) \
    X(ReturnStatement) X(VariableDeclaration) X(VariableDeclarationList) X(WhileStatement)
#define PAVLUNE_FORMAT_PURE_VISIT(Kind) void visit##Kind(const Kind &node) override = 0;
#define PAVLUNE_FORMAT_OVERRIDE_VISIT(Kind) void visit##Kind(const Kind &node) override;
#define PAVLUNE_FORMAT_STYLE_VISIT_OVERRIDES PAVLUNE_FORMAT_STYLE_VISITS(PAVLUNE_FORMAT_OVERRIDE_VISIT)
// clang-format on

class FormatWalker : public AstVisitor
{
protected:
    FormatWalker(const SyntaxTree &tree, const ShortStyleRequest &request)
        : m_tree(tree), m_scan(tree.scan()), m_request(request),
          m_rootBuilder(m_arena, request.pageWidth, request.indent), builder(&m_rootBuilder)
    {
        const QString &text = m_scan.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                m_newlines.push_back(int(i));
            }
        }
    }

public:
    ~FormatWalker() override = default;

    /// Every kind the walk reaches has its own visit method; this one would drop the text.
    void visitNode(const Node &node) override;

    LayoutResult run(const Node &node);

    PAVLUNE_FORMAT_STYLE_VISITS(PAVLUNE_FORMAT_PURE_VISIT)

    // ---- Tokens, comments and whitespace ------------------------------------------------

    const Token *nextToken(const Token *token) const;

    const Token *previousToken(const Token *token) const;

    QStringView lexeme(const Token *token) const { return m_tree.lexeme(token); }

    bool versionAtLeast(int major, int minor) const;

    bool hasComments(const Token *token) const { return token && token->commentCount > 0; }

    /// Writes the comments before `token` now (they are not written again with it); when they
    /// end their line, `token`'s line starts here, nested when `nest`.
    void writeCommentsStartingLineOf(const Token *token, bool nest);

    /// Block comments between `token` and the next one that start and end on `token`'s line
    /// stay after it, before the blank line that follows.
    void writeBlockCommentsOnLineOf(const Token *token);

    /// Comments before `token` that start on a line of their own keep the lines after them:
    /// `token` starts the next line even when the last of them shares its line.
    void writeOwnLineComments(const Token *token);

    bool hasLineCommentBefore(const Token *token) const;

    /// Whether a line comment before `token` starts on the line of the token before it.
    bool hasHangingLineComment(const Token *token) const;

    const Token *commaAfter(const Node *node) const { return commaAfterToken(node->endToken()); }
    const Token *commaAfterToken(const Token *token) const;
    bool hasCommaAfter(const Node *node) const { return commaAfter(node) != nullptr; }
    template <typename T> bool listHasCommaAfter(const NodeList<T> &list) const
    {
        return !list.empty() && hasCommaAfter(list.last());
    }
    template <typename T> bool canSplit(const NodeList<T> &list, const Token *rightBracket) const
    {
        return !list.empty() || hasComments(rightBracket);
    }
    template <typename T>
    bool containsLineComments(const NodeList<T> &list, const Token *rightBracket = nullptr) const
    {
        for (const T *element : list) {
            if (hasLineCommentBefore(element->beginToken())) {
                return true;
            }
        }
        return hasLineCommentBefore(rightBracket);
    }

    /// Line numbers as the official formatter counts them: only "\n" ends a line (a lone "\r"
    /// does not).
    int startLine(int offset) const;
    int columnOf(int offset) const;
    int startLine(const Token *token) const { return startLine(token->offset); }
    int endLine(const Token *token) const { return startLine(token->end()); }

    void token(const Token *token);
    /// A token that may hang past the page width with the string or comment before it (see
    /// `Chunk::softLength`).
    void softToken(const Token *token);
    void tokenThenSpace(const Token *t);
    void spaceThenToken(const Token *t);
    void modifier(const Token *t) { tokenThenSpace(t); }

    void space() { builder->writeSpace(); }
    void newline() { builder->writeNewline(); }
    void twoNewlines() { builder->writeNewline(true); }
    void splitOrNewline();
    void splitOrTwoNewlines();
    void oneOrTwoNewlines() { builder->writeNewline(linesBeforeNextToken() > 1); }

    int linesBeforeNextToken() const;

    Chunk *split() { return builder->split(true, true); }
    Chunk *zeroSplit() { return builder->split(); }
    Rule *soloSplit(int splitCost = cost::Normal);
    void soloZeroSplit();

    /// Without `blankLinesAmong`, no blank line goes before or between the comments; without
    /// `blankLineAfter`, none goes between them and the token when one goes before them.
    /// `minLinesAfter` is the fewest line breaks between the last comment and `token`.
    bool writePrecedingCommentsAndNewlines(const Token *token, bool blankLinesAmong = true,
                                           bool blankLineAfter = true, int minLinesAfter = 0);

    void writeText(QStringView text, const Token *token, int offset = -1,
                   bool mergeEmptySplits = true, bool soft = false);

    int selectionStartWithin(int offset, int length);

    int selectionEndWithin(int offset, int length);

    int findSelectionEnd();

    // ---- Generic walking ----------------------------------------------------------------

    void visit(const Node *node);
    void visit(const Node *node, const Callback &before, const Callback &after);

    template <typename T>
    void visitNodes(const NodeList<T> &nodes, const Callback &between = {},
                    const Callback &after = {}, const Callback &before = {})
    {
        if (nodes.empty()) {
            return;
        }
        if (before) {
            before();
        }
        bool first = true;
        for (const T *node : nodes) {
            if (!first && between) {
                between();
            }
            first = false;
            visit(node);
        }
        if (after) {
            after();
        }
    }

    template <typename T>
    void visitCommaSeparatedNodes(const NodeList<T> &nodes, const Callback &between = {})
    {
        bool first = true;
        for (const T *node : nodes) {
            if (!first) {
                if (between) {
                    between();
                } else {
                    space();
                }
            }
            first = false;
            visit(node);
            const Token *next = nextToken(node->endToken());
            if (next && next->is(TokenKind::Comma)) {
                token(next);
            }
        }
    }

    void writeCommaAfter(const Node *node) { listComma(commaAfter(node)); }
    /// A comma between the elements of a list. The tall style treats it as its own punctuation
    /// rather than the input's: a selection edge next to it moves to the element after it.
    virtual void listComma(const Token *comma) = 0;

    virtual void visitMetadata(const NodeList<Annotation> &metadata);

    void visitDirectiveMetadata(const Directive &directive);

    void visitParameterMetadata(const NodeList<Annotation> &metadata,
                                const Callback &visitParameter);

    void simpleStatement(const Token *semicolon, const Callback &body);

    /// A statement whose own lines do not indent in the tall style: a line that a comment
    /// forces starts at the statement's indentation.
    virtual void unnestedStatement(const Token *semicolon, const Callback &body) = 0;

    // ---- Where the styles differ in a detail ------------------------------------------------

    /// Whether a comment that starts its line in the first column stays there (commented-out
    /// code, in the short style) rather than indenting.
    virtual bool commentsKeepFirstColumn() const = 0;

    /// Whether a blank line stays after the metadata of the first directive, which may belong
    /// to the library (short style).
    virtual bool blankLineAfterLibraryMetadata() const = 0;
    /// Called after each annotation of a declaration or directive and the line after it.
    virtual void annotationEnded(const Annotation &) {}

    /// `token` is an operator, or the first token of an operand after one, inside an
    /// expression whose comments keep no blank lines around them (tall style); with
    /// `codeMayFollowComment` it may follow a multi-line block comment on its line.
    virtual void commentsInsideExpression(const Token *token, bool codeMayFollowComment) = 0;

    /// Whether a line comment before an `else` or its spread body splits the spreads of an if
    /// element chain, the line it forces before a spread body not indenting (tall style).
    virtual bool lineCommentsSplitSpreads() const = 0;

    /// A block of a body with only comments in it, before `rightBracket`.
    virtual void commentsInEmptyBody(const Token *rightBracket) = 0;

    /// Whether a line comment before the type parameters of a class, moving them to the next
    /// line, leaves them unindented (tall style).
    virtual bool lineCommentUnindentsTypeParameters() const = 0;

    /// A split in `typeArguments` splits `rule` too (tall style); the short style's type
    /// arguments split apart.
    virtual void typeArgumentsSplitRule(const TypeArgumentList &typeArguments, Rule *rule) = 0;

    // ---- Expressions ----------------------------------------------------------------------

    /// Whether adjacent strings indent their lines after the first; with `valuesUnnested`
    /// not as the value after any assignment's `=` or a map entry's `:`.
    bool adjacentStringsNest(const AdjacentStrings &node, bool valuesUnnested) const;

    void visitAdjacentStrings(const AdjacentStrings &node) override;

    /// Whether adjacent strings as the value after `=` or `:` leave their lines unindented
    /// (tall style).
    virtual bool stringValuesUnnested() const = 0;

    /// The strings of adjacent strings, inside their rule.
    virtual void adjacentStringList(const AdjacentStrings &node) = 0;

    void visitAnnotation(const Annotation &node) override;

    void visitArgumentList(const ArgumentList &node) override { visitArgumentList(node, true); }

    virtual void visitArgumentList(const ArgumentList &node, bool nestExpression) = 0;

    /// A non-empty argument list laid out as the short style does: one a line after a trailing
    /// comma, else split around its block arguments.
    void visitInlineArgumentList(const ArgumentList &node, bool nestExpression);

    /// From 3.8 the tall style splits an argument list that fits when it is hard to read on one
    /// line: at least three named arguments in it and the calls inside it, one of them its
    /// own and one inside. Named arguments with a number, Boolean or null do not count.
    struct NamedArgumentCount
    {
        int own = 0;
        int nested = 0;
    };

    static bool isTrivialArgument(const Expression *expression);

    /// A collection right after a named argument's `:` (tall style from 3.8): it splits when
    /// it has several elements and a call inside has a named argument that counts.
    virtual bool isNamedArgumentCollection(const Expression &node) const = 0;

    /// Whether the argument list just written splits eagerly.
    bool endNamedArgumentCount();

    /// How an argument may be block formatted in the tall style: a function literal with a
    /// non-empty block body, or a non-empty collection literal.
    enum class BlockFormat { None, Function, Collection };

    BlockFormat blockFormatOf(const Expression *expression) const;

    /// Whether the comments before `token` are block comments that start on the line of the
    /// token before and end on a line before `token`'s own.
    bool leadingBlockComments(const Token *token) const;

    template <typename T> static std::vector<const Node *> nodeVector(const NodeList<T> &list)
    {
        return std::vector<const Node *>(list.begin(), list.end());
    }

    const Expression *typeTestOperand(const Expression *value) const;

    void visitAssignedVariablePattern(const AssignedVariablePattern &node) override;

    void visitAwaitExpression(const AwaitExpression &node) override;

    /// Writes a run of binary operators of one precedence (or one pattern kind, with
    /// `Precedence::None`) as one splittable unit.
    void visitBinary(const Node *node, Precedence precedence, bool nest);
    /// Whether the operators of `node` split whatever their lines' length (tall style: an
    /// operand holds a multi-line string).
    virtual bool binaryMustSplit(const Node *) const { return false; }

    bool splitEmptyBlock(const Block &node) const;

    void visitBlockFunctionBody(const BlockFunctionBody &node) override;

    void visitBooleanLiteral(const BooleanLiteral &node) override { token(node.literal()); }

    void visitBreakStatement(const BreakStatement &node) override;

    bool cascadeAllowsInline(const CascadeExpression &node) const;

    /// A cascade of several sections, each on its own line; without `keepBlankLines` no blank
    /// lines stay among the sections and their comments. With `nestTarget` the target's own
    /// splits indent with the sections.
    void visitSplitCascade(const CascadeExpression &node, bool keepBlankLines,
                           bool nestTarget = false);

    void visitCatchClauseParameter(const CatchClauseParameter &node) override;

    void visitCatchClause(const CatchClause &node) override;

    /// The parentheses of a catch clause and the parameters inside them.
    virtual void catchParameters(const CatchClause &node) = 0;

    void visitBlock(const Block &node) override;

    void visitDoStatement(const DoStatement &node) override;

    void visitAssertStatement(const AssertStatement &node) override;

    void visitAssertInitializer(const AssertInitializer &node) override;

    /// Whether an assert's arguments split one a line with a trailing comma.
    virtual bool assertSplits(const std::vector<const Node *> &arguments,
                              bool inInitializer) const = 0;

    void visitIfStatement(const IfStatement &node) override;

    /// The rule that a split in an if statement's condition starts, which puts a
    /// then-statement without braces on its own line (tall style), or null.
    virtual Rule *startThenRule(const Statement *then) = 0;

    /// Whether the statements without braces of an else-if chain all go on lines of their own
    /// (tall style); the short style looks at each if statement apart.
    virtual bool elseBranchesChain() const = 0;

    void visitSwitchStatement(const SwitchStatement &node) override;

    /// The pattern of a case without a guard.
    virtual void unguardedCasePattern(const DartPattern *pattern) = 0;

    /// Whether a comment alone in an empty block or switch body splits it (tall style).
    virtual bool commentsSplitEmptyBlock() const = 0;

    /// The split after the `(` of a switch's value or a do-while's condition (short style).
    virtual void splitInsideParentheses() = 0;

    void visitSwitchExpression(const SwitchExpression &node) override;

    void visitSwitchExpressionCase(const SwitchExpressionCase &node) override;

    /// Whether the rule of the split after a case's `=>` ends before its body, which then
    /// splits inside on its own.
    virtual bool caseBodySplitsApart(const Expression *body) const = 0;

    /// The rule of the splits in a case's pattern and after its `=>`, or null for a plain one.
    virtual Rule *caseRule(const Expression *body, bool bodyApart, bool orBranches) = 0;

    /// After the operands of a case's `||` pattern but the last.
    virtual void afterOrBranches(const Token *lastBranch) = 0;

    /// At the end of a binary expression's operands, inside its nesting and rule.
    virtual void binaryOperandEnded(const Node *node) { (void)node; }

    /// Whether the last operand of a case's pattern without a guard indents its own splits
    /// like the body after `=>` (short style), rather than from the case's start.
    virtual bool unguardedPatternNests() const = 0;

    /// A switch expression's cases after its `{`, with the closing bracket.
    virtual void switchExpressionBody(const SwitchExpression &node) = 0;

    void visitFunctionExpressionInvocation(const FunctionExpressionInvocation &node) override;

    /// Whether an invocation of a function expression is a span of its own.
    virtual bool invocationSpans(const FunctionExpressionInvocation &node) const = 0;

    void visitMethodInvocation(const MethodInvocation &node) override;

    /// The split after what looks like a class name before its named constructor or static
    /// method (short style).
    virtual void splitAfterClassName() = 0;

    void visitConstantPattern(const ConstantPattern &node) override;

    void visitConstructorName(const ConstructorName &node) override;

    void visitContinueStatement(const ContinueStatement &node) override;

    void visitDeclaredVariablePattern(const DeclaredVariablePattern &node) override;

    void visitVariablePattern(const Token *keyword, const TypeAnnotation *type, const Token *name);

    void visitDottedName(const DottedName &node) override;

    /// The names of a dotted name or library identifier and the periods between them.
    void visitDottedComponents(const NodeList<SimpleIdentifier> &components);

    void visitDoubleLiteral(const DoubleLiteral &node) override { token(node.literal()); }
    void visitEmptyFunctionBody(const EmptyFunctionBody &node) override { token(node.semicolon()); }
    void visitNativeFunctionBody(const NativeFunctionBody &node) override;
    void visitEmptyStatement(const EmptyStatement &node) override { token(node.semicolon()); }

    void visitForElement(const ForElement &node) override;

    /// A for element's parenthesized parts, which start the rule that splits before its body.
    virtual void forElementParts(const ForElement &node);

    const Token *spreadCollectionBracket(const Node *node) const;

    void visitForEachPartsWithDeclaration(const ForEachPartsWithDeclaration &node) override;

    /// The metadata of a for-in loop's variable. In the tall style it splits by a rule of its
    /// own, which then starts the one that splits before `in`.
    virtual void loopVariableMetadata(const NodeList<Annotation> &metadata) = 0;

    void visitForEachPartsWithPattern(const ForEachPartsWithPattern &node) override;

    virtual void forEachIn(const Token *inKeyword, const Expression *iterable) = 0;

    void visitForPartsWithDeclarations(const ForPartsWithDeclarations &node) override;

    void visitForPartsWithExpression(const ForPartsWithExpression &node) override;

    void visitForPartsWithPattern(const ForPartsWithPattern &node) override;

    void forPartsFromLeftSeparator(const Token *leftSeparator, const Expression *condition,
                                   const Token *rightSeparator,
                                   const NodeList<Expression> &updaters);

    void visitFunctionExpression(const FunctionExpression &node) override;

    void visitFunctionReference(const FunctionReference &node) override;

    void visitIfElement(const IfElement &node) override;

    void visitIfCondition(const Token *ifKeyword, const Token *leftParenthesis,
                          const Expression *condition, const CaseClause *caseClause,
                          const Token *rightParenthesis);

    /// Whether the lines that comments force inside the parentheses of a condition without
    /// a case indent (short style).
    virtual bool conditionNests() const = 0;

    /// The pattern and guard after an if-case's `case`, inside the rule of the split before
    /// `case`, which they end; `rightParenthesis` closes the condition.
    virtual void ifCasePattern(const CaseClause &caseClause, const Token *rightParenthesis) = 0;

    /// The split before a guard's `when`, in the rule just started, and the guard; ends the
    /// rule.
    void splitBeforeGuard(const WhenClause &whenClause);

    void writeWhenClause(const WhenClause *whenClause);

    void visitIndexExpression(const IndexExpression &node) override;

    virtual void finishIndexExpression(const IndexExpression &node) = 0;

    void visitInstanceCreationExpression(const InstanceCreationExpression &node) override;

    void visitIntegerLiteral(const IntegerLiteral &node) override { token(node.literal()); }

    void visitInterpolationString(const InterpolationString &node) override;

    void visitLabel(const Label &node) override;

    void visitListLiteral(const ListLiteral &node) override;

    void visitListPattern(const ListPattern &node) override;

    void visitLogicalAndPattern(const LogicalAndPattern &node) override;
    void visitLogicalOrPattern(const LogicalOrPattern &node) override;

    void visitMapPattern(const MapPattern &node) override;

    void visitNamedExpression(const NamedExpression &node) override;

    virtual void visitNamedNode(const Token *name, const Token *colon, const Node *node,
                                Rule *rule) = 0;

    void visitNullAssertPattern(const NullAssertPattern &node) override;
    void visitNullCheckPattern(const NullCheckPattern &node) override;
    void visitNullLiteral(const NullLiteral &node) override { token(node.literal()); }

    void visitParenthesizedExpression(const ParenthesizedExpression &node) override;

    void visitParenthesizedPattern(const ParenthesizedPattern &node) override;

    void visitPatternField(const PatternField &node) override;

    void visitPatternVariableDeclarationStatement(
        const PatternVariableDeclarationStatement &node) override;

    void visitPostfixExpression(const PostfixExpression &node) override;

    void visitPrefixedIdentifier(const PrefixedIdentifier &node) override { visitCallChain(&node); }

    void visitPrefixExpression(const PrefixExpression &node) override;

    void visitPropertyAccess(const PropertyAccess &node) override;

    void visitRecordLiteral(const RecordLiteral &node) override;

    void visitRecordPattern(const RecordPattern &node) override;

    void visitRelationalPattern(const RelationalPattern &node) override;

    void visitRethrowExpression(const RethrowExpression &node) override;

    void visitRestPatternElement(const RestPatternElement &node) override;

    void visitSetOrMapLiteral(const SetOrMapLiteral &node) override;

    void visitSimpleIdentifier(const SimpleIdentifier &node) override { token(node.token()); }

    void visitSimpleStringLiteral(const SimpleStringLiteral &node) override;

    void visitSpreadElement(const SpreadElement &node) override;

    void visitStringInterpolation(const StringInterpolation &node) override;

    void visitSuperExpression(const SuperExpression &node) override { token(node.superKeyword()); }

    void visitSwitchValue(const Token *switchKeyword, const Token *leftParenthesis,
                          const Expression *value, const Token *rightParenthesis);

    void visitSymbolLiteral(const SymbolLiteral &node) override;

    void visitThisExpression(const ThisExpression &node) override { token(node.thisKeyword()); }

    void visitThrowExpression(const ThrowExpression &node) override;

    void visitTryStatement(const TryStatement &node) override;

    void visitTypeArgumentList(const TypeArgumentList &node) override;

    void visitTypeLiteral(const TypeLiteral &node) override { visit(node.type()); }

    void visitTypeParameterList(const TypeParameterList &node) override;

    void visitVariableDeclarationStatement(const VariableDeclarationStatement &node) override;

    void visitWildcardPattern(const WildcardPattern &node) override;

    void visitYieldStatement(const YieldStatement &node) override;

    void visitDotShorthandPropertyAccess(const DotShorthandPropertyAccess &node) override;

    void visitDotShorthandInvocation(const DotShorthandInvocation &node) override;

    void
    visitDotShorthandConstructorInvocation(const DotShorthandConstructorInvocation &node) override;

    void visitConstructorReference(const ConstructorReference &node) override;

    // ---- Declarations ---------------------------------------------------------------------

    /// The `;` that stands for the empty body of a type declaration, or null.
    static const Token *emptyBodyOf(const Node *declaration);

    /// The declarations after the directives, a blank line around those with a body (with
    /// `spacesAllTypes` mixins and extension types too).
    void visitDeclarations(const CompilationUnit &node, bool spacesAllTypes);

    /// Once a top-level declaration is walked, the chunks before it (`end`, from the start of
    /// the root builder's list) no longer change: writes them out and frees them with the
    /// arena's pools before `pool`, the one started for that declaration, when nothing of the
    /// walk still holds an object in those pools. The output is the same either way.
    void writeAhead(std::size_t end, std::uint32_t pool);
    /// Whether the walk holds an object of the arena's pools from 1 to `pool` - 1 (a rule or
    /// chunk it means to use again), and forgetting the ones it only looks up by address.
    virtual bool holdsPoolsBefore(std::uint32_t pool) const;
    virtual void forgetPoolsBefore(std::uint32_t pool);
    /// Whether `object` (a rule, chunk or nesting) is in a pool freed with those before `pool`.
    template <typename T> static bool inPoolBefore(const T *object, std::uint32_t pool)
    {
        return object && object->pool != 0 && object->pool < pool;
    }

    enum class DirectiveSection { None, Dart, Package, Other };

    void visitScriptTag(const ScriptTag &node) override;

    void visitClassDeclaration(const ClassDeclaration &node) override;

    /// The `extends`, `with` and `implements` clauses after a class's header.
    virtual void classClauses(const ClassDeclaration &node) = 0;

    /// The end of a mixin's, extension's or extension type's header (its nesting) and its
    /// body.
    template <typename Declaration> void endTypeHeader(const Declaration &node);

    /// `{ members }`, or the `;` of an empty body right after the header.
    void visitClassBody(const Token *leftBracket, const NodeList<ClassMember> &members,
                        const Token *rightBracket, const Token *emptyBody);

    /// `.name(parameters)` after a class or enum's name.
    void visitPrimaryConstructor(const PrimaryConstructor &node) override;

    void visitClassTypeAlias(const ClassTypeAlias &node) override;

    /// `typedef Name<T> =` of a type alias, unsplit.
    void typeAliasHeader(const Token *typedefKeyword, const Token *name,
                         const TypeParameterList *typeParameters, const Token *equals);

    /// The `with` and `implements` clauses of a class type alias.
    virtual void classTypeAliasClauses(const ClassTypeAlias &node) = 0;

    void visitExtendsClause(const ExtendsClause &node) override;

    void visitWithClause(const WithClause &node) override;

    void visitImplementsClause(const ImplementsClause &node) override;

    void visitMixinOnClause(const MixinOnClause &node) override;

    void visitShowCombinator(const ShowCombinator &node) override;

    void visitHideCombinator(const HideCombinator &node) override;

    void visitCombinator(const Token *keyword, const std::vector<const Node *> &nodes);

    void visitMixinDeclaration(const MixinDeclaration &node) override;

    /// The `on` and `implements` clauses after a mixin's header.
    virtual void mixinClauses(const MixinDeclaration &node) = 0;

    void visitEnumDeclaration(const EnumDeclaration &node) override;

    /// The `with` and `implements` clauses after an enum's header.
    virtual void enumClauses(const EnumDeclaration &node) = 0;

    /// The values and members of an enum in the style's own layout, or false to leave them
    /// to the shared one.
    virtual bool visitEnumValues(const EnumDeclaration &node) = 0;

    void visitEnumConstantDeclaration(const EnumConstantDeclaration &node) override;

    void visitExtensionDeclaration(const ExtensionDeclaration &node) override;

    /// The `on` clause after an extension's header.
    virtual void extensionClauses(const ExtensionDeclaration &node) = 0;

    void visitExtensionTypeDeclaration(const ExtensionTypeDeclaration &node) override;

    /// What goes before an extension type's `extension` keyword.
    virtual void extensionTypeStart(const ExtensionTypeDeclaration &node) = 0;

    /// An extension type's representation and its `implements` clause.
    virtual void extensionTypeClauses(const ExtensionTypeDeclaration &node) = 0;

    /// The metadata, type and name inside a representation's parentheses, as a parameter's.
    void visitRepresentationField(const RepresentationDeclaration &node);

    /// The representation `(Type name)` is laid out as a parameter list of one parameter.
    void visitRepresentationDeclaration(const RepresentationDeclaration &node) override;

    void visitFunctionTypeAlias(const FunctionTypeAlias &node) override;

    void visitFunctionDeclaration(const FunctionDeclaration &node) override;

    void visitFunctionDeclarationStatement(const FunctionDeclarationStatement &node) override;

    void visitMethodDeclaration(const MethodDeclaration &node) override;

    void visitFunctionOrMethod(const NodeList<Annotation> &metadata, const Token *externalKeyword,
                               const Token *propertyKeyword, const Token *modifierKeyword,
                               const Token *operatorKeyword, const Token *name,
                               const TypeAnnotation *returnType,
                               const TypeParameterList *typeParameters,
                               const FormalParameterList *parameters, const FunctionBody *body);

    /// A function's return type and the split before its name.
    virtual void returnTypeThenName(const TypeAnnotation *returnType) = 0;

    void visitFunctionBody(const TypeParameterList *typeParameters,
                           const FormalParameterList *parameters, const FunctionBody *body,
                           const Callback &beforeBody = {});

    /// The rule of the split after an expression body's `=>`, started before the parameters
    /// when a split in them splits there too.
    virtual void startArrowRule() = 0;

    void visitParameterSignature(const TypeParameterList *typeParameters,
                                 const FormalParameterList *parameters);

    void visitConstructorDeclaration(const ConstructorDeclaration &node) override;

    /// Whether a redirecting constructor's `=` and target indent; the tall style does not
    /// indent a `=` that a line comment pushed to the next line.
    virtual bool nestsRedirectAfter(const Token *separator) const = 0;

    /// The constructor a constructor redirects to, after the split `rule` at its `=`.
    virtual void redirectTarget(const ConstructorName &redirect, Rule *rule) = 0;

    /// The body of the primary constructor: `this`, its initializers as a constructor's, and
    /// its body.
    void visitPrimaryConstructorBody(const PrimaryConstructorBody &node) override;

    /// The `: initializers` after a constructor's parameters (none for the body of a primary
    /// constructor).
    virtual void
    visitConstructorInitializers(const FormalParameterList *parameterList, const Token *separator,
                                 const NodeList<ConstructorInitializer> &initializers) = 0;

    void visitSuperConstructorInvocation(const SuperConstructorInvocation &node) override;

    void
    visitRedirectingConstructorInvocation(const RedirectingConstructorInvocation &node) override;

    void visitFieldDeclaration(const FieldDeclaration &node) override;

    void visitTopLevelVariableDeclaration(const TopLevelVariableDeclaration &node) override;

    // ---- Directives -----------------------------------------------------------------------

    void visitLibraryIdentifier(const LibraryIdentifier &node) override;

    void visitPartDirective(const PartDirective &node) override;

    void visitPartOfDirective(const PartOfDirective &node) override;

    void visitConfiguration(const Configuration &node) override;

    void visitExportDirective(const ExportDirective &node) override;

    void visitImportDirective(const ImportDirective &node) override;

    /// The configurations, `deferred as prefix` and combinators after a directive's URI.
    virtual void directiveClauses(const NodeList<Configuration> &configurations,
                                  const Token *deferredKeyword, const Token *asKeyword,
                                  const SimpleIdentifier *prefix,
                                  const NodeList<Combinator> &combinators) = 0;

    // ---- Parameters -----------------------------------------------------------------------

    void visitFormalParameterList(const FormalParameterList &node) override
    {
        visitFormalParameterList(node, true);
    }

    virtual void visitFormalParameterList(const FormalParameterList &node, bool nestExpression) = 0;

    void visitTrailingCommaParameterList(const FormalParameterList &node);

    /// The `(` of a parameter list split one a line under `listRule`, and the optional
    /// section's bracket when it comes first, opening the block of the parameters. Returns the
    /// required parameter the optional section follows, if any.
    const FormalParameter *beginParameterBlock(const FormalParameterList &node, Rule *listRule);

    /// The end of that block, with the closing bracket of the optional section, if any, and the
    /// `)`.
    void endParameterBlock(const FormalParameterList &node, const Token *firstDelimiter,
                           bool forceSplit);

    void beginFormalParameter(const Token *requiredKeyword, const Token *covariantKeyword);

    void endFormalParameter();

    void visitSimpleFormalParameter(const SimpleFormalParameter &node) override;

    void visitFieldFormalParameter(const FieldFormalParameter &node) override;

    /// A `this.` or `super.` parameter; `type` writes its type and the split after it.
    template <typename Parameter>
    void visitPrefixedParameter(const Parameter &node, const Token *prefixKeyword,
                                const Callback &type);

    void visitSuperFormalParameter(const SuperFormalParameter &node) override;

    /// The type of a `super.` parameter and the split after it.
    virtual void superParameterType(const TypeAnnotation *type) = 0;

    void visitTypeParameter(const TypeParameter &node) override;

    /// The bound of a type parameter with a split before `extends`, or false where the style
    /// has none.
    virtual bool splitBeforeBound(const TypeParameter &node) = 0;

    void visitFunctionTypedFormalParameter(const FunctionTypedFormalParameter &node) override;

    virtual void separatorBetweenTypeAndVariable(const TypeAnnotation *type,
                                                 bool isSolo = false) = 0;

    /// A record type's field: the tall style may split between its type and name.
    virtual void recordField(const TypeAnnotation *type, const Token *name) = 0;

    void visitRecordTypeAnnotationNamedField(const RecordTypeAnnotationNamedField &node) override;

    /// The opening of a record type: the whole of an empty one (false), else its `(`, the `{`
    /// of named fields that come first, and the block of its fields.
    bool beginRecordType(const RecordTypeAnnotation &node);

    /// The end of the block of a record type's fields, its closing brackets and `?`.
    void endRecordType(const RecordTypeAnnotation &node, const Token *closingDelimiter,
                       bool forceSplit);

    void visitRecordTypeAnnotationPositionalField(
        const RecordTypeAnnotationPositionalField &node) override;

    // ---- Bodies and collections -----------------------------------------------------------

    /// A loop's body; one without braces goes on its own line when `rule` (a plain rule of its
    /// own when null) splits.
    void visitLoopBody(const Statement *body, Rule *rule = nullptr);

    static bool hasNonEmptyBody(const Node *node);

    void visitBodyContents(const std::vector<const Node *> &nodes);

    void beforeBlock(const Token *bracket, Rule *rule, Chunk *previousChunk);

    /// Starts a bracketed block; in the tall style its closing line follows the indentation of
    /// the expression around it (`Chunk::marksNesting`).
    virtual ChunkBuilder *startTallBlock(Chunk *argumentChunk = nullptr, bool indentContents = true,
                                         bool space = false)
    {
        return builder->startBlock(argumentChunk, indentContents, space);
    }

    void beginBody(const Token *leftBracket, bool spaceInside = false, bool softBracket = false);

    void endBody(const Token *rightBracket, bool forceSplit = false);

    /// A body of declarations or statements; `splitComments` splits one that holds only
    /// comments too.
    void visitBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                   const Token *rightBracket, bool splitComments = false);

    /// The body of a class, mixin, extension or extension type; the tall style puts a comment
    /// in an empty one on its own line.
    virtual void visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                               const Token *rightBracket) = 0;

    bool elementsContainLineComments(const std::vector<const Node *> &elements,
                                     const Token *rightBracket) const;

    void visitCollectionLiteral(const Token *leftBracket, const std::vector<const Node *> &elements,
                                const Token *rightBracket, const Token *constKeyword = nullptr,
                                const TypeArgumentList *typeArguments = nullptr,
                                int literalCost = -1, bool splitOuterCollection = false,
                                bool isRecord = false, bool spaceInside = false);

    /// The type arguments a collection literal starts with.
    virtual void collectionTypeArguments(const TypeArgumentList &typeArguments) = 0;

    /// Whether the comma after a record's one field stays: always after a positional field;
    /// the tall style drops it after a named one, which needs none.
    virtual bool loneFieldKeepsComma(const Node *field) const = 0;

    /// Whether line comments among the elements of `owner` keep the elements' lines of the
    /// input: the tall style does that only for collection and record literals.
    virtual bool lineCommentsKeepLines(const Node *owner) const = 0;

    /// The rule of one line of elements that line comments keep; the tall style splits a
    /// line's elements all or none.
    virtual Rule *elementLineRule() = 0;

    /// The split before an element on the line of the one before, under `rule`.
    virtual void splitInElementLine(Rule *rule) = 0;

    /// `begin` starts an element after the first on its own line among line comments.
    virtual void commentsBeforeLaterElement(const Token *begin) = 0;

    /// Whether the input's trailing comma after `last` keeps the list split.
    virtual bool trailingCommaSplits(const Node *last, bool isSingleElementRecord,
                                     bool keepsRecordComma) const = 0;

    /// The comma after a function literal among the arguments; `last`, a trailing one.
    virtual void commaAfterFunctionArgument(const Token *comma, bool last) = 0;

    /// The tall style keeps one blank line of the input between two elements of a block list
    /// that splits.
    virtual void keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first) = 0;

    /// The comma after an element of a collection or argument list: the tall style's own
    /// trailing comma after the last one (a one-element record keeps its comma).
    virtual void elementComma(const Node *element, const Node *last,
                              bool isSingleElementRecord) = 0;

    /// The comma after a type argument or parameter, past a `?` that ends it.
    const Token *typeListComma(const Node *node) const;

    /// Type arguments or parameters between angle brackets.
    virtual void visitGenericList(const Token *leftBracket, const Token *rightBracket,
                                  const std::vector<const Node *> &nodes);

    static int assignmentCost(const Expression *rightHandSide);

    void visitAssignment(const Token *equalsOperator, const Expression *rightHandSide,
                         bool nest = false);

    /// The value after an assignment's `=`; `nest` indents its lines (short style).
    virtual void assignedValue(const Expression *value, bool nest) = 0;

    /// The type arguments a call, constructor call or collection starts with.
    static const TypeArgumentList *leadingTypeArguments(const Expression *expression);

    /// A method call or property access on a target that is not a class name: written by
    /// `visitCallChain`, which may split before its dots.
    static bool isCallChain(const Expression *expression);

    /// Whether the tall style can split `pattern` like a block: a non-empty delimited pattern,
    /// or a constant that can.
    bool canBlockSplit(const DartPattern *pattern) const;

    /// Whether the tall style can split `expression` like a block: a collection, a function
    /// literal, a switch expression, or (with `calls`) a call with arguments.
    bool canBlockSplit(const Expression *expression, bool calls = true) const;

    // ---- Strings --------------------------------------------------------------------------

    /// `soft`: a whole string literal, which may hang past the page width.
    void writeStringLiteral(const Token *string, bool soft = false);

    void writeStringFirstLine(QStringView line, const Token *string, int offset, bool soft);

    // ---- Argument lists -------------------------------------------------------------------

    struct ArgumentSublist
    {
        std::vector<const Expression *> all;
        std::vector<const Expression *> positional;
        std::vector<const Expression *> named;
        std::unordered_map<const Expression *, const Token *> blocks;
        int leadingBlocks = 0;
        int trailingBlocks = 0;
        Rule *blockRule = nullptr;
        Chunk *previousSplit = nullptr;
    };

    struct ArgumentLayout
    {
        std::vector<const Expression *> all;
        ArgumentSublist before;
        std::vector<const Expression *> functions;
        bool hasFunctions = false;
        ArgumentSublist after;
        bool hasBlockArguments() const { return !before.blocks.empty() || hasFunctions; }
    };

    const Token *argumentBlockToken(const Expression *argument) const;

    ArgumentSublist makeSublist(const std::vector<const Expression *> &all,
                                const std::vector<const Expression *> &arguments) const;

    static bool isValidWrappingTarget(const Expression *expression);

    bool isBlockFunction(const Expression *argument) const;

    ArgumentLayout layoutArguments(const std::vector<const Expression *> &arguments) const;

    void visitArguments(const Token *leftParenthesis, const Token *rightParenthesis,
                        const std::vector<const Node *> &nodes);

    void visitSublist(ArgumentSublist &sub);

    void visitSublistArguments(ArgumentSublist &sub,
                               const std::vector<const Expression *> &arguments, ArgumentRule *rule,
                               bool positional);

    void visitSublistArgument(ArgumentSublist &sub, ArgumentRule *rule, const Expression *argument);

    // ---- Call chains ----------------------------------------------------------------------

    struct Selector
    {
        const Node *node = nullptr; // MethodInvocation, PrefixedIdentifier or PropertyAccess
        std::vector<const Expression *> postfixes;
        bool isProperty() const { return !isa<MethodInvocation>(node); }
    };

    struct CallChain
    {
        const Expression *target = nullptr;
        std::vector<Selector> properties;
        std::vector<Selector> calls;
        std::vector<Selector> blockCalls;
        bool hasBlockCalls = false;
        std::optional<Selector> hangingCall;
        bool ruleEnabled = false;
        bool spanEnded = false;
        /// The target may split without the chain (tall style).
        bool targetSplitsAlone = false;
        /// The target splits alone only when splitting the chain instead would not do.
        bool targetRatherKeepsTogether = false;
        /// The chunks of the target, whose blocks indent with the chain when it splits (tall
        /// style).
        std::size_t targetBegin = 0;
        std::size_t targetEnd = 0;
        bool targetIndented = false;
        /// The whole chain, and the rule of its splits before the calls, once started.
        const Expression *root = nullptr;
        Rule *rule = nullptr;
        PositionalRule *propertyRule = nullptr;
        /// The tall style's properties after the target: all on the target's line or each on
        /// its own; when they split, so do the calls after them.
        Rule *tallPropertyRule = nullptr;
    };

    const Expression *unwrapTarget(const Expression *node, std::vector<Selector> &calls) const;

    const Expression *unwrapPostfix(const Expression *node, const Expression *target,
                                    std::vector<Selector> &calls) const;

    const Expression *unwrapSelector(const Expression *target, const Node *selector,
                                     std::vector<Selector> &calls) const;

    void visitCallChain(const Expression *node);
    /// A chain has been written (its rules are known).
    virtual void chainWritten(const CallChain &) {}

    bool forcesSplit(const Expression *expression) const;

    /// Whether a call or collection that is a chain's target may split in the tall style while
    /// the chain stays on its closing line:
    ///
    ///     function(
    ///       argument,
    ///     ).method();
    ///
    /// From 3.13 a target with one argument or element rather keeps together.
    /// The short style never splits a target alone.
    virtual bool targetSplitsAlone(const Expression *target) const = 0;
    /// Whether a target that does not split alone may still do so, dearer than the chain's
    /// split, when the chain's split alone would not make its lines fit.
    virtual bool targetRatherKeepsTogether(const Expression *) const { return false; }
    /// The extra cost of splitting the block calls of a chain (tall style).
    virtual int blockCallsCost(const CallChain &) const { return 0; }

    /// A chain of calls without block arguments on a target that splits like a block, which a
    /// cascade section may follow on the target's last line (tall style).
    virtual bool isChainOnBlock(const Expression *) const { return false; }

    /// The cost of splitting a chain before its dots: a target that splits alone is split
    /// first, so the chain costs one more than the target's own split (a call's span included).
    int chainSplitCost(const CallChain &chain) const;

    void chainEnableRule(CallChain &chain, bool lazy = false);

    void chainDisableRule(CallChain &chain);

    void chainEndSpan(CallChain &chain);

    void writeCallChain(CallChain &chain);

    /// Whether the properties right after `target` stay together: after any target in the tall
    /// style, after a plain name in the short one.
    virtual bool keepsPropertiesTogether(const Expression *target) const = 0;

    /// Which of `calls` are block calls and which hangs after them; the rest are the chain's
    /// calls.
    virtual void chooseBlockCalls(CallChain &chain, std::vector<Selector> &calls) const = 0;

    /// The chain's target and selectors, inside the chain's nesting and span.
    virtual void writeTargetAndSelectors(CallChain &chain, bool splitOnTarget);

    /// Whether the blocks of a chain's one call indent with the chain (tall style).
    virtual bool loneCallBlocksNest() const = 0;

    /// A chain split before its block calls puts the call after them on its own line too
    /// (tall style).
    virtual void splitBeforeHangingCall(Rule *blockCallRule) = 0;

    /// The comments between a split chain and what ends it.
    virtual void commentBeforeChainEnd(CallChain &chain) = 0;

    /// Whether the rule of the chain ends before the arguments of its last call, so that a
    /// block argument does not force the chain to split; in the tall style only a lone call's
    /// (the block call was chosen before).
    virtual bool lastCallEndsChainRule(const CallChain &chain) const = 0;

    /// Before a call on a selector's result: `property(arguments)`.
    virtual void splitBeforePostfixCall() = 0;

    /// The calls of a chain after its target and properties, its block calls and hanging call,
    /// and the end of the chain's rules, span and nesting: the same in both styles.
    void writeChainCalls(CallChain &chain);

    void visitChainTarget(CallChain &chain);

    /// The cost of splitting inside a chain's target that may split alone, beyond its own
    /// splits (tall style: dearer than splitting a block call's parameters).
    virtual int targetSplitCost(const CallChain &) const { return 0; }

    /// In the tall style, when a chain splits before its first dot, the blocks of its target
    /// indent with the chain:
    ///
    ///     function(
    ///           argument,
    ///         )
    ///         .method()
    ///         .another();
    virtual void indentTargetBlocks(CallChain &chain, Chunk *split) = 0;

    void writeSelector(CallChain &chain, const Selector &selector);

protected:
    ChunkArena m_arena;
    const SyntaxTree &m_tree;
    const Scan &m_scan;
    ShortStyleRequest m_request;
    ChunkBuilder m_rootBuilder;
    ChunkBuilder *builder;
    const Token *m_lastToken = nullptr;
    bool m_passedSelectionStart = false;
    bool m_passedSelectionEnd = false;
    int m_selectionEnd = -1;
    std::vector<bool> m_collectionSplits;
    /// The builders whose conditional expression is being written (tall style): blocks in its
    /// branches indent from the branch line.
    std::vector<ChunkBuilder *> m_branchBuilders;
    /// The rule of the tall-style parameter list written last (a constructor's initializers
    /// follow it).
    Rule *m_parameterListRule = nullptr;
    /// The rule of the split after the metadata of the parameter visited last.
    Rule *m_parameterMetadataRule = nullptr;
    /// The rule of each tall-style parameter list written.
    std::unordered_map<const FormalParameterList *, Rule *> m_parameterListRules;
    /// The rule of the parameter list of the primary constructor just written (tall style),
    /// for the clauses after it.
    Rule *m_primaryParameterRule = nullptr;
    /// The named arguments of the argument lists being written (tall style from 3.8).
    std::vector<NamedArgumentCount> m_namedArgumentCounts;
    /// The next collection written is an argument list whose count is open.
    bool m_eagerCallPending = false;
    /// The next expression written is a cascade after `=` or `=>` that leaves the operator's
    /// line unsplit (tall style from 3.8).
    const Expression *m_headlineCascade = nullptr;
    /// The arguments of a value after `=` or `:` that are one collection: they split whole
    /// only at a cost dearer than moving the value below the operator.
    const ArgumentList *m_huggedValueArguments = nullptr;
    /// The next expression written is a cascade after `=` (tall style from 3.8), and the rule
    /// of the split at the operator.
    std::pair<const Expression *, Rule *> m_assignedCascade;
    /// The target of a chain or cascade, or the type arguments of a value, after `=` or `=>`:
    /// a split inside splits at the operator too; and the end of its chunks once written
    /// (tall style from 3.8).
    const Node *m_headlineTarget = nullptr;
    std::size_t m_headlineTargetEnd = 0;
    /// The same for a chain's target in parentheses holding a chain of its own, which may
    /// split on the operator's line only like a block (tall style from 3.8).
    const Node *m_blockHeadlineTarget = nullptr;
    std::size_t m_blockHeadlineTargetEnd = 0;
    /// The call target of a chain after `=` or `:` whose arguments and the last call's may not
    /// both split on the operator's line, and the end of its chunks once written (tall style
    /// from 3.8).
    const Node *m_operatorChainTarget = nullptr;
    /// A cascade after `=` or `:` that splits like a block, and the rule of the split at the
    /// operator (tall style).
    std::pair<const Expression *, Rule *> m_chainOnBlockOperator;
    /// The next value written is a function declaration's `=>` body (tall style).
    const Expression *m_declarationArrowBody = nullptr;
    /// A function literal that is a declaration's `=>` body on its own line, and the split
    /// after that `=>` (tall style from 3.8).
    std::pair<const Expression *, const Chunk *> m_curriedArrow{nullptr, nullptr};
    /// The split whose break outdents the next assigned conditional's lines, instead of the
    /// split after its own operator.
    const Chunk *m_conditionalOutdentSplit = nullptr;
    /// A cascade of one section that is a function literal's `=>` body, and the rule of the
    /// split after the `=>` (tall style from 3.8).
    std::pair<const Expression *, Rule *> m_arrowCascade{nullptr, nullptr};
    std::size_t m_operatorChainTargetEnd = 0;
    /// The next function literal written follows `=` or `:` whose rule it ends before its body
    /// (tall style from 3.8).
    const FunctionExpression *m_operatorRuleFunction = nullptr;
    /// The next collection written is a tall-style argument list.
    bool m_argumentsPending = false;
    /// The next collection written splits whether or not it fits.
    bool m_forceCollectionSplitPending = false;
    /// The next collection written is a named argument's value.
    bool m_namedCollectionPending = false;
    std::unordered_map<const Token *, Rule *> m_blockRules;
    std::unordered_map<const Token *, Chunk *> m_blockPreviousChunks;
    std::unordered_set<const Token *> m_suppressed;
    /// The `;` of the enum being written when it goes (no members follow it).
    const Token *m_droppedSemicolon = nullptr;
    /// Tokens left out of the output, or moved before their own comments, whose comments were
    /// written.
    std::unordered_set<const Token *> m_skipped;
    /// The token whose first comment goes on the line of what precedes it.
    const Token *m_commentsJoinPreviousLine = nullptr;
    /// The token whose block comments it follows on their line, whatever lines the input had.
    const Token *m_codeJoinsComments = nullptr;
    /// The token whose comments start after a blank line.
    const Token *m_blankBeforeComments = nullptr;
    /// The token after a declaration's metadata, whose comments follow it without a blank line.
    const Token *m_noBlankBeforeComments = nullptr;
    /// Offsets of the input's tokens left out of the output.
    std::vector<int> m_droppedTokens;
    /// Inside an if-case pattern that is no block, blocks indent with the pattern.
    bool m_blocksMarkNesting = false;
    /// The split chunks before the `?` and `:` of conditionals whose branches indent.
    std::unordered_set<const Chunk *> m_branchOperatorChunks;
    /// The nesting that the blocks of an operator's operands (a binary operator, `as`, a
    /// nested conditional's branch) follow: inside a conditional's branch, such blocks indent
    /// with the branch's lines rather than hang from its start.
    std::unordered_set<const NestingLevel *> m_operandNestings;
    /// The blocks in the condition of an assigned conditional (see `m_headlineConditional`).
    std::vector<Chunk *> m_conditionBlocks;
    /// A type test with a block-like operand written as an assigned value, and the rule of the
    /// split after the `=`.
    std::pair<const Node *, Rule *> m_blockTypeTestValue{nullptr, nullptr};
    /// A conditional written as an assigned value, and the rule of the split after the `=`.
    std::pair<const Node *, Rule *> m_headlineConditional{nullptr, nullptr};
    /// Rules of the code before an `=` or `:` whose splits split after it too.
    std::vector<Rule *> m_rulesForcingAssignSplit;
    /// A token inside an expression that may follow a multi-line block comment on its line.
    const Token *m_codeAfterMultilineComment = nullptr;
    /// The closing bracket of an empty block that splits, whose comments start lines.
    const Token *m_commentsOnOwnLines = nullptr;
    /// The body's bracket of an extension type, which a line comment after the last clause
    /// puts on a line indented like the clause's types.
    const Token *m_bracketAfterClauses = nullptr;
    /// A token inside an expression, whose comments keep no blank lines around them.
    const Token *m_noBlankLinesAroundComments = nullptr;
    /// A list element's first token, whose comments keep one blank line of the input before
    /// or between them, or else one after them.
    const Token *m_noBlankLineAfterComments = nullptr;
    /// Offsets of the "\n" characters of the text.
    std::vector<int> m_newlines;
};

/// Lays out `node` with the walk of one style.
template <typename Walk>
std::optional<LayoutResult> formatWith(const SyntaxTree &tree, const Node &node,
                                       const ShortStyleRequest &request)
{
    // The walk recurses along the tree in many places (visits, binary runs, call chains, block
    // chunks laid out by child writers); one check of the whole tree first bounds them all.
    if (nestsDeeperThan(&node, kMaxNestingDepth)) {
        return std::nullopt;
    }
    Walk walker(tree, request);
    return walker.run(node);
}

} // namespace pavlune::dart::fmt::walk
