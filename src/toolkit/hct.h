#pragma once

#include <cstdint>

namespace pavlune::toolkit {

/// Colour science behind Material 3's dynamic colour: CAM16 under the default viewing
/// conditions (D65 white, 200/π·Y(50)/100 adapting luminance, L* 50 background, average
/// surround), L* from CIE Lab, and the contrast ratio of two tones.
namespace colorscience {

/// Y (0..100) of the CIE XYZ colour whose L* is `lstar`.
double yFromLstar(double lstar);
/// L* (0..100) of relative luminance `y` (0..100).
double lstarFromY(double y);
/// L* of an sRGB colour.
double lstarFromArgb(std::uint32_t argb);
/// The grey whose L* is `lstar`.
std::uint32_t argbFromLstar(double lstar);
/// An sRGB component (0..255) made linear, scaled to 0..100.
double linearized(int component);
/// A linear component (0..100) as an sRGB byte, rounded and clamped.
int delinearized(double linear);

/// The CAM16 hue (degrees, 0..360), chroma and lightness J of an sRGB colour.
struct Cam16
{
    double hue = 0;
    double chroma = 0;
    double j = 0;

    static Cam16 fromArgb(std::uint32_t argb);
};

/// The WCAG contrast ratio of two tones (L*), each clamped to 0..100; 1 to 21.
double contrastRatioOfTones(double toneA, double toneB);
/// The tone lighter than `tone` that reaches `ratio` against it; -1 when none does.
double lighterTone(double tone, double ratio);
/// The tone darker than `tone` that reaches `ratio` against it; -1 when none does.
double darkerTone(double tone, double ratio);

} // namespace colorscience

/// A colour in HCT: CAM16 hue and chroma with L* as tone. Building one from hue, chroma and
/// tone finds the sRGB colour of that hue and tone whose chroma is the given one or, when sRGB
/// cannot reach it, the highest it can.
class Hct
{
public:
    static Hct fromArgb(std::uint32_t argb);
    static Hct from(double hue, double chroma, double tone)
    {
        return fromArgb(solve(hue, chroma, tone));
    }
    /// The sRGB colour of `hue`, `chroma` and `tone` without measuring it back.
    static std::uint32_t solve(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    std::uint32_t argb() const { return m_argb; }

private:
    Hct() = default;

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    std::uint32_t m_argb = 0xFF000000u;
};

/// The tones of one hue and chroma: tone 0 is black, 100 white, and between them the colour of
/// that hue whose chroma is nearest the palette's at that tone.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    /// The palette of a colour's own hue and chroma.
    static TonalPalette fromArgb(std::uint32_t argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    /// The colour at `tone` (0..100).
    std::uint32_t tone(double tone) const { return Hct::solve(m_hue, m_chroma, tone); }

private:
    double m_hue;
    double m_chroma;
};

} // namespace pavlune::toolkit
