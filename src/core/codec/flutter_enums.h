#pragma once

#include "toolkit/alignment.h"
#include "toolkit/border_radius.h"
#include "toolkit/border_side.h"
#include "toolkit/edge_insets.h"
#include "toolkit/enum_value.h"
#include "toolkit/font_weight.h"
#include "toolkit/input_border.h"
#include "toolkit/offset.h"
#include "toolkit/text_decoration.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <functional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace pavlune::core {

/// The value of a constant written `Type.member`: a member of one of the toolkit's enumerations,
/// a font weight, a text decoration, or one of the toolkit's named constants (an alignment, the
/// zero edge insets, offset and border radius, the borderless input border, the empty side).
using FlutterConstant =
    std::variant<toolkit::EnumValue, toolkit::FontWeight, toolkit::TextDecoration,
                 toolkit::Alignment, toolkit::EdgeInsets, toolkit::InputBorder, toolkit::BorderSide,
                 toolkit::BorderRadius, toolkit::Offset>;

struct FlutterEnumMember
{
    QString name;
    FlutterConstant value;
};

/// One type of the table with its members in their listed order.
struct FlutterEnumType
{
    QString name;
    std::vector<FlutterEnumMember> members;

    /// The member named `member`; null when the type has no such member.
    const FlutterConstant *find(QStringView member) const;
};

/// The enum-like constants that Flutter code names as `Type.member`: 24 types, from
/// `MainAxisAlignment` to `Offset`, in a fixed order. `AlignmentDirectional`'s members are the
/// left-to-right alignments (topStart is `Alignment.topLeft`), `EdgeInsetsDirectional.zero` is
/// `EdgeInsets.zero`, and `FontWeight` has `normal` and `bold` besides w100 to w900.
class FlutterEnums
{
public:
    FlutterEnums();

    const std::vector<FlutterEnumType> &types() const { return m_types; }
    /// The type named `name`; null for any other name.
    const FlutterEnumType *type(QStringView name) const;
    /// The constant `type`.`member`; null when either name is not in the table.
    const FlutterConstant *find(QStringView type, QStringView member) const;

private:
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(QStringView name) const noexcept { return qHash(name); }
    };

    std::vector<FlutterEnumType> m_types;
    std::unordered_map<QString, size_t, NameHash, std::equal_to<>> m_index;
};

/// The table, built once on first use and then only read.
const FlutterEnums &flutterEnums();

} // namespace pavlune::core
