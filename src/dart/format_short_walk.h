#pragma once

// The short style's syntax walk (language versions before 3.7): the shared walk with the
// layouts of its own. Private to the formatter.

#include "dart/format_walker.h"

namespace pavlune::dart::fmt::walk {

class ShortWalk final : public FormatWalker
{
public:
    ShortWalk(const SyntaxTree &tree, const ShortStyleRequest &request);

    void listComma(const Token *comma) override { token(comma); }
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
    void elementComma(const Node *element, const Node *, bool) override
    {
        writeCommaAfter(element);
    }
    /// A chain's target keeps its blocks' indentation when the chain splits.
    void indentTargetBlocks(CallChain &, Chunk *) override {}

    void visitConditionalExpression(const ConditionalExpression &node) override;
    void visitForEachPartsWithIdentifier(const ForEachPartsWithIdentifier &node) override;
    void visitGenericTypeAlias(const GenericTypeAlias &node) override;
    void visitPatternAssignment(const PatternAssignment &node) override;
    void visitReturnStatement(const ReturnStatement &node) override;
    void visitVariableDeclarationList(const VariableDeclarationList &node) override;
    void visitWhileStatement(const WhileStatement &node) override;
};

} // namespace pavlune::dart::fmt::walk
