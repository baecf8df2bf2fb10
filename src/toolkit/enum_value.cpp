/*
 * Maps each EnumKind to a type name and an ordered list of member names. A value is stored as a
 * kind plus an index into that list, so each array's order defines what its indices mean.
 * describeEnum looks up a kind, enumKindNamed finds a kind from its type name, and
 * EnumValue::named turns a member name into an index. name and toString turn a value back into
 * text; for example, kind Axis with index 1 gives "Axis.vertical".
 */
#include "toolkit/enum_value.h"

#include "toolkit/name_index.h"

#include <QLatin1StringView>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// The array position is the stored index, so reordering or inserting names changes the meaning of
// existing values.
constexpr const char *kMainAxisAlignment[] = {"start",        "end",         "center",
                                              "spaceBetween", "spaceAround", "spaceEvenly"};
constexpr const char *kCrossAxisAlignment[] = {"start", "end", "center", "stretch", "baseline"};
constexpr const char *kMainAxisSize[] = {"min", "max"};
constexpr const char *kTextAlign[] = {"left", "right", "center", "justify", "start", "end"};
constexpr const char *kTextOverflow[] = {"clip", "fade", "ellipsis", "visible"};
constexpr const char *kBoxFit[] = {"fill",      "contain", "cover",    "fitWidth",
                                   "fitHeight", "none",    "scaleDown"};
constexpr const char *kAxis[] = {"horizontal", "vertical"};
constexpr const char *kStackFit[] = {"loose", "expand", "passthrough"};
constexpr const char *kFlexFit[] = {"tight", "loose"};
constexpr const char *kFontStyle[] = {"normal", "italic"};
constexpr const char *kBoxShape[] = {"rectangle", "circle"};
constexpr const char *kClip[] = {"none", "hardEdge", "antiAlias", "antiAliasWithSaveLayer"};
// The same names as kMainAxisAlignment, but a separate list so each kind owns its own order.
constexpr const char *kWrapAlignment[] = {"start",        "end",         "center",
                                          "spaceBetween", "spaceAround", "spaceEvenly"};
constexpr const char *kTextInputType[] = {"text",     "multiline",     "number", "phone",
                                          "datetime", "emailAddress",  "url",    "visiblePassword",
                                          "name",     "streetAddress", "none",   "webSearch",
                                          "twitter"};
constexpr const char *kBorderStyle[] = {"none", "solid"};
constexpr const char *kTextBaseline[] = {"alphabetic", "ideographic"};
constexpr const char *kTextLeadingDistribution[] = {"proportional", "even"};
constexpr const char *kBrightness[] = {"dark", "light"};
constexpr const char *kTileMode[] = {"clamp", "repeated", "mirror", "decal"};
constexpr const char *kBlurStyle[] = {"normal", "solid", "outer", "inner"};
constexpr const char *kTextDirection[] = {"rtl", "ltr"};

// In the order of EnumKind.
const EnumDescription kDescriptions[] = {
    {"MainAxisAlignment", kMainAxisAlignment},
    {"CrossAxisAlignment", kCrossAxisAlignment},
    {"MainAxisSize", kMainAxisSize},
    {"TextAlign", kTextAlign},
    {"TextOverflow", kTextOverflow},
    {"BoxFit", kBoxFit},
    {"Axis", kAxis},
    {"StackFit", kStackFit},
    {"FlexFit", kFlexFit},
    {"FontStyle", kFontStyle},
    {"BoxShape", kBoxShape},
    {"Clip", kClip},
    {"WrapAlignment", kWrapAlignment},
    {"TextInputType", kTextInputType},
    {"BorderStyle", kBorderStyle},
    {"TextBaseline", kTextBaseline},
    {"TextLeadingDistribution", kTextLeadingDistribution},
    {"Brightness", kBrightness},
    {"TileMode", kTileMode},
    {"BlurStyle", kBlurStyle},
    {"TextDirection", kTextDirection},
};
// Ensures that kDescriptions has exactly one entry for each EnumKind.
static_assert(std::size(kDescriptions) == enumKindCount);

} // namespace

const EnumDescription &describeEnum(EnumKind kind)
{
    // Indexes without any check, so kind must lie within 0 to enumKindCount - 1.
    return kDescriptions[static_cast<int>(kind)];
}

std::optional<EnumKind> enumKindNamed(QStringView typeName)
{
    // Linear search with an exact, case-sensitive comparison, returning the first kind whose type
    // name matches.
    for (int i = 0; i < enumKindCount; ++i) {
        if (typeName == QLatin1StringView(kDescriptions[i].typeName)) {
            return static_cast<EnumKind>(i);
        }
    }
    return std::nullopt;
}

std::optional<EnumValue> EnumValue::named(EnumKind kind, QStringView name)
{
    // An unknown member name gives nullopt, not an invalid value.
    const auto index = indexOfName(describeEnum(kind).members, name);
    return index ? std::optional(EnumValue(kind, *index)) : std::nullopt;
}

QString EnumValue::typeName() const
{
    return QLatin1StringView(describeEnum(m_kind).typeName).toString();
}

QString EnumValue::name() const
{
    // Assumes that m_index is within the member list, as it is for values made by named.
    return QLatin1StringView(describeEnum(m_kind).members[static_cast<size_t>(m_index)]).toString();
}

QString EnumValue::toString() const
{
    return typeName() + u'.' + name();
}

} // namespace pavlune::toolkit
