/*
 * Converts the colour picker's packed 0xAARRGGBB values to and from HSV with alpha in 0–1. It also
 * writes and leniently parses hex text, and keeps fixed lists of colour-scheme role names and
 * Material colour names, each built once on first call.
 */
#include "features/pickers/color_model.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::pickers {

Hsv hsvFromArgb(std::uint32_t argb)
{
    // Example: 0xFF3366CC gives red 0.2, green 0.4 and blue 0.8. Blue is the max and delta is 0.6,
    // so hue = 60 × ((0.2 − 0.4) / 0.6 + 4) = 220, saturation is 0.75 and value is 0.8.
    const double alpha = ((argb >> 24) & 0xFF) / 255.0;
    const double red = ((argb >> 16) & 0xFF) / 255.0;
    const double green = ((argb >> 8) & 0xFF) / 255.0;
    const double blue = (argb & 0xFF) / 255.0;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    double hue = 0;
    // A grey (delta 0) keeps hue 0.
    if (delta > 0) {
        if (max == red) {
            // The second fmod brings a negative remainder, when green is below blue, back into
            // 0–6, so hue stays within 0–360.
            hue = 60 * std::fmod(std::fmod((green - blue) / delta, 6.0) + 6.0, 6.0);
        } else if (max == green) {
            hue = 60 * ((blue - red) / delta + 2);
        } else {
            hue = 60 * ((red - green) / delta + 4);
        }
    }
    // Black gets saturation 0 instead of a division by zero.
    return Hsv{.hue = hue, .saturation = max == 0 ? 0 : delta / max, .value = max, .alpha = alpha};
}

std::uint32_t argbFromHsv(const Hsv &hsv)
{
    // Hue wraps, so −30 becomes 330 and 360 becomes 0; the other parts are clamped to 0–1.
    double hue = std::fmod(hsv.hue, 360.0);
    if (hue < 0) {
        hue += 360;
    }
    const double saturation = std::clamp(hsv.saturation, 0.0, 1.0);
    const double value = std::clamp(hsv.value, 0.0, 1.0);
    const double alpha = std::clamp(hsv.alpha, 0.0, 1.0);
    const double chroma = saturation * value;
    // Round trip of the example: hue 220, saturation 0.75 and value 0.8 give chroma 0.6, x 0.2 and
    // m 0.2. Sector 3 then yields 0.2, 0.4 and 0.8, that is 0x33, 0x66 and 0xCC.
    const double x = chroma * (1 - std::abs(std::fmod(hue / 60, 2.0) - 1));
    const double m = value - chroma;
    double r = 0;
    double g = 0;
    double b = 0;
    // After the wrap, hue / 60 lies in 0–5, and the default case covers sector 5.
    switch (static_cast<int>(hue / 60)) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const auto channel = [](double part) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(part, 0.0, 1.0) * 255));
    };
    return channel(alpha) << 24 | channel(r + m) << 16 | channel(g + m) << 8 | channel(b + m);
}

QString hexOf(std::uint32_t argb)
{
    // Eight upper-case digits, zero-padded, with no '#': 0xFF0000 gives "00FF0000".
    return u"%1"_s.arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint32_t> parseHexField(const QString &text)
{
    QString digits = text;
    // A '#' is removed wherever it stands and surrounding spaces are trimmed; inner spaces are
    // rejected below.
    digits.remove(QLatin1Char('#'));
    digits = digits.trimmed();
    // Six digits get an opaque FF alpha. Other lengths keep their digits as written, so "abc"
    // gives 0x00000ABC, which is fully transparent.
    if (digits.size() == 6) {
        digits.prepend(u"FF"_s);
    }
    // Up to 16 digits fit in 64 bits without overflow.
    if (digits.isEmpty() || digits.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit()                ? c.unicode() - '0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
                                                     : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    // Only the last eight digits count, so "123456789" gives 0x23456789.
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
}

const QStringList &pickerSchemeRoles()
{
    static const QStringList roles = {
        u"primary"_s,   u"onPrimary"_s,   u"primaryContainer"_s,   u"onPrimaryContainer"_s,
        u"secondary"_s, u"onSecondary"_s, u"secondaryContainer"_s, u"onSecondaryContainer"_s,
        u"tertiary"_s,  u"onTertiary"_s,  u"tertiaryContainer"_s,  u"onTertiaryContainer"_s,
        u"error"_s,     u"onError"_s,     u"errorContainer"_s,     u"onErrorContainer"_s,
        u"surface"_s,   u"onSurface"_s,
    };
    return roles;
}

const QStringList &pickerMaterialNames()
{
    static const QStringList names = {
        u"transparent"_s,
        u"black"_s,
        u"black87"_s,
        u"black54"_s,
        u"black45"_s,
        u"black38"_s,
        u"black26"_s,
        u"black12"_s,
        u"white"_s,
        u"white70"_s,
        u"white60"_s,
        u"white54"_s,
        u"white38"_s,
        u"white30"_s,
        u"white24"_s,
        u"white12"_s,
        u"white10"_s,
        u"red"_s,
        u"pink"_s,
        u"purple"_s,
        u"deepPurple"_s,
        u"indigo"_s,
        u"blue"_s,
        u"lightBlue"_s,
        u"cyan"_s,
        u"teal"_s,
        u"green"_s,
        u"lightGreen"_s,
        u"lime"_s,
        u"yellow"_s,
        u"amber"_s,
        u"orange"_s,
        u"deepOrange"_s,
        u"brown"_s,
        u"grey"_s,
        u"blueGrey"_s,
        u"redAccent"_s,
        u"pinkAccent"_s,
        u"purpleAccent"_s,
        u"deepPurpleAccent"_s,
        u"indigoAccent"_s,
        u"blueAccent"_s,
        u"lightBlueAccent"_s,
        u"cyanAccent"_s,
        u"tealAccent"_s,
        u"greenAccent"_s,
        u"lightGreenAccent"_s,
        u"limeAccent"_s,
        u"yellowAccent"_s,
        u"amberAccent"_s,
        u"orangeAccent"_s,
        u"deepOrangeAccent"_s,
    };
    return names;
}

} // namespace pavlune::pickers
