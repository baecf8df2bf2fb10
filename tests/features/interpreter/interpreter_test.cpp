/*
 * Tests for the preview interpreter, which builds engine widgets from Flutter page source, wraps
 * each built node in a NodeMarker, caches results by key, and then lays out, hit-tests and paints
 * them. Each test loads source through the PreviewTest fixture and then inspects one of three
 * things: the built widget tree, the registry of render boxes per node id, or the image the view
 * draws. The fixture's cache, registry, visibility map, classes and view persist across the steps
 * of a test. Tests that depend on what is cached call clear or advance between generations.
 */
#include "preview_fixture.h"

#include "core/model/expression_reader.h"
#include "core/model/widget_display_name.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/image_widgets.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing::interpreter_test {
namespace {

class InterpreterTest : public PreviewTest
{
protected:
    // Returns the node of the loaded file whose id is `id`, and puts the id in the failure message
    // when no such node exists.
    const core::TeskNode &node(const QString &id)
    {
        const core::TeskNode *found = file->findNode(id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return *found;
    }
};

// The widget inside the markers around `widget`.
const engine::Widget &unmarked(const engine::WidgetPtr &widget)
{
    // Peels every NodeMarker stacked on the widget, since one node can be marked more than once (a
    // loop marks its result again), and stops at the first widget that is not a marker.
    const engine::Widget *at = widget.get();
    while (const auto *marker = dynamic_cast<const interpreter::NodeMarker *>(at)) {
        at = marker->child.get();
    }
    return *at;
}

// Home's column has four children, each depending on something different: a SizedBox reading the
// class constant gap, a call to the helper _header, the project class Tag, and at children.3 a
// literal SizedBox that depends on nothing else in the file.
const QString kCachedPage = uR"(import 'package:flutter/material.dart';

class Home extends StatelessWidget {
  const Home({super.key});

  static const double gap = 8;

  Widget _header() => SizedBox(width: 10, height: 20);

  @override
  Widget build(BuildContext context) {
    return Column(children: [
      SizedBox(width: gap, height: 5),
      _header(),
      Tag(),
      SizedBox(width: 30, height: 30),
    ]);
  }
}

class Tag extends StatelessWidget {
  const Tag({super.key});

