/*
 * Fills in the shared syntax walk's style hooks for the short layout. Most overrides answer with a
 * fixed value or do nothing, so the shared walk skips the extra rules, nesting and comment
 * handling it asks about. The rest forward to the walker's general helpers: plain tokens, solo
 * splits, body visits and commas written after each element. Only a few hooks, such as clauses,
 * argument and parameter lists, and constructor initializers, get bodies of their own elsewhere,
 * and a few private helpers serve them.
 */
#pragma once

// The short style's syntax walk (language versions before 3.7): the shared walk with the
// layouts of its own. Private to the formatter.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

class ShortWalk final : public FormatWalker
{
public:
    ShortWalk(const SyntaxTree &tree, const ShortStyleRequest &request);

    PAVLUNE_FORMAT_STYLE_VISIT_OVERRIDES

    void listComma(const Token *comma) override { token(comma); }
    // A statement outside a nesting is written just like any simple statement, with no handling of
    // its own.
    void unnestedStatement(const Token *semicolon, const Callback &body) override
    {
        simpleStatement(semicolon, body);
    }
    void loopVariableMetadata(const NodeList<Annotation> &metadata) override;
    void recordField(const TypeAnnotation *type, const Token *name) override;
    void visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                       const Token *rightBracket) override
    {
        visitBody(leftBracket, nodes, rightBracket);
    }
    /// Blank lines between the elements of a list go.
    void keepBlankLineBefore(Chunk *, const Node *, const Node *) override {}
    // The comma after an element is written the same way for the last element as for any other;
    // the other arguments do not change it.
    void elementComma(const Node *element, const Node *, bool) override
    {
        writeCommaAfter(element);
    }
    /// A chain's target keeps its blocks' indentation when the chain splits.
    void indentTargetBlocks(CallChain &, Chunk *) override {}
    // A chain's target never counts as splitting alone here, whatever its kind.
    bool targetSplitsAlone(const Expression *) const override { return false; }
    void classClauses(const ClassDeclaration &node) override;
    void mixinClauses(const MixinDeclaration &node) override;
    void enumClauses(const EnumDeclaration &node) override;

    // Comments keep their first-column position rather than being reindented with the code.
    bool commentsKeepFirstColumn() const override { return true; }
    bool blankLineAfterLibraryMetadata() const override { return true; }
    void commentsInsideExpression(const Token *, bool) override {}
    bool lineCommentsSplitSpreads() const override { return false; }
    void commentsInEmptyBody(const Token *) override {}
    bool lineCommentUnindentsTypeParameters() const override { return false; }
    void typeArgumentsSplitRule(const TypeArgumentList &, Rule *) override {}
    void collectionTypeArguments(const TypeArgumentList &typeArguments) override;
    bool loneFieldKeepsComma(const Node *) const override { return true; }
    bool lineCommentsKeepLines(const Node *) const override { return true; }
    /// Each element of the line may split.
    Rule *elementLineRule() override { return m_arena.rule<TypeArgumentRule>(); }
    // The cast holds only for rules made by elementLineRule above, and each split is registered on
    // that rule as coming before an argument.
    void splitInElementLine(Rule *rule) override
    {
        static_cast<TypeArgumentRule *>(rule)->beforeArgument(split());
    }
    void commentsBeforeLaterElement(const Token *) override {}
    bool trailingCommaSplits(const Node *last, bool isSingleElementRecord, bool) const override
    {
        // A comma after the last element forces a split, except in a one-field record, where
        // `(a,)` needs its comma and stays on one line.
        return hasCommaAfter(last) && !isSingleElementRecord;
    }
    void commaAfterFunctionArgument(const Token *comma, bool) override { token(comma); }
    void assignedValue(const Expression *value, bool nest) override;
    bool isNamedArgumentCollection(const Expression &) const override { return false; }
    bool keepsPropertiesTogether(const Expression *target) const override
    {
        // Only a plain identifier target keeps the properties after it together; `a.b.c`
        // qualifies, `f().b.c` does not.
        return isa<SimpleIdentifier>(target);
    }
    /// Block calls are a run of calls with block arguments, one call after them at most.
    void chooseBlockCalls(CallChain &chain, std::vector<Selector> &calls) const override;
    bool loneCallBlocksNest() const override { return false; }
    void splitBeforeHangingCall(Rule *) override {}
    void commentBeforeChainEnd(CallChain &) override {}
    bool lastCallEndsChainRule(const CallChain &) const override { return true; }
    // A postfix call's split is a zero-width split under a rule of its own.
    void splitBeforePostfixCall() override { soloZeroSplit(); }
    void classTypeAliasClauses(const ClassTypeAlias &node) override
    {
        // A class type alias has no extends or on clause here, only with and implements, and they
        // go through the same helper as other declarations.
        visitClauses(node.withClause(), node.implementsClause());
    }
    bool visitEnumValues(const EnumDeclaration &) override { return false; }
    void extensionClauses(const ExtensionDeclaration &node) override;
    void extensionTypeStart(const ExtensionTypeDeclaration &) override
    {
        builder->nestExpression();
    }
    void extensionTypeClauses(const ExtensionTypeDeclaration &node) override;
    void returnTypeThenName(const TypeAnnotation *returnType) override
    {
        // The return type is visited first, then a split under its own rule lets the name start
        // the next line.
        visit(returnType);
        soloSplit();
    }
    bool nestsRedirectAfter(const Token *) const override { return true; }
    void redirectTarget(const ConstructorName &redirect, Rule *) override { visit(&redirect); }
    void catchParameters(const CatchClause &node) override;
    bool assertSplits(const std::vector<const Node *> &arguments, bool) const override
    {
        // Only a comma after the last argument makes an assert's arguments split, so the list must
        // not be empty when this is called.
        return hasCommaAfter(arguments.back());
    }
    // No rule is opened for a then-statement, so nothing ties it to the condition's splits.
    Rule *startThenRule(const Statement *) override { return nullptr; }
    bool elseBranchesChain() const override { return false; }
    /// The pattern's lines indent past `case`.
    void unguardedCasePattern(const DartPattern *pattern) override;
    bool commentsSplitEmptyBlock() const override { return false; }
    void splitInsideParentheses() override { soloZeroSplit(); }
    void switchExpressionBody(const SwitchExpression &node) override;
    bool invocationSpans(const FunctionExpressionInvocation &) const override { return true; }
    void splitAfterClassName() override { soloZeroSplit(); }
    void directiveClauses(const NodeList<Configuration> &configurations,
                          const Token *deferredKeyword, const Token *asKeyword,
                          const SimpleIdentifier *prefix,
                          const NodeList<Combinator> &combinators) override;
    void superParameterType(const TypeAnnotation *type) override;
    bool splitBeforeBound(const TypeParameter &) override { return false; }
    bool caseBodySplitsApart(const Expression *) const override { return true; }
    // No rule of its own is made for a switch case's body; every body splits apart from its
    // pattern.
    Rule *caseRule(const Expression *, bool, bool) override { return nullptr; }
    void afterOrBranches(const Token *) override {}
    bool unguardedPatternNests() const override { return true; }
    bool conditionNests() const override { return true; }
    bool stringValuesUnnested() const override { return false; }
    void adjacentStringList(const AdjacentStrings &node) override
    {
        // Each string after the first is preceded by a split or a newline, which the shared helper
        // chooses between.
        visitNodes(node.strings(), [this] { splitOrNewline(); });
    }
    void ifCasePattern(const CaseClause &clause, const Token *rightParenthesis) override;

    void forEachIn(const Token *inKeyword, const Expression *iterable) override;

    using FormatWalker::visitArgumentList;
    // The using declaration above keeps the base's other visitArgumentList overloads visible;
    // without it this override would hide them.
    void visitArgumentList(const ArgumentList &node, bool nestExpression) override;
    void finishIndexExpression(const IndexExpression &node) override;

    // The default for isSolo is bound to the static type at the call site, so a call through a
    // FormatWalker reference takes the base declaration's default.
    void separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo = false) override;
    void startArrowRule() override;

    using FormatWalker::visitFormalParameterList;
    // As with argument lists, the using declaration above keeps the base's other overloads
    // callable through this class.
    void visitFormalParameterList(const FormalParameterList &node, bool nestExpression) override;

    void visitNamedNode(const Token *name, const Token *colon, const Node *node,
                        Rule *rule) override;

    void
    visitConstructorInitializers(const FormalParameterList *parameterList, const Token *separator,
                                 const NodeList<ConstructorInitializer> &initializers) override;

private:
    static bool isFunctionExpressionBody(const Node *node);

    bool isTrailingCommaArgument(const Node *node) const;

    // Either clause may be absent; only those present are visited.
    void visitClauses(const WithClause *withClause, const ImplementsClause *implementsClause);

    void visitConfigurations(const NodeList<Configuration> &configurations);

    void visitCombinators(const NodeList<Combinator> &combinators);

    /// A type that splits like a block: a record type, or a function type whose parameters
    /// end in a comma.
    bool isBlockType(const TypeAnnotation *type) const;

    bool isBlockCall(const Selector &selector) const;

    /// A parameter list with a trailing comma: one parameter a line.
    void visitTrailingCommaParameterList(const FormalParameterList &node);
};

} // namespace pavlune::dart::fmt::walk
