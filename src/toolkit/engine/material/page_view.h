#pragma once

#include "toolkit/engine/material/list_view.h"

namespace pavlune::engine {

/// Flutter's PageView (and PageView.builder) at its first page: the viewport as big as
/// allowed, the first page tight to it and clipped; the other pages are not built.
class PageView : public StatelessWidget
{
public:
    explicit PageView(std::vector<WidgetPtr> children = {}) : children(std::move(children)) {}
    static std::shared_ptr<PageView> builder(IndexedWidgetBuilder itemBuilder,
                                             std::optional<int> itemCount);
    std::vector<WidgetPtr> children;
    IndexedWidgetBuilder itemBuilder;
    std::optional<int> itemCount;
    Axis scrollDirection = Axis::horizontal;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
