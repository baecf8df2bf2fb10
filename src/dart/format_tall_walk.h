#pragma once

// The tall style's syntax walk (language versions 3.7 and later): the shared walk with the
// layouts of its own. Private to the formatter.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

class TallWalk final : public FormatWalker
{
public:
    TallWalk(const SyntaxTree &tree, const ShortStyleRequest &request);

    PAVLUNE_FORMAT_STYLE_VISIT_OVERRIDES

    void listComma(const Token *comma) override;
    void visitParenthesizedExpression(const ParenthesizedExpression &node) override;
    void unnestedStatement(const Token *semicolon, const Callback &body) override;
    void loopVariableMetadata(const NodeList<Annotation> &metadata) override;
    void recordField(const TypeAnnotation *type, const Token *name) override;
    void visitTypeBody(const Token *leftBracket, const std::vector<const Node *> &nodes,
                       const Token *rightBracket) override;
    void keepBlankLineBefore(Chunk *chunk, const Node *element, const Node *first) override;
    void elementComma(const Node *element, const Node *last, bool isSingleElementRecord) override;
    void indentTargetBlocks(CallChain &chain, Chunk *split) override;
    /// A doc comment after an annotation stays right below it.
    void annotationEnded(const Annotation &annotation) override;
    bool targetSplitsAlone(const Expression *target) const override;
    bool targetRatherKeepsTogether(const Expression *target) const override;
    int blockCallsCost(const CallChain &chain) const override;
    bool isChainOnBlock(const Expression *expression) const override;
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
    int targetSplitCost(const CallChain &chain) const override;
    void chainWritten(const CallChain &chain) override;
    /// The chain after a declaration's `=>` whose rules are being looked for, and its rules.
    const Expression *m_arrowChain = nullptr;
    /// A parameter's function type whose split before the name indents with the parameter
    /// (up to 3.12, before a default value).
    const TypeAnnotation *m_nestedParameterType = nullptr;
    std::vector<Rule *> m_arrowChainRules;
    /// A for-in loop's iterable that is a chain of several calls on a target that cannot split
    /// like a block, and the rules of its splits before the calls once written.
    const Expression *m_forInChain = nullptr;
    std::vector<Rule *> m_forInChainRules;
    /// A case's body that is a chain on a target that cannot split like a block, and the rule
    /// of the split after the case's `=>`, which the chain's own splits take too.
    std::pair<const Expression *, Rule *> m_caseChain;
    /// The rule of the split between each return type and its function's name.
    std::unordered_map<const TypeAnnotation *, Rule *> m_returnTypeRules;
    bool holdsPoolsBefore(std::uint32_t pool) const override;
    void forgetPoolsBefore(std::uint32_t pool) override;
    /// Makes a split in the parameters of the function whose `=>` body is `body` cost at least
    /// `splitCost`, and one after its return type `returnTypeExtra` more.
    void keepParametersWhole(const Expression *body, int splitCost, int returnTypeExtra = 1);
    /// Whether `value` is a function literal in parentheses whose `=>` body is a call that can
    /// split like a block: after `=` it splits inside on the operator's line (from 3.8).
    bool parenthesizedArrowCall(const Expression *value) const;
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
    Rule *caseRule(const Expression *body, bool bodyApart, bool orBranches) override;
    void afterOrBranches(const Token *lastBranch) override;
    void binaryOperandEnded(const Node *node) override;
    bool unguardedPatternNests() const override { return false; }
    /// The lines that comments force inside the parentheses do not indent.
    bool conditionNests() const override { return false; }
    bool stringValuesUnnested() const override { return true; }
    void adjacentStringList(const AdjacentStrings &node) override;
    void ifCasePattern(const CaseClause &clause, const Token *rightParenthesis) override;

    void forEachIn(const Token *inKeyword, const Expression *iterable) override;

    using FormatWalker::visitArgumentList;
    void visitArgumentList(const ArgumentList &node, bool nestExpression) override;
    void finishIndexExpression(const IndexExpression &node) override;

    void forElementParts(const ForElement &node) override;

    void separatorBetweenTypeAndVariable(const TypeAnnotation *type, bool isSolo = false) override;
    /// The split after `=>` is its own rule (see `visitExpressionFunctionBody`): a split parameter
    /// list does not force it.
    void startArrowRule() override {}

