// ColorScheme.fromSeed: Material 3's dynamic colour in the tonal-spot variant, with the 2021
// rules for the tone of each role.

#include "toolkit/color_scheme.h"
#include "toolkit/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace pavlune::toolkit {

namespace {

/// A value at the four contrast levels -1, 0, 0.5 and 1, interpolated between them.
struct Curve
{
    double low;
    double normal;
    double medium;
    double high;

    // Linear between neighbouring levels and clamped at the ends: with onContrast {4.5, 7, 11,
    // 21}, level 0.25 gives 9 and level 2 gives 21.
    double at(double level) const
    {
        if (level <= -1.0) {
            return low;
        }
        if (level < 0.0) {
            return std::lerp(low, normal, level + 1.0);
        }
        if (level < 0.5) {
            return std::lerp(normal, medium, level / 0.5);
        }
        if (level < 1.0) {
            return std::lerp(medium, high, (level - 0.5) / 0.5);
        }
        return high;
    }
};

// A curve the contrast level cannot move.
constexpr Curve flat(double value)
{
    return {value, value, value, value};
}

// Values index the palettes array built in fromSeed, so this order must match it.
enum class Palette : std::uint8_t { primary, secondary, tertiary, neutral, neutralVariant, error };
// Which member of a TonePair sits nearer the background: nearer means a always; lighter means a in
// light schemes and b in dark ones; darker the reverse.
enum class Polarity : std::uint8_t { nearer, lighter, darker };

/// Two roles kept `delta` tones apart (a container and its accent, a fixed colour and its dim
/// one).
struct TonePair
{
    ColorRole a;
    ColorRole b;
    double delta;
    Polarity polarity;
    // When only the farther tone lands in 50..60, true moves both tones and false moves the
    // farther one alone.
    bool stayTogether;
};

/// How one role's tone is found, for one brightness.
struct RoleRule
{
    Palette palette = Palette::neutral;
    Curve tone = flat(0);
    // Marks a role that other roles are drawn on; its solved tone is kept out of 50..60.
    bool isBackground = false;
    std::optional<ColorRole> background;
    // Set only for the fixed colours' on roles, which must read against both the fixed colour and
    // its dim one.
    std::optional<ColorRole> secondBackground;
    // Ratio wanted against the background, per contrast level.
    std::optional<Curve> contrast;
    std::optional<TonePair> pair;
};

using Rules = std::array<RoleRule, colorRoleCount>;

// Fills one rule per role for light or dark; a role not set here keeps the default rule, neutral
// tone 0 with no contrast check.
Rules buildRules(bool dark)
{
    using R = ColorRole;
    Rules rules;
    const auto pick = [dark](double light, double darkTone) {
        return dark ? darkTone : light;
    };
    // Most roles are checked against this surface: the brightest one in dark schemes, the dimmest
    // one in light schemes.
    const R highest = dark ? R::surfaceBright : R::surfaceDim;
    // Wanted contrast ratios at levels -1, 0, 0.5 and 1; at the standard level 0 an on colour
    // needs 7:1.
    constexpr Curve onContrast{4.5, 7, 11, 21};
    constexpr Curve accentContrast{3, 4.5, 7, 7};
    constexpr Curve containerContrast{1, 1, 3, 4.5};
    constexpr Curve variantContrast{3, 4.5, 7, 11};

    // Surfaces have no background and no contrast curve, so their tone is the curve's value at the
    // level.
    const auto surface = [&](R role, Curve light, Curve darkCurve) {
        rules[static_cast<size_t>(role)] =
            RoleRule{Palette::neutral, dark ? darkCurve : light, true, {}, {}, {}, {}};
    };
    surface(R::surface, flat(98), flat(6));
    // In a light scheme at level 1, surfaceDim has tone 75; in dark it stays 6.
    surface(R::surfaceDim, {87, 87, 80, 75}, flat(6));
    surface(R::surfaceBright, flat(98), {24, 24, 29, 34});
    surface(R::surfaceContainerLowest, flat(100), {4, 4, 2, 0});
    surface(R::surfaceContainerLow, {96, 96, 96, 95}, {10, 10, 11, 12});
    surface(R::surfaceContainer, {94, 94, 92, 90}, {12, 12, 16, 20});
    surface(R::surfaceContainerHigh, {92, 92, 88, 85}, {17, 17, 21, 25});
    surface(R::surfaceContainerHighest, {90, 90, 84, 80}, {22, 22, 26, 30});
    surface(R::inverseSurface, flat(20), flat(90));

    const auto set = [&](R role, RoleRule rule) {
        rules[static_cast<size_t>(role)] = rule;
    };
    set(R::onSurface, {Palette::neutral, flat(pick(10, 90)), false, highest, {}, onContrast, {}});
    set(R::onSurfaceVariant,
        {Palette::neutralVariant, flat(pick(30, 80)), false, highest, {}, variantContrast, {}});
    set(R::onInverseSurface,
        {Palette::neutral, flat(pick(95, 20)), false, R::inverseSurface, {}, onContrast, {}});
    set(R::outline, {Palette::neutralVariant,
                     flat(pick(50, 60)),
                     false,
                     highest,
                     {},
                     Curve{1.5, 3, 4.5, 7},
                     {}});
    set(R::outlineVariant,
        {Palette::neutralVariant, flat(pick(80, 30)), false, highest, {}, containerContrast, {}});
    set(R::shadow, {Palette::neutral, flat(0), false, {}, {}, {}, {}});
    set(R::scrim, {Palette::neutral, flat(0), false, {}, {}, {}, {}});
    set(R::surfaceTint, {Palette::primary, flat(pick(40, 80)), true, {}, {}, {}, {}});
    set(R::inversePrimary,
        {Palette::primary, flat(pick(80, 40)), false, R::inverseSurface, {}, accentContrast, {}});

    // The four accent groups: the colour, its "on" colour, its container and the container's
    // "on" colour.
    const auto accent = [&](Palette palette, R color, R on, R container, R onContainer) {
        // The colour and its container share one pair with the container as a, so both solve
        // through solvePair and end at least 10 tones apart.
        const TonePair pair{container, color, 10, Polarity::nearer, false};
        set(color, {palette, flat(pick(40, 80)), true, highest, {}, accentContrast, pair});
        set(on, {palette, flat(pick(100, 20)), false, color, {}, onContrast, {}});
        set(container, {palette, flat(pick(90, 30)), true, highest, {}, containerContrast, pair});
        set(onContainer, {palette, flat(pick(10, 90)), false, container, {}, onContrast, {}});
    };
    accent(Palette::primary, R::primary, R::onPrimary, R::primaryContainer, R::onPrimaryContainer);
    accent(Palette::secondary, R::secondary, R::onSecondary, R::secondaryContainer,
           R::onSecondaryContainer);
    accent(Palette::tertiary, R::tertiary, R::onTertiary, R::tertiaryContainer,
           R::onTertiaryContainer);
    accent(Palette::error, R::error, R::onError, R::errorContainer, R::onErrorContainer);

    // The fixed colours, the same in light and dark schemes.
    const auto fixed = [&](Palette palette, R color, R dim, R on, R onVariant) {
        // Lighter polarity makes the fixed colour nearer in light schemes and the dim one nearer
        // in dark ones; stayTogether moves both out of 50..60 together.
        const TonePair pair{color, dim, 10, Polarity::lighter, true};
        set(color, {palette, flat(90), true, highest, {}, containerContrast, pair});
        set(dim, {palette, flat(80), true, highest, {}, containerContrast, pair});
        set(on, {palette, flat(10), false, dim, color, onContrast, {}});
        set(onVariant, {palette, flat(30), false, dim, color, variantContrast, {}});
    };
    fixed(Palette::primary, R::primaryFixed, R::primaryFixedDim, R::onPrimaryFixed,
          R::onPrimaryFixedVariant);
    fixed(Palette::secondary, R::secondaryFixed, R::secondaryFixedDim, R::onSecondaryFixed,
          R::onSecondaryFixedVariant);
    fixed(Palette::tertiary, R::tertiaryFixed, R::tertiaryFixedDim, R::onTertiaryFixed,
          R::onTertiaryFixedVariant);
    return rules;
}

// Both tables are built on the first call and reused by every later scheme.
const Rules &rulesFor(bool dark)
{
    static const Rules light = buildRules(false);
    static const Rules darkRules = buildRules(true);
    return dark ? darkRules : light;
}

bool prefersLightForeground(double tone)
{
    // Rounding comes first: tone 59.6 counts as 60 and so prefers dark text.
    return std::round(tone) < 60.0;
}

/// The tone that reaches `ratio` against `background`, lighter or darker as suits it.
double foregroundTone(double background, double ratio)
{
    // lighterTone gives a negative value when no tone reaches the ratio; 100 is then used as the
    // lightest possible tone.
    const double lighter = [&] {
        const double tone = colorscience::lighterTone(background, ratio);
        return tone < 0.0 ? 100.0 : tone;
    }();
    // Likewise, an unreachable darker tone becomes 0.
    const double darker = [&] {
        const double tone = colorscience::darkerTone(background, ratio);
        return tone < 0.0 ? 0.0 : tone;
    }();
    const double lighterRatio = colorscience::contrastRatioOfTones(lighter, background);
    const double darkerRatio = colorscience::contrastRatioOfTones(darker, background);
    // On a dark background the lighter tone is kept unless it misses the ratio while the darker
    // one contrasts more and either reaches the ratio or leads by at least 0.1.
    if (prefersLightForeground(background)) {
        const bool negligible = std::abs(lighterRatio - darkerRatio) < 0.1 &&
                                lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighter
                                                                                  : darker;
    }
    // On a light background the darker tone wins unless it misses the ratio and the lighter one
    // contrasts more.
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

/// The tones of one scheme's roles, each worked out once.
class ToneSolver
{
public:
    ToneSolver(bool dark, double contrastLevel)
        : m_rules(rulesFor(dark)), m_dark(dark), m_level(contrastLevel)
    {
    }

    // Memoised: a role's tone is solved once, and solving it may first solve its background
    // through this same method.
    double tone(ColorRole role)
    {
        const auto index = static_cast<size_t>(role);
        if (!m_tones[index]) {
            m_tones[index] = solve(m_rules[index], role);
        }
        return *m_tones[index];
    }

private:
    // The curve tone alone, without contrast or pair adjustment; solvePair starts both pair
    // members from it.
    double rawTone(ColorRole role) const
    {
        return m_rules[static_cast<size_t>(role)].tone.at(m_level);
    }

    double solve(const RoleRule &rule, ColorRole role)
    {
        // At negative levels the tone is always rebuilt from the background, even when the curve
        // tone already contrasts enough.
        const bool decreasing = m_level < 0;
        if (rule.pair) {
            return solvePair(rule, role);
        }
        double answer = rule.tone.at(m_level);
        if (!rule.background || !rule.contrast) {
            return answer;
        }
        const double bgTone = tone(*rule.background);
        const double desired = rule.contrast->at(m_level);
        if (colorscience::contrastRatioOfTones(bgTone, answer) < desired || decreasing) {
            answer = foregroundTone(bgTone, desired);
        }
        // A background role landing in 50..60 moves to 49 if 49 still reaches the ratio, else to
        // 60.
        if (rule.isBackground && 50 <= answer && answer < 60) {
            answer = colorscience::contrastRatioOfTones(49, bgTone) >= desired ? 49 : 60;
        }
        if (!rule.secondBackground) {
            return answer;
        }
        // Against two backgrounds: keep the tone when it contrasts with both, else go lighter
        // than the lighter one or darker than the darker one.
        const double bgTone2 = tone(*rule.secondBackground);
        const double upper = std::max(bgTone, bgTone2);
        const double lower = std::min(bgTone, bgTone2);
        if (colorscience::contrastRatioOfTones(upper, answer) >= desired &&
            colorscience::contrastRatioOfTones(lower, answer) >= desired) {
            return answer;
        }
        const double lightOption = colorscience::lighterTone(upper, desired);
        const double darkOption = colorscience::darkerTone(lower, desired);
        // If either background prefers light text, the lighter option is taken, or 100 when no
        // tone reaches the ratio.
        if (prefersLightForeground(bgTone) || prefersLightForeground(bgTone2)) {
            return lightOption < 0 ? 100 : lightOption;
        }
        // -1 marks an unreachable option; with exactly one reachable it is used, and with both or
        // neither the darker one is taken, or 0 if it is unreachable.
        const int available = (lightOption != -1 ? 1 : 0) + (darkOption != -1 ? 1 : 0);
        if (available == 1) {
            return lightOption != -1 ? lightOption : darkOption;
        }
        return darkOption < 0 ? 0 : darkOption;
    }

    double solvePair(const RoleRule &rule, ColorRole role)
    {
        const TonePair &pair = *rule.pair;
        const bool aIsNearer = pair.polarity == Polarity::nearer ||
                               (pair.polarity == Polarity::lighter && !m_dark) ||
                               (pair.polarity == Polarity::darker && m_dark);
        const ColorRole nearer = aIsNearer ? pair.a : pair.b;
        const ColorRole farther = aIsNearer ? pair.b : pair.a;
        // Farther tones go lighter in dark schemes (+1) and darker in light ones (-1).
        const double expansion = m_dark ? 1 : -1;
        double nTone = rawTone(nearer);
        double fTone = rawTone(farther);
        const auto &nRule = m_rules[static_cast<size_t>(nearer)];
        const auto &fRule = m_rules[static_cast<size_t>(farther)];
        // Each member is first fitted to the shared background with its own contrast curve, as a
        // single role would be.
        if (rule.background && nRule.contrast && fRule.contrast) {
            const double bgTone = tone(*rule.background);
            const double nContrast = nRule.contrast->at(m_level);
            const double fContrast = fRule.contrast->at(m_level);
            if (colorscience::contrastRatioOfTones(bgTone, nTone) < nContrast || m_level < 0) {
                nTone = foregroundTone(bgTone, nContrast);
            }
            if (colorscience::contrastRatioOfTones(bgTone, fTone) < fContrast || m_level < 0) {
                fTone = foregroundTone(bgTone, fContrast);
            }
        }
        // Enforces the gap: in a light scheme, container 45 and primary 40 give (40 - 45) * -1 = 5
        // < 10, so primary moves to 35.
        if ((fTone - nTone) * expansion < pair.delta) {
            fTone = std::clamp(nTone + pair.delta * expansion, 0.0, 100.0);
            // If clamping to 0..100 left the gap short, the nearer tone moves instead: a light
            // nearer tone of 5 gives farther 0, then nearer 10.
            if ((fTone - nTone) * expansion < pair.delta) {
                nTone = std::clamp(fTone - pair.delta * expansion, 0.0, 100.0);
            }
        }
        // Keep both out of the band 50..60, where neither black nor white text reads well.
        const auto avoidMiddle = [&] {
            // Nearer goes to 60 in dark or 49 in light, and farther stays at least delta beyond
            // it.
            nTone = expansion > 0 ? 60 : 49;
            fTone = expansion > 0 ? std::max(fTone, nTone + pair.delta * expansion)
                                  : std::min(fTone, nTone + pair.delta * expansion);
        };
        if (50 <= nTone && nTone < 60) {
            avoidMiddle();
        } else if (50 <= fTone && fTone < 60) {
            // Accent pairs move only the farther tone; fixed pairs move both.
            if (pair.stayTogether) {
                avoidMiddle();
            } else {
                fTone = expansion > 0 ? 60 : 49;
            }
        }
        // Both members compute the same pair, and each returns its own tone.
        return role == nearer ? nTone : fTone;
    }

    const Rules &m_rules;
    bool m_dark;
    double m_level;
    std::array<std::optional<double>, colorRoleCount> m_tones;
};

} // namespace

// Builds every role from the seed's hue: derive six tonal palettes, solve each role's tone under
// the rules, then read that tone from the role's palette.
ColorScheme ColorScheme::fromSeed(const Color &seed, Brightness brightness, double contrastLevel)
{
    const bool dark = brightness == Brightness::dark;
    // The seed's alpha is forced opaque before the HCT conversion.
    const Hct source = Hct::fromArgb(seed.toARGB32() | 0xFF000000u);
    const double hue = source.hue();
    // Palettes in Palette enum order: primary at chroma 36, secondary 16, tertiary at hue + 60 and
    // 24, neutral 6, neutral variant 8, and error fixed at hue 25 and chroma 84; a seed of hue 330
    // puts tertiary at 30.
    const std::array<TonalPalette, 6> palettes = {
        TonalPalette(hue, 36.0),
        TonalPalette(hue, 16.0),
        TonalPalette(std::fmod(hue + 60.0, 360.0), 24.0),
        TonalPalette(hue, 6.0),
        TonalPalette(hue, 8.0),
        TonalPalette(25.0, 84.0),
    };
    // Contrast levels outside [-1, 1] are clamped, so 2 behaves like 1.
    ToneSolver solver(dark, std::clamp(contrastLevel, -1.0, 1.0));
    const Rules &rules = rulesFor(dark);
    const auto color = [&](ColorRole role) {
        const auto &palette =
            palettes[static_cast<size_t>(rules[static_cast<size_t>(role)].palette)];
        return Color(palette.tone(solver.tone(role)));
    };
    // The eight base roles come first; the loop then fills every role the scheme does not report
    // as explicit.
    ColorScheme scheme(ColorSchemeBase{
        brightness, color(ColorRole::primary), color(ColorRole::onPrimary),
        color(ColorRole::secondary), color(ColorRole::onSecondary), color(ColorRole::error),
        color(ColorRole::onError), color(ColorRole::surface), color(ColorRole::onSurface)});
    for (int i = 0; i < colorRoleCount; ++i) {
        const auto role = static_cast<ColorRole>(i);
        if (!scheme.explicitRole(role)) {
            // fromSeed is a member of ColorScheme, so it writes m_roles directly.
            scheme.m_roles[static_cast<size_t>(i)] = color(role);
        }
    }
    return scheme;
}

} // namespace pavlune::toolkit
