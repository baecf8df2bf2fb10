/*
 * Builds an open drawer as a `Material` sheet inside a `ConstrainedBox` fixed to its width.
 * Colour, elevation, shadow and tint come from the overrides or from the Material 3 or Material 2
 * defaults. Only Material 3 gives it a shape and clips to it.
 */
#include "toolkit/engine/material/drawer.h"

#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"

namespace pavlune::engine {

WidgetPtr Drawer::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const bool m3 = theme.useMaterial3;
    auto material = std::make_shared<Material>(child);
    material->color =
        backgroundColor.value_or(m3 ? theme.colorScheme.surfaceContainerLow() : theme.canvasColor);
    material->elevation = elevation.value_or(m3 ? 1.0 : 16.0);
    const toolkit::Color transparent(0x00000000u);
    material->shadowColor = shadowColor.value_or(m3 ? transparent : toolkit::Color(0xFF000000u));
    material->surfaceTintColor = surfaceTintColor.value_or(transparent);
    if (m3) {
        const toolkit::Radius round = toolkit::Radius::circular(16.0);
        const toolkit::Radius square = toolkit::Radius::zero();
        // An end drawer rounds its start-side corners and a start drawer its end-side corners; the
        // other pair stays square.
        material->borderRadius = isEndDrawer ? toolkit::BorderRadius::horizontal(round, square)
                                             : toolkit::BorderRadius::horizontal(square, round);
        // A shaped drawer clips its content to the shape.
        material->clipBehavior = toolkit::Clip::hardEdge;
    }
    // The width is tight to `width`, or 304 by default. The height fills what the parent allows.
    return make<ConstrainedBox>(BoxConstraints::expand(width.value_or(kDrawerWidth)), material);
}

} // namespace pavlune::engine
