#pragma once

#include <QString>

namespace pavlune::toolkit {

/// A width and a height, `Size(width, height)`.
struct Size
{
    double width = 0;
    double height = 0;

    static constexpr Size zero() { return {}; }

    /// "Size(390.0, 844.0)".
    QString toString() const;

    friend constexpr bool operator==(Size, Size) = default;
};

} // namespace pavlune::toolkit
