/*
 * Converts colours between packed sRGB and HCT, which pairs CAM16 hue and chroma with L* as tone,
 * and computes tones that reach a WCAG contrast ratio. The `colorscience` helpers carry a colour
 * from sRGB bytes through linear light, XYZ and cone responses, all under one `ViewingConditions`
 * built on first use and shared read-only afterwards. `Hct::fromArgb` measures a colour this way.
 * `Hct::solve` goes the other way: it first tries `findResultByJ`, and when that returns 0 it
 * falls back to `bisectToLimit`, which searches the sRGB cube's surface at the wanted luminance
 * for the wanted hue.
 */
#include "toolkit/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pavlune::toolkit {

namespace colorscience {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// Each row of `m` weights one output, so this computes `m` times the column vector `v`: output i
// is the dot product of row i with `v`.
Vec3 multiply(const Vec3 &v, const Mat3 &m)
{
    return {v[0] * m[0][0] + v[1] * m[0][1] + v[2] * m[0][2],
            v[0] * m[1][0] + v[1] * m[1][1] + v[2] * m[1][2],
            v[0] * m[2][0] + v[1] * m[2][1] + v[2] * m[2][2]};
}

// Gives 0 for 0, so a zero component stays zero when its magnitude is restored.
double signum(double x)
{
    return x < 0 ? -1.0 : (x == 0 ? 0.0 : 1.0);
}

// `std::fmod` keeps the dividend's sign, so negatives need 360 added: -30 gives 330, and 725 gives
// 5. Results lie in 0 up to, but not including, 360.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// sRGB (linear, 0..100) to XYZ under D65, and back.
constexpr Mat3 kSrgbToXyz = {{{0.41233895, 0.35762064, 0.18051042},
                              {0.2126, 0.7152, 0.0722},
                              {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToSrgb = {{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                              {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                              {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// Y is 100 so the white matches the 0..100 scale of the linear components.
constexpr Vec3 kWhiteD65 = {95.047, 100.0, 108.883};
// XYZ to the cone responses of CAM16, and back.
constexpr Mat3 kXyzToCone = {{{0.401288, 0.650173, -0.051461},
                              {-0.250268, 1.204414, 0.045854},
                              {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kConeToXyz = {{{1.86206786, -1.01125463, 0.14918677},
                              {0.38752654, 0.62144744, -0.00897398},
                              {-0.01584150, -0.03412294, 1.04996444}}};

// The two branches meet at t = e; below it the straight segment replaces the cube root.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// Reverses `labF` by testing the cube against the same threshold, so `labInvF(labF(t))` gives back
// t on either branch.
double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

// Each channel is masked to 8 bits, so out-of-range input wraps instead of clamping; alpha is
// always 0xFF. For example, (255, 0, 16) gives 0xFFFF0010.
std::uint32_t argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(red & 0xFF) << 16) |
           (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           static_cast<std::uint32_t>(blue & 0xFF);
}

std::uint32_t argbFromLinear(const Vec3 &linear)
{
    return argbFromRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

} // namespace

namespace {

/// The default viewing conditions, worked out once.
struct ViewingConditions
{
    // Aggregate-initialised by `make` in this order, so reordering these fields silently assigns
    // values to the wrong ones.
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    Vec3 rgbD;

    // A function-local static is initialised once, on the first call, and concurrent first calls
    // wait for it; every later call returns the same object.
    static const ViewingConditions &standard()
    {
        static const ViewingConditions conditions = make();
        return conditions;
    }

private:
    static ViewingConditions make()
    {
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        constexpr double backgroundLstar = 50.0;
        constexpr double surround = 2.0;
        const Vec3 cone = multiply(kWhiteD65, kXyzToCone);
        // With surround 2, f is 1.0, so the first branch applies: c = lerp(0.59, 0.69, 1.0) =
        // 0.69, and `nc` is also 1.0.
        const double f = 0.8 + surround / 10.0;
        const double c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0)
                                  : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
        // The degree of adaptation is clamped to 0..1; with d = 1 each `rgbD` entry reduces to 100
        // divided by the white's cone response.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        const Vec3 rgbD = {d * (100.0 / cone[0]) + 1.0 - d, d * (100.0 / cone[1]) + 1.0 - d,
                           d * (100.0 / cone[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        const double fl =
            k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        // Y of L* 50 is about 18.42, so n is about 0.184 and z is about 1.91.
        const double n = yFromLstar(backgroundLstar) / kWhiteD65[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);
        // The white's own adapted responses give `aw`, against which `Cam16::fromArgb` scales
        // lightness J.
        Vec3 adapted{};
        for (size_t i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * cone[i] / 100.0, 0.42);
            adapted[i] = 400.0 * factor / (factor + 27.13);
        }
        const double aw = (2.0 * adapted[0] + adapted[1] + 0.05 * adapted[2]) * nbb;
        // `ncb` repeats `nbb` and `nc` repeats f; see the field order above.
        return ViewingConditions{n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }
};

} // namespace

// L* 100 gives `labInvF(1)` = 1, so Y = 100; L* 0 falls on the linear branch, (16 - 16) / kappa,
// so Y = 0.
double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

// Byte 255 gives 100 and byte 0 gives 0; the curve is linear below the threshold and a 2.4 power
// above it.
double linearized(int component)
{
    const double normalized = component / 255.0;
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Rounds to the nearest byte and clamps, so negative input gives 0 and anything above 100 gives
// 255.
int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double value = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::round(value * 255.0)), 0, 255);
}

// Only the Y row of the matrix matters for L*, and alpha is ignored.
double lstarFromArgb(std::uint32_t argb)
{
    const Vec3 linear = {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF),
                         linearized(argb & 0xFF)};
    return 116.0 * labF(multiply(linear, kSrgbToXyz)[1] / 100.0) - 16.0;
}

// L* 100 gives 0xFFFFFFFF and L* 0 gives 0xFF000000; every result has three equal channels.
std::uint32_t argbFromLstar(double lstar)
{
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

Cam16 Cam16::fromArgb(std::uint32_t argb)
{
    const auto &vc = ViewingConditions::standard();
    const Vec3 linear = {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF),
                         linearized(argb & 0xFF)};
    const Vec3 cone = multiply(multiply(linear, kSrgbToXyz), kXyzToCone);
    Vec3 adapted{};
    for (size_t i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        // The absolute value keeps `std::pow` off negative bases, which would give NaN; `signum`
        // restores the sign afterwards.
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        adapted[i] = signum(discounted) * 400.0 * factor / (factor + 27.13);
    }
    const auto [rA, gA, bA] = adapted;
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    // `atan2` yields -180..180 degrees, which is wrapped into 0..360.
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    // Chroma is alpha scaled by the square root of J / 100, so black (J = 0) has chroma 0.
    return Cam16{hue, alpha * std::sqrt(j / 100.0), j};
}

// Tones 100 and 0 give Y values 100 and 0, so the ratio is 105 / 5 = 21; equal tones give 1.
double contrastRatioOfTones(double toneA, double toneB)
{
    const double y1 = yFromLstar(std::clamp(toneA, 0.0, 100.0));
    const double y2 = yFromLstar(std::clamp(toneB, 0.0, 100.0));
    const double lighter = std::max(y1, y2);
    const double darker = std::min(y1, y2);
    return (lighter + 5.0) / (darker + 5.0);
}

namespace {

// Same ratio as `contrastRatioOfTones`, but on Y values and without clamping.
double ratioOfYs(double y1, double y2)
{
    return (std::max(y1, y2) + 5.0) / (std::min(y1, y2) + 5.0);
}

} // namespace

// The target Y solves the ratio formula for the lighter side. Tone 50 (Y about 18.42) at ratio 3
// gives lightY = 3 × 23.42 - 5 = 65.26, whose L* is about 84.6, so the result is about 85.0.
double lighterTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    // The answer is rejected only when the recomputed ratio falls short of `ratio` by more than
    // 0.04.
    if (real < ratio && std::abs(real - ratio) > 0.04) {
        return -1.0;
    }
    // Adding 0.4 moves the answer further from `tone`, so the returned tone exceeds the ratio
    // rather than only touching it.
    const double result = lstarFromY(lightY) + 0.4;
    // A target Y above 100 yields an L* above 100, which is reported as -1.
    return result < 0 || result > 100 ? -1.0 : result;
}

double darkerTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double lightY = yFromLstar(tone);
    // This is the same formula solved for the darker side; a negative darkY takes `labF`'s linear
    // branch to a negative L*, which the final check turns into -1.
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04) {
        return -1.0;
    }
    const double result = lstarFromY(darkY) - 0.4;
    return result < 0 || result > 100 ? -1.0 : result;
}

} // namespace colorscience

// -- Solving HCT to sRGB --
//
// First Newton's method on J for the exact colour; when that colour lies outside sRGB, the
// answer is on the surface of the sRGB cube: the plane of constant Y (the tone) cuts the cube
// in a polygon, and a bisection along its edges, then across the cube's critical planes (where
// a channel's rounding changes), finds the point of the wanted hue.

namespace {

using colorscience::Vec3;
using colorscience::ViewingConditions;

// `hueOf` sends linear RGB through this matrix before `chromaticAdaptation`; `findResultByJ` sends
// adapted responses back through `kLinearFromScaledDiscount`.
constexpr std::array<std::array<double, 3>, 3> kScaledDiscountFromLinear = {{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
constexpr std::array<std::array<double, 3>, 3> kLinearFromScaledDiscount = {{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr Vec3 kYFromLinear = {0.2126, 0.7152, 0.0722};

// Adding 8π keeps the dividend positive for any angle above -8π, so the result lies in 0..2π. The
// inputs are differences of `atan2` results, which lie within ±2π.
double sanitizeRadians(double angle)
{
    return std::fmod(angle + std::numbers::pi * 8, std::numbers::pi * 2);
}

// Same curve as `delinearized`, but unrounded and unclamped, on a 0..255 scale, so `bisectToLimit`
// can tell which critical plane a coordinate lies between.
double trueDelinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double value = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return value * 255.0;
}

double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return (component < 0 ? -1.0 : (component == 0 ? 0.0 : 1.0)) * 400.0 * af / (af + 27.13);
}

// `std::max` keeps the power's base non-negative when `magnitude` reaches 400 or more, where the
// denominator turns zero or negative.
double inverseChromaticAdaptation(double adapted)
{
    const double magnitude = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return (adapted < 0 ? -1.0 : (adapted == 0 ? 0.0 : 1.0)) * std::pow(base, 1.0 / 0.42);
}

// Returns radians in -π..π without wrapping; callers compare hues only through `inCyclicOrder`.
double hueOf(const Vec3 &linear)
{
    const Vec3 scaled = colorscience::multiply(linear, kScaledDiscountFromLinear);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerpPoint(const Vec3 &source, double t, const Vec3 &target)
{
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// Finds the point on the segment whose `axis` coordinate equals `coordinate`; the endpoints must
// differ on that axis, otherwise t divides by zero.
Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, size_t axis)
{
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return lerpPoint(source, t, target);
}

bool bounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the twelve edges' crossings with the plane Y = y; x < 0 when it misses.
Vec3 nthVertex(double y, int n)
{
    // Vertices 0..3 lie on red edges, 4..7 on green and 8..11 on blue; n % 4 and n % 2 pick the
    // two fixed coordinates. For n = 5, red is 100 and blue is 0, so at y = 50 green is (50 -
    // 21.26) / 0.7152, about 40.2.
    const auto [kR, kG, kB] = kYFromLinear;
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    constexpr Vec3 none = {-1.0, -1.0, -1.0};
    if (n < 4) {
        const double r = (y - coordA * kG - coordB * kB) / kR;
        return bounded(r) ? Vec3{r, coordA, coordB} : none;
    }
    if (n < 8) {
        const double g = (y - coordB * kR - coordA * kB) / kG;
        return bounded(g) ? Vec3{coordB, g, coordA} : none;
    }
    const double b = (y - coordA * kR - coordB * kG) / kB;
    return bounded(b) ? Vec3{coordA, coordB, b} : none;
}

// The first vertex that hits seeds both ends, and the second is taken unconditionally. After that,
// only vertices whose hue lies between the two ends narrow the pair, on whichever side keeps
// `targetHue` between them. If no vertex hits, both ends stay at -1.
std::pair<Vec3, Vec3> bisectToSegment(double y, double targetHue)
{
    Vec3 left = {-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0) {
            continue;
        }
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// The linear value (0..100) at which an sRGB channel crosses from byte i to byte i + 1.
const std::array<double, 255> &criticalPlanes()
{
    // Entry i is the linear value at byte i + 0.5, where rounding flips from i to i + 1. For i =
    // 0, 0.5/255 is on the linear branch, giving about 0.0152.
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> built{};
        for (size_t i = 0; i < built.size(); ++i) {
            const double normalized = (static_cast<double>(i) + 0.5) / 255.0;
            built[i] = normalized <= 0.040449936
                           ? normalized / 12.92 * 100.0
                           : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return built;
    }();
    return planes;
}

Vec3 bisectToLimit(double y, double targetHue)
{
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    const auto &planes = criticalPlanes();
    for (size_t axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) {
            continue;
        }
        int lPlane;
        int rPlane;
        if (left[axis] < right[axis]) {
            // Subtracting 0.5 aligns byte positions with the planes' i + 0.5 offset. floor or ceil
            // is chosen by direction, so the two indices bracket the segment: 100.3 becomes
            // floor(99.8) = 99 on the low end.
            lPlane = static_cast<int>(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = static_cast<int>(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = static_cast<int>(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = static_cast<int>(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        // Eight halvings suffice for 255 planes, since 2^8 = 256. Each endpoint index may be -1 or
        // 255 at the cube's faces, but the midpoint lies strictly between indices more than 1
        // apart, so it always stays within 0..254.
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, planes[static_cast<size_t>(mPlane)], right, axis);
            const double midHue = hueOf(mid);
            // Only the left hue is updated when narrowing; the bracket is kept by testing
            // `targetHue` between `leftHue` and the new midpoint's hue.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// The exact colour by Newton's method on J; 0 when it is not in sRGB.
std::uint32_t findResultByJ(double hueRadians, double chroma, double y)
{
    const auto &vc = ViewingConditions::standard();
    // The starting guess for J is 11 times the square root of Y; for Y about 18.42 that is about
    // 47.2.
    double j = std::sqrt(y) * 11.0;
    // This inverts the factor that `Cam16::fromArgb` multiplies into alpha, turning chroma back
    // into t.
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Zero chroma or zero J makes alpha 0, which avoids dividing by the square root of zero.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linear =
            colorscience::multiply({inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                                    inverseChromaticAdaptation(bA)},
                                   kLinearFromScaledDiscount);
        // A negative channel means the colour is outside sRGB. 0 signals failure because every
        // real result from `argbFromRgb` carries alpha 0xFF and so is never 0.
        if (linear[0] < 0 || linear[1] < 0 || linear[2] < 0) {
            return 0;
        }
        const double fnj =
            kYFromLinear[0] * linear[0] + kYFromLinear[1] * linear[1] + kYFromLinear[2] * linear[2];
        if (fnj <= 0) {
            return 0;
        }
        // The result is accepted once Y is within 0.002, or after the fifth round whatever the
        // error; channels up to 100.01 still count as in gamut.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01) {
                return 0;
            }
            return colorscience::argbFromLinear(linear);
        }
        // Newton's step, with the derivative of Y by J approximated as 2 * Y / J.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

} // namespace

// Near-zero chroma, or tones at the extremes, give the grey of that tone with hue ignored.
// Otherwise the exact solution is tried first, and the closest colour on the gamut surface is used
// if it fails.
std::uint32_t Hct::solve(double hue, double chroma, double tone)
{
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
        return colorscience::argbFromLstar(tone);
    }
    // Hue is wrapped before conversion, so 370 becomes 10 degrees.
    const double hueRadians = colorscience::sanitizeDegrees(hue) / 180 * std::numbers::pi;
    const double y = colorscience::yFromLstar(tone);
    // Relies on `findResultByJ` returning 0 only on failure; see its alpha rule.
    if (const std::uint32_t exact = findResultByJ(hueRadians, chroma, y)) {
        return exact;
    }
    return colorscience::argbFromLinear(bisectToLimit(y, hueRadians));
}

Hct Hct::fromArgb(std::uint32_t argb)
{
    const auto cam = colorscience::Cam16::fromArgb(argb);
    Hct hct;
    hct.m_hue = cam.hue;
    hct.m_chroma = cam.chroma;
    // Tone is measured as L*, not as CAM16's J, so it matches what `solve` takes as input.
    hct.m_tone = colorscience::lstarFromArgb(argb);
    hct.m_argb = argb;
    return hct;
}

TonalPalette TonalPalette::fromArgb(std::uint32_t argb)
{
    // The colour's tone is dropped; only its measured hue and chroma define the palette.
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

} // namespace pavlune::toolkit
