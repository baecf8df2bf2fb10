// The geometry and look of decorated text fields, ported from the cases of Flutter's
// input_decorator_test for Material 3 (text line heights there are fixed by bodyLarge's 1.5 and
// bodySmall's 1.33 line heights, so they do not depend on the font).

#include "engine_test_support.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/material_icons.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using toolkit::InputBorder;
using toolkit::InputDecoration;

// Searches the render tree depth first and returns the first RenderInputDecorator in visit order.
// It returns null for a null root or a tree without one. After a match, the remaining siblings are
// still visited but not searched.
RenderInputDecorator *findDecorator(RenderBox *root)
{
    if (root == nullptr) {
        return nullptr;
    }
    if (auto *found = dynamic_cast<RenderInputDecorator *>(root)) {
        return found;
    }
    RenderInputDecorator *result = nullptr;
    root->visitChildren([&](RenderBox &child) {
        if (result == nullptr) {
            result = findDecorator(&child);
        }
    });
    return result;
}

// Expected values in logical pixels, measured from the decorator's own top; the optional members
// are checked only when they are set.
struct Geometry
{
    double height;                  // the whole decorator
    double container;               // the bordered part
    double inputTop;                // the input line's top (or the hint's when empty)
    std::optional<double> labelTop; // an inline label's top
    // The helper line's top, checked together with its 15.96 height.
    std::optional<double> helperTop;
};

// One parameterised geometry case. When standardDensity is true, the theme gets the standard
// VisualDensity; otherwise the theme's own default density applies.
struct DecoratorCase
{
    const char *name;
    bool standardDensity;
    InputDecoration decoration;
    QString text;
    Geometry expected;
};

// gtest prints parameters through this operator, so a failure names the case instead of dumping
// its bytes.
std::ostream &operator<<(std::ostream &os, const DecoratorCase &c)
{
    return os << c.name;
}

// Builds the decorations most cases need from a label, a border, the filled flag and density. Any
// optional left empty stays unset, so the decorator falls back to its defaults.
InputDecoration decorated(std::optional<QString> label, std::optional<InputBorder> border = {},
                          bool filled = false, std::optional<bool> dense = {})
{
    InputDecoration decoration;
    decoration.labelText = std::move(label);
    decoration.border = std::move(border);
    decoration.filled = filled;
    decoration.isDense = dense;
    return decoration;
}

std::vector<DecoratorCase> decoratorCases()
{
    InputDecoration withHelper = decorated(u"label"_s);
    withHelper.helperText = u"helper"_s;
    InputDecoration padded = decorated(u"label"_s);
    padded.contentPadding = EdgeInsets::fromLTRB(10, 30, 10, 10);
    InputDecoration hintOnly;
    hintOnly.hintText = u"hint"_s;
    // As a worked case, the padded decoration puts the 16 band above a top padding of 30, so the
    // input's top is 16 + 30 = 46, and the height is 46 + 24 + 10 = 80. The helper case adds a gap
    // of 4 and a line of 15.96 under the 56 container, so the helper starts at 60.
    return {
        // Underline (the default): a 16-pixel floating-label band above 8 + 24 + 8; the label's
        // line is forced to its font size, 16, centred: 20 above and below.
        {"underline with label", true, decorated(u"label"_s), {}, {56, 56, 24, 20, {}}},
        {"underline with label and text",
         true,
         decorated(u"label"_s),
         u"text"_s,
         {56, 56, 24, {}, {}}},
        // Without a label the 40 of content grows to the 48 minimum, centred.
        {"underline without label", true, decorated({}), u"text"_s, {48, 48, 12, {}, {}}},
        {"hint only", true, hintOnly, {}, {48, 48, 12, {}, {}}},
        {"filled dense",
         true,
         decorated(u"label"_s, {}, true, true),
         u"text"_s,
         {48, 48, 20, {}, {}}},
        {"dense without label shrinks below the minimum",
         true,
         decorated({}, {}, false, true),
         u"text"_s,
         {32, 32, 4, {}, {}}},
        // Outline: no band, 20 + 24 + 12, the text centred.
        {"outline with label",
         true,
         decorated(u"label"_s, InputBorder::outline()),
         u"text"_s,
         {56, 56, 16, {}, {}}},
        {"outline dense",
         true,
         decorated(u"label"_s, InputBorder::outline(), false, true),
         u"text"_s,
         {48, 48, 12, {}, {}}},
        // The helper line: a gap of 4, then bodySmall's line (12 × 1.33).
        {"helper under the field", true, withHelper, u"text"_s, {56 + 4 + 15.96, 56, 24, {}, 60}},
        {"content padding given", true, padded, u"text"_s, {80, 80, 46, {}, {}}},
        // Windows' compact density takes 8 off the content and lifts the text by 4.
        {"compact underline with label",
         false,
         decorated(u"label"_s),
         u"text"_s,
         {48, 48, 20, {}, {}}},
        {"compact outline",
         false,
         decorated(u"label"_s, InputBorder::outline()),
         u"text"_s,
         {48, 48, 12, {}, {}}},
    };
}

