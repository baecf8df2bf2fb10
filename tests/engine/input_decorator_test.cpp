// The geometry and look of decorated text fields, ported from the cases of Flutter's
// input_decorator_test for Material 3 (text line heights there are fixed by bodyLarge's 1.5 and
// bodySmall's 1.33 line heights, so they do not depend on the font).

#include "engine_test_support.h"

#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/material/theme.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using toolkit::InputBorder;
using toolkit::InputDecoration;

RenderInputDecorator *findDecorator(RenderBox *root)
{
    if (root == nullptr)
        return nullptr;
    if (auto *found = dynamic_cast<RenderInputDecorator *>(root))
        return found;
    RenderInputDecorator *result = nullptr;
    root->visitChildren([&](RenderBox &child) {
        if (result == nullptr)
            result = findDecorator(&child);
    });
    return result;
}

struct Geometry
{
    double height;          // the whole decorator
    double container;       // the bordered part
    double inputTop;        // the input line's top (or the hint's when empty)
    std::optional<double> labelTop;  // an inline label's top
    std::optional<double> helperTop;
};

struct DecoratorCase
{
    const char *name;
    bool standardDensity;
    InputDecoration decoration;
    QString text;
    Geometry expected;
};

std::ostream &operator<<(std::ostream &os, const DecoratorCase &c)
{
    return os << c.name;
}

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
    return {
        // Underline (the default): a 16-pixel floating-label band above 8 + 24 + 8.
        {"underline with label", true, decorated(u"label"_s), {}, {56, 56, 24, 16, {}}},
        {"underline with label and text", true, decorated(u"label"_s), u"text"_s,
         {56, 56, 24, {}, {}}},
        // Without a label the 40 of content grows to the 48 minimum, centred.
        {"underline without label", true, decorated({}), u"text"_s, {48, 48, 12, {}, {}}},
        {"hint only", true, hintOnly, {}, {48, 48, 12, {}, {}}},
        {"filled dense", true, decorated(u"label"_s, {}, true, true), u"text"_s,
         {48, 48, 20, {}, {}}},
        {"dense without label shrinks below the minimum", true, decorated({}, {}, false, true),
         u"text"_s, {32, 32, 4, {}, {}}},
        // Outline: no band, 20 + 24 + 12, the text centred.
        {"outline with label", true, decorated(u"label"_s, InputBorder::outline()), u"text"_s,
         {56, 56, 16, {}, {}}},
        {"outline dense", true, decorated(u"label"_s, InputBorder::outline(), false, true),
         u"text"_s, {48, 48, 12, {}, {}}},
        // The helper line: a gap of 4, then bodySmall's line (12 × 1.33).
        {"helper under the field", true, withHelper, u"text"_s, {56 + 4 + 15.96, 56, 24, {}, 60}},
        {"content padding given", true, padded, u"text"_s, {80, 80, 46, {}, {}}},
        // Windows' compact density takes 8 off the content and lifts the text by 4.
        {"compact underline with label", false, decorated(u"label"_s), u"text"_s,
         {48, 48, 20, {}, {}}},
        {"compact outline", false, decorated(u"label"_s, InputBorder::outline()), u"text"_s,
         {48, 48, 12, {}, {}}},
    };
}

class DecoratorGeometry : public ::testing::TestWithParam<DecoratorCase>
{
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() == nullptr)
            s_app = std::make_unique<QGuiApplication>(s_argc, s_argv);
    }
    static void TearDownTestSuite() { s_app.reset(); }

private:
    static inline int s_argc = 1;
    static inline char s_name[] = "decorator_tests";
    static inline char *s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QGuiApplication> s_app;
};

TEST_P(DecoratorGeometry, MatchesFlutter)
{
    const DecoratorCase &c = GetParam();
    toolkit::ThemeDataArgs args;
    if (c.standardDensity)
        args.visualDensity = toolkit::VisualDensity{};
    const ThemeData theme = ThemeData::make(args);
    View view({800, 600});
    view.setRoot(make<Theme>(theme, make<Align>(Alignment::topLeft(),
                                                 make<SizedBox>(800.0, std::nullopt,
                                                                make<TextField>(c.decoration,
                                                                                c.text)))));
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
    RenderBox *label = c.decoration.labelText ? children[index++] : nullptr;
    RenderBox *hint = c.decoration.hintText ? children[index++] : nullptr;
    RenderBox *input = children[index++];
    RenderBox *helper = c.decoration.helperText ? children[index++] : nullptr;
    ASSERT_EQ(index, children.size());
    EXPECT_DOUBLE_EQ(input->parentData()->offset.dy, c.expected.inputTop);
    EXPECT_DOUBLE_EQ(input->size().height, 24);
    if (hint != nullptr) {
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

INSTANTIATE_TEST_SUITE_P(Flutter, DecoratorGeometry, ::testing::ValuesIn(decoratorCases()));

class InputDecoratorLook : public testing::GuiApplicationTest
{
};

TEST_F(InputDecoratorLook, BordersAndFillTakeTheThemeColours)
{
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
        {"m3 underline", m3, decorated({}), {100, 47},
         [](const ThemeData &t) { return t.colorScheme.onSurfaceVariant(); }},
        {"m3 outline left edge", m3, decorated({}, InputBorder::outline()), {0, 20},
         [](const ThemeData &t) { return t.colorScheme.outline(); }},
        {"m3 fill", m3, decorated({}, {}, true), {100, 20},
         [](const ThemeData &t) { return t.colorScheme.surfaceContainerHighest(); }},
    };
    for (const LookCase &c : cases) {
        SCOPED_TRACE(c.name);
        View view({200, 100});
        view.setRoot(make<Theme>(c.theme, make<Align>(Alignment::topLeft(),
                                                        make<SizedBox>(200.0, std::nullopt,
                                                                       make<TextField>(c.decoration)))));
        view.drawFrame();
        EXPECT_EQ(view.image().pixel(c.probe), c.colour(c.theme).toARGB32());
    }
    // Material 2's fill is 4 % black over the page.
    View view({200, 100});
    view.setRoot(make<Theme>(m2, make<ColoredBox>(toolkit::Color(0xFFFFFFFFu),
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
    auto paintField = [&theme](const QString &text) {
        View view({300, 100});
        view.setRoot(make<Theme>(theme, make<Padding>(EdgeInsets::all(20),
                                                       make<Align>(Alignment::topLeft(),
                                                                   make<SizedBox>(260.0, std::nullopt,
                                                                                  make<TextField>(decorated(u"Nome completo"_s, InputBorder::outline()),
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
    EXPECT_NE(filled.pixel(20 + 40, 20), outline);
    EXPECT_EQ(filled.pixel(20 + 250, 20), outline);
}

} // namespace
} // namespace pavlune::engine