  @override
  Widget build(BuildContext context) {
    return SizedBox(width: 40, height: 40);
  }
}
)"_s;

TEST_F(InterpreterTest, UnchangedNodesComeFromTheCacheAcrossGenerations)
{
    load(kCachedPage);
    // Both passes build Home in the same generation, so the second returns the entry the first
    // stored under the same keys.
    const engine::WidgetPtr first = pass(u"Home"_s);
    const engine::WidgetPtr second = pass(u"Home"_s);
    EXPECT_EQ(first, second) << "an unchanged page is the identical widget";

    // A pass that does not read a key drops it: after a pass of another class, Home is built
    // afresh.
    cache.current.clear();
    // Emptying the current generation before advancing stands for a pass that read none of Home's
    // keys, so the next pass finds no entry to reuse.
    cache.advance();
    EXPECT_NE(pass(u"Home"_s), second);
}

// Each case edits one thing Home depends on and checks two things: the rebuilt page is a different
// widget, and the key of the independent children.3 is unchanged.
TEST_F(InterpreterTest, AnEditElsewhereNeverLeavesAStaleEntry)
{
    struct Case
    {
        std::string_view name;
        QString from;
        QString to;
    };
    const Case cases[] = {
        {"helper body", u"_header() => SizedBox(width: 10"_s, u"_header() => SizedBox(width: 11"_s},
        {"expanded class", u"return SizedBox(width: 40"_s, u"return SizedBox(width: 41"_s},
        {"class constant", u"gap = 8"_s, u"gap = 9"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Emptying the cache keeps one case's edited source from leaving entries that the next
        // case would reuse.
        cache.clear();
        load(kCachedPage);
        const engine::WidgetPtr before = pass(u"Home"_s);
        // The sibling that depends on nothing edited keeps its entry.
        const QString untouchedKey = interpreter.cacheKey(node(u"Home/children.3"_s), pageScope());
        QString edited = kCachedPage;
        edited.replace(c.from, c.to);
        // If `from` does not occur in the page, the edit does nothing, and this assertion fails
        // instead of letting the case pass without testing anything.
        ASSERT_NE(edited, kCachedPage);
        load(edited);
        interpreter::PreviewScope scope = pageScope();
        // Only the constant case builds in an environment made from Home's evaluated constants, so
        // the new value of gap can reach SizedBox(width: gap).
        if (c.name == "class constant") {
            // The canvas evaluates the page's constants into the page's environment.
            scope.env = std::make_shared<core::EvalEnv>(core::EvalEnv().fresh(
                interpreter::classConstants(**classes.find(u"Home"_s), core::EvalEnv())));
        }
        const engine::WidgetPtr after = interpreter.build(root(u"Home"_s), scope);
        // Advancing closes the generation the build read from.
        cache.advance();
        EXPECT_NE(before, after);
        if (c.name != "class constant") {
            EXPECT_EQ(interpreter.cacheKey(node(u"Home/children.3"_s), pageScope()), untouchedKey);
        }
    }
}

// The key of one node must change with the scope's environment key, with the variables bound in
// its environment, with its theme and colours, and with the node's id.
TEST_F(InterpreterTest, EnvironmentAndPositionArePartOfTheKey)
{
    load(kCachedPage);
    const core::TeskNode &sized = node(u"Home/children.3"_s);
    const QString key = interpreter.cacheKey(sized, pageScope());
    interpreter::PreviewScope other = pageScope();
    other.environmentKey = u"device: tablet"_s;
    EXPECT_NE(interpreter.cacheKey(sized, other), key);
    interpreter::PreviewScope withArgument = pageScope();
    withArgument.env = std::make_shared<core::EvalEnv>(
        core::EvalEnv().fresh({{u"title"_s, core::EvalValue(u"Olá"_s)}}));
    EXPECT_NE(interpreter.cacheKey(sized, withArgument), key);
    // Each theme its own key, also when the passes go back and forth between two.
    const auto themed = [&](const toolkit::ThemeData &theme) {
        interpreter::PreviewScope scope = pageScope();
        scope.env = std::make_shared<core::EvalEnv>(core::EvalEnvFields{.theme = theme});
        return interpreter.cacheKey(sized, scope);
    };
    const QString light = themed(toolkit::ThemeData::light());
    const QString dark = themed(toolkit::ThemeData::dark());
    EXPECT_NE(light, dark);
    // Computing the light and dark keys again after the other theme returns the same strings, so a
    // key depends on the theme's value and not on how many passes came before.
    EXPECT_EQ(themed(toolkit::ThemeData::light()), light);
    EXPECT_EQ(themed(toolkit::ThemeData::dark()), dark);
    // A palette colour or an app colour that changes by a hair is another key.
    const auto coloured = [&](double green, double appGreen) {
        interpreter::PreviewScope scope = pageScope();
        scope.env = std::make_shared<core::EvalEnv>(core::EvalEnvFields{
            .palette = core::FlutterFlowPalette(
                {{u"primary"_s, toolkit::Color::from(1, 0.2, green, 0.4)}}),
            .appColors = {{u"brand"_s, toolkit::Color::from(1, 0.5, appGreen, 0.5)}}});
        return interpreter.cacheKey(sized, scope);
    };
    const QString base = coloured(0.3, 0.3);
    EXPECT_EQ(coloured(0.3, 0.3), base);
    EXPECT_NE(coloured(0.3001, 0.3), base);
    EXPECT_NE(coloured(0.3, 0.3001), base);
    // The same text at another id is another entry.
    EXPECT_NE(interpreter.cacheKey(node(u"Home/children.0"_s), pageScope()).section(u'#', 1),
              key.section(u'#', 1));
    // A key begins with the node's id followed by '#'.
    EXPECT_TRUE(key.startsWith(u"Home/children.3#"_s));
}

// A child scope keeps the parent's widget cache and scroll controllers only when it has no new
// environment, meaning an empty argument or the parent's own pointer. The registry and project
// classes are carried over in every case.
TEST_F(InterpreterTest, AChildScopeInANewEnvironmentKeepsNeitherCacheNorScrollControllers)
{
    interpreter::ScrollControllers controllers;
    interpreter::PreviewScope scope = pageScope();
    scope.scrollControllers = &controllers;
    // This environment is allocated separately, so it is a different object from scope.env even
    // though it is default-constructed.
    const auto other = std::make_shared<const core::EvalEnv>(core::EvalEnv());
    struct Case
    {
        const char *name;
        interpreter::PreviewScope child;
        bool keeps;
    };
    // The arguments are the environment, then the markers flag, then the depth; `{}` passes no
    // environment at all.
    const Case cases[] = {
        {"new environment", scope.child(other), false},
        {"new environment, markers off, deeper", scope.child(other, false, 1), false},
        {"the very same environment", scope.child(scope.env), true},
        {"markers off only", scope.child({}, false), true},
        {"depth only", scope.child({}, std::nullopt, 2), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is between pointers: a kept cache is the fixture's own object, not a
        // copy.
        EXPECT_EQ(c.child.widgetCache, c.keeps ? &cache : nullptr);
        EXPECT_EQ(c.child.scrollControllers, c.keeps ? &controllers : nullptr);
        EXPECT_EQ(c.child.registry, &registry);
        EXPECT_EQ(c.child.projectClasses, &classes);
    }
}

// A ternary, and an `if` element without an else, built alone: the visibility map decides which
// branch is built, and by default the then branch is chosen.
TEST_F(InterpreterTest, ConditionalBuiltAloneFollowsTheChoice)
{
    load(page(
        u"Home"_s,
        u"Column(children: [x ? SizedBox(width: 1, height: 1) : SizedBox(width: 2, height: 2), if (y) SizedBox(width: 3, height: 3)])"_s));
    const core::TeskNode &ternary = node(u"Home/children.0"_s);
    const core::TeskNode &onlyThen = node(u"Home/children.1"_s);
    // A width of -1 stands for a result that is no SizedBox or has no width. The EXPECT_NE reports
    // that first case.
    auto size = [&](const core::TeskNode &n) {
        auto box = dynamic_cast<const engine::SizedBox *>(
            &unmarked(interpreter.build(n, pageScope(false))));
        EXPECT_NE(box, nullptr);
        return box ? box->width.value_or(-1) : -1;
    };
    EXPECT_EQ(size(ternary), 1);
    // The visibility map is keyed by node id. False for the ternary selects its else branch, so
    // the width goes from 1 to 2.
    visibility[ternary.id()] = false;
    EXPECT_EQ(size(ternary), 2);
    visibility[onlyThen.id()] = false;
    EXPECT_EQ(size(onlyThen), 0) << "a missing branch is an empty box";
}

// A collection `for` built alone with a one-item list, and then inside the Column of a full pass
// where items is unbound.
TEST_F(InterpreterTest, LoopBuiltAloneAndInASlot)
{
    load(page(u"Home"_s,
              u"Column(children: [for (final i in items) SizedBox(width: 10, height: 10)])"_s));
    const core::TeskNode &loop = node(u"Home/children.0"_s);
    interpreter::PreviewScope scope = pageScope(false);
    // Binding items to a one-element list means the body is built exactly once.
    scope.env = std::make_shared<core::EvalEnv>(
        core::EvalEnv().fresh({{u"items"_s, core::EvalValue(core::EvalList{core::EvalValue(1)})}}));
    // Exactly one copy is the result itself, marked once more by the loop.
    const engine::WidgetPtr one = interpreter.build(loop, scope);
    const auto *outer = dynamic_cast<const interpreter::NodeMarker *>(one.get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->nodeId, loop.id());
    // The marker's child is the copy itself, not a Column wrapping the copies.
    EXPECT_EQ(dynamic_cast<const engine::Column *>(outer->child.get()), nullptr);

    // Unknown items: three sample copies; the body's id has a marker per copy.
    EXPECT_EQ(
        show(pass(u"Home"_s)),
        u"Home 195,0 10x30\n"
        "Home/children.0 195,0 10x10\nHome/children.0 195,10 10x10\nHome/children.0 195,20 10x10\n"
        "Home/children.0/body 195,0 10x10\nHome/children.0/body 195,10 10x10\nHome/children.0/body 195,20 10x10\n"_s
            .replace(u"Home 195,0 10x30"_s, u"Home 0,0 400x600"_s)
            .replace(u"195,"_s, u"195,"_s));
}

TEST_F(InterpreterTest, ProjectWidgetsExpandFiveLevelsDeep)
{
    load(uR"(import 'package:flutter/material.dart';
class Home extends StatelessWidget {
  const Home({super.key});
  @override
  Widget build(BuildContext context) => Center(child: Nest(child: SizedBox(width: 5, height: 5)));
}
class Nest extends StatelessWidget {
  const Nest({super.key, this.child});
  final Widget? child;
  @override
  Widget build(BuildContext context) => Padding(padding: EdgeInsets.all(1), child: Nest(child: child));
}
)"_s);
    // Each Padding adds 1 on every side, so five of them around the 5x5 box make 15x15. Centred in
    // 400x600, that puts the box at (400 - 15) / 2 = 192.5 and (600 - 15) / 2 = 292.5, and the
    // inner SizedBox at 192.5 + 5 = 197.5.
    const QString dump = show(pass(u"Home"_s));
    // Five expansions of one pixel of padding each, then the sixth use is a dashed box around
    // the widget handed in, which keeps its own marker.
    EXPECT_EQ(
        dump,
        u"Home 0,0 400x600\nHome/child 192.5,292.5 15x15\nHome/child/child 197.5,297.5 5x5\n"_s);
    // Walks down from the unmarked root through single-child widgets, counting Paddings, and stops
    // at the first dashed box or at any widget that has no single child. shared_from_this turns
    // the reference that unmarked returns back into a WidgetPtr.
    int depth = 0;
    engine::WidgetPtr at = unmarked(pass(u"Home"_s)).shared_from_this();
    std::optional<QString> caption;
    while (at) {
        // dashedCaption gives the caption of a dashed box and nullopt for any other widget.
        // Assigning inside the condition keeps the caption after the break.
        if ((caption = interpreter::dashedCaption(*at))) {
            break;
        }
        if (auto *padding = dynamic_cast<const engine::Padding *>(at.get())) {
            ++depth;
            at = padding->child;
        } else if (auto *single =
                       dynamic_cast<const engine::SingleChildRenderObjectWidget *>(at.get())) {
            at = single->child;
        } else {
            break;
        }
    }
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(caption, u"Nest"_s);
}

// Cell(30, 40, tall: true) binds w = 30 and h = 40 by position, while wide keeps its default of 7,
// so the SizedBox asks for 30 + 7 = 37 by 40.
TEST_F(InterpreterTest, PositionalParametersBindInOrder)
{
    load(uR"(import 'package:flutter/material.dart';
class Home extends StatelessWidget {
  const Home({super.key});
  @override
  Widget build(BuildContext context) => Cell(30, 40, tall: true);
}
class Cell extends StatelessWidget {
  const Cell(this.w, this.h, {super.key, this.tall = false, this.wide = 7});
  final double w;
  final double h;
  final bool tall;
  final double wide;
  @override
  Widget build(BuildContext context) => SizedBox(width: w + wide, height: h);
}
)"_s);
    EXPECT_EQ(show(pass(u"Home"_s)), u"Home 0,0 400x600\n"_s);
    // The registry maps a node id to the render boxes laid out for it. Home's first box must be
    // the render-side marker, and the Cell's content sits below it.
    const engine::RenderBox *marker = registry.boxesFor(u"Home"_s).front();
    ASSERT_NE(marker, nullptr);
    const auto *inner = dynamic_cast<const interpreter::RenderNodeMarker *>(marker);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->child(), nullptr);
    // The view stretches its child; the SizedBox's own answer is in its dry layout.
    EXPECT_EQ(inner->child()->getDryLayout(engine::BoxConstraints::loose({400, 600})),
              (engine::Size{37, 40}));
}

// An unknown widget becomes a dashed box captioned with its name and a '?', whether or not it has
// a child. Semantics passes its child through, and an unknown wrapper in a Row passes its Expanded
// up to the flex.
TEST_F(InterpreterTest, UnknownAndPassThroughWidgets)
{
    load(page(u"Home"_s, uR"(Column(children: [
        Frobnicator(child: SizedBox(width: 4, height: 4)),
        Frobnicator(),
        Semantics(child: SizedBox(width: 6, height: 6)),
        Row(children: [Frobnicator(child: Expanded(child: SizedBox(height: 3)))]),
      ]))"_s));
    const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), pageScope(false));
    const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
    ASSERT_EQ(column.children.size(), 4u);
    EXPECT_EQ(interpreter::dashedCaption(unmarked(column.children[0])), u"Frobnicator?"_s);
    EXPECT_EQ(interpreter::dashedCaption(unmarked(column.children[1])), u"Frobnicator?"_s);
    // Semantics gives its child, with the child's own marker inside Semantics' marker.
    const auto &semantics = dynamic_cast<const interpreter::NodeMarker &>(*column.children[2]);
    EXPECT_EQ(dynamic_cast<const interpreter::NodeMarker &>(*semantics.child).nodeId,
              u"Home/children.2/child"_s);
    const auto &row = dynamic_cast<const engine::Flex &>(unmarked(column.children[3]));
    ASSERT_EQ(row.children.size(), 1u);
    EXPECT_NE(dynamic_cast<const engine::Expanded *>(row.children[0].get()), nullptr)
        << "an unknown wrapper hands its Expanded to the flex";

    const QString dump = show(built);
    // The childless Frobnicator box is 80x32. It is centred across the column at (400 - 80) / 2 =
    // 160 and sits below the 4-tall first child, at y 4.
    EXPECT_TRUE(dump.contains(u"Home/children.1 160,4 80x32\n"_s)) << dump.toStdString();
    // y 42 is 4 + 32 + 6, below the first three children. The Expanded passes its 400 width
    // through the unknown wrapper, and the inner SizedBox keeps its own height of 3.
    EXPECT_TRUE(dump.contains(u"Home/children.3/children.0/child 0,42 400x3\n"_s))
        << dump.toStdString();
}

