#pragma once

#include "toolkit/text_style.h"

#include <QFont>
#include <QString>

namespace pavlune::engine {

/// The font size of a style that names none (Flutter's default, 14).
inline constexpr double defaultFontSize = 14.0;

/// The family that the preview's typography names ("Segoe UI", Flutter's Windows desktop
/// default) and that a style without a family uses.
QString defaultFontFamily();

/// The installed family that draws `family`: the family itself when the font database has it,
/// otherwise the stand-in for the default family (the default family itself where it is
/// installed, Roboto elsewhere). An empty family is the default family.
QString resolveFontFamily(const QString &family);

/// The font that draws text of `style` (a style already merged over its defaults): the resolved
/// family, the size in pixels, weight, italic, letter and word spacing, no hinting, so that
/// advances scale with the size the way Flutter's do.
QFont fontForStyle(const toolkit::TextStyle &style);

/// A font's vertical extent above and below the baseline, both positive, as a fraction of its
/// size: the typographic ascender and descender of its tables, as Flutter's text engine reads
/// them (OS/2 when the font asks for its typographic metrics, hhea otherwise). The line gap is
/// not part of a line.
struct FontExtent
{
    double ascent = 0.8;
    double descent = 0.2;
};

/// The extent of `font` (cached per family, weight and italic).
FontExtent fontExtent(const QFont &font);

} // namespace pavlune::engine