    using FormatWalker::visitFormalParameterList;
    void visitFormalParameterList(const FormalParameterList &node, bool nestExpression) override;

    void visitNamedNode(const Token *name, const Token *colon, const Node *node,
                        Rule *rule) override;

    void visitGenericList(const Token *leftBracket, const Token *rightBracket,
                          const std::vector<const Node *> &nodes) override;

    void
    visitConstructorInitializers(const FormalParameterList *parameterList, const Token *separator,
                                 const NodeList<ConstructorInitializer> &initializers) override;

private:
    /// In the tall style, whether the input's trailing comma after `last` keeps the list split.
    bool commaKeepsSplit(const Node *last) const;

    /// The tall style's trailing comma after the last element of a block list: shown when the
    /// list splits, left out when it stays on one line. The input's comma, if any, gives its
    /// comments. `outerCloser` is a bracket right after the list's own closing one (the `)` of
    /// a parameter list after its optional section), whose inline comments go inside too. With
    /// `keep` the comma stays on one line too (a one-field record's).
    void tallTrailingComma(const Node *last, const Token *outerCloser = nullptr, bool keep = false);

    /// The same after the token `last`; without `addsComma` the comma goes and only its
    /// comments stay.
    void tallTrailingCommaAfter(const Token *last, bool addsComma = true,
                                const Token *outerCloser = nullptr, bool keep = false);

    void beginNamedArgumentCount(const ArgumentList &node);

    /// The argument that the tall style may format as a block while the rest of the list stays
    /// on one line: the one function literal, else the one collection; positional, and at most
    /// one argument after it. -1 when there is none.
    int blockArgumentIndex(const NodeList<Expression> &arguments) const;

    /// A tall-style argument list with a block argument: on one line with the block argument's
    /// body split below it, or every argument on its own line with a trailing comma.
    void visitTallBlockArgumentList(const ArgumentList &node, int blockIndex);

    /// From 3.13 the operand of `as` or `is` may split like a block with the type after its
    /// last line. As the value of an assignment, that does not split at the `=`; a split
    /// before the operator or inside the type does.
    void typeTestWithBlockOperand(const Node *expression, const Token *keyword, const Token *bang,
                                  const TypeAnnotation *type);

    /// The tall style's cascade of one section: on the target's line, or on its own line. A
    /// target that can split like a block splits without moving the section; a call section
    /// may split its arguments on the target's line, though when they would then fit the
    /// section rather moves to its own line:
    ///
    ///     "some much longer string"
    ///       ..someLongMethod(argument, argument);
    void visitTallSingleCascade(const CascadeExpression &node);
    /// Whether the one section of a cascade is a call that takes a function literal (or a
    /// multi-line string with interpolations).
    bool sectionTakesFunction(const CascadeExpression &node) const;

    void visitTallForParts(const ForLoopParts *parts);

    /// The tall style's `=` and value after an assignment's target, whose chunks start at
    /// `targetStart`: when the target splits (other than like a block), the line splits
    /// after the `=` too, unless the value splits like a block, and the target's own splits
    /// indent past the value.
    void tallAssignmentAfterTarget(std::size_t targetStart, const Token *equals,
                                   const Expression *value, bool targetSplits = false);

    /// The opening bracket of a list, map, record or object pattern, or null.
    static const Token *patternBracket(const DartPattern *pattern);
    /// The tall style's `pattern = value`: a pattern that splits other than as a block splits
    /// after `=` too, unless the value splits like a block; its lines then indent past the
    /// value's.
    void tallPatternAssignment(const DartPattern *pattern, const Token *equals,
                               const Expression *value);

    /// Whether the comments between two brackets with nothing else between them are block
    /// comments on one line that stay between the brackets: they do unless they have lines of
    /// their own (a line break both before and after them).
    bool inlineBlockComments(const Token *left, const Token *right) const;

    /// Splits every rule of the split points written from `firstChunk` on: the line comment
    /// after them counts as inside them.
    void splitRulesSince(std::size_t firstChunk);

    /// The tall style's variables after their type. The line splits after the type, the names
    /// then starting their lines where the type did, one a line; or only between the variables,
    /// which indent. A type that splits inside splits after itself too; an initializer that
    /// splits inside splits between the variables.
    void tallVariableList(const VariableDeclarationList &node);

    /// The kind of URI an import or export names: `dart:`, `package:` or another.
    DirectiveSection directiveSection(const Directive *directive) const;

