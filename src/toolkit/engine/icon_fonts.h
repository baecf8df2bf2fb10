#pragma once

#include "toolkit/material_glyphs.h"

#include <QString>

namespace pavlune::engine {

/// The font family that draws the Material icons of `style`. The four fonts are built into the
/// program and registered with the font database on the first call (needs a running
/// QGuiApplication); an empty family when a font could not be registered.
QString materialIconFamily(toolkit::MaterialIconStyle style);

/// Registers the font file `path` (a resource) with the font database by its contents, and
/// answers its id (-1 when it cannot be read or registered). Fonts registered by name are read
/// and inflated again by every thread that makes a font engine of them; from their contents,
/// every thread opens the database's one copy.
int addFontFromResource(const QString &path);

} // namespace pavlune::engine
