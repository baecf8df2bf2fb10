#pragma once

// The loading screen section of the app settings page: FlutterFlow's loading image, colour and
// delay, and the native splash of flutter_native_splash.

#include <QString>

#include <optional>

namespace pavlune::project_pages {

/// The duration field as milliseconds: a whole, non-negative number that fits in 64 bits;
/// none for anything else (empty, letters, a fraction, a negative or a too large number).
std::optional<qint64> parseDurationMs(const QString &text);

/// "2 s", "2.5 s": the field read as a whole number, in seconds with one decimal unless whole;
/// empty when the field holds no whole number.
QString durationLabel(const QString &text);

} // namespace pavlune::project_pages
