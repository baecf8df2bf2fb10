#pragma once

#include "toolkit/offset.h"
#include "toolkit/target_platform.h"

#include <QString>

namespace pavlune::toolkit {

/// How compact a Material control is laid out (`VisualDensity`): each step of -1 on an axis
/// takes 4 logical pixels off the control's base size on that axis; from -4 to 4.
struct VisualDensity
{
    double horizontal = 0;
    double vertical = 0;

    static constexpr VisualDensity standard() { return {0, 0}; }
    static constexpr VisualDensity comfortable() { return {-1, -1}; }
    static constexpr VisualDensity compact() { return {-2, -2}; }

    /// `VisualDensity.defaultDensityForPlatform`: compact on the desktop platforms, standard on
    /// the others.
    static constexpr VisualDensity defaultDensityForPlatform(TargetPlatform platform)
    {
        return isDesktop(platform) ? compact() : standard();
    }

    /// `baseSizeAdjustment`: 4 pixels per step on each axis, `Offset(-8, -8)` for compact.
    Offset baseSizeAdjustment() const { return {horizontal * 4.0, vertical * 4.0}; }

    /// "VisualDensity(h: -2.0, v: -2.0)".
    QString toString() const;

    friend constexpr bool operator==(VisualDensity, VisualDensity) = default;
};

} // namespace pavlune::toolkit