    struct TallClause
    {
        const Token *keyword = nullptr;
        std::vector<const Node *> types;
    };

    static std::vector<TallClause> tallClauses(const ExtendsClause *extendsClause,
                                               const MixinOnClause *onClause,
                                               const WithClause *withClause,
                                               const ImplementsClause *implementsClause);

    /// The rule of the type parameters `list` was written with, if any.
    Rule *typeParameterRule(const TypeParameterList *list) const;

    /// The tall style's clauses after a type's header, each on the header's line or its own
    /// line; a clause that splits inside puts every type of it on its own line. A leading
    /// `extends` or `on` may stay on the header's line while the later clauses split. A split
    /// in the header (`headerRule`) splits every clause; a split in the header or the clauses
    /// splits the body whose rule is `bodyRule`.
    void visitTallClauses(const std::vector<TallClause> &clauses, bool hasLeadingClause,
                          Rule *headerRule = nullptr, Rule *bodyRule = nullptr,
                          Rule *secondHeaderRule = nullptr);

    /// The clauses after a primary constructor: see `PrimaryClauseRule`. A clause that splits
    /// inside needs the parameters on one line and a split before every clause, or the
    /// parameters split and every clause but the first on its own line.
    void visitPrimaryClauses(const std::vector<TallClause> &clauses);

    Rule *visitTallClause(const TallClause &clause);

    /// The tall style's representation: a parameter list of one parameter, on the header's line
    /// or alone on its own line inside the parentheses, with a trailing comma from 3.13. Returns
    /// the rule that splits it.
    Rule *visitTallRepresentation(const RepresentationDeclaration &node);

    void visitTallDirectiveClauses(const NodeList<Configuration> &configurations,
                                   const Token *deferredKeyword, const Token *asKeyword,
                                   const SimpleIdentifier *prefix,
                                   const NodeList<Combinator> &combinators);

    /// The comma after a parameter in the tall style: before the comments that precede it
    /// unless they all share the parameter's line. When the optional section's bracket follows,
    /// inline comments before the bracket go before the comma, and others after the bracket.
    /// Returns whether it wrote the bracket too.
    bool tallParameterComma(const FormalParameter *parameter, const Token *leftDelimiter);

    /// Writes the comments before `token` after the opening bracket just written, where they
    /// moved from before it; a doc comment keeps its blank line.
    void writeCommentsAfterDelimiter(const Token *token);

    /// Whether a comment before `token` starts its own line.
    bool commentStartsLine(const Token *token) const;

    /// The tall style's split between a type and the name after it: the name starts its line
    /// where the type did. A variable's split costs more than one in its value.
    void soloUnnestedSplit(int splitCost = cost::AssignBlockTall + 1);

    static bool isNamedRecordField(const Node *field);

    /// The cost of the tall style's split after `=` (or, without `callsAreBlocks`, `=>`).
    /// The chain that `value` awaits, or `value`.
    const Expression *awaitedChain(const Expression *value) const;
    int tallAssignmentCost(const Expression *value, bool callsAreBlocks) const;
    /// The call target of a chain after `=` or `:` whose last call has arguments that are no
    /// block argument: the target's and that call's arguments do not both split on the
    /// operator's line (from 3.8). Otherwise null.
    const Expression *operatorChainTarget(const Expression *value) const;
    /// Up to 3.7 a declaration's `=>` body that is a chain of one call, none of whose arguments
    /// is a function literal that splits like a block: its arguments split only after a split
    /// at the arrow.
    bool arrowBodyCallMovesBelow(const Expression *value) const;
    /// Lets the arguments of the chain target written from `firstChunk` to `targetEnd` and
    /// those of the last call after it both split only after a split at the operator.
    void splitTargetAndCallBelowOperator(const Expression *value, std::size_t firstChunk,
                                         std::size_t targetEnd, Rule *operatorRule);
    /// Lets `targetRule` and `callRule` both split only after a split at the operator.
    static void splitTargetOrCallOnOperatorLine(Rule *targetRule, Rule *callRule,
                                                Rule *operatorRule);
    /// Whether the last of a chain's calls has arguments that are no block argument.
    bool lastCallSplitsAlone(const std::vector<Selector> &calls) const;
    /// Whether the last of a chain's calls takes a function literal with a block body as its
    /// block argument; or the call before a last one without arguments does.
    bool lastCallTakesBlockFunction(const std::vector<Selector> &calls) const;