class DecoratorGeometry : public pavlune::testing::GuiApplicationParamTest<DecoratorCase>
{
};

// The field is laid out at 800 wide inside a SizedBox with no height. Align top-left lets the
// decorator take its own height instead of the view's 600.
TEST_P(DecoratorGeometry, MatchesFlutter)
{
    const DecoratorCase &c = GetParam();
    toolkit::ThemeDataArgs args;
    // Only standard-density cases set a density; the others keep whatever density the theme picks
    // by default.
    if (c.standardDensity) {
        args.visualDensity = toolkit::VisualDensity{};
    }
    const ThemeData theme = ThemeData::make(args);
    View view({800, 600});
    view.setRoot(make<Theme>(
        theme,
        make<Align>(Alignment::topLeft(),
                    make<SizedBox>(800.0, std::nullopt, make<TextField>(c.decoration, c.text)))));
    // A layout pass without painting is enough here, because only sizes and offsets are compared.
    view.layoutFrame();
    RenderInputDecorator *decorator = findDecorator(view.renderView());
    ASSERT_NE(decorator, nullptr);
    EXPECT_DOUBLE_EQ(decorator->size().width, 800);
    EXPECT_DOUBLE_EQ(decorator->size().height, c.expected.height);
    EXPECT_DOUBLE_EQ(decorator->containerHeight(), c.expected.container);
    // Children in order: label, hint, input, helper (those present).
    std::vector<RenderBox *> children;
    decorator->visitChildren([&children](RenderBox &child) { children.push_back(&child); });
    std::size_t index = 0;
    // Children are consumed in the decorator's visit order. A label or hint is taken only when the
    // decoration has one, and the input is always present.
    RenderBox *label = c.decoration.labelText ? children[index++] : nullptr;
    RenderBox *hint = c.decoration.hintText ? children[index++] : nullptr;
    RenderBox *input = children[index++];
    RenderBox *helper = c.decoration.helperText ? children[index++] : nullptr;
    // Every child must be accounted for, so any extra part the decorator adds, such as a counter,
    // makes the case fail.
    ASSERT_EQ(index, children.size());
    // The parent-data offset is relative to the decorator, which is why expected tops count from
    // its top edge.
    EXPECT_DOUBLE_EQ(input->parentData()->offset.dy, c.expected.inputTop);
    EXPECT_DOUBLE_EQ(input->size().height, 24);
    if (hint != nullptr) {
        // A hint is placed on the input's line, so it shares the expected input top.
        EXPECT_DOUBLE_EQ(hint->parentData()->offset.dy, c.expected.inputTop);
    }
    if (c.expected.labelTop) {
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->parentData()->offset.dy, *c.expected.labelTop);
    }
    if (c.expected.helperTop) {
        ASSERT_NE(helper, nullptr);
        EXPECT_DOUBLE_EQ(helper->parentData()->offset.dy, *c.expected.helperTop);
        EXPECT_DOUBLE_EQ(helper->size().height, 15.96);
    }
}

// Each case becomes its own test, named with the Flutter prefix and an index, and the case name is
// printed through the operator above.
INSTANTIATE_TEST_SUITE_P(Flutter, DecoratorGeometry, ::testing::ValuesIn(decoratorCases()));

class InputDecoratorLook : public testing::GuiApplicationTest
{
};

