#pragma once

#include "toolkit/border_side.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/rounded_rectangle_border.h"
#include "toolkit/size.h"
#include "toolkit/text_style.h"
#include "toolkit/visual_density.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace pavlune::toolkit {

/// The interaction states a widget can be in, as bits.
enum class WidgetState : std::uint16_t {
    hovered = 1 << 0,
    focused = 1 << 1,
    pressed = 1 << 2,
    dragged = 1 << 3,
    selected = 1 << 4,
    scrolledUnder = 1 << 5,
    disabled = 1 << 6,
    error = 1 << 7,
};

/// A value that holds one `T` for every set of widget states (Flutter's
/// `WidgetStatePropertyAll`): `resolve` gives it whatever the states.
template <class T> class WidgetStatePropertyAll
{
public:
    explicit WidgetStatePropertyAll(T value) : m_value(std::move(value)) {}

    const T &resolve(std::uint16_t states = 0) const
    {
        (void)states;
        return m_value;
    }
    const T &value() const { return m_value; }

    friend bool operator==(const WidgetStatePropertyAll &,
                           const WidgetStatePropertyAll &) = default;

private:
    T m_value;
};

/// The look of a button, as the `styleFrom` helpers of the Material buttons build it;
/// members not given stay unset and fall back to the button's defaults.
struct ButtonStyle
{
    std::optional<WidgetStatePropertyAll<TextStyle>> textStyle;
    std::optional<WidgetStatePropertyAll<Color>> backgroundColor;
    std::optional<WidgetStatePropertyAll<Color>> foregroundColor;
    std::optional<WidgetStatePropertyAll<Color>> shadowColor;
    std::optional<WidgetStatePropertyAll<Color>> surfaceTintColor;
    std::optional<WidgetStatePropertyAll<Color>> iconColor;
    std::optional<WidgetStatePropertyAll<double>> elevation;
    std::optional<WidgetStatePropertyAll<EdgeInsets>> padding;
    std::optional<WidgetStatePropertyAll<Size>> minimumSize;
    /// Width and height the button takes exactly where finite.
    std::optional<WidgetStatePropertyAll<Size>> fixedSize;
    std::optional<WidgetStatePropertyAll<Size>> maximumSize;
    std::optional<WidgetStatePropertyAll<double>> iconSize;
    /// Drawn along the shape, in place of the shape's own side.
    std::optional<WidgetStatePropertyAll<BorderSide>> side;
    std::optional<WidgetStatePropertyAll<RoundedRectangleBorder>> shape;
    std::optional<VisualDensity> visualDensity;

    /// "ButtonStyle(backgroundColor: ..., foregroundColor: ..., padding: ...)" naming the
    /// members that are set.
    QString toString() const;

    friend bool operator==(const ButtonStyle &, const ButtonStyle &) = default;
};

} // namespace pavlune::toolkit
