#pragma once

#include "toolkit/offset.h"

#include <QTransform>

#include <functional>
#include <vector>

namespace pavlune::engine {

using toolkit::Offset;
class RenderBox;

/// One box on a hit test's path, with the position in its own coordinates.
struct HitTestEntry
{
    RenderBox *target = nullptr;
    Offset localPosition;
};

/// The boxes under a position, innermost first: a box adds itself after its hit children.
class HitTestResult
{
public:
    void add(RenderBox &target, Offset localPosition)
    {
        m_path.push_back({&target, localPosition});
    }
    const std::vector<HitTestEntry> &path() const { return m_path; }
    bool empty() const { return m_path.empty(); }

    /// Hit-tests a child painted at `paintOffset`: `hitTest` receives the position in the
    /// child's coordinates.
    bool addWithPaintOffset(Offset paintOffset, Offset position,
                            const std::function<bool(HitTestResult &, Offset)> &hitTest);
    /// Hit-tests a child painted through `transform` (the child's coordinates to the parent's);
    /// a transform that cannot be inverted hits nothing.
    bool addWithPaintTransform(const QTransform &transform, Offset position,
                               const std::function<bool(HitTestResult &, Offset)> &hitTest);

    /// The first box of the path of type T, innermost first.
    template <class T> T *first() const
    {
        for (const HitTestEntry &entry : m_path) {
            if (auto *found = dynamic_cast<T *>(entry.target)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    std::vector<HitTestEntry> m_path;
};

} // namespace pavlune::engine
