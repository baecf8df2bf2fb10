#pragma once

#include <QString>

namespace pavlune::toolkit {

/// The radii of an elliptical corner; circular when `x == y`.
struct Radius
{
    double x = 0;
    double y = 0;

    static constexpr Radius zero() { return {}; }
    static constexpr Radius circular(double radius) { return {radius, radius}; }
    static constexpr Radius elliptical(double x, double y) { return {x, y}; }

    /// "Radius.circular(8.0)" or "Radius.elliptical(8.0, 4.0)".
    QString toString() const;

    friend constexpr bool operator==(Radius, Radius) = default;
};

} // namespace pavlune::toolkit
