#pragma once

#include <QString>

namespace pavlune::toolkit {

/// Dart's `double.toString()`: the shortest text that reads back as the same double, in fixed
/// notation for decimal exponents from -7 to 20 (with ".0" for whole numbers, as in "8.0") and in
/// exponent notation outside ("1e+21", "1.5e-7"); "NaN", "Infinity", "-Infinity".
QString doubleText(double value);

/// Dart's `double.toStringAsFixed(digits)`: fixed notation with exactly `digits` decimals (0 to
/// 20; others are clamped), the exact value rounded half away from zero, keeping the sign of a
/// negative value that rounds to zero ("-0.000"). At magnitudes of 1e21 and more, and for NaN
/// and the infinities, `doubleText(value)`.
QString fixedText(double value, int digits);

} // namespace pavlune::toolkit
