#include "toolkit/engine/material/grid_view.h"

#include <algorithm>

namespace pavlune::engine {

WidgetPtr GridView::build(BuildContext &) const
{
    ScrollListLayout layout;
    layout.axis = scrollDirection;
    layout.padding = padding.value_or(EdgeInsets{});
    // A count below one shows one column, as a release build does rather than failing.
    layout.crossAxisCount = std::max(1, crossAxisCount);
    layout.mainAxisSpacing = std::max(0.0, mainAxisSpacing);
    layout.crossAxisSpacing = std::max(0.0, crossAxisSpacing);
    layout.childAspectRatio = childAspectRatio > 0 ? childAspectRatio : 1.0;
    layout.itemExtent = mainAxisExtent;
    layout.shrinkWrap = shrinkWrap;
    layout.clipBehavior = clipBehavior;
    auto list = std::make_shared<ScrollList>(layout, children);
    list->controller = controller;
    return list;
}

} // namespace pavlune::engine
