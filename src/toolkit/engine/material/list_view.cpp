/*
 * Turns a ListView's children, or the items and separators its builders give, into one flat widget
 * list and hands it with the view's axis, padding, extent, shrink-wrapping, clip and controller to
 * a ScrollList. Items are built in index order. A separator follows every item but the last
 * counted one, so five items with a separator builder make nine widgets.
 */
#include "toolkit/engine/material/list_view.h"

namespace pavlune::engine {

std::shared_ptr<ListView> ListView::builder(IndexedWidgetBuilder itemBuilder,
                                            std::optional<int> itemCount)
{
    auto list = std::make_shared<ListView>();
    list->itemBuilder = std::move(itemBuilder);
    list->itemCount = itemCount;
    return list;
}

std::shared_ptr<ListView> ListView::separated(IndexedWidgetBuilder itemBuilder,
                                              IndexedWidgetBuilder separatorBuilder, int itemCount)
{
    auto list = builder(std::move(itemBuilder), itemCount);
    list->separatorBuilder = std::move(separatorBuilder);
    return list;
}

WidgetPtr ListView::build(BuildContext &context) const
{
    std::vector<WidgetPtr> items;
    if (itemBuilder) {
        // Without a count the builder is asked up to the limit. A negative count builds nothing.
        const int count = std::max(0, itemCount.value_or(kUnboundedItemLimit));
        items.reserve(static_cast<std::size_t>(separatorBuilder ? 2 * count : count));
        for (int i = 0; i < count; ++i) {
            WidgetPtr item = itemBuilder(context, i);
            // A builder that answers null ends an open-ended list.
            if (item == nullptr) {
                // With a fixed count a null item keeps its place as an empty box, so later indices
                // still line up.
                if (!itemCount) {
                    break;
                }
                item = SizedBox::shrink();
            }
            items.push_back(std::move(item));
            if (separatorBuilder && i + 1 < count) {
                WidgetPtr separator = separatorBuilder(context, i);
                // A null separator also becomes an empty box.
                items.push_back(separator != nullptr ? std::move(separator) : SizedBox::shrink());
            }
        }
    } else {
        items = children;
    }
    ScrollListLayout layout;
    layout.axis = scrollDirection;
    layout.padding = padding.value_or(EdgeInsets{});
    layout.itemExtent = itemExtent;
    layout.shrinkWrap = shrinkWrap;
    layout.clipBehavior = clipBehavior;
    auto list = std::make_shared<ScrollList>(layout, std::move(items));
    list->controller = controller;
    return list;
}

} // namespace pavlune::engine
