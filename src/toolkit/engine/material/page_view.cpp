/*
 * Builds a PageView that shows only its first page, sized to fill all available space and clipped
 * with clipBehavior. The builder factory stores an item builder and optional count; build then
 * calls the builder for index 0 only, or falls back to the first explicit child.
 */
#include "toolkit/engine/material/page_view.h"

namespace pavlune::engine {

std::shared_ptr<PageView> PageView::builder(IndexedWidgetBuilder itemBuilder,
                                            std::optional<int> itemCount)
{
    auto view = std::make_shared<PageView>();
    view->itemBuilder = std::move(itemBuilder);
    view->itemCount = itemCount;
    return view;
}

WidgetPtr PageView::build(BuildContext &context) const
{
    WidgetPtr first;
    if (itemBuilder) {
        // An unset itemCount is treated as one page; a count of zero or less builds no page,
        // leaving an empty clipped box.
        if (itemCount.value_or(1) > 0) {
            first = itemBuilder(context, 0);
        }
    } else if (!children.empty()) {
        first = children.front();
    }
    // An empty page view still fills its space.
    return SizedBox::expand(make<ClipRect>(first, clipBehavior));
}

} // namespace pavlune::engine
