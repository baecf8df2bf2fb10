/*
 * Tracks one scroll offset for a scrolling render box, clamped to the extent the box last
 * reported. attach binds the box, reportLayout records the extent after each layout, and jumpTo
 * moves the offset and asks the attached box to lay out again.
 */
#include "toolkit/engine/material/scroll_controller.h"

#include "toolkit/engine/render_object.h"

#include <algorithm>

namespace pavlune::engine {

ScrollController::~ScrollController() = default;

void ScrollController::jumpTo(double pixels)
{
    // Before any layout the maximum is unknown, so the offset is only kept from going below 0. An
    // unchanged offset returns early so no relayout is triggered.
    const double next =
        m_laidOut ? std::clamp(pixels, minScrollExtent(), m_maxExtent) : std::max(pixels, 0.0);
    if (next == m_pixels) {
        return;
    }
    m_pixels = next;
    if (m_box != nullptr) {
        m_box->markNeedsLayout();
    }
}

void ScrollController::attach(RenderBox &box, Axis axis)
{
    // Switching to a different box drops the laid-out state until that box reports its own extent.
    if (m_box != &box) {
        m_laidOut = false;
    }
    m_box = &box;
    m_axis = axis;
}

void ScrollController::detach(const RenderBox &box)
{
    if (m_box != &box) {
        return;
    }
    m_box = nullptr;
    m_laidOut = false;
}

void ScrollController::reportLayout(double maxExtent)
{
    m_maxExtent = std::max(0.0, maxExtent);
    // Re-clamps the offset so a shrunken extent cannot leave it past the new end.
    m_pixels = std::clamp(m_pixels, minScrollExtent(), m_maxExtent);
    m_laidOut = true;
}

} // namespace pavlune::engine
