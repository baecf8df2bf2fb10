/*
 * Tests how the interpreter turns widget source into toolkit widgets, and where the laid-out
 * render boxes land. Each test loads a page with `load(page(...))` and builds it with `pass` or
 * `interpreter.build`. It then strips the interpreter's `NodeMarker` wrappers with `bare` before
 * reading widget fields. Layout checks call `show`, which lays out the built tree and can return a
 * text dump of the boxes. They also query `registry`, which maps node ids such as
 * "Home/children.0" to their render boxes. Tests that loop over cases reset
 * `view.setRoot(nullptr)` so that each case starts from an empty view.
 */
#include "preview_fixture.h"

#include "features/interpreter/node_context.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/badge.h"
#include "toolkit/engine/material/chip.h"
#include "toolkit/engine/material/circle_avatar.h"
#include "toolkit/engine/material/input_decorator.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/placeholder.h"
#include "toolkit/engine/material/progress_indicator.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/render_boxes.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

using TextAndLayoutTest = PreviewTest;

// Follows each `NodeMarker`'s `child` down to the first widget that is not a marker and returns
// it. It assumes `widget` and every marker's child are non-null, because it dereferences them
// without a check.
const engine::Widget &bare(const engine::WidgetPtr &widget)
{
    const engine::Widget *at = widget.get();
    while (const auto *marker = dynamic_cast<const interpreter::NodeMarker *>(at)) {
        at = marker->child.get();
    }
    return *at;
}

// Depth-first, pre-order search for the first render box of type `Box` that `accept` approves; an
// empty `accept` approves any box of that type. The root is tested before its children, so a match
// at the root hides any match below it.
template <class Box>
Box *findBelow(engine::RenderBox *root, const std::function<bool(Box &)> &accept = {})
{
    // A null root yields null, so callers can pass `view.renderView()` or a registry box directly.
    if (root == nullptr) {
        return nullptr;
    }
    if (auto *found = dynamic_cast<Box *>(root); found && (!accept || accept(*found))) {
        return found;
    }
    Box *result = nullptr;
    // `visitChildren` visits every child. The `result == nullptr` guard stops the search in later
    // siblings once an earlier subtree has matched, so the first match in tree order is kept.
    root->visitChildren([&](engine::RenderBox &child) {
        if (result == nullptr) {
            result = findBelow<Box>(&child, accept);
        }
    });
    return result;
}

// Rich texts: the spans of TextSpan calls, what is left out, and the fallbacks.
TEST_F(TextAndLayoutTest, RichTextsShowTheirTextSpans)
{
    // `plain` is the span tree's flattened text, `rootSize` is the root span's font size,
    // `children` counts only the root span's direct children, and `align` is the widget's text
    // alignment.
    struct Case
    {
        QString source;
        QString plain;
        std::optional<double> rootSize;
        std::size_t children;
        std::optional<toolkit::TextAlign> align;
    };
    // In the first case, the `WidgetSpan` is dropped, so two child spans remain and the text reads
    // 'a'+'b'+'c' = "abc". When there is no span to read ("someSpan", or `RichText()` with no
    // text), the span falls back to the constructor's name as its text.
    const Case cases[] = {
        // A WidgetSpan among the children is left out; the order of the others stays.
        {u"Text.rich(TextSpan(text: 'a', style: TextStyle(fontSize: 20), children: ["
         "TextSpan(text: 'b'), WidgetSpan(child: Icon(Icons.add)), TextSpan(text: 'c')]))"_s,
         u"abc"_s, 20.0, 2, std::nullopt},
        {u"Text.rich(const TextSpan(text: 'k'))"_s, u"k"_s, std::nullopt, 0, std::nullopt},
        // A span whose text cannot be evaluated keeps its style and children.
        {u"Text.rich(TextSpan(text: user.name, style: TextStyle(fontSize: 9), children: ["
         "TextSpan(text: 'x')]))"_s,
         u"x"_s, 9.0, 1, std::nullopt},
        {u"Text.rich(someSpan)"_s, u"Text.rich"_s, std::nullopt, 0, std::nullopt},
        {u"RichText(textAlign: TextAlign.right, text: TextSpan(text: 'r'))"_s, u"r"_s, std::nullopt,
         0, toolkit::TextAlign::right},
        {u"RichText()"_s, u"RichText"_s, std::nullopt, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        load(page(u"Home"_s, c.source));
        // A pointer cast is used so that a widget of another type fails `ASSERT_NE` instead of
        // throwing.
        const auto *text = dynamic_cast<const engine::Text *>(&bare(pass(u"Home"_s)));
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->textSpan.has_value());
        EXPECT_EQ(text->textSpan->plainText(), c.plain);
        EXPECT_EQ(text->textSpan->children.size(), c.children);
        // Without a root style, the expected size is `nullopt`, which matches cases that give no
        // `TextStyle`.
        EXPECT_EQ(text->textSpan->style ? text->textSpan->style->fontSize : std::nullopt,
                  c.rootSize);
        EXPECT_EQ(text->textAlign, c.align);
    }
}

