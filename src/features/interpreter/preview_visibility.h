#pragma once

// Which conditional and Visibility nodes the preview shows: the user's choices, the alternatives
// hidden by default, and the nodes that get a show/hide toggle.

#include "core/model/tesk_node.h"

#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pavlune::interpreter {

/// The user's choices to show (true) or hide (false) conditional and Visibility nodes, by id.
using PreviewVisibility = std::unordered_map<QString, bool>;

/// The parsed condition of a collection `if` without else.
struct IfCondition
{
    bool negated = false;
    QString subject;
    QString value;
    friend bool operator==(const IfCondition &, const IfCondition &) = default;
};
std::optional<IfCondition> ifCondition(const core::TeskNode &node);
/// The siblings hidden by default among `nodes`: of complementary or chained alternatives, all
/// but one. A chain whose first element the user hid (in `choices`) hides nothing by itself.
std::unordered_set<const core::TeskNode *>
hiddenAlternatives(const std::vector<std::unique_ptr<core::TeskNode>> &nodes,
                   const PreviewVisibility *choices = nullptr);
/// Whether the preview shows `node` when the user has not chosen.
bool defaultPreviewShown(const core::TeskNode &node);
/// Whether `node` gets a show/hide toggle.
bool hasPreviewToggle(const core::TeskNode &node);

} // namespace pavlune::interpreter
