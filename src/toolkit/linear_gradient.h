#pragma once

#include "toolkit/alignment.h"
#include "toolkit/color.h"
#include "toolkit/enum_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::toolkit {

/// A linear gradient, by default from the centre left to the centre right.
struct LinearGradient
{
    Alignment begin = Alignment::centerLeft();
    Alignment end = Alignment::centerRight();
    std::vector<Color> colors;
    /// One stop from 0 to 1 per colour; none spreads the colours evenly.
    std::optional<std::vector<double>> stops;
    TileMode tileMode = TileMode::clamp;

    /// "LinearGradient(Alignment.centerLeft, Alignment.centerRight, [Color(...), ...], null,
    /// TileMode.clamp)".
    QString toString() const;

    friend bool operator==(const LinearGradient &, const LinearGradient &) = default;
};

} // namespace pavlune::toolkit
