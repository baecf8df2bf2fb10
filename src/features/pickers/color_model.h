#pragma once

// The colour arithmetic of the colour picker: the HSV model with alpha, the hexadecimal field
// and the ready-made colours it offers.

#include "toolkit/color.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pavlune::pickers {

/// A colour as hue in degrees (0 to 360) and saturation, value and alpha (each 0 to 1).
struct Hsv
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double alpha = 1;

    friend bool operator==(const Hsv &, const Hsv &) = default;
};

/// The standard HSV form of `argb`; a grey has hue 0, black saturation 0.
Hsv hsvFromArgb(std::uint32_t argb);
/// The 32-bit ARGB value of `hsv`, each channel times 255 and rounded. Hues outside 0..360 are
/// taken modulo 360; the other parts are clamped to 0..1.
std::uint32_t argbFromHsv(const Hsv &hsv);

/// The ARGB value in eight upper-case hexadecimal digits ("FF2196F3").
QString hexOf(std::uint32_t argb);

/// What the hexadecimal field means: every "#" removed and blanks trimmed; six digits get an
/// opaque "FF" in front; then 1 to 16 hexadecimal digits (no sign, no "0x") of which the low 32
/// bits are the ARGB value. None for anything else, which leaves the colour as it was.
std::optional<std::uint32_t> parseHexField(const QString &text);

/// The first 18 colour-scheme roles the picker offers, primary to onSurface.
const QStringList &pickerSchemeRoles();
/// The 52 named Material colours in the picker's order: the plain ones, the primaries, the
/// accents.
const QStringList &pickerMaterialNames();

} // namespace pavlune::pickers
