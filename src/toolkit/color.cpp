/*
 * Stores a colour as four floating components from 0 to 1, plus a kind tag and, for swatches, a
 * shared shade list. Byte getters derive each byte by scaling, rounding and clamping, and the
 * byte-based with-methods rebuild a plain colour through fromARGB, so they quantise, while `from`
 * and `withValues` keep exact values. The swatch subclasses only pass their kind and shades to the
 * protected constructor, and their `from` recovers the subclass from a Color copy.
 */
#include "toolkit/color.h"

#include "toolkit/number_text.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

int toByte(double component)
{
    // lround rounds half away from zero: 0.5 gives 127.5, then 128; components outside 0..1, which
    // `from` allows, clamp to 0 or 255.
    return std::clamp(static_cast<int>(std::lround(component * 255.0)), 0, 255);
}

double fromByte(std::uint32_t byte)
{
    // Masks the low byte so callers can pass shifted words: 0xFF336699 >> 16 is 0xFF33, masked to
    // 51, giving 0.2.
    return static_cast<double>(byte & 0xffu) / 255.0;
}

double linearised(double component)
{
    // Converts an sRGB component to linear light: a straight segment up to 0.03928, the 2.4 power
    // curve above it.
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

const ColorShades &noShades()
{
    // One shared empty list lets shades() return a reference for plain colours.
    static const ColorShades empty;
    return empty;
}

} // namespace

Color::Color(std::uint32_t argb)
    : m_a(fromByte(argb >> 24)), m_r(fromByte(argb >> 16)), m_g(fromByte(argb >> 8)),
      m_b(fromByte(argb))
{
}

Color::Color(ColorKind kind, std::uint32_t primary, std::shared_ptr<const ColorShades> shades)
    : Color(primary)
{
    m_kind = kind;
    m_shades = std::move(shades);
}

Color Color::fromARGB(int alpha, int red, int green, int blue)
{
    // Each argument keeps its low byte only, so 256 becomes 0 and -1 becomes 255.
    return Color(static_cast<std::uint32_t>(alpha & 0xff) << 24 |
                 static_cast<std::uint32_t>(red & 0xff) << 16 |
                 static_cast<std::uint32_t>(green & 0xff) << 8 |
                 static_cast<std::uint32_t>(blue & 0xff));
}

Color Color::fromRGBO(int red, int green, int blue, double opacity)
{
    Color color = fromARGB(0, red, green, blue);
    // Overwrites the zero alpha with the unquantised opacity, unlike fromARGB's byte alpha.
    color.m_a = opacity;
    return color;
}

Color Color::from(double alpha, double red, double green, double blue)
{
    Color color;
    color.m_a = alpha;
    color.m_r = red;
    color.m_g = green;
    color.m_b = blue;
    return color;
}

int Color::alpha() const
{
    return toByte(m_a);
}
int Color::red() const
{
    return toByte(m_r);
}
int Color::green() const
{
    return toByte(m_g);
}
int Color::blue() const
{
    return toByte(m_b);
}

std::uint32_t Color::toARGB32() const
{
    return static_cast<std::uint32_t>(alpha()) << 24 | static_cast<std::uint32_t>(red()) << 16 |
           static_cast<std::uint32_t>(green()) << 8 | static_cast<std::uint32_t>(blue());
}

Color Color::withAlpha(int alpha) const
{
    return fromARGB(alpha, red(), green(), blue());
}
Color Color::withRed(int red) const
{
    return fromARGB(alpha(), red, green(), blue());
}
Color Color::withGreen(int green) const
{
    return fromARGB(alpha(), red(), green, blue());
}
Color Color::withBlue(int blue) const
{
    return fromARGB(alpha(), red(), green(), blue);
}

Color Color::withOpacity(double opacity) const
{
    // Quantises: opacity 0.5 gives lround(127.5) = 128, so a() becomes 128/255, about 0.502.
    return withAlpha(static_cast<int>(std::lround(255.0 * opacity)));
}

Color Color::withValues(std::optional<double> alpha, std::optional<double> red,
                        std::optional<double> green, std::optional<double> blue) const
{
    // Always yields a plain colour, because `from` starts from a default one; a swatch loses its
    // shades.
    return from(alpha.value_or(m_a), red.value_or(m_r), green.value_or(m_g), blue.value_or(m_b));
}

double Color::computeLuminance() const
{
    return 0.2126 * linearised(m_r) + 0.7152 * linearised(m_g) + 0.0722 * linearised(m_b);
}

std::optional<Color> Color::shade(int shade) const
{
    for (const auto &[number, color] : shades()) {
        if (number == shade) {
            return color;
        }
    }
    return std::nullopt;
}

const ColorShades &Color::shades() const
{
    return m_shades ? *m_shades : noShades();
}

QString Color::toString() const
{
    const QString plain = u"Color(alpha: "_s + fixedText(m_a, 4) + u", red: "_s +
                          fixedText(m_r, 4) + u", green: "_s + fixedText(m_g, 4) + u", blue: "_s +
                          fixedText(m_b, 4) + u", colorSpace: ColorSpace.sRGB)"_s;
    switch (m_kind) {
    case ColorKind::material:
        return u"MaterialColor(primary value: "_s + plain + u')';
    case ColorKind::materialAccent:
        return u"MaterialAccentColor(primary value: "_s + plain + u')';
    case ColorKind::plain:
        break;
    }
    return plain;
}

bool operator==(const Color &left, const Color &right)
{
    if (left.m_kind != right.m_kind || left.m_a != right.m_a || left.m_r != right.m_r ||
        left.m_g != right.m_g || left.m_b != right.m_b) {
        return false;
    }
    // Sharing one shade list is the quick path; otherwise the lists compare pair by pair, each
    // colour through this same operator.
    return left.m_shades == right.m_shades || left.shades() == right.shades();
}

MaterialColor::MaterialColor(std::uint32_t primary, ColorShades shades)
    : Color(ColorKind::material, primary, std::make_shared<const ColorShades>(std::move(shades)))
{
}

std::optional<MaterialColor> MaterialColor::from(const Color &color)
{
    if (color.kind() != ColorKind::material) {
        return std::nullopt;
    }
    // Copies the Color part, so the shade list stays shared with the argument.
    return MaterialColor(color);
}

MaterialAccentColor::MaterialAccentColor(std::uint32_t primary, ColorShades shades)
    : Color(ColorKind::materialAccent, primary,
            std::make_shared<const ColorShades>(std::move(shades)))
{
}

std::optional<MaterialAccentColor> MaterialAccentColor::from(const Color &color)
{
    if (color.kind() != ColorKind::materialAccent) {
        return std::nullopt;
    }
    return MaterialAccentColor(color);
}

} // namespace pavlune::toolkit
