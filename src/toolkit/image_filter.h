#pragma once

#include "toolkit/enum_value.h"

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// A Gaussian blur applied to what lies behind or inside a widget, `ImageFilter.blur(sigmaX:
/// ..., sigmaY: ..., tileMode: ...)`; no sigma blurs nothing.
struct ImageFilter
{
    double sigmaX = 0;
    double sigmaY = 0;
    /// How the edges are treated; none leaves it to the engine's default for the filter's use.
    std::optional<TileMode> tileMode;

    static ImageFilter blur(double sigmaX = 0, double sigmaY = 0,
                            std::optional<TileMode> tileMode = std::nullopt)
    {
        return {sigmaX, sigmaY, tileMode};
    }

    /// "ImageFilter.blur(4.0, 4.0, unspecified)" or "... TileMode.clamp)".
    QString toString() const;

    friend bool operator==(const ImageFilter &, const ImageFilter &) = default;
};

} // namespace pavlune::toolkit