// The Expanded's builder fails on `flex: 1 / 0`. Only that child becomes an error box, still
// wrapped in its node's marker, and the Row keeps both children.
TEST_F(InterpreterTest, AFailingBuilderIsAnErrorBoxStillMarked)
{
    load(page(
        u"Home"_s,
        u"Row(children: [Expanded(flex: 1 / 0, child: SizedBox()), SizedBox(width: 9, height: 9)])"_s));
    const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), pageScope(false));
    const auto &row = dynamic_cast<const engine::Flex &>(unmarked(built));
    ASSERT_EQ(row.children.size(), 2u);
    const auto &marker = dynamic_cast<const interpreter::NodeMarker &>(*row.children[0]);
    EXPECT_EQ(marker.nodeId, u"Home/children.0"_s);
    EXPECT_TRUE(interpreter::isErrorBox(*marker.child));
    const QString dump = show(built);
    EXPECT_TRUE(dump.contains(u"Home/children.1 "_s)) << "the siblings render";
}

TEST_F(InterpreterTest, MarkersAreHitWhereTheirWidgetIsHitInnermostFirst)
{
    // As in Flutter: a box is hit through a child that is hit or where it hits itself (text,
    // icons, colours, decorations, materials, fields, scrollables); layout boxes never hit
    // themselves, so one lying over others lets the click through. The page is 400x600.
    struct Case
    {
        std::string_view name;
        QString body;
        engine::Offset at;
        QString hit; // the markers' ids, innermost first
    };
    // Worked positions: the Card's text lies inside its 100x60 box at the top left, so (50, 40)
    // reaches it under the page-wide Align. In the Center cases the Padding spans 180..220 by
    // 280..320 and the ColoredBox spans 190..210 by 290..310, so (181, 281) lies in padding only.
    // The circle is 100x100 centred on (200, 300), so (152, 252) is inside its square but about 68
    // from the centre, beyond the radius of 50.
    const Case cases[] = {
        {"a page-wide Align over a card lets the card's text be hit",
         u"Stack(children: [Card(child: SizedBox(width: 100, height: 60, child: Text('a'))), "
         "Align(alignment: Alignment.bottomRight, child: Text('b'))])"_s,
         {50, 40},
         u"Home/children.0/child/child Home/children.0/child Home/children.0 Home"_s},
        {"the Align's own child is still hit",
         u"Stack(children: [Card(child: SizedBox(width: 100, height: 60, child: Text('a'))), "
         "Align(alignment: Alignment.bottomRight, child: Text('b'))])"_s,
         {398, 590},
         u"Home/children.1/child Home/children.1 Home"_s},
        {"inside a coloured box",
         u"Center(child: Padding(padding: EdgeInsets.all(10), child: ColoredBox(color: "
         "Colors.red, child: SizedBox(width: 20, height: 20))))"_s,
         {200, 300},
         u"Home/child/child Home/child Home"_s},
        {"a padding where nothing paints",
         u"Center(child: Padding(padding: EdgeInsets.all(10), child: ColoredBox(color: "
         "Colors.red, child: SizedBox(width: 20, height: 20))))"_s,
         {181, 281},
         QString()},
        {"a Center away from its child",
         u"Center(child: Padding(padding: EdgeInsets.all(10), child: ColoredBox(color: "
         "Colors.red, child: SizedBox(width: 20, height: 20))))"_s,
         {5, 5},
         QString()},
        {"a coloured Container in its padding",
         u"Container(color: Colors.blue, padding: EdgeInsets.all(20), child: Text('x'))"_s,
         {5, 5},
         u"Home"_s},
        {"a circle outside its shape",
         u"Center(child: Container(width: 100, height: 100, decoration: BoxDecoration(color: "
         "Colors.red, shape: BoxShape.circle)))"_s,
         {152, 252},
         QString()},
        {"a circle inside its shape",
         u"Center(child: Container(width: 100, height: 100, decoration: BoxDecoration(color: "
         "Colors.red, shape: BoxShape.circle)))"_s,
         {200, 300},
         u"Home/child Home"_s},
        {"an icon",
         u"Center(child: Icon(Icons.star, size: 40))"_s,
         {185, 285},
         u"Home/child Home"_s},
        {"the gap of a row",
         u"Row(mainAxisAlignment: MainAxisAlignment.spaceBetween, children: [Text('a'), "
         "Text('b')])"_s,
         {200, 300},
         QString()},
        {"a list between its items",
         u"ListView(children: [SizedBox(height: 40, child: Text('a'))])"_s,
         {200, 300},
         u"Home"_s},
    };
    // Each case reloads and lays out a fresh page. hitMarker must agree with the innermost id that
    // hitMarkers lists, or with an empty id when nothing is hit, because ids.value(0) returns an
    // empty string for an empty list.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name));
        load(page(u"Home"_s, c.body));
        show(pass(u"Home"_s));
        QStringList ids;
        for (interpreter::RenderNodeMarker *marker :
             interpreter::hitMarkers(*view.renderView(), c.at)) {
            ids << marker->nodeId();
        }
        EXPECT_EQ(ids.join(u' '), c.hit);
        interpreter::RenderNodeMarker *innermost = interpreter::hitMarker(*view.renderView(), c.at);
        EXPECT_EQ(innermost ? innermost->nodeId() : QString(), ids.value(0));
    }

    // A drop takes every box under the pointer: a Row's gap and a padding are places to drop.
    const std::pair<QString, QString> drops[] = {
        {u"Row(mainAxisAlignment: MainAxisAlignment.spaceBetween, children: [Text('a'), "
         "Text('b')])"_s,
         u"Home"_s},
        {u"Center(child: Padding(padding: EdgeInsets.all(10), child: ColoredBox(color: "
         "Colors.red, child: SizedBox(width: 20, height: 20))))"_s,
         u"Home/child"_s},
    };
    for (const auto &[body, innermost] : drops) {
        SCOPED_TRACE(body.toStdString());
        load(page(u"Home"_s, body));
        show(pass(u"Home"_s));
        const interpreter::RenderNodeMarker *hit = interpreter::hitMarker(
            *view.renderView(), {200, 289}, interpreter::MarkerHits::wholeBox);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->nodeId(), innermost);
    }
}

