#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace pavlune::core {

/// Where a new or moved widget goes: slot `slot` of node `parentId`, before position `index`
/// of a list slot (counted in the list as it is before the edit). No index appends, and is the
/// only value used for a slot that takes one widget. The canvas, the outline tree and the
/// controller's commands exchange it; the canvas compares two to tell whether its drop
/// indicator moved.
struct DropTarget
{
    QString parentId;
    QString slot;
    std::optional<int> index;

    friend bool operator==(const DropTarget &, const DropTarget &) = default;
};

/// Combines the three fields; no index hashes apart from index 0.
inline size_t qHash(const DropTarget &target, size_t seed = 0) noexcept
{
    return qHashMulti(seed, target.parentId, target.slot, target.index.has_value(),
                      target.index.value_or(0));
}

} // namespace pavlune::core
