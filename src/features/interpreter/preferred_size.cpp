/*
 * Gives PreferredSize its build and tells a scaffold what height a candidate app bar prefers.
 */
#include "features/interpreter/preferred_size.h"

#include "toolkit/engine/material/app_bar.h"

namespace pavlune::interpreter {

engine::WidgetPtr PreferredSize::build(engine::BuildContext &) const
{
    // Without a child, it builds an empty box of no size.
    return child ? child : engine::SizedBox::shrink();
}

std::optional<engine::Size> preferredSizeOf(const engine::Widget &widget)
{
    // Checked first, so PreferredSize and PreferredNodeMarker both report their stored size. A
    // bare app bar reports its own height with unbounded width.
    if (const auto *preferred = dynamic_cast<const PreferredSizeWidget *>(&widget)) {
        return preferred->preferredSize();
    }
    if (const auto *appBar = dynamic_cast<const engine::AppBar *>(&widget)) {
        return engine::Size{engine::kInfinity, appBar->preferredHeight()};
    }
    return std::nullopt;
}

} // namespace pavlune::interpreter
