#pragma once

#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// One named colour constant of a theme file.
struct ThemeColorEntry
{
    QString name;
    /// The value of the integer literal inside the colour constructor (ARGB, 0xFF3366CC).
    std::int64_t value = 0;
    /// Where that integer literal stands; a change of colour replaces exactly this span.
    SourceSpan span;

    friend bool operator==(const ThemeColorEntry &, const ThemeColorEntry &) = default;
};

/// The colours of one mode of a FlutterFlow theme, under the mode's label.
using ModeColors = std::pair<QString, std::vector<ThemeColorEntry>>;

/// "0x" and the value in upper-case hexadecimal, at least eight digits: 0xFF3366CC.
QString hex(std::uint32_t argb);

/// The constants of the class `AppColors` in a plain project's `lib/theme/app_colors.dart`.
class AppColorsFile
{
public:
    /// Nothing when the text declares no class `AppColors`, or declares it without braces.
    static std::optional<AppColorsFile> parse(const QString &text);

    const QString &source() const { return m_source; }
    /// The static fields whose initializer is a colour constructor with an integer literal,
    /// in declaration order.
    const std::vector<ThemeColorEntry> &colors() const { return m_colors; }
    /// The offset of the class body's closing brace.
    int insertOffset() const { return m_insertOffset; }

    /// The text with "static const Color <name> = Color(<hex>);" on a new line before the
    /// class's closing brace. Throws `ThemeColorException` when a listed colour has the name.
    QString addColor(const QString &name, std::uint32_t argb) const;
    /// The text with the first colour called `name` set to `argb`; `source()` without one.
    QString setColor(QStringView name, std::uint32_t argb) const;
    /// The text without the line(s) of the constant `name`; unchanged when none matches.
    QString removeColor(const QString &name) const;

private:
    AppColorsFile() = default;

    QString m_source;
    std::vector<ThemeColorEntry> m_colors;
    int m_insertOffset = 0;
};

/// The colours of a FlutterFlow export's `lib/flutter_flow/flutter_flow_theme.dart`: the `Color`
/// fields declared by `FlutterFlowTheme` and valued by `LightModeTheme` ("Tema claro") and
/// `DarkModeTheme` ("Tema escuro").
class FlutterFlowThemeFile
{
public:
    /// Nothing when no mode class holds a colour constant.
    static std::optional<FlutterFlowThemeFile> parse(const QString &text);

    /// The mode label of a mode class's name, or an empty view for any other class.
    static QStringView modeLabel(QStringView className);

    const QString &source() const { return m_source; }
    /// Each mode that has a colour, in the order of the classes in the file.
    const std::vector<ModeColors> &colors() const { return m_colors; }
    /// The colours of one mode; null for a label that is not listed.
    const std::vector<ThemeColorEntry> *colorsOf(QStringView mode) const;
    /// Just after the ";" of the last `Color` field of `FlutterFlowTheme`, when it has one.
    std::optional<int> abstractInsertOffset() const { return m_abstractInsertOffset; }
    /// For each mode class with a `Color` field: just after the ";" of the last one.
    const std::vector<std::pair<QString, int>> &modeInsertOffsets() const
    {
        return m_modeInsertOffsets;
    }

    /// True when a colour of that name is listed in any mode.
    bool has(QStringView name) const;

    /// The text with the colour declared in `FlutterFlowTheme` and valued `argb` in every mode
    /// class that has colour fields. Throws `ThemeColorException` when `has(name)`.
    QString addColor(const QString &name, std::uint32_t argb) const;
    /// The text with the mode's first colour called `name` set to `argb`; `source()` without one.
    QString setColor(QStringView mode, QStringView name, std::uint32_t argb) const;
    /// The text without the colour's declaration and its field in each mode.
    QString removeColor(const QString &name) const;

private:
    FlutterFlowThemeFile() = default;

    QString m_source;
    std::vector<ModeColors> m_colors;
    std::optional<int> m_abstractInsertOffset;
    std::vector<std::pair<QString, int>> m_modeInsertOffsets;
};

/// In `expression`, the source of the theme argument of a `MaterialApp` standing at `base` in
/// its file: the span, in file offsets, of the value of the first `colorSchemeSeed:` or
/// `seedColor:` argument, up to the "," or closing bracket that ends it, trailing white space
/// left out. Nothing when neither argument occurs.
std::optional<SourceSpan> seedColorSpan(const QString &expression, int base);

} // namespace pavlune::core
