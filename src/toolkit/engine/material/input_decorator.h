#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/input_border.h"
#include "toolkit/input_decoration.h"

#include <array>
#include <optional>

namespace pavlune::engine {

/// The places of a decorated field's parts, in the order its render box keeps its children.
enum class DecoratorSlot {
    icon,
    prefixIcon,
    prefix,
    label,
    hint,
    input,
    suffix,
    suffixIcon,
    helperError,
    counter,
};
inline constexpr std::size_t kDecoratorSlotCount = 10;

/// The resolved look and geometry of a decorated field, as Flutter's InputDecorator works them
/// out from the decoration and the theme.
struct DecoratorLayout
{
    toolkit::InputBorder border = toolkit::InputBorder::none();
    EdgeInsets contentPadding;
    bool isDense = false;
    bool material3 = true;
    /// The space a floating label takes above the input (underline borders only).
    double floatingLabelHeight = 0;
    /// The vertical density adjustment (compact: -8).
    double densityOffsetY = 0;
    /// The gap between the field and the helper line.
    double subtextGap = 8;
    /// Material 3's extra room between the content padding and the input (an outline's gap
    /// padding, or 4 when filled).
    double inputGap = 0;
    /// Between a prefix icon and the input, and the input and a suffix icon (4 in Material 3).
    double iconGap = 0;
    bool isEmpty = true;
    bool filled = false;
    toolkit::Color fillColor;
    /// Which slots hold a child.
    std::array<bool, kDecoratorSlotCount> present{};

    bool has(DecoratorSlot slot) const { return present[static_cast<std::size_t>(slot)]; }
    bool labelFloats() const { return has(DecoratorSlot::label) && !isEmpty; }
    friend bool operator==(const DecoratorLayout &, const DecoratorLayout &) = default;
};

/// Lays out and paints a decorated field (Flutter's _RenderDecoration): an icon outside the
/// container, on its left; the container of the border's height, holding the prefix icon, the
/// prefix, the input (or hint), the suffix and the suffix icon on one line, the icons centred,
/// the texts on the input's baseline; the label inline (centred) while the field is empty,
/// else floating, scaled to 3/4 above the input (in the outline's top line, which opens a gap
/// for it); the helper or error text below the container after the subtext gap, and the
/// counter at the end of that line. Prefix and suffix show only once the field has text.
class RenderInputDecorator : public RenderContainerBox
{
public:
    explicit RenderInputDecorator(DecoratorLayout layout) : m_layout(std::move(layout)) {}
    void setLayout(const DecoratorLayout &layout);
    double containerHeight() const { return m_containerHeight; }
    /// The bordered part, in the decorator's coordinates (right of the icon).
    QRectF containerRect() const;
    /// Where the input's baseline lies.
    double inputBaseline() const { return m_baseline; }
    /// The child in `slot`, or null.
    RenderBox *child(DecoratorSlot slot) const;
    /// Where the floating label's gap in an outline starts, relative to the container.
    double gapStart() const { return m_gapStart; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    void performLayout() override;
    /// A text field takes the pointer over its whole box, around its texts too.
    bool hitTestSelf(Offset position) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;

private:
    QTransform labelTransform() const;
    void paintBorder(QPainter &painter, Offset offset) const;

    DecoratorLayout m_layout;
    double m_containerHeight = 0;
    double m_iconWidth = 0;
    double m_baseline = 0;
    double m_gapStart = 0;
    double m_floatStartX = 0;
};

/// The children of a DecoratorBox, by slot; absent ones are null.
using DecoratorChildren = std::array<WidgetPtr, kDecoratorSlotCount>;

class DecoratorBox : public MultiChildRenderObjectWidget
{
public:
    DecoratorBox(DecoratorLayout layout, DecoratorChildren parts);
    DecoratorLayout layout;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// The members of Flutter's InputDecoration that are widgets.
struct DecorationWidgets
{
    WidgetPtr icon;
    WidgetPtr prefixIcon;
    WidgetPtr suffixIcon;
    WidgetPtr prefix;
    WidgetPtr suffix;
    WidgetPtr counter;
};

/// Flutter's InputDecorator around a field's text, with the defaults of the theme:
/// an underline border unless one is given, its side the theme's (Material 3: the active
/// indicator, onSurfaceVariant, when filled, else the outline colour; error when there is an
/// error text; Material 2: onSurface at 38 %, the hint colour when filled, error); content
/// padding by border kind, density, `filled` and Material version; Material 3's text styles
/// (bodyLarge label, input and hint, bodySmall helper in onSurfaceVariant, fill
/// surfaceContainerHighest) or Material 2's (titleMedium input, hint colour label and hint, 4 %
/// black fill); the label's line forced to its font size. Icons take 24 (18 when dense) in
/// onSurfaceVariant (Material 2: black45 or white70); prefix and suffix icons sit in a box of
/// at least the density's interactive size. The field is never focused.
class InputDecorator : public StatelessWidget
{
public:
    InputDecorator(toolkit::InputDecoration decoration, QString text)
        : decoration(std::move(decoration)), text(std::move(text))
    {
    }
    toolkit::InputDecoration decoration;
    DecorationWidgets widgets;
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
