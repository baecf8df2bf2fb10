#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/size.h"

#include <QString>

#include <limits>
#include <optional>

namespace pavlune::engine {

using toolkit::Size;

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The constraints a parent gives a box child: the range of widths and of heights the child's
/// size must lie in. A maximum may be infinite (an unbounded axis); a minimum never is.
struct BoxConstraints
{
    double minWidth = 0;
    double maxWidth = kInfinity;
    double minHeight = 0;
    double maxHeight = kInfinity;

    /// Exactly `size`.
    static BoxConstraints tight(Size size);
    /// Tight on the axes that are given, unconstrained on the others.
    static BoxConstraints tightFor(std::optional<double> width = std::nullopt,
                                   std::optional<double> height = std::nullopt);
    /// Tight on the axes whose value is finite, unconstrained on the others.
    static BoxConstraints tightForFinite(double width = kInfinity, double height = kInfinity);
    /// From zero up to `size`.
    static BoxConstraints loose(Size size);
    /// Tight to the given values, or to infinity where none is given.
    static BoxConstraints expand(std::optional<double> width = std::nullopt,
                                 std::optional<double> height = std::nullopt);

    /// These constraints moved into `other`'s range: each bound clamped to it.
    BoxConstraints enforce(const BoxConstraints &other) const;
    /// Less room by the insets, never below zero.
    BoxConstraints deflate(const toolkit::EdgeInsets &insets) const;
    /// The same maxima with the minima at zero.
    BoxConstraints loosen() const;
    /// Tight on the given axes, the value clamped to these constraints.
    BoxConstraints tighten(std::optional<double> width = std::nullopt,
                           std::optional<double> height = std::nullopt) const;
    BoxConstraints widthConstraints() const { return {minWidth, maxWidth, 0, kInfinity}; }
    BoxConstraints heightConstraints() const { return {0, kInfinity, minHeight, maxHeight}; }
    /// Each bound multiplied by the factor.
    BoxConstraints scaled(double factor) const;
    /// Minima no larger than maxima and never negative.
    BoxConstraints normalize() const;

    double constrainWidth(double width = kInfinity) const;
    double constrainHeight(double height = kInfinity) const;
    Size constrain(Size size) const;
    Size constrainDimensions(double width, double height) const;
    /// The size closest to `size` within the constraints that keeps its aspect ratio where
    /// the constraints allow it.
    Size constrainSizeAndAttemptToPreserveAspectRatio(Size size) const;

    Size biggest() const;
    Size smallest() const;

    bool hasTightWidth() const { return minWidth >= maxWidth; }
    bool hasTightHeight() const { return minHeight >= maxHeight; }
    bool isTight() const { return hasTightWidth() && hasTightHeight(); }
    bool hasBoundedWidth() const { return maxWidth < kInfinity; }
    bool hasBoundedHeight() const { return maxHeight < kInfinity; }
    bool hasInfiniteWidth() const { return minWidth >= kInfinity; }
    bool hasInfiniteHeight() const { return minHeight >= kInfinity; }
    bool isSatisfiedBy(Size size) const;
    bool isNormalized() const;

    QString toString() const;
    friend bool operator==(const BoxConstraints &, const BoxConstraints &) = default;
};

} // namespace pavlune::engine