TEST_F(InputDecoratorLook, BordersAndFillTakeTheThemeColours)
{
    // Each case pairs a theme and decoration with a pixel to probe and the theme colour that pixel
    // must hold. The colour is read from the theme at check time.
    struct LookCase
    {
        const char *name;
        ThemeData theme;
        InputDecoration decoration;
        QPoint probe;
        std::function<toolkit::Color(const ThemeData &)> colour;
    };
    const auto m3 = ThemeData::light(true);
    const auto m2 = ThemeData::light(false);
    std::vector<LookCase> cases{
        // Unfilled borders take the outline colour whatever their kind, filled ones the active
        // indicator's (onSurfaceVariant).
        {"m3 underline",
         m3,
         decorated({}),
         {100, 47},
         [](const ThemeData &t) {
             return t.colorScheme.outline();
         }},
        {"m3 filled underline",
         m3,
         decorated({}, {}, true),
         {100, 47},
         [](const ThemeData &t) {
             return t.colorScheme.onSurfaceVariant();
         }},
        {"m3 outline left edge",
         m3,
         decorated({}, InputBorder::outline()),
         {0, 20},
         [](const ThemeData &t) {
             return t.colorScheme.outline();
         }},
        {"m3 fill",
         m3,
         decorated({}, {}, true),
         {100, 20},
         [](const ThemeData &t) {
             return t.colorScheme.surfaceContainerHighest();
         }},
    };
    for (const LookCase &c : cases) {
        SCOPED_TRACE(c.name);
        View view({200, 100});
        view.setRoot(make<Theme>(
            c.theme,
            make<Align>(Alignment::topLeft(),
                        make<SizedBox>(200.0, std::nullopt, make<TextField>(c.decoration)))));
        view.drawFrame();
        // The comparison is exact, on the ARGB32 value of the theme colour.
        EXPECT_EQ(view.image().pixel(c.probe), c.colour(c.theme).toARGB32());
    }
    // Material 2's fill is 4 % black over the page.
    View view({200, 100});
    // The white ColoredBox gives the translucent Material 2 fill a known background. Four percent
    // black over white gives 255 × 0.96 ≈ 245 in each channel, with red equal to blue.
    view.setRoot(make<Theme>(
        m2,
        make<ColoredBox>(toolkit::Color(0xFFFFFFFFu),
                         make<Align>(Alignment::topLeft(),
                                     make<SizedBox>(200.0, std::nullopt,
                                                    make<TextField>(decorated({}, {}, true)))))));
    view.drawFrame();
    const QColor fill = view.image().pixelColor(100, 20);
    EXPECT_NEAR(fill.red(), 245, 1);
    EXPECT_EQ(fill.red(), fill.blue());
}

TEST_F(InputDecoratorLook, FloatingLabelOpensAGapInTheOutline)
{
    const ThemeData theme = ThemeData::light(true);
    // The field starts 20 pixels in from the view's left and top and is 260 wide. So x = 60 lies
    // 40 pixels into the field, under the floating label, and x = 270 lies 250 pixels in, past the
    // label's end. Row 20 is the outline's top line.
    auto paintField = [&theme](const QString &text) {
        View view({300, 100});
        view.setRoot(make<Theme>(
            theme, make<Padding>(
                       EdgeInsets::all(20),
                       make<Align>(Alignment::topLeft(),
                                   make<SizedBox>(260.0, std::nullopt,
                                                  make<TextField>(decorated(u"Nome completo"_s,
                                                                            InputBorder::outline()),
                                                                  text))))));
        view.drawFrame();
        return view.image();
    };
    const QRgb outline = theme.colorScheme.outline().toARGB32();
    // Empty: the label sits inside and the top line is whole; with text it floats into the
    // line, which opens behind it but stays past its end.
    const QImage empty = paintField({});
    const QImage filled = paintField(u"Maria"_s);
    EXPECT_EQ(empty.pixel(20 + 40, 20), outline);
    // With text, the label floats, and the outline is left undrawn behind it.
    EXPECT_NE(filled.pixel(20 + 40, 20), outline);
    EXPECT_EQ(filled.pixel(20 + 250, 20), outline);
}