// Text fields draw their lines and alignment; an obscured field, and one of unlimited lines,
// show one line.
TEST_F(TextAndLayoutTest, TextFieldsTakeTheirLinesAndAlignment)
{
    // `lines` is the number of lines the field is expected to draw: `maxLines`, or 1 when obscured
    // or when `maxLines` is null.
    struct Case
    {
        QString source;
        int lines;
        toolkit::TextAlign align;
    };
    const Case cases[] = {
        {u"TextField(decoration: InputDecoration(hintText: 'abc'))"_s, 1,
         toolkit::TextAlign::start},
        {u"TextField(maxLines: 3, decoration: InputDecoration(hintText: 'abc'))"_s, 3,
         toolkit::TextAlign::start},
        {u"TextFormField(maxLines: 5, textAlign: TextAlign.center, decoration: InputDecoration(hintText: 'abc'))"_s,
         5, toolkit::TextAlign::center},
        {u"TextField(maxLines: 7, textAlign: TextAlign.end, decoration: InputDecoration(hintText: 'abc'))"_s,
         7, toolkit::TextAlign::end},
        {u"TextField(obscureText: true, maxLines: 3, decoration: InputDecoration(hintText: 'abc'))"_s,
         1, toolkit::TextAlign::start},
        {u"TextFormField(maxLines: null, decoration: InputDecoration(hintText: 'abc'))"_s, 1,
         toolkit::TextAlign::start},
    };
    // All fields go into one `Column`, so they share the same width and their heights can be
    // compared. The trailing ", " after the last entry is left in the list source.
    QString children;
    for (const Case &c : cases) {
        children += c.source + u", ";
    }
    load(page(u"Home"_s, u"Column(children: ["_s + children + u"])"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    show(built);
    std::map<int, double> heightOfLines;
    for (std::size_t at = 0; at < std::size(cases); ++at) {
        const Case &c = cases[at];
        SCOPED_TRACE(c.source.toStdString());
        // The id's index matches the order in which the fields were appended to the column.
        const QString id = u"Home/children."_s + QString::number(at);
        const auto &column = dynamic_cast<const engine::Flex &>(bare(built));
        const auto &field = dynamic_cast<const engine::TextField &>(bare(column.children[at]));
        EXPECT_EQ(field.textAlign, c.align);
        // An obscured field reports one line whatever its `maxLines`, so the check reads
        // `obscureText` first.
        EXPECT_EQ(field.obscureText ? 1 : field.maxLines, c.lines);

        ASSERT_EQ(registry.boxesFor(id).size(), 1u);
        engine::RenderBox *marker = registry.boxesFor(id).front();
        const double height = marker->size().height;
        // Three cases draw one line (indices 0, 4 and 5). The first of these records the height,
        // and the later two must equal it.
        if (const auto seen = heightOfLines.find(c.lines); seen != heightOfLines.end()) {
            EXPECT_EQ(height, seen->second) << "as tall as the other fields of as many lines";
        }
        // `emplace` does nothing when the key already exists, so the first height recorded for
        // each line count is kept.
        heightOfLines.emplace(c.lines, height);

        // The hint sits where the alignment puts it within the input's width.
        auto *hint = findBelow<engine::RenderParagraph>(
            marker, [](engine::RenderParagraph &box) { return box.paragraph().text() == u"abc"; });
        ASSERT_NE(hint, nullptr);
        const engine::ParagraphLine &line = hint->paragraph().lines().front();
        // `room` is the paragraph box's free width. For example, a 300-wide box with a 30-wide
        // hint leaves 270, so the line starts at 135 when centred, 270 at the end, and 0 at the
        // start.
        const double room = hint->size().width - line.width;
        // A positive `room` is needed; otherwise all three alignments would put the line at 0 and
        // the check would prove nothing.
        ASSERT_GT(room, 0);
        const double expectedLeft = c.align == toolkit::TextAlign::center ? room / 2
                                    : c.align == toolkit::TextAlign::end  ? room
                                                                          : 0.0;
        EXPECT_NEAR(line.left, expectedLeft, 0.01);
    }
    // Each further line adds the same height, one line of the input's style each.
    const double perTwoLines = heightOfLines.at(5) - heightOfLines.at(3);
    EXPECT_GT(perTwoLines, 0);
    EXPECT_DOUBLE_EQ(heightOfLines.at(7) - heightOfLines.at(5), perTwoLines);
    EXPECT_GT(heightOfLines.at(3), heightOfLines.at(1));
}

// A flex with flexible children inside a scroll view lays them out at their natural size (no
// failure, as Flutter's release layout would otherwise give an unbounded child); the same
// column in a bounded box shares the free space among them.
TEST_F(TextAndLayoutTest, FlexInsideAScrollView)
{
    // The shared column holds children of heights 30, 50 and 20, with widths 10, 20 and 30.
    const QString column = uR"(Column(children: [
          SizedBox(height: 30, width: 10),
          Expanded(child: SizedBox(height: 50, width: 20)),
          Flexible(child: SizedBox(height: 20, width: 30)),
        ]))"_s;
    struct Case
    {
        QString source;
        QString dump;
    };
    // Dump lines read "id Type x,y widthxheight". In the scroll view, the column is 30+50+20 = 100
    // tall, and children are centred in 400: (400−10)/2 = 195, 190 and 185. In the 300-tall box,
    // 270 is left after the first child and is split into two shares of 135. The `Expanded` takes
    // its full 135, while the `Flexible` keeps its child's 20 and starts at 30+135 = 165. In the
    // horizontal case, the row is as wide as its child (40), and the child is centred across 600
    // at (600−10)/2 = 295.
    const Case cases[] = {
        {u"SingleChildScrollView(child: "_s + column + u")"_s,
         u"Home SingleChildScrollView 0,0 400x600\n"
         "Home/child Column 0,0 400x100\n"
         "Home/child/children.0 SizedBox 195,0 10x30\n"
         "Home/child/children.1 Expanded 190,30 20x50\n"
         "Home/child/children.1/child SizedBox 190,30 20x50\n"
         "Home/child/children.2 Flexible 185,80 30x20\n"
         "Home/child/children.2/child SizedBox 185,80 30x20\n"_s},
        {u"Align(alignment: Alignment.topLeft, child: SizedBox(width: 400, height: 300, child: "_s +
             column + u"))"_s,
         u"Home Align 0,0 400x600\n"
         "Home/child SizedBox 0,0 400x300\n"
         "Home/child/child Column 0,0 400x300\n"
         "Home/child/child/children.0 SizedBox 195,0 10x30\n"
         "Home/child/child/children.1 Expanded 190,30 20x135\n"
         "Home/child/child/children.1/child SizedBox 190,30 20x135\n"
         "Home/child/child/children.2 Flexible 185,165 30x20\n"
         "Home/child/child/children.2/child SizedBox 185,165 30x20\n"_s},
        // A row in a horizontal scroll view: the Expanded keeps its child's width.
        {u"SingleChildScrollView(scrollDirection: Axis.horizontal, child: Row(children: ["
         "Expanded(child: SizedBox(width: 40, height: 10))]))"_s,
         u"Home SingleChildScrollView 0,0 400x600\n"
         "Home/child Row 0,0 40x600\n"
         "Home/child/children.0 Expanded 0,295 40x10\n"
         "Home/child/children.0/child SizedBox 0,295 40x10\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        load(page(u"Home"_s, c.source));
        // Passing the page's root node makes `show` return the dump of every box placed for that
        // node and its descendants.
        EXPECT_EQ(show(pass(u"Home"_s), &root(u"Home"_s)), c.dump);
        // Clears the view so that the next case's boxes are not mixed with this case's in the
        // dump.
        view.setRoot(nullptr);
    }
}

