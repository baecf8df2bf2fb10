/*
 * Plain value type for a 2D displacement: arithmetic works per component, multiplication only
 * scales by a double on the right, and equality compares both doubles exactly, so -0.0 equals 0.0
 * and NaN never equals itself.
 */
#pragma once

#include <QString>

namespace pavlune::toolkit {

/// A 2D displacement, `Offset(dx, dy)`.
struct Offset
{
    double dx = 0;
    double dy = 0;

    static constexpr Offset zero() { return {}; }

    /// "Offset(0.0, 2.0)".
    QString toString() const;

    friend constexpr bool operator==(Offset, Offset) = default;
    friend constexpr Offset operator+(Offset a, Offset b) { return {a.dx + b.dx, a.dy + b.dy}; }
    friend constexpr Offset operator-(Offset a, Offset b) { return {a.dx - b.dx, a.dy - b.dy}; }
    friend constexpr Offset operator-(Offset a) { return {-a.dx, -a.dy}; }
    friend constexpr Offset operator*(Offset a, double factor)
    {
        return {a.dx * factor, a.dy * factor};
    }
};

} // namespace pavlune::toolkit