// Icons, prefixes, suffixes and the counter, placed as Flutter's _RenderDecoration places them
// (standard density, an 800-pixel field, a 24-pixel input line in both versions).
struct AccessoryCase
{
    const char *name;
    bool material3;
    InputDecoration decoration;
    bool icon, prefixIcon, suffixIcon;
    // Expected boxes (x, y, width, height) of the parts present; the input's box too.
    std::optional<QRectF> iconBox, prefixIconBox, suffixIconBox;
    QRectF inputBox;
    // The x at which the bordered container starts, which is past the icon when there is one.
    double containerLeft;
    double container;
};

std::ostream &operator<<(std::ostream &os, const AccessoryCase &c)
{
    return os << c.name;
}

// Reads a slot's box in decorator coordinates. An empty slot gives a rect with negative size,
// which no laid-out child has, so comparing it with an expected box fails instead of crashing.
QRectF boxOf(const RenderInputDecorator &decorator, DecoratorSlot slot)
{
    RenderBox *box = decorator.child(slot);
    if (box == nullptr) {
        return {-1, -1, -1, -1};
    }
    const Offset at = box->parentData()->offset;
    return {at.dx, at.dy, box->size().width, box->size().height};
}

WidgetPtr starIcon()
{
    return make<Icon>(toolkit::materialIcon(u"star"));
}

std::vector<AccessoryCase> accessoryCases()
{
    const InputDecoration plain;
    const InputDecoration outlined = decorated(u"label"_s, InputBorder::outline());
    const InputDecoration filled = decorated({}, {}, true);
    // In the case with every icon, the icon takes 40 and the prefix icon 48, giving 88. The input
    // starts 4 later, at 92, and ends at 800 − 52 = 748, which is 4 before the suffix icon at 752.
    return {
        // The icon sits outside the container with 16 after it; the container starts there.
        {"icon beside an underline",
         true,
         plain,
         true,
         false,
         false,
         QRectF(0, 12, 40, 24),
         {},
         {},
         QRectF(40, 12, 760, 24),
         40,
         48},
        // A prefix icon takes the start padding; a 48 box, 4 before the input (Material 3).
        {"outline with prefix icon",
         true,
         outlined,
         false,
         true,
         false,
         {},
         QRectF(0, 4, 48, 48),
         {},
         QRectF(52, 16, 800 - 52 - 16, 24),
         0,
         56},
        {"m2 outline with prefix icon",
         false,
         outlined,
         false,
         true,
         false,
         {},
         QRectF(0, 8, 48, 48),
         {},
         QRectF(48, 20, 800 - 48 - 12, 24),
         0,
         64},
        // Filled: 12 of padding and 4 of input gap before the text; the suffix icon at the end.
        {"filled with suffix icon",
         true,
         filled,
         false,
         false,
         true,
         {},
         {},
         QRectF(752, 0, 48, 48),
         QRectF(16, 8, 800 - 16 - 52, 24),
         0,
         48},
        {"icon and both side icons", true, plain, true, true, true, QRectF(0, 12, 40, 24),
         QRectF(40, 0, 48, 48), QRectF(752, 0, 48, 48), QRectF(92, 8, 800 - 92 - 52, 24), 40, 48},
    };
}

class DecoratorAccessories : public pavlune::testing::GuiApplicationParamTest<AccessoryCase>
{
};