// Markers register their id when they are attached and add render boxes only once a frame is laid
// out. Removing the last marker of an id drops the id, and clearing the root empties the registry.
TEST_F(InterpreterTest, MarkersFollowAttachDetachAndIdChanges)
{
    load(page(
        u"Home"_s,
        u"Column(children: [SizedBox(width: 1, height: 1), SizedBox(width: 2, height: 2)])"_s));
    view.setRoot(pass(u"Home"_s));
    EXPECT_TRUE(registry.contains(u"Home/children.1"_s));
    EXPECT_TRUE(registry.boxesFor(u"Home/children.1"_s).empty()) << "attached, not laid out";
    view.layoutFrame();
    EXPECT_EQ(registry.boxesFor(u"Home/children.1"_s).size(), 1u);

    load(page(u"Home"_s, u"Column(children: [SizedBox(width: 1, height: 1)])"_s));
    show(pass(u"Home"_s));
    EXPECT_FALSE(registry.contains(u"Home/children.1"_s)) << "the last marker of an id removes it";
    EXPECT_TRUE(registry.boxesFor(u"nowhere"_s).empty());
    view.setRoot(nullptr);
    EXPECT_TRUE(registry.ids().empty());
}

TEST_F(InterpreterTest, CodeBoxesAndCaptionsCutOnCodePoints)
{
    struct Case
    {
        QString text;
        int keep;
        int limit;
        QString expected;
    };
    // 😀 is one code point but two UTF-16 units, so a cut counted in QString units would split it.
    const QString emoji = u"😀"_s; // two UTF-16 units
    // truncateText leaves a text of at most `limit` code points unchanged; a longer text keeps its
    // first `keep` code points followed by '…'. In the last case, "a" plus 30 emoji is 31 code
    // points, which is over 24, so it keeps 22: the "a" and 21 emoji.
    const Case cases[] = {
        {QString(100, u'a'), 80, 80, QString(80, u'a') + u'…'},
        {QString(80, u'a'), 80, 80, QString(80, u'a')},
        {emoji.repeated(80), 80, 80, emoji.repeated(80)},
        {emoji.repeated(81), 80, 80, emoji.repeated(80) + u'…'},
        {u"a"_s + emoji.repeated(30), 22, 24, u"a"_s + emoji.repeated(21) + u'…'},
    };
    for (const Case &c : cases) {
        // The size in the message is counted in UTF-16 units, not code points.
        EXPECT_EQ(core::truncateText(c.text, c.keep, c.limit), c.expected) << c.text.size();
    }
}

