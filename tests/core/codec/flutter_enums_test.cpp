/*
 * Checks the table returned by flutterEnums(): 24 types in a fixed order, each with its members in
 * order, and find(type, member) lookups that turn a Dart Type.member spelling into a
 * FlutterConstant. Enumeration members hold EnumValue, while types such as FontWeight, Alignment
 * or EdgeInsets hold toolkit values, so two spellings can map to one constant. Lookups are
 * case-sensitive and return null for anything the table does not list.
 */
#include "core/codec/flutter_enums.h"

#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

TEST(FlutterEnumsTable, TypesAndMembersInOrder)
{
    // Each line is a type name, a colon, and its members joined by single spaces, built the same
    // way below, so both the order of types and the order of members are checked.
    const QStringList expected = {
        u"MainAxisAlignment:start end center spaceBetween spaceAround spaceEvenly"_s,
        u"CrossAxisAlignment:start end center stretch baseline"_s,
        u"MainAxisSize:min max"_s,
        u"TextAlign:left right center justify start end"_s,
        u"TextOverflow:clip fade ellipsis visible"_s,
        u"BoxFit:fill contain cover fitWidth fitHeight none scaleDown"_s,
        u"Axis:horizontal vertical"_s,
        u"StackFit:loose expand passthrough"_s,
        u"FlexFit:tight loose"_s,
        u"FontStyle:normal italic"_s,
        u"BoxShape:rectangle circle"_s,
        u"Clip:none hardEdge antiAlias antiAliasWithSaveLayer"_s,
        u"WrapAlignment:start end center spaceBetween spaceAround spaceEvenly"_s,
        u"TextDecoration:none underline overline lineThrough"_s,
        u"FontWeight:normal bold w100 w200 w300 w400 w500 w600 w700 w800 w900"_s,
        u"Alignment:topLeft topCenter topRight centerLeft center centerRight bottomLeft "
        u"bottomCenter bottomRight"_s,
        u"TextInputType:text multiline number phone datetime emailAddress url visiblePassword "
        u"name"_s,
        u"AlignmentDirectional:topStart topCenter topEnd centerStart center centerEnd "
        u"bottomStart bottomCenter bottomEnd"_s,
        u"EdgeInsets:zero"_s,
        u"EdgeInsetsDirectional:zero"_s,
        u"InputBorder:none"_s,
        u"BorderSide:none"_s,
        u"BorderRadius:zero"_s,
        u"Offset:zero"_s,
    };
    QStringList actual;
    for (const auto &type : flutterEnums().types()) {
        QStringList members;
        for (const auto &member : type.members) {
            members.append(member.name);
        }
        actual.append(type.name + u':' + members.join(u' '));
    }
    EXPECT_EQ(actual, expected);
}

struct LookupCase
{
    const char *name;
    QString type;
    QString member;
    std::optional<FlutterConstant> value;
};

class FlutterEnumsLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(FlutterEnumsLookup, TypeDotMember)
{
    const auto &c = GetParam();
    const FlutterConstant *found = flutterEnums().find(c.type, c.member);
    // No expected value means the lookup must miss.
    if (!c.value) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    // Compared with the constant's own ==; the case name labels any failure.
    EXPECT_TRUE(*found == *c.value) << c.name;
}

// normal and w400 give the same weight and bold gives w700, so the table can hold two names for
// one constant. AlignmentDirectional members resolve to left-to-right Alignment values, with start
// as left and end as right. A wrong case, an unlisted member or type, or a weight outside the
// listed hundreds all return null.
INSTANTIATE_TEST_SUITE_P(
    Constants, FlutterEnumsLookup,
    testing::Values(
        LookupCase{"mainAxis", u"MainAxisAlignment"_s, u"spaceEvenly"_s,
                   EnumValue::of(MainAxisAlignment::spaceEvenly)},
        LookupCase{"clip", u"Clip"_s, u"antiAlias"_s, EnumValue::of(Clip::antiAlias)},
        LookupCase{"keyboard", u"TextInputType"_s, u"emailAddress"_s,
                   EnumValue::of(TextInputType::emailAddress)},
        LookupCase{"weightNormal", u"FontWeight"_s, u"normal"_s, FontWeight::w400()},
        LookupCase{"weight400", u"FontWeight"_s, u"w400"_s, FontWeight::w400()},
        LookupCase{"weightBold", u"FontWeight"_s, u"bold"_s, FontWeight::w700()},
        LookupCase{"decoration", u"TextDecoration"_s, u"lineThrough"_s,
                   TextDecoration::lineThrough()},
        LookupCase{"alignment", u"Alignment"_s, u"bottomCenter"_s, Alignment::bottomCenter()},
        LookupCase{"directionalIsLeftToRight", u"AlignmentDirectional"_s, u"topStart"_s,
                   Alignment::topLeft()},
        LookupCase{"directionalEnd", u"AlignmentDirectional"_s, u"centerEnd"_s,
                   Alignment::centerRight()},
        LookupCase{"insetsZero", u"EdgeInsets"_s, u"zero"_s, EdgeInsets::zero()},
        LookupCase{"directionalInsetsZero", u"EdgeInsetsDirectional"_s, u"zero"_s,
                   EdgeInsets::zero()},
        LookupCase{"inputBorderNone", u"InputBorder"_s, u"none"_s, InputBorder::none()},
        LookupCase{"borderSideNone", u"BorderSide"_s, u"none"_s, BorderSide::none()},
        LookupCase{"borderRadiusZero", u"BorderRadius"_s, u"zero"_s, BorderRadius::zero()},
        LookupCase{"offsetZero", u"Offset"_s, u"zero"_s, Offset::zero()},
        LookupCase{"unknownMember", u"Axis"_s, u"diagonal"_s, std::nullopt},
        LookupCase{"memberCase", u"Axis"_s, u"Horizontal"_s, std::nullopt},
        LookupCase{"unknownType", u"Colors"_s, u"red"_s, std::nullopt},
        LookupCase{"notListed", u"TextInputType"_s, u"streetAddress"_s, std::nullopt},
        LookupCase{"weight450", u"FontWeight"_s, u"w450"_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FlutterEnumsTable, ThirteenEnumerationsHoldTheirKinds)
{
    const auto &types = flutterEnums().types();
    // The first 13 types, MainAxisAlignment through WrapAlignment, are enumerations whose members
    // must carry their own type name and member name.
    ASSERT_EQ(types.size(), 24u);
    for (size_t i = 0; i < 13; ++i) {
        for (const auto &member : types[i].members) {
            const auto *value = std::get_if<EnumValue>(&member.value);
            ASSERT_NE(value, nullptr) << types[i].name.toStdString();
            EXPECT_EQ(value->typeName(), types[i].name);
            EXPECT_EQ(value->name(), member.name);
        }
    }
    // type() returns a pointer into the same vector, so for the last type it equals the address of
    // the last entry. The lookup is case-sensitive, so a lower-case name finds nothing.
    EXPECT_EQ(flutterEnums().type(u"Offset"), &types.back());
    EXPECT_EQ(flutterEnums().type(u"offset"), nullptr);
}

} // namespace
