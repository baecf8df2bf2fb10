#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/input_border.h"
#include "toolkit/input_decoration.h"

#include <optional>

namespace pavlune::engine {

/// The resolved look and geometry of a decorated field, as Flutter's InputDecorator works them
/// out from the decoration and the theme.
struct DecoratorLayout
{
    toolkit::InputBorder border = toolkit::InputBorder::none();
    EdgeInsets contentPadding;
    bool isDense = false;
    /// The space a floating label takes above the input (underline borders only).
    double floatingLabelHeight = 0;
    /// The vertical density adjustment (compact: -8).
    double densityOffsetY = 0;
    /// The gap between the field and the helper line.
    double subtextGap = 8;
    bool isEmpty = true;
    bool filled = false;
    toolkit::Color fillColor;
    bool hasLabel = false;
    bool hasHint = false;
    bool hasHelper = false;
    bool hasInput = false;

    bool labelFloats() const { return hasLabel && !isEmpty; }
    friend bool operator==(const DecoratorLayout &, const DecoratorLayout &) = default;
};

/// Lays out and paints a decorated field (Flutter's _RenderDecoration without icons, prefixes,
/// suffixes and counter): the container of the border's height; the label inline (centred in
/// it) while the field is empty, else floating, scaled to 3/4 above the input (in the outline's
/// top line, which opens a gap for it); the input and hint on one baseline; the helper below the
/// container after the subtext gap.
class RenderInputDecorator : public RenderContainerBox
{
public:
    explicit RenderInputDecorator(DecoratorLayout layout) : m_layout(std::move(layout)) {}
    void setLayout(const DecoratorLayout &layout);
    double containerHeight() const { return m_containerHeight; }
    /// Where the input's baseline lies.
    double inputBaseline() const { return m_baseline; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    void performLayout() override;
    std::optional<double> computeDistanceToActualBaseline(
        toolkit::TextBaseline baseline) const override;

private:
    RenderBox *label() const;
    RenderBox *hint() const;
    RenderBox *input() const;
    RenderBox *helper() const;
    RenderBox *childAt(int index) const;
    QTransform labelTransform() const;
    void paintBorder(QPainter &painter, Offset offset) const;

    DecoratorLayout m_layout;
    double m_containerHeight = 0;
    double m_baseline = 0;
};

class DecoratorBox : public MultiChildRenderObjectWidget
{
public:
    DecoratorBox(DecoratorLayout layout, WidgetPtr label, WidgetPtr hint, WidgetPtr input,
                 WidgetPtr helper);
    DecoratorLayout layout;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's InputDecorator around a field's text, with the defaults of the theme:
/// an underline border unless one is given; content padding by border kind, density, `filled`
/// and Material version; Material 3's text styles (bodyLarge label, input and hint, bodySmall
/// helper in onSurfaceVariant, fill surfaceContainerHighest) or Material 2's (titleMedium
/// input, hint colour label and hint, 4 % black fill). The field is never focused.
class InputDecorator : public StatelessWidget
{
public:
    InputDecorator(toolkit::InputDecoration decoration, QString text)
        : decoration(std::move(decoration)), text(std::move(text))
    {}
    toolkit::InputDecoration decoration;
    /// The field's text; empty for an empty field.
    QString text;
    std::optional<toolkit::TextStyle> style;
    bool obscureText = false;
    /// Where the text and the hint sit across the field.
    toolkit::TextAlign textAlign = toolkit::TextAlign::start;
    /// How many lines of the input style the input takes (at least 1); the text wraps within
    /// them and its first line holds the baseline.
    int lines = 1;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
