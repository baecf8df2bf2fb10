#pragma once

// The animations panel's texts and what its fields write.

#include <QString>

#include <optional>

namespace pavlune::flows {

/// The label of an effect ("Fade (opacidade)"); an unknown effect's name without "Effect".
QString effectLabel(const QString &effect);
/// A curve's readable name: "Curves.easeInOut" reads "Ease In Out".
QString curveName(const QString &source);
/// What a begin or end field writes for its text: the trimmed text when it is one Dart
/// expression; none for a blank text or one that does not parse.
std::optional<QString> beginEndSource(const QString &text);
/// What a duration or delay field writes for its number: none for no number, a negative or a
/// non-finite one, else the millisecond literal ("750.0.ms").
std::optional<QString> durationSource(std::optional<double> milliseconds);

} // namespace pavlune::flows
