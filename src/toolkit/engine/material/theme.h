#pragma once

#include "toolkit/engine/widget.h"
#include "toolkit/theme_data.h"

#include <optional>

namespace pavlune::engine {

using toolkit::ThemeData;

/// The Material theme of the widgets below (Flutter's Theme), which also hands them the
/// theme's icon theme (its `iconTheme`, the colour defaulting to black at 87 %, white when
/// dark).
class Theme : public InheritedWidget
{
public:
    Theme(ThemeData data, WidgetPtr child);
    ThemeData data;

    /// The enclosing theme (else `ThemeData.fallback()`), localized as Flutter's Theme.of gives
    /// it: its text theme laid over the typography's English-like geometry. Its changes rebuild
    /// `context`.
    static ThemeData of(BuildContext &context);

    bool updateShouldNotify(const InheritedWidget &oldWidget) const override;

private:
    /// The localized theme, made at the first Theme.of below this description (widgets are
    /// built on one thread).
    mutable std::optional<ThemeData> m_localized;
};

} // namespace pavlune::engine
