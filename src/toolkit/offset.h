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
};

} // namespace pavlune::toolkit
