#pragma once

#include "toolkit/color.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// The colours of a FlutterFlow theme file, reached in pages as
/// `FlutterFlowTheme.of(context).<name>`.
class FlutterFlowPalette
{
public:
    using Entry = std::pair<QString, toolkit::Color>;

    explicit FlutterFlowPalette(std::vector<Entry> colors) : m_colors(std::move(colors)) {}

    /// Reads the `late Color <name> = Color(0x...)` fields (with or without `const` before
    /// `Color`) of a theme file's text, in the order found; a name declared again keeps its
    /// first colour. Then adds "primaryColor", "secondaryColor" and "tertiaryColor" where absent,
    /// each the colour "primary", "secondary" or "tertiary", or black when that is missing.
    /// None when the text declares no colour at all.
    static std::optional<FlutterFlowPalette> fromSource(const QString &text);

    /// The colours by name, in the order in which the names were first found, followed by the
    /// aliases that were added.
    const std::vector<Entry> &colors() const { return m_colors; }
    /// The colour named `name`; none when the palette has no such colour.
    std::optional<toolkit::Color> color(QStringView name) const;

    friend bool operator==(const FlutterFlowPalette &, const FlutterFlowPalette &) = default;

private:
    std::vector<Entry> m_colors;
};

} // namespace pavlune::core