TEST_P(DecoratorAccessories, PlacedAsFlutterPlacesThem)
{
    const AccessoryCase &c = GetParam();
    toolkit::ThemeDataArgs args;
    // The Material version comes from the case, but density is forced to standard, which gives the
    // 48-pixel icon boxes the cases expect.
    args.useMaterial3 = c.material3;
    args.visualDensity = toolkit::VisualDensity{};
    auto field = std::make_shared<TextField>(c.decoration, u"text"_s);
    toolkit::TextStyle line;
    line.fontSize = 16;
    line.height = 1.5;
    // A 16-pixel font with a line height of 1.5 makes the 24-pixel input line in both Material
    // versions.
    field->style = line;
    if (c.icon) {
        field->widgets.icon = starIcon();
    }
    if (c.prefixIcon) {
        field->widgets.prefixIcon = starIcon();
    }
    if (c.suffixIcon) {
        field->widgets.suffixIcon = starIcon();
    }
    View view({800, 600});
    view.setRoot(
        make<Theme>(ThemeData::make(args),
                    make<Align>(Alignment::topLeft(), make<SizedBox>(800.0, std::nullopt, field))));
    view.layoutFrame();
    RenderInputDecorator *decorator = findDecorator(view.renderView());
    ASSERT_NE(decorator, nullptr);
    EXPECT_DOUBLE_EQ(decorator->containerHeight(), c.container);
    // The container spans from containerLeft to the right edge, starting at the decorator's top.
    EXPECT_EQ(decorator->containerRect(),
              QRectF(c.containerLeft, 0, 800 - c.containerLeft, c.container));
    EXPECT_EQ(boxOf(*decorator, DecoratorSlot::input), c.inputBox);
    if (c.iconBox) {
        EXPECT_EQ(boxOf(*decorator, DecoratorSlot::icon), *c.iconBox);
    }
    if (c.prefixIconBox) {
        EXPECT_EQ(boxOf(*decorator, DecoratorSlot::prefixIcon), *c.prefixIconBox);
    }
    if (c.suffixIconBox) {
        EXPECT_EQ(boxOf(*decorator, DecoratorSlot::suffixIcon), *c.suffixIconBox);
    }
}

INSTANTIATE_TEST_SUITE_P(Flutter, DecoratorAccessories, ::testing::ValuesIn(accessoryCases()));

class DecoratorParts : public testing::GuiApplicationTest
{
protected:
    // Lays a 400-wide field out under the given theme and paints a whole frame, so tests can probe
    // pixels as well as geometry. It returns the decorator, or null if none was built.
    RenderInputDecorator *layOut(View &view, const std::shared_ptr<TextField> &field,
                                 const ThemeData &theme)
    {
        view.setRoot(make<Theme>(
            theme, make<Align>(Alignment::topLeft(), make<SizedBox>(400.0, std::nullopt, field))));
        view.drawFrame();
        return findDecorator(view.renderView());
    }
};

TEST_F(DecoratorParts, PrefixAndSuffixShareTheInputsBaseline)
{
    InputDecoration decoration;
    decoration.prefixText = u"R$ "_s;
    decoration.suffixText = u"kg"_s;
    // The same layout rules are checked under both Material versions.
    for (const bool m3 : {true, false}) {
        SCOPED_TRACE(m3 ? "m3" : "m2");
        View view({400, 200});
        RenderInputDecorator *decorator =
            layOut(view, std::make_shared<TextField>(decoration, u"12"_s), ThemeData::light(m3));
        ASSERT_NE(decorator, nullptr);
        const QRectF prefix = boxOf(*decorator, DecoratorSlot::prefix);
        const QRectF input = boxOf(*decorator, DecoratorSlot::input);
        const QRectF suffix = boxOf(*decorator, DecoratorSlot::suffix);
        EXPECT_GT(prefix.width(), 0);
        EXPECT_DOUBLE_EQ(prefix.left(), 0);
        // The three parts sit end to end with no gap: the prefix from 0, the input after it, and
        // the suffix ending at the field's right edge of 400.
        EXPECT_DOUBLE_EQ(input.left(), prefix.right());
        EXPECT_DOUBLE_EQ(suffix.right(), 400);
        EXPECT_DOUBLE_EQ(input.right(), suffix.left());
        // A child's baseline in decorator coordinates is its top offset plus its own alphabetic
        // baseline distance.
        const auto baseline = [decorator](DecoratorSlot slot) {
            RenderBox *box = decorator->child(slot);
            return box->parentData()->offset.dy +
                   *box->getDistanceToBaseline(toolkit::TextBaseline::alphabetic);
        };
        EXPECT_DOUBLE_EQ(baseline(DecoratorSlot::prefix), decorator->inputBaseline());
        EXPECT_DOUBLE_EQ(baseline(DecoratorSlot::suffix), decorator->inputBaseline());
    }
}

