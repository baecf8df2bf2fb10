#pragma once

#include "core/editor/editor_area.h"
#include "core/editor/ordered_map.h"
#include "core/editor/state_queries.h"
#include "core/model/source_span.h"
#include "core/theme/theme_colors.h"
#include "toolkit/color.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// Theme colours: the seed colour, the FlutterFlow theme or `AppColors`, and the colours the
/// pickers offer. The queries read the state as the free functions of
/// core/editor/state_queries.h do.
class ThemeCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// The place of the app theme's seed colour (core/editor/state_queries.h).
    using SeedColor = core::SeedColor;

    /// The project's lib/theme/app_colors.dart (held or not); none without a project.
    std::optional<QString> appColorsPath() const;
    /// The first held file ending in "/lib/flutter_flow/flutter_flow_theme.dart", as held.
    std::optional<QString> flutterFlowThemePath() const;
    /// The colours class of the held app_colors.dart; none when it is not held, deleted in the
    /// editor or declares no `AppColors`. Reads the buffers, so unsaved edits count.
    std::optional<AppColorsFile> appColors() const;
    /// The held FlutterFlow theme file, read as `appColors` reads its file.
    std::optional<FlutterFlowThemeFile> flutterFlowTheme() const;
    /// The app state is `FFAppState` or a FlutterFlow theme file is held.
    bool isFlutterFlowProject() const;
    /// The colours the colour pickers offer, by the expression a page writes for each
    /// ("FlutterFlowTheme.of(context).primary", "AppColors.primary"), in the file's order:
    /// the first mode of a FlutterFlow theme, else the constants of `AppColors`.
    OrderedMap<toolkit::Color> projectColors() const;
    /// The value of `colorSchemeSeed:` or `seedColor:` in the `theme` argument of the app's
    /// `MaterialApp`; none when there is no such argument.
    std::optional<SeedColor> seedColor() const;
    /// Writes `argb` as the seed colour; nothing without one. Quick changes merge into one
    /// undo step.
    void setSeedColor(std::uint32_t argb);
    /// Adds the colour `name` (turned into a lower camel-case identifier) valued `argb` to the
    /// FlutterFlow theme, else to `AppColors` (creating app_colors.dart when it is missing).
    /// Gives the expression for the new colour; none when the name makes no identifier or no
    /// project is open. A taken or reserved name, or one that starts with a digit, is refused.
    std::optional<QString> themeAddColor(const QString &name, std::uint32_t argb);
    /// Sets the colour `name` of `mode` ("Tema claro", "Tema escuro") of the FlutterFlow theme,
    /// or, without a mode or such a theme, of `AppColors`. An unknown name changes nothing.
    void themeSetColor(const std::optional<QString> &mode, const QString &name, std::uint32_t argb);
    /// Removes the colour `name` from the theme; the pages that use it are left as they are.
    void themeRemoveColor(const QString &name);
    /// How many references to the colour `name` ("AppColors.name",
    /// "FlutterFlowTheme.of(context).name") the held texts contain.
    int colorUsages(const QString &name) const;
};

} // namespace pavlune::core