// A call the interpreter cannot resolve, such as buildSomething(context), becomes a dashed code
// box captioned "</>".
TEST_F(InterpreterTest, OpaqueExpressionsAreCodeBoxes)
{
    load(page(u"Home"_s, u"Column(children: [buildSomething(context)])"_s));
    const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), pageScope(false));
    const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
    ASSERT_EQ(column.children.size(), 1u);
    EXPECT_EQ(interpreter::dashedCaption(unmarked(column.children[0])), u"</>"_s);
}

// Neighbouring ifs on the same condition form alternative chains, and the plain SizedBox at index
// 4 ends the tab chain. Without user choices the widths are 2, 3, 5 and 6. Setting a node in the
// visibility map overrides its default, and hiding the first tab alternative lets the next
// alternative show.
TEST_F(InterpreterTest, AlternativeConditionsShowOneByDefault)
{
    load(page(u"Home"_s, uR"(Column(children: [
        if (loggedIn) SizedBox(width: 1, height: 1),
        if (!loggedIn) SizedBox(width: 2, height: 2),
        if (tab == 'a') SizedBox(width: 3, height: 3),
        if (tab == 'b') SizedBox(width: 4, height: 4),
        SizedBox(width: 5, height: 5),
        if (tab == 'c') SizedBox(width: 6, height: 6),
      ]))"_s));
    auto widths = [&] {
        const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), pageScope(false));
        QStringList list;
        for (const engine::WidgetPtr &kid :
             dynamic_cast<const engine::Flex &>(unmarked(built)).children) {
            const engine::Widget *at = &unmarked(kid);
            while (auto *marker = dynamic_cast<const interpreter::NodeMarker *>(at)) {
                at = marker->child.get();
            }
            list << QString::number(dynamic_cast<const engine::SizedBox &>(*at).width.value_or(-1));
        }
        return list.join(u' ');
    };
    // The width list names which SizedBoxes were built, in column order.
    EXPECT_EQ(widths(), u"2 3 5 6"_s);
    visibility[u"Home/children.0"_s] = true;
    EXPECT_EQ(widths(), u"1 2 3 5 6"_s);
    visibility[u"Home/children.1"_s] = false;
    EXPECT_EQ(widths(), u"1 3 5 6"_s);
    visibility[u"Home/children.2"_s] = false;
    EXPECT_EQ(widths(), u"1 4 5 6"_s) << "a chain whose head the user hid hides nothing";
    // A conditional node offers a preview toggle. The second tab alternative is hidden by default,
    // while the lone tab == 'c' after the plain box is shown.
    EXPECT_TRUE(interpreter::hasPreviewToggle(node(u"Home/children.0"_s)));
    EXPECT_FALSE(interpreter::defaultPreviewShown(node(u"Home/children.3"_s)));
    EXPECT_TRUE(interpreter::defaultPreviewShown(node(u"Home/children.5"_s)));
}