// A small page of boxes that place their children by ratio, alignment, runs and fractions.
TEST_F(TextAndLayoutTest, PlacementPageLayout)
{
    // The padding leaves a 360x580 column at 20,10. `AspectRatio` 2 gives 360x180, and
    // `bottomRight` puts the 40x30 box at 20+360−40 = 340, 10+180−30 = 160. In the `Wrap`,
    // 150+10+150 = 310 fits in 360, but adding 10+100 does not, so the third box starts a new run
    // at 190+30+5 = 225. The run is 310 wide and is centred at 20+(360−310)/2 = 45.
    // `FractionallySizedBox` 0.5 gives 180, centred at 20+90 = 110 and starting at y 190+45 = 235.
    load(page(u"Home"_s, uR"(Padding(
        padding: EdgeInsets.symmetric(horizontal: 20, vertical: 10),
        child: Column(children: [
          AspectRatio(aspectRatio: 2, child: Align(alignment: Alignment.bottomRight,
              child: SizedBox(width: 40, height: 30))),
          Wrap(spacing: 10, runSpacing: 5, children: [
            SizedBox(width: 150, height: 20),
            SizedBox(width: 150, height: 30),
            SizedBox(width: 100, height: 10),
          ]),
          FractionallySizedBox(widthFactor: 0.5, child: SizedBox(height: 40)),
        ])))"_s));
    EXPECT_EQ(show(pass(u"Home"_s), &root(u"Home"_s)),
              u"Home Padding 0,0 400x600\n"
              "Home/child Column 20,10 360x580\n"
              "Home/child/children.0 AspectRatio 20,10 360x180\n"
              "Home/child/children.0/child Align 20,10 360x180\n"
              "Home/child/children.0/child/child SizedBox 340,160 40x30\n"
              "Home/child/children.1 Wrap 45,190 310x45\n"
              "Home/child/children.1/children.0 SizedBox 45,190 150x20\n"
              "Home/child/children.1/children.1 SizedBox 205,190 150x30\n"
              "Home/child/children.1/children.2 SizedBox 45,225 100x10\n"
              "Home/child/children.2 FractionallySizedBox 110,235 180x40\n"
              "Home/child/children.2/child SizedBox 110,235 180x40\n"_s);
}

