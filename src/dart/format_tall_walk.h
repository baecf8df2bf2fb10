#pragma once

// The tall style's syntax walk (language versions 3.7 and later): the shared walk with the
// layouts of its own. Private to the formatter.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

class TallWalk final : public FormatWalker
{
public:
    TallWalk(const SyntaxTree &tree, const ShortStyleRequest &request);

    void listComma(const Token *comma) override;
    void unnestedStatement(const Token *semicolon, const Callback &body) override;
    void loopVariableMetadata(const NodeList<Annotation> &metadata) override;
    void recordField(const TypeAnnotation *type, const Token *name) override;
    void visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                       const Token *rightBracket) override;
    void keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first) override;
    void elementComma(const Node *element, const Node *last, bool isSingleElementRecord) override;
    void indentTargetBlocks(CallChain &chain, Chunk *split) override;
    /// A doc comment between the metadata and its declaration stays right below the
    /// metadata.
    void visitMetadata(const NodeList<Annotation> &metadata) override;
    bool targetSplitsAlone(const Expression *target) const override;
    void classClauses(const ClassDeclaration &node) override;
    void mixinClauses(const MixinDeclaration &node) override;
    void enumClauses(const EnumDeclaration &node) override;

    /// Every comment indents, commented-out code too.
    bool commentsKeepFirstColumn() const override { return false; }
    bool blankLineAfterLibraryMetadata() const override { return false; }
    void commentsInsideExpression(const Token *token, bool codeMayFollowComment) override;
    bool lineCommentsSplitSpreads() const override { return true; }
    void commentsInEmptyBody(const Token *rightBracket) override;
    bool lineCommentUnindentsTypeParameters() const override { return true; }
    void typeArgumentsSplitRule(const TypeArgumentList &typeArguments, Rule *rule) override;
    ChunkBuilder *startTallBlock(Chunk *argumentChunk = nullptr, bool indentContents = true,
                                 bool space = false) override;
    void collectionTypeArguments(const TypeArgumentList &typeArguments) override;
    bool loneFieldKeepsComma(const Node *field) const override
    {
        return !isNamedRecordField(field);
    }
    bool lineCommentsKeepLines(const Node *owner) const override;
    Rule *elementLineRule() override { return m_arena.rule<Rule>(); }
    void splitInElementLine(Rule *) override { split(); }
    void commentsBeforeLaterElement(const Token *begin) override
    {
        m_noBlankLineAfterComments = begin;
    }
    bool trailingCommaSplits(const Node *last, bool, bool keepsRecordComma) const override
    {
        return commaKeepsSplit(last) && !keepsRecordComma;
    }
    void commaAfterFunctionArgument(const Token *comma, bool last) override;
    void assignedValue(const Expression *value, bool nest) override;
    bool isNamedArgumentCollection(const Expression &node) const override;
    bool keepsPropertiesTogether(const Expression *) const override { return true; }
    void chooseBlockCalls(CallChain &chain, std::vector<Selector> &calls) const override
    {
        chooseTallBlockCall(chain, calls);
    }
    void writeTargetAndSelectors(CallChain &chain, bool splitOnTarget) override;
    bool loneCallBlocksNest() const override;
    void splitBeforeHangingCall(Rule *blockCallRule) override;
    void commentBeforeChainEnd(CallChain &chain) override;
    bool lastCallEndsChainRule(const CallChain &chain) const override
    {
        return chain.calls.size() == 1;
    }
    void splitBeforePostfixCall() override {}
    void classTypeAliasClauses(const ClassTypeAlias &node) override;
    bool visitEnumValues(const EnumDeclaration &node) override;
    void extensionClauses(const ExtensionDeclaration &node) override;
    void extensionTypeStart(const ExtensionTypeDeclaration &node) override;
    void extensionTypeClauses(const ExtensionTypeDeclaration &node) override;
    void returnTypeThenName(const TypeAnnotation *returnType) override;
    bool nestsRedirectAfter(const Token *separator) const override
    {
        return !hasLineCommentBefore(separator);
    }
    void redirectTarget(const ConstructorName &redirect, Rule *rule) override;
    void catchParameters(const CatchClause &node) override;
    bool assertSplits(const std::vector<const Node *> &arguments,
                      bool inInitializer) const override;
    Rule *startThenRule(const Statement *then) override;
    bool elseBranchesChain() const override { return true; }
    /// A split pattern indents from `case` only by its own nesting; a delimited one splits
    /// like a block.
    void unguardedCasePattern(const DartPattern *pattern) override { visit(pattern); }
    /// A comment in an empty block goes on its own line.
    bool commentsSplitEmptyBlock() const override { return true; }
    /// The line never splits inside a switch's or do-while's parentheses.
    void splitInsideParentheses() override {}
    void switchExpressionBody(const SwitchExpression &node) override;
    bool invocationSpans(const FunctionExpressionInvocation &node) const override;
    /// What looks like a class and its named constructor or static method stay together.
    void splitAfterClassName() override {}
    void directiveClauses(const NodeList<Configuration> &configurations,
                          const Token *deferredKeyword, const Token *asKeyword,
                          const SimpleIdentifier *prefix,
                          const NodeList<Combinator> &combinators) override;
    void superParameterType(const TypeAnnotation *type) override;
    bool splitBeforeBound(const TypeParameter &node) override;
    bool caseBodySplitsApart(const Expression *body) const override;
    Rule *caseRule(bool bodyApart) override;
    void afterOrBranches() override;
    bool unguardedPatternNests() const override { return false; }
    /// The lines that comments force inside the parentheses do not indent.
    bool conditionNests() const override { return false; }
    bool stringValuesUnnested() const override { return true; }
    void adjacentStringList(const AdjacentStrings &node) override;
    void ifCasePattern(const CaseClause &clause, const Token *rightParenthesis) override;

    /// A chain of conditionals in else branches is written flat, every `?` and `:` at one
    /// indentation; nested conditionals split. From 3.8 a branch's own lines indent past its
    /// `?` or `:`.
    void visitConditionalExpression(const ConditionalExpression &node) override;
    void visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node) override;
    /// The header's own lines (after comments) are not indented.
    void visitGenericTypeAlias(const GenericTypeAlias &node) override;
    void visitPatternAssignment(const PatternAssignment &node) override;
    void visitReturnStatement(const ReturnStatement &node) override;
    void visitVariableDeclarationList(const VariableDeclarationList &node) override;
    void visitWhileStatement(const WhileStatement &node) override;

    void forEachIn(const Token *inKeyword, const Expression *iterable) override;
    void visitExpressionFunctionBody(const ExpressionFunctionBody &node) override;
    void visitExpressionStatement(const ExpressionStatement &node) override;
    void visitForStatement(const ForStatement &node) override;

    using FormatWalker::visitArgumentList;
    void visitArgumentList(const ArgumentList &node, bool nestExpression) override;
    void finishIndexExpression(const IndexExpression &node) override;
    void visitAsExpression(const AsExpression &node) override;
    void visitAssignmentExpression(const AssignmentExpression &node) override;
    void visitCascadeExpression(const CascadeExpression &node) override;
    void visitCastPattern(const CastPattern &node) override;
    void visitDeclaredIdentifier(const DeclaredIdentifier &node) override;
    void visitGenericFunctionType(const GenericFunctionType &node) override;
    void visitIsExpression(const IsExpression &node) override;

    void visitLabeledStatement(const LabeledStatement &node) override;
    void visitVariableDeclaration(const VariableDeclaration &node) override;
    void forElementParts(const ForElement &node) override;

    void separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo = false) override;
    /// The split after `=>` is its own rule (see `visitExpressionFunctionBody`): a split parameter
    /// list does not force it.
    void startArrowRule() override {}
    void visitConstructorFieldInitializer(const ConstructorFieldInitializer &node) override;
    void visitDefaultFormalParameter(const DefaultFormalParameter &node) override;
    void visitLibraryDirective(const LibraryDirective &node) override;

    using FormatWalker::visitFormalParameterList;
    void visitFormalParameterList(const FormalParameterList &node, bool nestExpression) override;

    void visitCompilationUnit(const CompilationUnit &node) override;
    void visitRecordTypeAnnotation(const RecordTypeAnnotation &node) override;

    void visitNamedNode(const Token *name, const Token *colon, const Node *node,
                        Rule *rule) override;
    void visitBinaryExpression(const BinaryExpression &node) override;
    void visitInterpolationExpression(const InterpolationExpression &node) override;
    void visitMapLiteralEntry(const MapLiteralEntry &node) override;
    void visitMapPatternEntry(const MapPatternEntry &node) override;
    void visitNamedType(const NamedType &node) override;
    void visitNullAwareElement(const NullAwareElement &node) override;
    void visitObjectPattern(const ObjectPattern &node) override;
    void visitPatternVariableDeclaration(const PatternVariableDeclaration &node) override;

    void visitGenericList(const Token *leftBracket, const Token *rightBracket,
                          const std::vector<const Node *> &nodes) override;

    void
    visitConstructorInitializers(const FormalParameterList *parameterList, const Token *separator,
                                 const NodeList<ConstructorInitializer> &initializers) override;

private:
    /// Whether an assert's arguments split as an argument list with no block argument.
    bool assertArgumentsSplit(const std::vector<const Node *> &arguments) const;

    /// `as`, `is` or `is!` after an operand. Up to 3.12 the line splits before the operator
    /// whenever either operand splits, and blocks in the left operand indent with the
    /// expression.
    void typeTest(const Node *expression, const Token *keyword, const Token *bang,
                  const TypeAnnotation *type);

    /// A parameter list that is not empty: on one line, or one parameter a line with a
    /// trailing comma.
    void visitTrailingCommaParameterList(const FormalParameterList &node);
};

} // namespace pavlune::dart::fmt::walk
