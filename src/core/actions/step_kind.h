#pragma once

#include <QString>

#include <cstdint>

namespace pavlune::core {

/// What one block of an action flow does. The order is the index that every switch over kinds
/// uses.
enum class StepKind : std::uint8_t {
    navigate,     ///< open a page (a material route, or a named route in FlutterFlow code)
    back,         ///< go back one page
    appState,     ///< assign fields of the app-state class
    pageState,    ///< assign fields of the page model (`_model`)
    rebuild,      ///< redraw the page
    bottomSheet,  ///< show a component in a modal bottom sheet
    snackbar,     ///< show a snack bar with a text
    dialog,       ///< show an alert dialog with a title, a message and an OK button
    unfocus,      ///< close the keyboard
    customAction, ///< await a project custom action, optionally storing its result
    supabase,     ///< run a Supabase query
    cancelTimer,  ///< cancel a periodic timer
    wait,         ///< wait for a duration
    openUrl,      ///< open a URL
    print,        ///< print a text to the debug console
    custom,       ///< verbatim Dart statements
};

inline constexpr int kStepKindCount = 16;

/// How a state assignment changes its target.
enum class UpdateMode : std::uint8_t {
    set,       ///< target = value
    increment, ///< target = target + value
    decrement, ///< target = target - value
    toggle,    ///< target = !target (no value)
};

/// The value's own name ("navigate", "toggle").
QString stepKindName(StepKind kind);
QString updateModeName(UpdateMode mode);

/// The type name, a point and the value's name ("StepKind.navigate", "UpdateMode.set").
QString toString(StepKind kind);
QString toString(UpdateMode mode);

} // namespace pavlune::core
