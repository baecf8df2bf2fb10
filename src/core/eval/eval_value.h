#pragma once

#include "core/codec/flutter_flow_palette.h"
#include "core/model/tesk_expr.h"
#include "toolkit/alignment.h"
#include "toolkit/border.h"
#include "toolkit/border_radius.h"
#include "toolkit/border_side.h"
#include "toolkit/box_decoration.h"
#include "toolkit/box_shadow.h"
#include "toolkit/button_style.h"
#include "toolkit/color.h"
#include "toolkit/color_scheme.h"
#include "toolkit/edge_insets.h"
#include "toolkit/enum_value.h"
#include "toolkit/font_weight.h"
#include "toolkit/icon_data.h"
#include "toolkit/image_filter.h"
#include "toolkit/input_border.h"
#include "toolkit/input_decoration.h"
#include "toolkit/linear_gradient.h"
#include "toolkit/media_query_data.h"
#include "toolkit/offset.h"
#include "toolkit/radius.h"
#include "toolkit/rounded_rectangle_border.h"
#include "toolkit/size.h"
#include "toolkit/text_decoration.h"
#include "toolkit/text_style.h"
#include "toolkit/text_theme.h"
#include "toolkit/theme_data.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pavlune::core {

/// The value of an expression that cannot be evaluated. There is exactly one instance, and a
/// value is unknown when it holds that instance.
class Unknown
{
public:
    Unknown(const Unknown &) = delete;
    Unknown &operator=(const Unknown &) = delete;

    static const Unknown &instance();
    /// "<?>".
    QString toString() const;

private:
    Unknown() = default;
};

/// The icon data of a Font Awesome icon (font family "FontAwesomeSolid", "FontAwesomeRegular"
/// or "FontAwesomeBrands"), a kind of its own as in the Font Awesome package, where it wraps
/// the icon data instead of being one.
struct FaIconData
{
    toolkit::IconData data;

    /// "FaIconData(U+0F004)".
    QString toString() const;

    friend bool operator==(const FaIconData &, const FaIconData &) = default;
};

class EvalValue;
/// The items of a list value.
using EvalList = std::vector<EvalValue>;

/// A value produced by evaluating an expression: none (Dart's null), the unknown value, an
/// integer, a real number, a boolean, a text, a list, one of the toolkit's value types, a
/// FlutterFlow palette or a function literal. Immutable; large members are held through shared
/// pointers, so copies are cheap.
class EvalValue
{
    template <class T> using Shared = std::shared_ptr<const T>;

public:
    using Storage =
        std::variant<std::monostate, const Unknown *, qint64, double, bool, QString,
                     Shared<EvalList>, toolkit::Color, toolkit::EdgeInsets, toolkit::Radius,
                     toolkit::BorderRadius, toolkit::Offset, toolkit::Size, toolkit::Alignment,
                     toolkit::EnumValue, toolkit::FontWeight, toolkit::TextDecoration,
                     toolkit::ImageFilter, Shared<toolkit::Border>, Shared<toolkit::BorderSide>,
                     Shared<toolkit::BoxShadow>, Shared<toolkit::LinearGradient>,
                     Shared<toolkit::BoxDecoration>, Shared<toolkit::TextStyle>,
                     Shared<toolkit::InputDecoration>, Shared<toolkit::InputBorder>,
                     Shared<toolkit::ButtonStyle>, Shared<toolkit::RoundedRectangleBorder>,
                     Shared<toolkit::IconData>, Shared<FaIconData>, Shared<toolkit::MediaQueryData>,
                     Shared<toolkit::ThemeData>, Shared<toolkit::ColorScheme>,
                     Shared<toolkit::TextTheme>, Shared<FlutterFlowPalette>, Shared<ExprFunction>>;

private:
    template <class T>
    static constexpr bool inlineHeld =
        std::is_constructible_v<Storage, T> && !std::is_same_v<T, const Unknown *>;
    template <class T>
    static constexpr bool sharedHeld =
        std::is_constructible_v<Storage, Shared<T>> && !std::is_same_v<T, ExprFunction>;
    // Numbers, booleans and texts have constructors of their own; no pointer is a value.
    template <class T>
    static constexpr bool toolkitHeld =
        (inlineHeld<T> || sharedHeld<T>)&&!std::is_arithmetic_v<T> && !std::is_same_v<T, QString> &&
        !std::is_pointer_v<T> && !std::is_null_pointer_v<T>;

public:
    /// None.
    EvalValue() = default;
    /// The unknown value.
    static EvalValue unknown() { return EvalValue(Storage(&Unknown::instance())); }

    EvalValue(qint64 value) : m_value(value) {}
    EvalValue(int value) : m_value(qint64(value)) {}
    EvalValue(double value) : m_value(value) {}
    EvalValue(bool value) : m_value(value) {}
    EvalValue(QString value) : m_value(std::move(value)) {}
    EvalValue(EvalList items) : m_value(std::make_shared<const EvalList>(std::move(items))) {}
    /// A function literal's value: the literal itself, kept alive by the value.
    EvalValue(std::shared_ptr<const ExprFunction> function) : m_value(std::move(function)) {}
    /// A toolkit value or a palette, held inline or shared by its size.
    template <class T, class V = std::decay_t<T>, std::enable_if_t<toolkitHeld<V>, int> = 0>
    EvalValue(T &&value)
    {
        if constexpr (inlineHeld<V>) {
            m_value = std::forward<T>(value);
        } else {
            m_value = std::make_shared<const V>(std::forward<T>(value));
        }
    }
    /// A toolkit value already shared elsewhere (a theme's colour scheme, a scope's palette).
    template <class T, std::enable_if_t<sharedHeld<T>, int> = 0>
    EvalValue(std::shared_ptr<const T> shared) : m_value(std::move(shared))
    {
    }

    bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isUnknown() const { return std::holds_alternative<const Unknown *>(m_value); }
    /// True for an integer or a real number.
    bool isNumber() const
    {
        return std::holds_alternative<qint64>(m_value) || std::holds_alternative<double>(m_value);
    }
    /// An integer or a real number as a real number; none for anything else.
    std::optional<double> number() const;

    /// The value as a `T` (an integer as `qint64`, a list as `EvalList`, a function literal as
    /// `ExprFunction`); null when it holds something else.
    template <class T> const T *as() const
    {
        if constexpr (std::is_same_v<T, EvalList> || std::is_same_v<T, ExprFunction> ||
                      sharedHeld<T>) {
            const auto *shared = std::get_if<Shared<T>>(&m_value);
            return shared ? shared->get() : nullptr;
        } else {
            return std::get_if<T>(&m_value);
        }
    }
    template <class T> bool is() const { return as<T>() != nullptr; }

    const Storage &storage() const { return m_value; }

    /// The text form: "null", "<?>", Dart's forms of numbers, booleans and lists, a text as it
    /// is, and the toolkit's text forms of its values.
    QString toString() const;

    /// Equal when both hold the same kind and equal contents; the unknown value equals only
    /// itself, a function literal only the same literal.
    friend bool operator==(const EvalValue &left, const EvalValue &right);

private:
    explicit EvalValue(Storage storage) : m_value(std::move(storage)) {}

    Storage m_value;
};

} // namespace pavlune::core