    /// The value after `=` or `=>` in the tall style. A block-like value splits inside before
    /// the line splits after the operator; any other value that splits inside splits there too.
    /// After a split at the operator, the blocks inside indent with the value.
    /// `marker`: a token written before the value after the split (a null-aware entry's `?`);
    /// `operatorRule`: the rule of the split at the operator, when the caller has one.
    const Chunk *tallAssignedValue(const Expression *value, bool callsAreBlocks,
                                   const Token *marker = nullptr, Rule *operatorRule = nullptr);

    /// A map pattern's value after its `:`: a delimited pattern splits like a block.
    void tallAssignedValue(const DartPattern *value);

    const Chunk *tallAssignedValue(const Node *value, bool block, bool headline,
                                   bool callsAreBlocks, const Token *marker,
                                   bool blockTypeTest = false, Rule *operatorRule = nullptr);

    /// A call chain with a method call among its selectors.
    static bool chainHasCalls(const Expression *expression);

    /// A call whose arguments can split.
    bool callCanSplit(const Selector &selector) const;

    /// Whether an argument is a function literal in parentheses invoked where it stands
    /// (`(() {...})()`), which never splits like a block argument.
    static bool invokedInParentheses(const Expression *argument);

    /// A call with a block argument (a function literal with a block body, or a collection).
    bool isTallBlockCall(const Selector &selector) const;

    /// The tall style's one call of a chain whose arguments may split while the chain stays on
    /// one line: the last call, when it has a block argument or no call before it can split;
    /// or the call before a last one that cannot split, when it has a block argument:
    ///
    ///     things.map((element) {
    ///       return element;
    ///     }).toList();
    void chooseTallBlockCall(CallChain &chain, std::vector<Selector> &calls) const;

    /// A call with one argument, or a collection or record with one element, looking through
    /// parentheses, `await` and postfix operators.
    static bool hasSingleElement(const Expression *expression);
    /// The collection that a call after an operator may keep beside its `(`: its one
    /// argument, or its last one after arguments that are no blocks when the call is no
    /// chain's (a chain's call rather splits its arguments: its target splits first).
    const Expression *huggedCollectionArgument(const Expression *value) const;
    static const ArgumentList *callArguments(const Expression *value);
    bool collectionOutgrowsThePage(const Expression *collection) const;
    /// Whether the arguments are those of a chain's one call on a variable, whose last one,
    /// its block argument after others, is a collection too long for any line: the chain
    /// rather splits before the call, the collection staying beside `(` (from 3.8):
    ///
    ///     final Map<String, dynamic>? reply = await _channel
    ///         .invokeMapMethod<String, dynamic>('create', <String, dynamic>{
    ///           'cameraName': cameraDescription.name,
    ///         });
    bool loneCallHugsCollection(const ArgumentList &node, int blockIndex) const;
    bool hugsLongCollection(const Expression *value, bool callsAreBlocks) const;

    /// The tall style's chain with properties after its target: unsplit; the properties on the
    /// target's line and every call on its own; or every property and call on its own line.
    void writeTallCallChain(CallChain &chain, bool splitOnTarget);

    /// Whether an assert's arguments split as an argument list with no block argument.
    bool assertArgumentsSplit(const std::vector<const Node *> &arguments) const;

    /// `as`, `is` or `is!` after an operand. Up to 3.12 the line splits before the operator
    /// whenever either operand splits, and blocks in the left operand indent with the
    /// expression.
    /// Whether a function literal's arrow body is a multi-line string that starts on its own
    /// line (from 3.8).
    bool literalStringBodyOnItsLine(const ExpressionFunctionBody &body) const;
    /// Whether a line break in the string's text follows one of its interpolations.
    bool lineBreakAfterInterpolation(const StringInterpolation *string) const;
    /// Whether a multi-line string inside the node spans lines.
    bool holdsMultilineString(const Node *node) const;
    bool binaryMustSplit(const Node *node) const override { return holdsMultilineString(node); }
    void typeTest(const Node *expression, const Token *keyword, const Token *bang,
                  const TypeAnnotation *type);

    /// A parameter list that is not empty: on one line, or one parameter a line with a
    /// trailing comma.
    void visitTrailingCommaParameterList(const FormalParameterList &node);
};

} // namespace pavlune::dart::fmt::walk
