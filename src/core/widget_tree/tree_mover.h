#pragma once

#include "core/model/source_span.h"
#include "core/model/tesk_node.h"

#include <QString>

#include <memory>

namespace pavlune::core {

/// A node or model of a tree did not stand where it should in the text it was moved into.
struct TreeNotMoved
{
};

/// Copies of trees read from one text, moved `delta` positions into `text` (the text after an
/// edit before them). Checked (the default): every part's source must stand at its new place,
/// unchanged, or the copy throws `TreeNotMoved`.
class TreeMover
{
public:
    TreeMover(const QString &text, int delta, bool checked = true)
        : m_text(text), m_delta(delta), m_checked(checked)
    {
    }

    std::unique_ptr<TeskNode> tree(const TeskNode &root) { return node(root); }

private:
    SourceSpan moved(SourceSpan span) const { return {span.offset + m_delta, span.length}; }
    std::optional<SourceSpan> moved(const std::optional<SourceSpan> &span) const
    {
        return span ? std::optional<SourceSpan>(moved(*span)) : std::nullopt;
    }
    void check(SourceSpan span, QStringView source) const;
    ExprOrigin origin(const TeskExpr &expr) const;
    ExprPtr expr(const ExprPtr &model) { return model ? expr(*model) : nullptr; }
    ExprPtr expr(const TeskExpr &model);
    std::unique_ptr<TeskNode> node(const TeskNode &from);

    const QString &m_text;
    int m_delta;
    bool m_checked;
};

/// What a reader of a whole project asks of every class's tree, read once per tree.
struct TreeSummary
{
    /// From the least to the greatest position of the text that any part of the tree (its
    /// nodes, their properties, slots and value models) covers; empty for no parts.
    SourceSpan extent;
    /// Some node is of the type "Scaffold".
    bool scaffold = false;
    /// Some node is of the type "MaterialApp" or "MaterialApp.router".
    bool app = false;
};

TreeSummary summarizeTree(const TeskNode &root);

} // namespace pavlune::core
