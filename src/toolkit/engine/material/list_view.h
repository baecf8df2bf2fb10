#pragma once

#include "toolkit/engine/material/scroll_view.h"

#include <functional>
#include <optional>

namespace pavlune::engine {

/// Builds the item at an index.
using IndexedWidgetBuilder = std::function<WidgetPtr(BuildContext &, int)>;

/// Flutter's ListView: `ListView(children: ...)`, `ListView.builder` and
/// `ListView.separated`, shown as the box list of `RenderScrollList`. Builders are asked for
/// items in order; without an item count they are asked for at most `kUnboundedItemLimit`.
class ListView : public StatelessWidget
{
public:
    static constexpr int kUnboundedItemLimit = 100;

    explicit ListView(std::vector<WidgetPtr> children = {}) : children(std::move(children)) {}
    static std::shared_ptr<ListView> builder(IndexedWidgetBuilder itemBuilder,
                                             std::optional<int> itemCount);
    static std::shared_ptr<ListView> separated(IndexedWidgetBuilder itemBuilder,
                                               IndexedWidgetBuilder separatorBuilder,
                                               int itemCount);

    std::vector<WidgetPtr> children;
    IndexedWidgetBuilder itemBuilder;
    IndexedWidgetBuilder separatorBuilder;
    std::optional<int> itemCount;
    Axis scrollDirection = Axis::vertical;
    std::optional<EdgeInsets> padding;
    std::optional<double> itemExtent;
    bool shrinkWrap = false;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;
    ScrollControllerPtr controller;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