TEST_F(DecoratorParts, CounterEndsTheHelperLine)
{
    // Material 3, filled: the subtext line is inset by the padding and the input gap (12 + 4).
    InputDecoration decoration = decorated({}, {}, true);
    decoration.helperText = u"ajuda"_s;
    decoration.counterText = u"3/10"_s;
    View view({400, 200});
    RenderInputDecorator *decorator =
        layOut(view, std::make_shared<TextField>(decoration, u"abc"_s), ThemeData::light(true));
    ASSERT_NE(decorator, nullptr);
    const QRectF helper = boxOf(*decorator, DecoratorSlot::helperError);
    const QRectF counter = boxOf(*decorator, DecoratorSlot::counter);
    // With filled Material 3, the inset is 12 of padding plus 4 of input gap, giving 16 on the
    // helper's left and 400 − 16 = 384 on the counter's right.
    EXPECT_DOUBLE_EQ(helper.left(), 16);
    EXPECT_DOUBLE_EQ(counter.right(), 400 - 16);
    EXPECT_DOUBLE_EQ(helper.top(), counter.top());
    EXPECT_DOUBLE_EQ(helper.top(), decorator->containerHeight() + 4);
    // The decorator's height is the container, plus the gap of 4, plus one bodySmall line of
    // 15.96.
    EXPECT_DOUBLE_EQ(decorator->size().height, decorator->containerHeight() + 4 + 15.96);
    // An empty counter text is no counter.
    decoration.counterText = QString();
    // The field is rebuilt in the same view, so the decorator is looked up again rather than
    // reusing the old pointer.
    decorator =
        layOut(view, std::make_shared<TextField>(decoration, u"abc"_s), ThemeData::light(true));
    EXPECT_EQ(decorator->child(DecoratorSlot::counter), nullptr);
}

TEST_F(DecoratorParts, ErrorReplacesTheHelperAndColoursTheBorder)
{
    struct ErrorCase
    {
        const char *name;
        ThemeData theme;
        InputDecoration decoration;
        QPoint borderProbe;
    };
    InputDecoration underline;
    underline.helperText = u"ajuda"_s;
    underline.errorText = u"Campo obrigatório"_s;
    InputDecoration outlined = underline;
    outlined.border = InputBorder::outline();
    // Each case has both helper and error text. The error must win and take the error colour in
    // light and dark themes and in both Material versions.
    const std::vector<ErrorCase> cases{
        {"m3 underline", ThemeData::light(true), underline, {200, 39}},
        {"m3 outline", ThemeData::light(true), outlined, {0, 20}},
        {"m2 underline", ThemeData::light(false), underline, {200, 39}},
        {"m3 dark outline", ThemeData::dark(true), outlined, {0, 20}},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        View view({400, 200});
        RenderInputDecorator *decorator =
            layOut(view, std::make_shared<TextField>(c.decoration, u"x"_s), c.theme);
        ASSERT_NE(decorator, nullptr);
        auto *subtext =
            dynamic_cast<RenderParagraph *>(decorator->child(DecoratorSlot::helperError));
        ASSERT_NE(subtext, nullptr);
        EXPECT_EQ(subtext->config().text.plainText(), u"Campo obrigatório"_s);
        ASSERT_TRUE(subtext->config().text.style.has_value());
        EXPECT_EQ(subtext->config().text.style->color, c.theme.colorScheme.error());
        const QRgb error = c.theme.colorScheme.error().toARGB32();
        // A probe row of 39 stands for the container's last row, containerHeight − 1, where the
        // underline lies whatever the field's height. Any other probe point is used as given.
        EXPECT_EQ(view.image().pixel(c.borderProbe.x(), c.borderProbe.y() == 39
                                                            ? int(decorator->containerHeight()) - 1
                                                            : c.borderProbe.y()),
                  error);
    }
}

