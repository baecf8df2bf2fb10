#pragma once

#include "core/model/source_span.h"
#include "core/model/tesk_node.h"

#include <QString>

#include <memory>

namespace pavlune::core {

/// Copies of trees moved `delta` positions in their file (the text before them grew or shrank
/// by an edit): every span shifted, every node and model keeping the text it was read from, which
/// must be a part of the file that the edit left as it was.
class TreeMover
{
public:
    explicit TreeMover(int delta) : m_delta(delta) {}

    std::unique_ptr<TeskNode> tree(const TeskNode &root) { return node(root); }

private:
    SourceSpan moved(SourceSpan span) const { return {span.offset + m_delta, span.length}; }
    std::optional<SourceSpan> moved(const std::optional<SourceSpan> &span) const
    {
        return span ? std::optional<SourceSpan>(moved(*span)) : std::nullopt;
    }
    ExprPtr expr(const ExprPtr &model) { return model ? expr(*model) : nullptr; }
    ExprPtr expr(const TeskExpr &model);
    std::unique_ptr<TeskNode> node(const TeskNode &from);

    int m_delta;
};

/// What a reader of a whole project asks of every class's tree, read once per tree.
struct TreeSummary
{
    /// Some node is of the type "Scaffold".
    bool scaffold = false;
    /// Some node is of the type "MaterialApp" or "MaterialApp.router".
    bool app = false;
};

TreeSummary summarizeTree(const TeskNode &root);

} // namespace pavlune::core
