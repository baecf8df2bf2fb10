/*
 * Declares three multi-child layout boxes built on RenderContainerBox: a flex line, a stack and a
 * wrap of runs, plus the per-child parent data that the flex and stack read. RenderFlex and
 * RenderWrap keep their options in a Configuration value with memberwise equality, while
 * RenderStack takes alignment, fit and clip directly. Each layout declares a dry-layout override,
 * a real performLayout and a private measuring helper that takes a dry flag. RenderFlex and
 * RenderStack override setupParentData to give their children their own parent data type, and
 * RenderWrap does not.
 */
#pragma once

#include "toolkit/alignment.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/enum_value.h"

#include <optional>

namespace pavlune::engine {

using toolkit::Alignment;
using toolkit::Axis;

// Shared by the flex and wrap configurations, which both default to down.
enum class VerticalDirection : std::uint8_t { up, down };
// The cross-axis choice in RenderWrap's configuration, limited to these three values.
enum class WrapCrossAlignment : std::uint8_t { start, end, center };

/// A flex child's share of the free space.
struct FlexParentData : ParentData
{
    // A plain int with no range kept here; it defaults to zero with a tight fit.
    int flex = 0;
    toolkit::FlexFit fit = toolkit::FlexFit::tight;
};

/// Children in a line along the main axis, flexible ones sharing the free space; Flutter's
/// RenderFlex. On an unbounded main axis the flex factors are ignored (release Flutter's layout
/// there), so no layout fails.
class RenderFlex : public RenderContainerBox
{
public:
    // Holds every flex option in one value, so the defaulted equality can compare an old and a new
    // configuration in one step.
    struct Configuration
    {
        Axis direction = Axis::horizontal;
        toolkit::MainAxisAlignment mainAxisAlignment = toolkit::MainAxisAlignment::start;
        toolkit::MainAxisSize mainAxisSize = toolkit::MainAxisSize::max;
        toolkit::CrossAxisAlignment crossAxisAlignment = toolkit::CrossAxisAlignment::center;
        toolkit::TextDirection textDirection = toolkit::TextDirection::ltr;
        VerticalDirection verticalDirection = VerticalDirection::down;
        toolkit::TextBaseline textBaseline = toolkit::TextBaseline::alphabetic;
        double spacing = 0;
        toolkit::Clip clipBehavior = toolkit::Clip::none;
        // Compares every member in declaration order; because spacing is a double, a configuration
        // whose spacing is NaN never equals even itself.
        friend bool operator==(const Configuration &, const Configuration &) = default;
    };

    explicit RenderFlex(Configuration configuration) : m_config(configuration) {}
    const Configuration &configuration() const { return m_config; }
    void setConfiguration(const Configuration &configuration);
    /// How far the children reach past the main axis (0 when they fit).
    double overflow() const { return m_overflow; }
    void paint(PaintingContext &context, Offset offset) override;

protected:
    void setupParentData(RenderBox &child) const override;
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;

private:
    // The outcome of one computeSizes pass; baseline is optional so that a pass finding none can
    // say so.
    struct Sizes
    {
        double mainSize = 0;
        double crossSize = 0;
        double allocated = 0;
        std::optional<double> baseline;
    };
    Sizes computeSizes(const BoxConstraints &constraints, bool dry) const;
    double intrinsic(Axis sizing, double extent, bool maxSize) const;

    Configuration m_config;
    // Read through overflow() and starts at 0.
    double m_overflow = 0;
};

/// Where a stack child goes: any field set makes the child positioned.
struct StackParentData : ParentData
{
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
    std::optional<double> width;
    std::optional<double> height;
    // True as soon as one field holds a value, even a zero: a child with only top = 0 counts as
    // positioned.
    bool isPositioned() const { return left || top || right || bottom || width || height; }
};

/// Children on top of each other: the unpositioned ones size the stack and sit at the
/// alignment, the positioned ones are placed by their edges; Flutter's RenderStack.
class RenderStack : public RenderContainerBox
{
public:
    RenderStack(Alignment alignment, toolkit::StackFit fit, toolkit::Clip clipBehavior)
        : m_alignment(alignment), m_fit(fit), m_clipBehavior(clipBehavior)
    {
    }
    void setConfiguration(Alignment alignment, toolkit::StackFit fit, toolkit::Clip clipBehavior);
    void paint(PaintingContext &context, Offset offset) override;

protected:
    void setupParentData(RenderBox &child) const override;
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;

private:
    Size computeSize(const BoxConstraints &constraints, bool dry) const;
    Alignment m_alignment;
    toolkit::StackFit m_fit;
    toolkit::Clip m_clipBehavior;
    // Starts false; a const method cannot set it, so only the non-const overrides such as
    // performLayout or paint can change it.
    bool m_overflows = false;
};

/// Children in runs that break when the main axis is full; Flutter's RenderWrap.
class RenderWrap : public RenderContainerBox
{
public:
    struct Configuration
    {
        Axis direction = Axis::horizontal;
        toolkit::WrapAlignment alignment = toolkit::WrapAlignment::start;
        double spacing = 0;
        toolkit::WrapAlignment runAlignment = toolkit::WrapAlignment::start;
        double runSpacing = 0;
        WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
        toolkit::TextDirection textDirection = toolkit::TextDirection::ltr;
        VerticalDirection verticalDirection = VerticalDirection::down;
        toolkit::Clip clipBehavior = toolkit::Clip::none;
        // Memberwise like RenderFlex's: spacing and runSpacing are doubles, so a NaN in either
        // makes a configuration unequal to itself.
        friend bool operator==(const Configuration &, const Configuration &) = default;
    };

    explicit RenderWrap(Configuration configuration) : m_config(configuration) {}
    void setConfiguration(const Configuration &configuration);
    void paint(PaintingContext &context, Offset offset) override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    // One run, with its extents along and across the main axis and the number of children it
    // holds.
    struct Run
    {
        double mainExtent = 0;
        double crossExtent = 0;
        int childCount = 0;
    };
    // All runs of one measure call, with the overall size and the total extents on both axes.
    struct Runs
    {
        std::vector<Run> runs;
        Size size;
        double mainExtent = 0;
        double crossExtent = 0;
    };
    Runs measure(const BoxConstraints &constraints, bool dry) const;
    Configuration m_config;
    bool m_overflows = false;
};

} // namespace pavlune::engine
