#pragma once

// The height a scaffold gives its app bar. An app bar, a `PreferredSize` and the marker of
// either report the size they prefer; the scaffold lets its app bar grow no taller than that.

#include "features/interpreter/node_marker.h"

#include "toolkit/engine/widgets.h"

#include <optional>

namespace pavlune::interpreter {

/// A widget that may stand in a scaffold's app bar slot.
class PreferredSizeWidget
{
public:
    virtual ~PreferredSizeWidget() = default;
    virtual engine::Size preferredSize() const = 0;
};

/// Flutter's PreferredSize: its child, with the size it asks for as an app bar.
class PreferredSize : public engine::StatelessWidget, public PreferredSizeWidget
{
public:
    PreferredSize(engine::Size size, engine::WidgetPtr child) : size(size), child(std::move(child))
    {
    }
    engine::Size size;
    engine::WidgetPtr child;

    engine::Size preferredSize() const override { return size; }
    engine::WidgetPtr build(engine::BuildContext &context) const override;
};

/// The marker of a node whose widget prefers a size: a node marker that reports its child's
/// preferred size, so that a marked app bar still sizes the scaffold's top bar.
class PreferredNodeMarker : public NodeMarker, public PreferredSizeWidget
{
public:
    PreferredNodeMarker(QString nodeId, MarkerRegistry *registry, engine::WidgetPtr child,
                        engine::Size size)
        : NodeMarker(std::move(nodeId), registry, std::move(child)), size(size)
    {
    }
    engine::Size size;

    engine::Size preferredSize() const override { return size; }
};

/// The size `widget` prefers as an app bar (an app bar's: infinite width, its toolbar height);
/// none for a widget that prefers none.
std::optional<engine::Size> preferredSizeOf(const engine::Widget &widget);

} // namespace pavlune::interpreter
