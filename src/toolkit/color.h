#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::toolkit {

/// What a colour is at run time: a plain colour or one of the two kinds of Material swatch. A
/// swatch is a colour (its primary shade) that also carries its shades, as in Flutter, where
/// `MaterialColor` and `MaterialAccentColor` are colours; copying a swatch into a `Color` keeps
/// it a swatch.
enum class ColorKind : std::uint8_t { plain, material, materialAccent };

/// The shades of a swatch by number (50, 100, ... 900), in ascending order.
using ColorShades = std::vector<std::pair<int, class Color>>;

/// An sRGB colour with alpha, held as four components from 0 to 1 the way Flutter holds them:
/// `Color(0xAARRGGBB)` divides each byte by 255, `withValues(alpha: 0.5)` keeps 0.5 exactly.
/// Equality compares the kind, the four components and a swatch's shades, as Flutter's `==` does
/// (a plain colour never equals a swatch with the same primary value).
class Color
{
public:
    /// The all-zero, fully transparent colour `Color(0x00000000)`.
    Color() = default;
    /// `Color(0xAARRGGBB)`.
    explicit Color(std::uint32_t argb);
    /// `Color.fromARGB`: the low eight bits of each argument.
    static Color fromARGB(int alpha, int red, int green, int blue);
    /// `Color.fromRGBO`: the low eight bits of red, green and blue, and alpha = `opacity`.
    static Color fromRGBO(int red, int green, int blue, double opacity);
    /// `Color.from`: the four components as given.
    static Color from(double alpha, double red, double green, double blue);

    ColorKind kind() const { return m_kind; }
    bool isSwatch() const { return m_kind != ColorKind::plain; }

    /// The components from 0 to 1 (Flutter's `a`, `r`, `g`, `b`).
    double a() const { return m_a; }
    double r() const { return m_r; }
    double g() const { return m_g; }
    double b() const { return m_b; }
    /// The components as bytes: each component times 255, rounded and clamped to 0..255.
    int alpha() const;
    int red() const;
    int green() const;
    int blue() const;
    /// `alpha / 255`.
    double opacity() const { return alpha() / 255.0; }
    /// The 32-bit ARGB value built from the four bytes (Flutter's `toARGB32()` and `value`).
    std::uint32_t toARGB32() const;
    std::uint32_t value() const { return toARGB32(); }

    /// `withAlpha`: a plain colour with this colour's red, green and blue bytes and alpha byte
    /// `alpha` (low eight bits).
    Color withAlpha(int alpha) const;
    Color withRed(int red) const;
    Color withGreen(int green) const;
    Color withBlue(int blue) const;
    /// `withOpacity`: `withAlpha((255 * opacity).round())`, the alpha quantised to a byte.
    Color withOpacity(double opacity) const;
    /// `withValues`: a plain colour with the given components replaced, unquantised.
    Color withValues(std::optional<double> alpha, std::optional<double> red = std::nullopt,
                     std::optional<double> green = std::nullopt,
                     std::optional<double> blue = std::nullopt) const;

    /// The relative luminance (0 for black, 1 for white), as Flutter computes it.
    double computeLuminance() const;

    /// A swatch's shade `shade`; none for a plain colour and for a number the swatch lacks.
    std::optional<Color> shade(int shade) const;
    /// A swatch's shades; empty for a plain colour.
    const ColorShades &shades() const;

    /// Flutter's text form: "Color(alpha: 1.0000, red: 0.9569, green: 0.2627, blue: 0.2118,
    /// colorSpace: ColorSpace.sRGB)"; a swatch adds its class, "MaterialColor(primary value:
    /// Color(...))".
    QString toString() const;

    friend bool operator==(const Color &left, const Color &right);

protected:
    Color(ColorKind kind, std::uint32_t primary, std::shared_ptr<const ColorShades> shades);

private:
    double m_a = 0;
    double m_r = 0;
    double m_g = 0;
    double m_b = 0;
    ColorKind m_kind = ColorKind::plain;
    std::shared_ptr<const ColorShades> m_shades;
};

/// A Material swatch with the shades 50, 100, 200 ... 900 (Colors.grey adds 350 and 850); the
/// colour itself is the 500 shade.
class MaterialColor : public Color
{
public:
    MaterialColor(std::uint32_t primary, ColorShades shades);
    /// The colour as a Material swatch, if it is one.
    static std::optional<MaterialColor> from(const Color &color);

    Color shade50() const { return *shade(50); }
    Color shade100() const { return *shade(100); }
    Color shade200() const { return *shade(200); }
    Color shade300() const { return *shade(300); }
    Color shade400() const { return *shade(400); }
    Color shade500() const { return *shade(500); }
    Color shade600() const { return *shade(600); }
    Color shade700() const { return *shade(700); }
    Color shade800() const { return *shade(800); }
    Color shade900() const { return *shade(900); }

private:
    explicit MaterialColor(const Color &color) : Color(color) {}
};

/// A Material accent swatch with the shades 100, 200, 400 and 700; the colour itself is the 200
/// shade.
class MaterialAccentColor : public Color
{
public:
    MaterialAccentColor(std::uint32_t primary, ColorShades shades);
    /// The colour as an accent swatch, if it is one.
    static std::optional<MaterialAccentColor> from(const Color &color);

    Color shade100() const { return *shade(100); }
    Color shade200() const { return *shade(200); }
    Color shade400() const { return *shade(400); }
    Color shade700() const { return *shade(700); }

private:
    explicit MaterialAccentColor(const Color &color) : Color(color) {}
};

} // namespace pavlune::toolkit
