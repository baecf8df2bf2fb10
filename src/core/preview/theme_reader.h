#pragma once

#include "toolkit/theme_data.h"

#include <QString>

#include <optional>

namespace pavlune::core {

/// The project's app theme for the preview, read from the source text of the `theme` argument
/// of its `MaterialApp` without running the app. Understood: `ThemeData(...)` with its colour
/// scheme, seed, brightness, Material 3 switch, scaffold and primary colours and swatch; the
/// `ThemeData.light()` and `ThemeData.dark()` factories; `ColorScheme.fromSeed`, `.light()` and
/// `.dark()` schemes; the card, app bar and button themes (`cardTheme: CardTheme(...)`,
/// `appBarTheme: AppBarTheme(...)`, `elevatedButtonTheme: ElevatedButtonThemeData(style: ...)`
/// and the filled, outlined and text ones), the input decoration, icon, divider and floating
/// button themes;
/// and `copyWith` on any of these (its arguments ignored). Values are
/// evaluated in the default scope (no theme, no palette, no app colours, no variables), so a
/// colour defined elsewhere in the project counts as absent. Anything else, and no source at
/// all, gives the default Material 3 theme; nothing fails.
toolkit::ThemeData readProjectTheme(const std::optional<QString> &source);

} // namespace pavlune::core