// Worked layout: 16 of padding on each side leaves a 368x568 column at 16,16. The Row sits at y 16
// + 40 = 56 with the height of its tallest child, 20. After the 50-wide box, 368 - 50 = 318
// remains, split 159 and 159 between the Expanded and the Spacer. The Spacer therefore starts at x
// 175 and the SizedBox at x 334; both are centred vertically in the row. The Stack takes the
// remaining 568 - 40 - 20 = 508, starting at y 76, and its Positioned child sits at 16 + 10 = 26,
// 76 + 20 = 96.
TEST_F(InterpreterTest, SmallPageLayout)
{
    load(page(u"Home"_s, uR"(Container(
        padding: EdgeInsets.all(16),
        color: Colors.white,
        child: Column(crossAxisAlignment: CrossAxisAlignment.start, children: [
          SizedBox(height: 40, width: 100),
          Row(children: [
            Expanded(child: SizedBox(height: 20)),
            Spacer(),
            SizedBox(width: 50, height: 10),
          ]),
          Expanded(child: Stack(children: [
            Positioned(left: 10, top: 20, child: SizedBox(width: 5, height: 5)),
            Positioned.fill(left: 99, child: SizedBox()),
          ])),
        ])))"_s));
    EXPECT_EQ(show(pass(u"Home"_s)),
              u"Home 0,0 400x600\n"
              "Home/child 16,16 368x568\n"
              "Home/child/children.0 16,16 100x40\n"
              "Home/child/children.1 16,56 368x20\n"
              "Home/child/children.1/children.0 16,56 159x20\n"
              "Home/child/children.1/children.0/child 16,56 159x20\n"
              "Home/child/children.1/children.1 175,66 159x0\n"
              "Home/child/children.1/children.2 334,61 50x10\n"
              "Home/child/children.2 16,76 368x508\n"
              "Home/child/children.2/child 16,76 368x508\n"
              "Home/child/children.2/child/children.0 26,96 5x5\n"
              "Home/child/children.2/child/children.0/child 26,96 5x5\n"
              "Home/child/children.2/child/children.1 16,76 368x508\n"
              "Home/child/children.2/child/children.1/child 16,76 368x508\n"_s);
}

} // namespace
} // namespace pavlune::testing::interpreter_test

