#pragma once

#include "toolkit/material_glyphs.h"

#include <QString>

namespace pavlune::engine {

/// The font family that draws the Material icons of `style`. The four fonts are built into the
/// program and registered with the font database on the first call (needs a running
/// QGuiApplication); an empty family when a font could not be registered.
QString materialIconFamily(toolkit::MaterialIconStyle style);

} // namespace pavlune::engine
