/*
 * Builds a table of the Dart constants written as Type.member and answers lookups by type name and
 * by member name. The constructor fills a vector of types in a fixed order, then maps each type
 * name to its position. type and find go through that map, and a member is found by a linear scan
 * of its type. Nothing changes the table after construction, so the pointers it hands out stay
 * valid for the table's life.
 */
#include "core/codec/flutter_enums.h"

#include <QLatin1StringView>

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::toolkit;

/// Every member of a toolkit enumeration, keyed by its own name.
FlutterEnumType enumType(EnumKind kind)
{
    // Each listed member name is turned back into its value through EnumValue::named, so every
    // value is looked up under the same name it is stored under.
    const auto &description = describeEnum(kind);
    FlutterEnumType type{QLatin1StringView(description.typeName).toString(), {}};
    for (const char *member : description.members) {
        const QString name = QLatin1StringView(member).toString();
        type.members.push_back({name, *EnumValue::named(kind, name)});
    }
    return type;
}

FlutterEnumType fontWeights()
{
    FlutterEnumType type{u"FontWeight"_s, {}};
    type.members.push_back({u"normal"_s, FontWeight::normal()});
    type.members.push_back({u"bold"_s, FontWeight::bold()});
    // After normal and bold come w100 to w900, eleven members in all.
    for (int value = 100; value <= 900; value += 100) {
        type.members.push_back({u"w"_s + QString::number(value), *FontWeight::fromValue(value)});
    }
    return type;
}

FlutterEnumType textDecorations()
{
    return {u"TextDecoration"_s,
            {{u"none"_s, TextDecoration::none()},
             {u"underline"_s, TextDecoration::underline()},
             {u"overline"_s, TextDecoration::overline()},
             {u"lineThrough"_s, TextDecoration::lineThrough()}}};
}

FlutterEnumType alignments(const QString &typeName, bool directional)
{
    // Row order; the directional names map onto the left-to-right alignments.
    const char16_t *plainNames[] = {u"topLeft",    u"topCenter",    u"topRight",
                                    u"centerLeft", u"center",       u"centerRight",
                                    u"bottomLeft", u"bottomCenter", u"bottomRight"};
    const char16_t *directionalNames[] = {u"topStart",    u"topCenter",    u"topEnd",
                                          u"centerStart", u"center",       u"centerEnd",
                                          u"bottomStart", u"bottomCenter", u"bottomEnd"};
    FlutterEnumType type{typeName, {}};
    for (int i = 0; i < 9; ++i) {
        // Index i walks the grid row by row, with x = i % 3 - 1 and y = i / 3 - 1. So i = 0 gives
        // (-1, -1), topLeft, and i = 5 gives (1, 0), centerRight.
        const Alignment value{static_cast<double>(i % 3 - 1), static_cast<double>(i / 3 - 1)};
        const char16_t *name = directional ? directionalNames[i] : plainNames[i];
        type.members.push_back({QStringView(name).toString(), value});
    }
    return type;
}

} // namespace

const FlutterConstant *FlutterEnumType::find(QStringView member) const
{
    for (const auto &entry : members) {
        if (entry.name == member) {
            return &entry.value;
        }
    }
    return nullptr;
}

FlutterEnums::FlutterEnums()
{
    // The first thirteen types are toolkit enumerations with all their members.
    for (EnumKind kind :
         {EnumKind::MainAxisAlignment, EnumKind::CrossAxisAlignment, EnumKind::MainAxisSize,
          EnumKind::TextAlign, EnumKind::TextOverflow, EnumKind::BoxFit, EnumKind::Axis,
          EnumKind::StackFit, EnumKind::FlexFit, EnumKind::FontStyle, EnumKind::BoxShape,
          EnumKind::Clip, EnumKind::WrapAlignment}) {
        m_types.push_back(enumType(kind));
    }
    m_types.push_back(textDecorations());
    m_types.push_back(fontWeights());
    m_types.push_back(alignments(u"Alignment"_s, false));
    FlutterEnumType inputTypes = enumType(EnumKind::TextInputType);
    // text ... name: the keyboard types that pages pick.
    inputTypes.members.erase(inputTypes.members.begin() + 9, inputTypes.members.end());
    m_types.push_back(std::move(inputTypes));
    m_types.push_back(alignments(u"AlignmentDirectional"_s, true));
    // Both zero-insets types hold the same EdgeInsets value. With the thirteen toolkit types and
    // the five types pushed before this line, the six single-member types make 24.
    m_types.push_back({u"EdgeInsets"_s, {{u"zero"_s, EdgeInsets::zero()}}});
    m_types.push_back({u"EdgeInsetsDirectional"_s, {{u"zero"_s, EdgeInsets::zero()}}});
    m_types.push_back({u"InputBorder"_s, {{u"none"_s, InputBorder::none()}}});
    m_types.push_back({u"BorderSide"_s, {{u"none"_s, BorderSide::none()}}});
    m_types.push_back({u"BorderRadius"_s, {{u"zero"_s, BorderRadius::zero()}}});
    m_types.push_back({u"Offset"_s, {{u"zero"_s, Offset::zero()}}});
    // The index is built only after every push because it stores positions, not pointers into the
    // growing vector; emplace keeps the first position if a name repeats.
    for (size_t i = 0; i < m_types.size(); ++i) {
        m_index.emplace(m_types[i].name, i);
    }
}

const FlutterEnumType *FlutterEnums::type(QStringView name) const
{
    const auto it = m_index.find(name);
    // The lookup takes a QStringView directly, without building a QString, because NameHash is
    // transparent and the comparator is std::equal_to<>.
    return it == m_index.end() ? nullptr : &m_types[it->second];
}

const FlutterConstant *FlutterEnums::find(QStringView typeName, QStringView member) const
{
    const auto *entry = type(typeName);
    return entry ? entry->find(member) : nullptr;
}

const FlutterEnums &flutterEnums()
{
    // A function-local static is built on the first call, and C++ runs its initialisation once
    // even when threads reach it together.
    static const FlutterEnums table;
    return table;
}

} // namespace pavlune::core