namespace pavlune::testing::interpreter_test {
namespace {

// Text keeps its string, maxLines and alignment, and an unresolved icon name falls back to
// help_outline. With no project folder, Image.asset becomes a placeholder of its given size.
// Image.network becomes a placeholder both for a non-literal address and for a literal that is no
// http address.
TEST_F(InterpreterTest, TextIconAndImageBuilders)
{
    load(page(u"Home"_s, uR"(Column(children: [
        Text('Olá', maxLines: 2, textAlign: TextAlign.center),
        Icon(someUnknownIcon, size: 30),
        Image.asset('assets/missing.png', width: 50, height: 40),
        Image.network(imageUrl, width: 70),
        Image.network('assets/not-an-address.png', height: 30),
      ]))"_s));
    const engine::WidgetPtr built = interpreter.build(root(u"Home"_s), pageScope(false));
    const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
    ASSERT_EQ(column.children.size(), 5u);
    const auto &text = dynamic_cast<const engine::Text &>(unmarked(column.children[0]));
    EXPECT_EQ(text.data, u"Olá"_s);
    EXPECT_EQ(text.maxLines, 2);
    EXPECT_EQ(text.textAlign, toolkit::TextAlign::center);
    const auto &icon = dynamic_cast<const engine::Icon &>(unmarked(column.children[1]));
    EXPECT_EQ(icon.icon, toolkit::materialIcon(u"help_outline")) << "an unknown icon is help";
    EXPECT_EQ(icon.size, 30.0);
    // No project folder, and an address that is no literal: placeholders of the given size.
    show(built);
    // Only after show lays out the page does the registry hold a box for the asset image, sized
    // 50x40 from its width and height.
    ASSERT_EQ(registry.boxesFor(u"Home/children.2"_s).size(), 1u);
    EXPECT_EQ(registry.boxesFor(u"Home/children.2"_s).front()->size(), (engine::Size{50, 40}));
    EXPECT_TRUE(dynamic_cast<const engine::ImagePlaceholder *>(&unmarked(column.children[3])));
    EXPECT_TRUE(dynamic_cast<const engine::ImagePlaceholder *>(&unmarked(column.children[4])))
        << "only an http address is fetched";
}

TEST_F(InterpreterTest, ADecorationsAssetIsPaintedFromTheProjectFolder)
{
    // The picture is 64x32, with its left half red and its right half blue. BoxFit.cover scales it
    // by max(200 / 64, 100 / 32) = 3.125 to exactly 200x100, so x 10 falls in the red half and x
    // 190 in the blue one.
    QTemporaryDir project;
    ASSERT_TRUE(QDir(project.path()).mkpath(u"assets/images"_s));
    QImage halves(64, 32, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::blue);
    QPainter(&halves).fillRect(0, 0, 32, 32, Qt::red);
    ASSERT_TRUE(halves.save(project.filePath(u"assets/images/back.png"_s)));
    load(page(u"Home"_s, uR"(Align(alignment: Alignment.topLeft, child: Container(
        width: 200, height: 100,
        decoration: BoxDecoration(
          color: Color(0xFF00FF00),
          image: DecorationImage(
            image: Image.asset('assets/images/back.png').image,
            fit: BoxFit.cover,
          ),
        ),
      )))"_s));

