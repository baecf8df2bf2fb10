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
};

} // namespace pavlune::dart::fmt::walk
