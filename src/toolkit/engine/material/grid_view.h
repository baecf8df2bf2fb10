#pragma once

#include "toolkit/engine/material/scroll_view.h"

#include <optional>

namespace pavlune::engine {

/// Flutter's GridView.count: rows of `crossAxisCount` cells, each
/// (cross extent minus the spacings) / count wide and that divided by `childAspectRatio` high
/// (or `mainAxisExtent`), the children tight to their cells.
class GridView : public StatelessWidget
{
public:
    GridView(int crossAxisCount, std::vector<WidgetPtr> children)
        : crossAxisCount(crossAxisCount), children(std::move(children))
    {
    }
    static std::shared_ptr<GridView> count(int crossAxisCount, std::vector<WidgetPtr> children)
    {
        return std::make_shared<GridView>(crossAxisCount, std::move(children));
    }

    int crossAxisCount;
    std::vector<WidgetPtr> children;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    double childAspectRatio = 1;
    std::optional<double> mainAxisExtent;
    Axis scrollDirection = Axis::vertical;
    std::optional<EdgeInsets> padding;
    bool shrinkWrap = false;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;
    ScrollControllerPtr controller;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