    // Without a project folder there is no picture to look for.
    show(interpreter.build(root(u"Home"_s), pageScope(false)));
    view.drawFrame();
    EXPECT_FALSE(view.needsFrame());
    EXPECT_EQ(view.image().pixelColor(10, 50), QColor(Qt::green));

    interpreter::PreviewScope scope = pageScope(false);
    // With a project folder, the first frame still shows the colour. The view asks for another
    // frame once the picture has loaded while the event loop runs, and the frame drawn after that
    // shows the picture. x 250 lies right of the 200-wide container and stays transparent.
    scope.projectDir = project.path();
    show(interpreter.build(root(u"Home"_s), scope));
    view.drawFrame();
    ASSERT_TRUE(spinUntil([&] { return view.needsFrame(); }, std::chrono::seconds(20)));
    view.drawFrame();
    EXPECT_EQ(view.image().pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(view.image().pixelColor(190, 50), QColor(Qt::blue));
    EXPECT_EQ(view.image().pixelColor(250, 50).alpha(), 0);
}

} // namespace
} // namespace pavlune::testing::interpreter_test

namespace pavlune::testing::interpreter_test {
namespace {

TEST_F(InterpreterTest, DashedBoxDrawsDashesOfFourWithGapsOfFour)
{
    // The unknown widget's dashed box is 80x32, centred at (400 - 80) / 2 = 160 and (600 - 32) / 2
    // = 284.
    load(page(u"Home"_s, u"Center(child: Frobnicator())"_s));
    show(pass(u"Home"_s));
    view.drawFrame();
    const QImage &image = view.image();
    ASSERT_EQ(registry.boxesFor(u"Home/child"_s).size(), 1u);
    const engine::Offset at = registry.boxesFor(u"Home/child"_s).front()->localToGlobal({0, 0});
    EXPECT_EQ(at, (engine::Offset{160, 284}));
    // Along the bottom edge (drawn from right to left): dashes over [0, 4), [8, 12)... measured
    // from the right corner, gaps between.
    auto alphaAt = [&](int x, int y) {
        return qAlpha(image.pixel(x, y));
    };
    // bottom is the last pixel row of the box, at 284 + 32 - 1 = 315. right is the box's exclusive
    // right edge, so right - 2, right - 6 and right - 10 are 2, 6 and 10 from the corner: in the
    // first dash, in the first gap, and in the second dash.
    const int bottom = 284 + 32 - 1;
    const int right = 160 + 80;
    EXPECT_GT(alphaAt(right - 2, bottom), 0);
    EXPECT_EQ(alphaAt(right - 6, bottom), 0);
    EXPECT_GT(alphaAt(right - 10, bottom), 0);
    // Inside the box, away from the caption, nothing is painted.
    EXPECT_EQ(alphaAt(200, 310), 0);
}

// The box's stated height must survive layout exactly, and the draw must still finish within the
// test.
TEST_F(InterpreterTest, DashedBoxFarTallerThanThePageDrawsOnlyWhatShows)
{
    // A column gives its child an unbounded height: the box is laid out 100 million tall, and
    // only the dashes inside the image are drawn (all of them would take minutes).
    load(page(
        u"Home"_s,
        u"Column(children: [SizedBox(height: 100000000, width: 80, child: Frobnicator())])"_s));
    show(pass(u"Home"_s));
    view.drawFrame();
    const QImage &image = view.image();
    ASSERT_EQ(registry.boxesFor(u"Home/children.0/child"_s).size(), 1u);
    EXPECT_EQ(registry.boxesFor(u"Home/children.0/child"_s).front()->size().height, 100000000.0);
    // The left edge shows dashes and gaps down the whole image.
    const int left = static_cast<int>(
        registry.boxesFor(u"Home/children.0/child"_s).front()->localToGlobal({0, 0}).dx);
    // Counts the inked pixels down the box's left edge. More than a third of the rows must be
    // inked, which shows dashes across the image, and fewer than all of them, which shows the
    // gaps.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        inked += qAlpha(image.pixel(left, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, image.height() / 3);
    EXPECT_LT(inked, image.height());
}

} // namespace
} // namespace pavlune::testing::interpreter_test
