#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pavlune::toolkit {

// The toolkit's enumerations. Members are declared in Flutter's order, so a member's index is
// the index Flutter gives it.

enum class MainAxisAlignment : std::uint8_t {
    start,
    end,
    center,
    spaceBetween,
    spaceAround,
    spaceEvenly
};
enum class CrossAxisAlignment : std::uint8_t { start, end, center, stretch, baseline };
enum class MainAxisSize : std::uint8_t { min, max };
enum class TextAlign : std::uint8_t { left, right, center, justify, start, end };
enum class TextOverflow : std::uint8_t { clip, fade, ellipsis, visible };
enum class BoxFit : std::uint8_t { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
enum class Axis : std::uint8_t { horizontal, vertical };
enum class StackFit : std::uint8_t { loose, expand, passthrough };
enum class FlexFit : std::uint8_t { tight, loose };
enum class FontStyle : std::uint8_t { normal, italic };
enum class BoxShape : std::uint8_t { rectangle, circle };
enum class Clip : std::uint8_t { none, hardEdge, antiAlias, antiAliasWithSaveLayer };
enum class WrapAlignment : std::uint8_t {
    start,
    end,
    center,
    spaceBetween,
    spaceAround,
    spaceEvenly
};
/// Flutter's keyboard types (a class of constants there, with these indices).
enum class TextInputType : std::uint8_t {
    text,
    multiline,
    number,
    phone,
    datetime,
    emailAddress,
    url,
    visiblePassword,
    name,
    streetAddress,
    none,
    webSearch,
    twitter
};
enum class BorderStyle : std::uint8_t { none, solid };
enum class TextBaseline : std::uint8_t { alphabetic, ideographic };
enum class TextLeadingDistribution : std::uint8_t { proportional, even };
enum class Brightness : std::uint8_t { dark, light };
enum class TileMode : std::uint8_t { clamp, repeated, mirror, decal };
enum class BlurStyle : std::uint8_t { normal, solid, outer, inner };
enum class TextDirection : std::uint8_t { rtl, ltr };

/// Which enumeration an `EnumValue` belongs to.
enum class EnumKind : std::uint8_t {
    MainAxisAlignment,
    CrossAxisAlignment,
    MainAxisSize,
    TextAlign,
    TextOverflow,
    BoxFit,
    Axis,
    StackFit,
    FlexFit,
    FontStyle,
    BoxShape,
    Clip,
    WrapAlignment,
    TextInputType,
    BorderStyle,
    TextBaseline,
    TextLeadingDistribution,
    Brightness,
    TileMode,
    BlurStyle,
    TextDirection,
};
inline constexpr int enumKindCount = static_cast<int>(EnumKind::TextDirection) + 1;

/// The type name and member names of an enumeration, in member order.
struct EnumDescription
{
    const char *typeName;
    std::span<const char *const> members;
};

/// The description of `kind`.
const EnumDescription &describeEnum(EnumKind kind);
/// The kind whose type name is `typeName` ("MainAxisAlignment"), if any.
std::optional<EnumKind> enumKindNamed(QStringView typeName);

template <class E> struct EnumTraits;
#define PAVLUNE_ENUM_TRAITS(E)                                                                     \
    template <> struct EnumTraits<E>                                                               \
    {                                                                                              \
        static constexpr EnumKind kind = EnumKind::E;                                              \
    };
PAVLUNE_ENUM_TRAITS(MainAxisAlignment)
PAVLUNE_ENUM_TRAITS(CrossAxisAlignment)
PAVLUNE_ENUM_TRAITS(MainAxisSize)
PAVLUNE_ENUM_TRAITS(TextAlign)
PAVLUNE_ENUM_TRAITS(TextOverflow)
PAVLUNE_ENUM_TRAITS(BoxFit)
PAVLUNE_ENUM_TRAITS(Axis)
PAVLUNE_ENUM_TRAITS(StackFit)
PAVLUNE_ENUM_TRAITS(FlexFit)
PAVLUNE_ENUM_TRAITS(FontStyle)
PAVLUNE_ENUM_TRAITS(BoxShape)
PAVLUNE_ENUM_TRAITS(Clip)
PAVLUNE_ENUM_TRAITS(WrapAlignment)
PAVLUNE_ENUM_TRAITS(TextInputType)
PAVLUNE_ENUM_TRAITS(BorderStyle)
PAVLUNE_ENUM_TRAITS(TextBaseline)
PAVLUNE_ENUM_TRAITS(TextLeadingDistribution)
PAVLUNE_ENUM_TRAITS(Brightness)
PAVLUNE_ENUM_TRAITS(TileMode)
PAVLUNE_ENUM_TRAITS(BlurStyle)
PAVLUNE_ENUM_TRAITS(TextDirection)
#undef PAVLUNE_ENUM_TRAITS

/// An enum-like constant as a value of its own: one member of one of the toolkit's enumerations,
/// compared by enumeration and index. Its text form is Dart's, "MainAxisAlignment.center".
class EnumValue
{
public:
    template <class E> static constexpr EnumValue of(E member)
    {
        return EnumValue(EnumTraits<E>::kind, static_cast<int>(member));
    }
    /// The member of `kind` named `name`, if there is one.
    static std::optional<EnumValue> named(EnumKind kind, QStringView name);

    EnumKind kind() const { return m_kind; }
    int index() const { return m_index; }
    /// The member as the C++ enumeration `E`; none when the value belongs to another one.
    template <class E> std::optional<E> as() const
    {
        if (m_kind != EnumTraits<E>::kind) {
            return std::nullopt;
        }
        return static_cast<E>(m_index);
    }
    template <class E> bool is() const { return m_kind == EnumTraits<E>::kind; }

    QString typeName() const;
    QString name() const;
    /// "MainAxisAlignment.center".
    QString toString() const;

    friend constexpr bool operator==(EnumValue, EnumValue) = default;

private:
    constexpr EnumValue(EnumKind kind, int index) : m_kind(kind), m_index(index) {}

    EnumKind m_kind;
    int m_index;
};

} // namespace pavlune::toolkit
