#pragma once

// The queries that depend only on an `EditorState`: where the project's special files are, and
// what its app state, theme files, app entry, page-load callback, flows' variables and custom
// actions hold. They read the buffers and parses of the state they are given, so unsaved edits
// count, and they need no controller: the preview and the tools call them with any state.
//
// Those that parse a text keep their last result and give it again, shared, while the texts
// they read are the same (the same buffers, or equal texts; the same parses): repeated calls in
// one revision parse once, and a new revision parses again only what changed. The kept results
// live per thread; the editor calls these on the UI thread.

#include "core/actions/animation_map.h"
#include "core/actions/custom_actions.h"
#include "core/actions/flow_variables.h"
#include "core/actions/page_load.h"
#include "core/app_state/app_state_file.h"
#include "core/codec/flutter_flow_palette.h"
#include "core/editor/editor_state.h"
#include "core/editor/ordered_map.h"
#include "core/eval/eval_env.h"
#include "core/model/source_span.h"
#include "core/project/project_app_entry.h"
#include "core/theme/theme_colors.h"
#include "toolkit/color.h"
#include "toolkit/theme_data.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

// --- Files -----------------------------------------------------------------------------------

/// The key of `buffers` that names the project's lib/main.dart (also when its buffer is the
/// deleted-file marker); none without a project or such a key.
std::optional<QString> mainPath(const EditorState &state);
/// The project's lib folder; none without a project.
std::optional<QString> libDir(const EditorState &state);
/// The buffers without the files deleted in the editor, in the order of `buffers`.
OrderedMap<QString> liveBuffers(const EditorState &state);
/// The held path of the app-state file: the first file ending in "/lib/app_state.dart" that
/// declares `FFAppState` or `AppState`; none otherwise.
std::optional<QString> appStatePath(const EditorState &state);
/// The project's lib/theme/app_colors.dart (held or not); none without a project.
std::optional<QString> appColorsPath(const EditorState &state);
/// The first held file ending in "/lib/flutter_flow/flutter_flow_theme.dart", as held.
std::optional<QString> flutterFlowThemePath(const EditorState &state);
/// The page-model file of the class file `classFile`: the same folder, the name without a
/// trailing "_widget.dart" (else ".dart") followed by "_model.dart".
QString pageModelPath(const QString &classFile);

// --- App state -------------------------------------------------------------------------------

/// The parse of the app-state file's held text; null without one or when it does not parse.
std::shared_ptr<const AppStateFile> appState(const EditorState &state);
/// "AppState" or "FFAppState", as the app-state file declares it; none without one.
std::optional<QString> appStateClass(const EditorState &state);

// --- Theme -----------------------------------------------------------------------------------

/// The place of the app theme's seed colour: the held file, the expression written there and
/// its span in that file.
struct SeedColor
{
    QString path;
    QString source;
    SourceSpan span;

    friend bool operator==(const SeedColor &, const SeedColor &) = default;
};

/// The colours class of the held app_colors.dart; null when it is not held, deleted in the
/// editor or declares no `AppColors`.
std::shared_ptr<const AppColorsFile> appColors(const EditorState &state);
/// The held FlutterFlow theme file, read as `appColors` reads its file.
std::shared_ptr<const FlutterFlowThemeFile> flutterFlowTheme(const EditorState &state);
/// The app state is `FFAppState` or a FlutterFlow theme file is held.
bool isFlutterFlowProject(const EditorState &state);
/// The colours the colour pickers offer, by the expression a page writes for each
/// ("FlutterFlowTheme.of(context).primary", "AppColors.primary"), in the file's order: the
/// first mode of a FlutterFlow theme, else the constants of `AppColors`.
OrderedMap<toolkit::Color> projectColors(const EditorState &state);
/// How many references to the colour `name` ("AppColors.name",
/// "FlutterFlowTheme.of(context).name") the held texts contain.
int colorUsages(const EditorState &state, const QString &name);

// --- The app's entry and the preview's theme ----------------------------------------------------

/// The app's `MaterialApp`, found in the parses in their order (`findAppEntry`); each parse is
/// searched once as long as it stays in the state.
std::shared_ptr<const AppEntryInfo> appEntry(const EditorState &state);
/// The type name of the app's `home` argument, when it is a call.
std::optional<QString> homeClass(const EditorState &state);
/// The value of `colorSchemeSeed:` or `seedColor:` in the `theme` argument of the app's
/// `MaterialApp`; none when there is no such argument.
std::optional<SeedColor> seedColor(const EditorState &state);
/// The app's theme as the preview shows it (`readProjectTheme` of the entry's theme argument).
std::shared_ptr<const toolkit::ThemeData> projectTheme(const EditorState &state);
/// The palette of the first FlutterFlow theme file (a buffer ending in
/// "flutter_flow_theme.dart") not deleted in the editor; null without one or without colours.
std::shared_ptr<const FlutterFlowPalette> previewPalette(const EditorState &state);
/// The colours of `AppColors` by name, as expressions reach them.
std::shared_ptr<const AppColorMap> previewAppColors(const EditorState &state);

// --- Pages and flows -------------------------------------------------------------------------

/// The page-load state of the current class's file; none without a current class or a text of
/// its file.
std::shared_ptr<const PageLoad> pageLoad(const EditorState &state);
/// The values offered by the flow editor's pickers: app state, page state (from the page model
/// file beside the class's file, read from the disk when it is not held), the class's
/// parameters, custom functions.
std::vector<FlowVar> flowVariables(const EditorState &state);
/// The custom actions of every file of the "Custom actions" code group, in group order.
std::shared_ptr<const std::vector<CustomActionInfo>> customActions(const EditorState &state);
/// The animations of the current class's file; empty without one.
std::shared_ptr<const AnimationMap> currentAnimations(const EditorState &state);
/// The pubspec lists font_awesome_flutter.
bool hasFontAwesome(const EditorState &state);

} // namespace pavlune::core
