#pragma once

// The scroll position of one scrolling box, held by whoever wants to move it (the canvas drives
// the preview's lists with the mouse wheel). The box it is attached to reports its extents after
// each layout and lays out again when the position jumps.

#include "toolkit/engine/widgets.h"

#include <memory>

namespace pavlune::engine {

class RenderBox;

class ScrollController
{
public:
    ScrollController() = default;
    ScrollController(const ScrollController &) = delete;
    ScrollController &operator=(const ScrollController &) = delete;
    ~ScrollController();

    /// Whether a scrolling box that has been laid out is attached.
    bool hasPosition() const { return m_box != nullptr && m_laidOut; }
    /// The distance scrolled from the start, in logical pixels.
    double pixels() const { return m_pixels; }
    double minScrollExtent() const { return 0; }
    /// How far the content reaches past the viewport (an estimate for lazily laid-out lists).
    double maxScrollExtent() const { return m_maxExtent; }
    Axis axis() const { return m_axis; }
    /// Moves to `pixels` (kept within the extents once laid out) and lays the box out again.
    void jumpTo(double pixels);

    // For the scrolling boxes.
    void attach(RenderBox &box, Axis axis);
    void detach(const RenderBox &box);
    /// Records the extents of the last layout and keeps the position within them.
    void reportLayout(double maxExtent);

private:
    RenderBox *m_box = nullptr;
    bool m_laidOut = false;
    double m_pixels = 0;
    double m_maxExtent = 0;
    Axis m_axis = Axis::vertical;
};

using ScrollControllerPtr = std::shared_ptr<ScrollController>;

} // namespace pavlune::engine
