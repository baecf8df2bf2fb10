#pragma once
// What the outline shows of a node tree, without any widget: the rows of a tree (collapsed
// subtrees left out, or only the matches of a search with their ancestors), each node's title
// and hint, and where a widget dropped on a row goes.

#include "core/editor/drop_target.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace pavlune::core {
class TeskNode;
struct EditorState;
} // namespace pavlune::core

namespace pavlune::tree {

/// One visible row of the outline.
struct TreeRow
{
    const core::TeskNode *node = nullptr;
    /// 0 for the root's row.
    int depth = 0;
    /// The node has at least one child in any slot.
    bool hasChildren = false;

    friend bool operator==(const TreeRow &, const TreeRow &) = default;
};

/// The name of a node in the outline and the inspector: "Se <label>" for a conditional (" ?"
/// after a ternary), "Para cada <label>" for a loop, "</> código" for opaque code, the type
/// otherwise (a helper call's type is already "method()").
QString nodeTitle(const core::TeskNode &node);

/// The grey words after a title: the branch of a conditional's child ("(então)", "(senão)"),
/// opaque code on one line (40 characters at most), a Text's literal between double quotes (30
/// at most) or its argument's source, an Icon's name; none for anything else.
std::optional<QString> nodeHint(const core::TeskNode &node);

/// The slot name before a title ("then: ", "body: "); none in the ordinary child slots
/// ("child", "children") and a helper's tree.
std::optional<QString> slotPrefix(const core::TeskNode &node);

/// The rows of the tree under `root`. With a blank `query` (it is trimmed and compared without
/// case), every node but those below a collapsed id; otherwise every node whose title, hint or
/// slot name holds the query, with all its ancestors, collapsed or not. Gesture wrappers get
/// no row: their child stands in their place, at their depth.
std::vector<TreeRow> flattenTree(const core::TeskNode &root, const QSet<QString> &collapsed,
                                 const QString &query);

/// The node moved when `node`'s row is dragged: the outermost of the gesture wrappers around it,
/// the node itself when it has none.
const core::TeskNode &outerNode(const core::TeskNode &node);

/// The id whose row stands for the selection: the selected id, or for a selected gesture
/// wrapper its child's; none without a selection.
std::optional<QString> shownSelection(const core::EditorState &state);

/// Where on a row a drag points.
enum class DropZone : int { before = 0, inside = 1, after = 2 };

inline constexpr int rowHeight = 24;

/// The zone at `y` pixels below the top of `node`'s row (clamped to the row): halves for a node
/// that takes no child, else the top and bottom quarters around an inside band.
DropZone zoneFor(const core::TeskNode &node, double y);

/// Where a widget dropped in `zone` of `node`'s row goes: into the node (appended) for inside;
/// before or after the node's outer wrapper in the list literal that holds it; otherwise into
/// that wrapper when it takes a child. None when there is no such place.
std::optional<core::DropTarget> targetFor(const core::TeskNode &node, DropZone zone);

} // namespace pavlune::tree
