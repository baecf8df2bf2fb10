#pragma once

// The values a page's expressions see in the preview: the project theme, the device's screen,
// the FlutterFlow palette, the app colours, the class's constants and its constructor's
// arguments, found where the project constructs the page or else from the defaults.

#include "core/editor/editor_state.h"
#include "core/eval/eval_env.h"
#include "core/widget_tree/parsed_file.h"

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::interpreter {

struct PageEnvironmentInputs
{
    /// The class shown; it must have a tree.
    const core::WidgetClassInfo *page = nullptr;
    /// Every parsed file of the project, in the editor's order.
    std::vector<std::shared_ptr<const core::ParsedFile>> files;
    std::optional<toolkit::ThemeData> theme;
    /// The previewed device's logical size.
    toolkit::Size screenSize{390, 844};
    std::optional<core::FlutterFlowPalette> palette;
    core::AppColorMap appColors;
};

/// What every page of the project shares, as `state` holds it (unsaved edits count): the parsed
/// files, the theme of the app's MaterialApp, the palette of the first FlutterFlow theme file
/// not deleted in the editor, and the app colours (core/editor/state_queries.h, read once per
/// change of the texts they come from). The page and the screen are left to the caller.
PageEnvironmentInputs projectEnvironmentInputs(const core::EditorState &state);

/// The environment in which constants and arguments are evaluated: the theme and a 390×844
/// screen, whatever the device.
core::EvalEnv fixedEnvironment(const std::optional<toolkit::ThemeData> &theme);

/// The arguments of the page's constructor: from the first call of the page found through calls
/// in the project's properties, else the parameters' defaults; values that cannot be computed
/// are left out.
core::EvalVars pageArguments(const PageEnvironmentInputs &inputs, const core::EvalEnv &fixed);

/// The page's environment: constants, then arguments (which win), with the device's screen.
core::EvalEnv pageEnvironment(const PageEnvironmentInputs &inputs);

} // namespace pavlune::interpreter