// The placeholder panel: the node's size within its minimum, the palette's colour.
TEST_F(TextAndLayoutTest, PlaceholderPanelSizeAndColour)
{
    // `palette` chooses whether the environment supplies a palette with a "secondaryText" colour.
    // `size` is the decorated box's laid-out size, and `colour` is the expected title colour.
    struct Case
    {
        QString arguments;
        bool palette;
        engine::Size size;
        toolkit::Color colour;
    };
    // `slate` is the colour expected without a palette; `themed` is the colour the palette
    // supplies and the cases expect in its place.
    const toolkit::Color slate(0xFF94A3B8u);
    const toolkit::Color themed(0xFF123456u);
    // A 200x100 node keeps its size, and a 50x20 node is raised to a 120x80 minimum. With no size
    // given, the panel takes the view's full 400 width and a height of 160.
    const Case cases[] = {
        {u"width: 200, height: 100"_s, false, {200, 100}, slate},
        {u"width: 50, height: 20"_s, true, {120, 80}, themed},
        {u""_s, true, {400, 160}, themed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        load(page(u"Home"_s, u"Align(alignment: Alignment.topLeft, child: Calendar("_s +
                                 c.arguments + u"))"_s));
        // The scope's environment is replaced below, so each case sets its palette, or the lack of
        // one, independently.
        interpreter::PreviewScope scope = pageScope(false);
        core::EvalEnvFields fields;
        if (c.palette) {
            fields.palette = core::FlutterFlowPalette({{u"secondaryText"_s, themed}});
        }
        scope.env = std::make_shared<core::EvalEnv>(fields);
        // The `Calendar` node is the first node in the `Align`'s "child" slot; the panel is built
        // for it directly, without passing through the page's builder.
        const core::TeskNode &calendar = *root(u"Home"_s).slot(u"child")->nodes.front();
        const interpreter::NodeContext ctx(interpreter, calendar, scope);
        const engine::WidgetPtr panel = interpreter::placeholderPanel(
            ctx, *toolkit::materialIcon(u"calendar_month"), u"Calendário"_s);
        // The top-left `Align` gives the panel loose constraints, so its box keeps the panel's own
        // size instead of filling the 400x600 view.
        view.setRoot(engine::make<engine::Align>(engine::Alignment::topLeft(), panel));
        view.layoutFrame();
        auto *decorated = findBelow<engine::RenderDecoratedBox>(view.renderView());
        ASSERT_NE(decorated, nullptr);
        EXPECT_EQ(decorated->size(), c.size);
        const auto &container = dynamic_cast<const engine::Container &>(*panel);
        ASSERT_TRUE(container.decoration && container.decoration->border);
        // The border uses the expected colour at 40% opacity, while the title below uses it at
        // full strength.
        EXPECT_EQ(container.decoration->border->top.color, c.colour.withOpacity(0.4));
        auto *title = findBelow<engine::RenderParagraph>(view.renderView());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->paragraph().text(), u"Calendário"_s);
        EXPECT_EQ(title->paragraph().rootStyle().color, c.colour);
        view.setRoot(nullptr);
    }
}

