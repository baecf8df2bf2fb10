#pragma once

#include "toolkit/enum_value.h"

#include <QString>

namespace pavlune::toolkit {

/// A point in a box, from (-1, -1) at the top left to (1, 1) at the bottom right.
struct Alignment
{
    double x = 0;
    double y = 0;

    static constexpr Alignment topLeft() { return {-1, -1}; }
    static constexpr Alignment topCenter() { return {0, -1}; }
    static constexpr Alignment topRight() { return {1, -1}; }
    static constexpr Alignment centerLeft() { return {-1, 0}; }
    static constexpr Alignment center() { return {0, 0}; }
    static constexpr Alignment centerRight() { return {1, 0}; }
    static constexpr Alignment bottomLeft() { return {-1, 1}; }
    static constexpr Alignment bottomCenter() { return {0, 1}; }
    static constexpr Alignment bottomRight() { return {1, 1}; }

    /// "Alignment.center" for one of the nine named alignments, else "Alignment(0.5, -1.0)".
    QString toString() const;

    friend constexpr bool operator==(Alignment, Alignment) = default;
};

/// An alignment by reading direction: `start` is the left side in left-to-right text.
struct AlignmentDirectional
{
    double start = 0;
    double y = 0;

    static constexpr AlignmentDirectional topStart() { return {-1, -1}; }
    static constexpr AlignmentDirectional topCenter() { return {0, -1}; }
    static constexpr AlignmentDirectional topEnd() { return {1, -1}; }
    static constexpr AlignmentDirectional centerStart() { return {-1, 0}; }
    static constexpr AlignmentDirectional center() { return {0, 0}; }
    static constexpr AlignmentDirectional centerEnd() { return {1, 0}; }
    static constexpr AlignmentDirectional bottomStart() { return {-1, 1}; }
    static constexpr AlignmentDirectional bottomCenter() { return {0, 1}; }
    static constexpr AlignmentDirectional bottomEnd() { return {1, 1}; }

    constexpr Alignment resolve(TextDirection direction) const
    {
        return direction == TextDirection::ltr ? Alignment{start, y} : Alignment{-start, y};
    }

    /// "AlignmentDirectional.topStart" for a named one, else "AlignmentDirectional(0.5, 1.0)".
    QString toString() const;

    friend constexpr bool operator==(AlignmentDirectional, AlignmentDirectional) = default;
};

} // namespace pavlune::toolkit