TEST_F(DecoratorParts, IconsTakeTheThemeColourAndDenseSize)
{
    struct IconCase
    {
        const char *name;
        ThemeData theme;
        bool dense;
        bool error;
        double size;
        std::function<toolkit::Color(const ThemeData &)> prefix;
        std::function<toolkit::Color(const ThemeData &)> suffix;
    };
    const auto variant = [](const ThemeData &t) {
        return t.colorScheme.onSurfaceVariant();
    };
    const auto error = [](const ThemeData &t) {
        return t.colorScheme.error();
    };
    // The Material 2 colours are black at alpha 0x73 (115/255 ≈ 45 %) and white at alpha 0xB3
    // (179/255 ≈ 70 %).
    const std::vector<IconCase> cases{
        {"m3", ThemeData::light(true), false, false, 24, variant, variant},
        {"m3 dense", ThemeData::light(true), true, false, 18, variant, variant},
        {"m3 error: the suffix icon turns", ThemeData::light(true), false, true, 24, variant,
         error},
        {"m2 light: black 45 %", ThemeData::light(false), false, false, 24,
         [](const ThemeData &) { return toolkit::Color(0x73000000u); },
         [](const ThemeData &) {
             return toolkit::Color(0x73000000u);
         }},
        {"m2 dark: white 70 %", ThemeData::dark(false), false, false, 24,
         [](const ThemeData &) { return toolkit::Color(0xB3FFFFFFu); },
         [](const ThemeData &) {
             return toolkit::Color(0xB3FFFFFFu);
         }},
    };
    for (const IconCase &c : cases) {
        SCOPED_TRACE(c.name);
        InputDecoration decoration;
        // A dense field shrinks its icons from 24 to 18.
        decoration.isDense = c.dense;
        if (c.error) {
            decoration.errorText = u"erro"_s;
        }
        auto field = std::make_shared<TextField>(decoration, u"x"_s);
        field->widgets.prefixIcon = starIcon();
        field->widgets.suffixIcon = starIcon();
        View view({400, 200});
        RenderInputDecorator *decorator = layOut(view, field, c.theme);
        ASSERT_NE(decorator, nullptr);
        // The slot's child need not itself be the RenderIcon, so this descends depth first and
        // keeps the last icon found. A std::function is used because a lambda cannot name itself
        // to recurse.
        const auto iconIn = [decorator](DecoratorSlot slot) -> RenderIcon * {
            RenderIcon *found = nullptr;
            std::function<void(RenderBox &)> visit = [&](RenderBox &box) {
                if (auto *icon = dynamic_cast<RenderIcon *>(&box)) {
                    found = icon;
                } else {
                    box.visitChildren(visit);
                }
            };
            // The slot is dereferenced directly; it is filled because both side icons were set on
            // the field above.
            visit(*decorator->child(slot));
            return found;
        };
        RenderIcon *prefix = iconIn(DecoratorSlot::prefixIcon);
        RenderIcon *suffix = iconIn(DecoratorSlot::suffixIcon);
        ASSERT_TRUE(prefix != nullptr && suffix != nullptr);
        EXPECT_DOUBLE_EQ(prefix->config().size, c.size);
        EXPECT_EQ(prefix->config().color, c.prefix(c.theme));
        EXPECT_EQ(suffix->config().color, c.suffix(c.theme));
        // Windows' compact density: the icon boxes are 40 square.
        EXPECT_EQ(boxOf(*decorator, DecoratorSlot::prefixIcon).size(), QSizeF(40, 40));
    }
}

TEST_F(DecoratorParts, FloatingLabelMovesOverThePrefixIconInMaterial3Outlines)
{
    InputDecoration decoration = decorated(u"Nome"_s, InputBorder::outline());
    for (const bool m3 : {true, false}) {
        SCOPED_TRACE(m3 ? "m3" : "m2");
        auto field = std::make_shared<TextField>(decoration, u"Ana"_s);
        field->widgets.prefixIcon = starIcon();
        View view({400, 200});
        RenderInputDecorator *decorator = layOut(view, field, ThemeData::light(m3));
        ASSERT_NE(decorator, nullptr);
        // Both cases use an outlined field with text, so the label floats.
        const double labelX = boxOf(*decorator, DecoratorSlot::label).left();
        // The label's own place follows the icon (40 compact, then 4 in Material 3).
        EXPECT_DOUBLE_EQ(labelX, m3 ? 44 : 40);
        // Floating, its gap in the top line starts at the content padding in Material 3.
        EXPECT_DOUBLE_EQ(decorator->gapStart(), m3 ? 12 - 40 + 44 : 40);
    }
}

} // namespace
} // namespace pavlune::engine