// Content and wrapper widgets: each drawn by its toolkit widget with the arguments it reads and
// the defaults where the source gives none.
TEST_F(TextAndLayoutTest, ContentAndWrapperBuilders)
{
    // `check` receives the widget with its markers already stripped and casts it to the toolkit
    // type that it expects.
    struct Case
    {
        QString source;
        std::function<void(const engine::Widget &)> check;
    };
    // Opacity is clamped into 0..1 (1.7 becomes 1, −1 becomes 0). `Material` drops `borderRadius`
    // when a shape is given. A `Container` clips only when it has a decoration. A `BackdropFilter`
    // whose filter cannot be read returns its child alone.
    const Case cases[] = {
        {u"CircularProgressIndicator()"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::CircularProgressIndicator &>(w).value, 0.7);
         }},
        {u"LinearProgressIndicator(value: 0.25)"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::LinearProgressIndicator &>(w).value, 0.25);
         }},
        {u"LinearProgressIndicator(value: progress)"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::LinearProgressIndicator &>(w).value, 0.4);
         }},
        {u"CircleAvatar(radius: 30, backgroundColor: Colors.red, child: Text('A'))"_s,
         [](const engine::Widget &w) {
             const auto &avatar = dynamic_cast<const engine::CircleAvatar &>(w);
             EXPECT_EQ(avatar.radius, 30.0);
             ASSERT_TRUE(avatar.backgroundColor.has_value());
             EXPECT_EQ(avatar.backgroundColor->value(), 0xFFF44336u);
             EXPECT_NE(dynamic_cast<const interpreter::NodeMarker *>(avatar.child.get()), nullptr);
         }},
        {u"Placeholder(fallbackHeight: 50)"_s,
         [](const engine::Widget &w) {
             const auto &box = dynamic_cast<const engine::Placeholder &>(w);
             EXPECT_EQ(box.fallbackHeight, 50.0);
             EXPECT_EQ(box.fallbackWidth, 400.0);
             EXPECT_EQ(box.color, toolkit::Color(0xFF455A64u));
         }},
        {u"Chip()"_s,
         [](const engine::Widget &w) {
             const auto &chip = dynamic_cast<const engine::Chip &>(w);
             EXPECT_EQ(dynamic_cast<const engine::Text &>(*chip.label).data, QString());
             EXPECT_EQ(chip.avatar, nullptr);
         }},
        {u"Badge(label: Text('3'), child: Icon(Icons.mail))"_s,
         [](const engine::Widget &w) {
             const auto &badge = dynamic_cast<const engine::Badge &>(w);
             EXPECT_NE(badge.label, nullptr);
             EXPECT_NE(badge.child, nullptr);
         }},
        {u"Material(shape: RoundedRectangleBorder(borderRadius: BorderRadius.circular(4)), "
         "borderRadius: BorderRadius.circular(9), clipBehavior: Clip.none)"_s,
         [](const engine::Widget &w) {
             const auto &surface = dynamic_cast<const engine::Material &>(w);
             EXPECT_TRUE(surface.shape.has_value());
             EXPECT_FALSE(surface.borderRadius.has_value()) << "the shape wins";
             EXPECT_EQ(surface.clipBehavior, toolkit::Clip::antiAlias);
             EXPECT_EQ(surface.elevation, 0.0);
         }},
        {u"Opacity(opacity: 1.7, child: SizedBox())"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::Opacity &>(w).opacity, 1.0);
         }},
        {u"Opacity(opacity: -1, child: SizedBox())"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::Opacity &>(w).opacity, 0.0);
         }},
        {u"BackdropFilter(filter: blurOf(page), child: SizedBox(width: 3))"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::SizedBox &>(w).width, 3.0)
                 << "without a filter, the child alone";
         }},
        {u"Builder(builder: (context) => SizedBox(width: 7))"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::SizedBox &>(w).width, 7.0);
         }},
        {u"Container(decoration: BoxDecoration(), clipBehavior: Clip.none, child: SizedBox())"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::Container &>(w).clipBehavior,
                       toolkit::Clip::antiAlias);
         }},
        {u"Container(color: Colors.red, clipBehavior: Clip.hardEdge, child: SizedBox())"_s,
         [](const engine::Widget &w) {
             EXPECT_EQ(dynamic_cast<const engine::Container &>(w).clipBehavior, toolkit::Clip::none)
                 << "no decoration, no clip";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        load(page(u"Home"_s, c.source));
        const engine::WidgetPtr built = pass(u"Home"_s);
        // A reference `dynamic_cast` to the wrong type throws `std::bad_cast`, which
        // `ASSERT_NO_THROW` turns into a failure for this case. An `ASSERT` inside `check` returns
        // only from the lambda.
        ASSERT_NO_THROW(c.check(bare(built)));
        show(built);
        // Each case, including the `Builder` and `BackdropFilter` cases that return their child,
        // leaves exactly one box registered under the page's root id.
        EXPECT_EQ(registry.boxesFor(u"Home"_s).size(), 1u) << "drawn and marked";
        view.setRoot(nullptr);
    }
}

