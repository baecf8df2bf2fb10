#pragma once

#include "dart/ast.h"
#include "dart/depth_guard.h"

namespace pavlune::dart {

/// Visits nodes by kind: `node.accept(visitor)` calls `visit<Kind>`, which by default calls
/// `visitNode`. Override the kinds of interest.
class AstVisitor
{
public:
    virtual ~AstVisitor() = default;

    /// Called for every kind whose own visit method is not overridden.
    virtual void visitNode(const Node &) {}

#define PAVLUNE_AST_VISIT(name)                                                                    \
    virtual void visit##name(const name &node) { visitNode(node); }
    PAVLUNE_AST_KINDS(PAVLUNE_AST_VISIT)
#undef PAVLUNE_AST_VISIT

    /// The levels that `Node::visitChildren` has entered for this visitor. A walk through
    /// `visitChildren` goes no deeper than the nesting limit; `exceeded()` tells afterwards
    /// whether it left a part of the tree out for that.
    const WalkDepth &walkDepth() const { return m_walkDepth; }

private:
    friend class Node;
    WalkDepth m_walkDepth;
};

/// Visits the whole subtree: the default `visitNode` visits the children. An override that
/// wants to go deeper calls `node.visitChildren(*this)`.
class RecursiveAstVisitor : public AstVisitor
{
public:
    void visitNode(const Node &node) override { node.visitChildren(*this); }
};

} // namespace pavlune::dart
