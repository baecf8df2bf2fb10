/*
 * Tests the small value types: their text forms, default member values, resolution of directional
 * values by text direction, enumeration lookup and conversion, font weights, text-decoration sets
 * and TextStyle merging. Text forms run through one parameterised suite. Each row holds a lambda
 * that builds the value and calls toString, so construction happens when the test runs rather than
 * when rows are registered. The remaining tests build values directly and compare their fields or
 * text.
 */
#include "toolkit/alignment.h"
#include "toolkit/border.h"
#include "toolkit/border_radius.h"
#include "toolkit/box_decoration.h"
#include "toolkit/box_shadow.h"
#include "toolkit/button_style.h"
#include "toolkit/edge_insets.h"
#include "toolkit/enum_value.h"
#include "toolkit/font_weight.h"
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

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// ---- Text forms -------------------------------------------------------------------------

struct TextFormCase
{
    // Used as the generated instance name, so it must be a valid gtest name with no spaces or
    // punctuation.
    const char *name;
    std::function<QString()> text;
    QString expected;
};

class TextFormTest : public testing::TestWithParam<TextFormCase>
{
};

TEST_P(TextFormTest, MatchesFlutter)
{
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

// Doubles print with a trailing ".0", and fromLTRB's 4.25 prints as 4.3, so edge-inset sides show
// one fraction digit. Named constants such as zero, all, circular or bottomRight print by name,
// while other values print their components.
INSTANTIATE_TEST_SUITE_P(
    Values, TextFormTest,
    testing::Values(
        TextFormCase{"offset",
                     [] {
                         return Offset{0, 2}.toString();
                     },
                     u"Offset(0.0, 2.0)"_s},
        TextFormCase{"size",
                     [] {
                         return Size{390, 844}.toString();
                     },
                     u"Size(390.0, 844.0)"_s},
        TextFormCase{"radiusCircular", [] { return Radius::circular(8).toString(); },
                     u"Radius.circular(8.0)"_s},
        TextFormCase{"radiusElliptical", [] { return Radius::elliptical(8, 4).toString(); },
                     u"Radius.elliptical(8.0, 4.0)"_s},
        TextFormCase{"edgeInsetsZero", [] { return EdgeInsets::zero().toString(); },
                     u"EdgeInsets.zero"_s},
        TextFormCase{"edgeInsetsAll", [] { return EdgeInsets::all(8).toString(); },
                     u"EdgeInsets.all(8.0)"_s},
        TextFormCase{"edgeInsetsSides",
                     [] { return EdgeInsets::fromLTRB(1, 2, 3, 4.25).toString(); },
                     u"EdgeInsets(1.0, 2.0, 3.0, 4.3)"_s},
        TextFormCase{"edgeInsetsDirectional",
                     [] { return EdgeInsetsDirectional::fromSTEB(1, 2, 3, 4).toString(); },
                     u"EdgeInsetsDirectional(1.0, 2.0, 3.0, 4.0)"_s},
        TextFormCase{"alignmentNamed", [] { return Alignment::bottomRight().toString(); },
                     u"Alignment.bottomRight"_s},
        TextFormCase{"alignmentOther",
                     [] {
                         return Alignment{0.5, -1}.toString();
                     },
                     u"Alignment(0.5, -1.0)"_s},
        TextFormCase{"alignmentDirectional",
                     [] { return AlignmentDirectional::topStart().toString(); },
                     u"AlignmentDirectional.topStart"_s},
        TextFormCase{"borderRadiusZero", [] { return BorderRadius::zero().toString(); },
                     u"BorderRadius.zero"_s},
        TextFormCase{"borderRadiusCircular", [] { return BorderRadius::circular(12).toString(); },
                     u"BorderRadius.circular(12.0)"_s},
        TextFormCase{
            "borderRadiusOnly",
            [] { return BorderRadius::vertical(Radius::circular(8), Radius::zero()).toString(); },
            u"BorderRadius.only(topLeft: Radius.circular(8.0), topRight: "
            u"Radius.circular(8.0))"_s},
        TextFormCase{"fontWeight", [] { return FontWeight::bold().toString(); },
                     u"FontWeight.w700"_s},
        TextFormCase{"decorationNone", [] { return TextDecoration::none().toString(); },
                     u"TextDecoration.none"_s},
        TextFormCase{"decorationCombined",
                     [] {
                         // The members are given as lineThrough then underline but print as
                         // underline, lineThrough, so the text uses a fixed order rather than the
                         // order given.
                         return TextDecoration::combine(
                                    {TextDecoration::lineThrough(), TextDecoration::underline()})
                             .toString();
                     },
                     u"TextDecoration.combine([underline, lineThrough])"_s},
        TextFormCase{"enumValue",
                     [] { return EnumValue::of(MainAxisAlignment::spaceBetween).toString(); },
                     u"MainAxisAlignment.spaceBetween"_s},
        TextFormCase{"borderSideNone", [] { return BorderSide::none().toString(); },
                     u"BorderSide.none"_s},
        TextFormCase{"inputBorderNone", [] { return InputBorder::none().toString(); },
                     u"InputBorder.none"_s},
        TextFormCase{"blur", [] { return ImageFilter::blur(4, 2).toString(); },
                     u"ImageFilter.blur(4.0, 2.0, unspecified)"_s},
        TextFormCase{"boxDecorationEmpty", [] { return BoxDecoration().toString(); },
                     u"BoxDecoration()"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Flutter's defaults -----------------------------------------------------------------

TEST(ValueDefaults, BordersAndShadows)
{
    // A default BorderSide is solid black, one unit wide, with strokeAlign -1; none() has zero
    // width and style none.
    const BorderSide side;
    EXPECT_EQ(side.color, Color(0xFF000000u));
    EXPECT_EQ(side.width, 1.0);
    EXPECT_EQ(side.style, BorderStyle::solid);
    EXPECT_EQ(side.strokeAlign, -1.0);
    EXPECT_EQ(BorderSide::none().width, 0.0);
    EXPECT_EQ(BorderSide::none().style, BorderStyle::none);

    // A default Border has every side set to none and so counts as uniform. Changing one side of
    // an all() border breaks uniformity.
    const Border empty;
    EXPECT_TRUE(empty.isUniform());
    EXPECT_EQ(empty.top, BorderSide::none());
    const Border all = Border::all(Color(0xFFFF0000u), 2);
    EXPECT_TRUE(all.isUniform());
    EXPECT_EQ(all.left, (BorderSide{Color(0xFFFF0000u), 2.0}));
    Border mixed = all;
    mixed.bottom = BorderSide::none();
    EXPECT_FALSE(mixed.isUniform());

    // A default shadow is black, unshifted, unblurred and unspread. The gradient defaults run from
    // centerLeft to centerRight with no stops and clamp tiling.
    const BoxShadow shadow;
    EXPECT_EQ(shadow.color, Color(0xFF000000u));
    EXPECT_EQ(shadow.offset, Offset::zero());
    EXPECT_EQ(shadow.blurRadius, 0.0);
    EXPECT_EQ(shadow.spreadRadius, 0.0);
    EXPECT_EQ(shadow.blurStyle, BlurStyle::normal);

    const LinearGradient gradient;
    EXPECT_EQ(gradient.begin, Alignment::centerLeft());
    EXPECT_EQ(gradient.end, Alignment::centerRight());
    EXPECT_FALSE(gradient.stops.has_value());
    EXPECT_EQ(gradient.tileMode, TileMode::clamp);

    EXPECT_EQ(BoxDecoration().shape, BoxShape::rectangle);
}

TEST(ValueDefaults, InputBorders)
{
    // outline() defaults to the default BorderSide, a circular radius of 4 and a gap padding of 4.
    const InputBorder outline = InputBorder::outline();
    EXPECT_EQ(outline.kind(), InputBorder::Kind::outline);
    EXPECT_EQ(outline.borderSide(), BorderSide());
    EXPECT_EQ(outline.borderRadius(), BorderRadius::circular(4));
    EXPECT_EQ(outline.gapPadding(), 4.0);

    // underline() rounds only the top corners and leaves the bottom corners square.
    const InputBorder underline = InputBorder::underline();
    EXPECT_EQ(underline.borderRadius().topLeft, Radius::circular(4));
    EXPECT_EQ(underline.borderRadius().topRight, Radius::circular(4));
    EXPECT_EQ(underline.borderRadius().bottomLeft, Radius::zero());
    EXPECT_EQ(underline.borderRadius().bottomRight, Radius::zero());

    EXPECT_EQ(InputBorder::none().borderSide(), BorderSide::none());
    // none() is not the same value as an underline with a none side and a default radius, even
    // though both draw no side.
    EXPECT_NE(InputBorder::none(), InputBorder::underline(BorderSide::none(), BorderRadius()));
    EXPECT_FALSE(InputDecoration().filled);
    EXPECT_FALSE(InputDecoration().isDense.has_value());
}

TEST(ValueDefaults, RoundedRectangleBorderHasNoSide)
{
    // Unlike a default BorderSide, a RoundedRectangleBorder starts with no side. The inequality
    // shows that the side takes part in equality.
    const RoundedRectangleBorder shape;
    EXPECT_EQ(shape.side, BorderSide::none());
    EXPECT_EQ(shape.borderRadius, BorderRadius::zero());
    EXPECT_EQ((RoundedRectangleBorder{BorderSide::none(), BorderRadius::circular(8)}).toString(),
              u"RoundedRectangleBorder(BorderSide.none, BorderRadius.circular(8.0))"_s);
    EXPECT_NE(shape, (RoundedRectangleBorder{BorderSide(), BorderRadius::zero()}));
}

TEST(ValueDefaults, MediaQueryAndButtons)
{
    // Default media data has a zero size, a unit pixel ratio and text scale, light platform
    // brightness, zero padding and no bold text.
    const MediaQueryData data;
    EXPECT_EQ(data.size, Size::zero());
    EXPECT_EQ(data.devicePixelRatio, 1.0);
    EXPECT_EQ(data.textScaleFactor, 1.0);
    EXPECT_EQ(data.platformBrightness, Brightness::light);
    EXPECT_EQ(data.padding, EdgeInsets::zero());
    EXPECT_FALSE(data.boldText);

    // ButtonStyle members start empty. WidgetStatePropertyAll resolves to its value for any state
    // set; here resolve is given the pressed bit cast to the std::uint16_t mask it takes.
    ButtonStyle style;
    EXPECT_FALSE(style.backgroundColor.has_value());
    style.padding = WidgetStatePropertyAll<EdgeInsets>(EdgeInsets::all(8));
    EXPECT_EQ(style.padding->resolve(static_cast<std::uint16_t>(WidgetState::pressed)),
              EdgeInsets::all(8));
    // toString lists only the members that are set, in a fixed order independent of assignment.
    // elevation, set after padding, still prints before it.
    EXPECT_EQ(style.toString(),
              u"ButtonStyle(padding: WidgetStatePropertyAll(EdgeInsets.all(8.0)))"_s);
    style.elevation = WidgetStatePropertyAll<double>(2);
    style.fixedSize = WidgetStatePropertyAll<Size>(Size{200, 48});
    EXPECT_EQ(style.toString(), u"ButtonStyle(elevation: WidgetStatePropertyAll(2.0), "
                                u"padding: WidgetStatePropertyAll(EdgeInsets.all(8.0)), "
                                u"fixedSize: WidgetStatePropertyAll(Size(200.0, 48.0)))"_s);
}

// ---- Directional forms ------------------------------------------------------------------

TEST(DirectionalValues, ResolveByTextDirection)
{
    // For rtl, resolve maps start to right and end to left: fromSTEB(1, 2, 3, 4) becomes
    // fromLTRB(3, 2, 1, 4). For ltr, start and end map straight to left and right.
    const auto insets = EdgeInsetsDirectional::fromSTEB(1, 2, 3, 4);
    EXPECT_EQ(insets.resolve(TextDirection::ltr), EdgeInsets::fromLTRB(1, 2, 3, 4));
    EXPECT_EQ(insets.resolve(TextDirection::rtl), EdgeInsets::fromLTRB(3, 2, 1, 4));
    EXPECT_EQ(AlignmentDirectional::topStart().resolve(TextDirection::ltr), Alignment::topLeft());
    EXPECT_EQ(AlignmentDirectional::topStart().resolve(TextDirection::rtl), Alignment::topRight());
    // For ltr, the directional x passes through unchanged.
    EXPECT_EQ((AlignmentDirectional{0.5, 1}.resolve(TextDirection::ltr)), (Alignment{0.5, 1}));
}

// ---- Enumerations -----------------------------------------------------------------------

TEST(EnumValueTest, NamesKindsAndConversions)
{
    // named looks a value up by its kind and exact name. index is the value's position in its
    // enumeration, 2 for center.
    const auto center = EnumValue::named(EnumKind::MainAxisAlignment, u"center");
    ASSERT_TRUE(center.has_value());
    EXPECT_EQ(*center, EnumValue::of(MainAxisAlignment::center));
    EXPECT_EQ(center->index(), 2);
    EXPECT_EQ(center->as<MainAxisAlignment>(), MainAxisAlignment::center);
    // as<T> gives an empty optional when the value belongs to another enumeration.
    EXPECT_FALSE(center->as<CrossAxisAlignment>().has_value());
    // Same index, other enumeration: not equal.
    EXPECT_NE(EnumValue::of(MainAxisAlignment::center), EnumValue::of(CrossAxisAlignment::center));
    // Value-name lookup is case-sensitive, and enumKindNamed rejects names that are not
    // enumeration kinds.
    EXPECT_FALSE(EnumValue::named(EnumKind::MainAxisAlignment, u"Center").has_value());
    EXPECT_EQ(enumKindNamed(u"TextInputType"), EnumKind::TextInputType);
    EXPECT_FALSE(enumKindNamed(u"Colors").has_value());
    EXPECT_EQ(EnumValue::of(TextInputType::emailAddress).index(), 5);
    EXPECT_EQ(EnumValue::of(Brightness::light).name(), u"light"_s);
}

TEST(FontWeightTest, NineWeights)
{
    // There are nine weights, w100 to w900, with indexes 0 to 8. fromValue accepts only those
    // exact hundreds, so 650, 0 and 1000 give an empty result.
    EXPECT_EQ(FontWeight::normal(), FontWeight::w400());
    EXPECT_EQ(FontWeight::bold().value(), 700);
    EXPECT_EQ(FontWeight::w100().index(), 0);
    EXPECT_EQ(FontWeight::w900().index(), 8);
    EXPECT_EQ(FontWeight::fromValue(600), FontWeight::w600());
    EXPECT_FALSE(FontWeight::fromValue(650).has_value());
    EXPECT_FALSE(FontWeight::fromValue(0).has_value());
    EXPECT_FALSE(FontWeight::fromValue(1000).has_value());
}

TEST(TextDecorationTest, CombineAndContains)
{
    // contains works as a subset test: a combination contains each of its members and also none,
    // while none contains nothing else. Combining an empty list yields none.
    const auto both =
        TextDecoration::combine({TextDecoration::underline(), TextDecoration::overline()});
    EXPECT_TRUE(both.contains(TextDecoration::underline()));
    EXPECT_TRUE(both.contains(TextDecoration::none()));
    EXPECT_FALSE(both.contains(TextDecoration::lineThrough()));
    EXPECT_FALSE(TextDecoration::none().contains(TextDecoration::underline()));
    EXPECT_EQ(TextDecoration::combine({}), TextDecoration::none());
}

// ---- Text styles ------------------------------------------------------------------------

TEST(TextStyleTest, MergeReplacesSetMembersOnly)
{
    TextStyle base;
    base.fontSize = 14;
    base.color = Color(0xFF111111u);
    base.fontWeight = FontWeight::w400();
    base.inherit = false;

    TextStyle patch;
    patch.fontSize = 20;
    patch.fontStyle = FontStyle::italic;

    // merge takes the members the patch sets, keeps the base's other members, and keeps the
    // receiver's inherit flag.
    const TextStyle merged = base.merge(patch);
    EXPECT_EQ(merged.fontSize, 20.0);
    EXPECT_EQ(merged.fontStyle, FontStyle::italic);
    EXPECT_EQ(merged.color, Color(0xFF111111u));
    EXPECT_EQ(merged.fontWeight, FontWeight::w400());
    EXPECT_FALSE(merged.inherit); // the receiver's

    // A style that does not inherit replaces the whole receiver.
    TextStyle standalone;
    standalone.inherit = false;
    standalone.fontSize = 9;
    EXPECT_EQ(base.merge(standalone), standalone);
    // An empty optional returns the receiver unchanged.
    EXPECT_EQ(base.merge(std::optional<TextStyle>()), base);
}

TEST(TextStyleTest, ApplyColorsAndText)
{
    TextStyle style;
    style.fontSize = 14;
    // applyColors sets the colour and leaves decorationColor unset when given nullopt.
    const auto applied = style.applyColors(Color(0xFF000000u), std::nullopt);
    EXPECT_EQ(applied.color, Color(0xFF000000u));
    EXPECT_FALSE(applied.decorationColor.has_value());
    TextStyle described;
    described.fontSize = 14;
    described.fontWeight = FontWeight::bold();
    // toString prints inherit followed by only the set members, with the weight given as its
    // numeric value.
    EXPECT_EQ(described.toString(), u"TextStyle(inherit: true, size: 14.0, weight: 700)"_s);
}

} // namespace