// A value the toolkit refuses fails only its node: the error box, still marked, among siblings
// drawn as usual.
TEST_F(TextAndLayoutTest, ARefusedSliderIsAnErrorBox)
{
    // `min` 2 above `max` 1 is refused by the toolkit. The sibling `SizedBox` shows that only the
    // slider's node fails.
    load(page(u"Home"_s, u"Column(children: [Slider(min: 2, max: 1, value: 1.5), "
                         "SizedBox(width: 5, height: 6)])"_s));
    interpreter::PreviewScope scope = pageScope(false);
    // The page is built with a scope held here, so its memo's error list can be read afterwards.
    const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), scope);
    const auto &column = dynamic_cast<const engine::Flex &>(bare(built));
    EXPECT_TRUE(interpreter::isErrorBox(bare(column.children[0])));
    ASSERT_EQ(scope.memo->counts.errors.size(), 1u);
    // The error is prefixed with the failing node's id, followed by the toolkit's message.
    EXPECT_EQ(scope.memo->counts.errors.front(), u"Home/children.0: min 2 maior que max 1"_s);
    show(built);
    EXPECT_EQ(registry.boxesFor(u"Home/children.0"_s).size(), 1u);
    ASSERT_EQ(registry.boxesFor(u"Home/children.1"_s).size(), 1u);
    // The sibling still lays out at its own 5x6 after the error box.
    EXPECT_EQ(registry.boxesFor(u"Home/children.1"_s).front()->size(), (engine::Size{5, 6}));
}

} // namespace
} // namespace pavlune::testing
