/*
 * Interprets small Dart pages and compares the laid-out geometry of each node marker. The fixture
 * does the parse, a single interpreter pass and a layout in its 400x600 view, and the rectangles
 * are compared as a sorted dump. The first test covers scaffolds, app bars, lists, grids, drawers,
 * page views and built lists. The second counts the sample items a built list shows for several
 * itemCount forms. The third checks that scrolling nodes register scroll controllers under their
 * node ids and that those controllers clamp jumps to the scroll extent.
 */
#include "preview_fixture.h"

#include "support/qt_print.h"
#include "toolkit/engine/material/list_view.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

// Each call loads a fresh page, so one test can lay out several bodies in turn.
class StructureBuildersTest : public PreviewTest
{
protected:
    /// The laid-out rectangles of the page's markers, one "id x,y wxh" a line, in text order
    /// (the copies of a built item share an id).
    QString layoutOf(const QString &body)
    {
        load(page(u"Home"_s, body));
        QStringList lines = show(pass(u"Home"_s)).split(u'\n', Qt::SkipEmptyParts);
        // Sorting makes the comparison independent of dump order, and the trailing newline matches
        // the expected strings.
        lines.sort();
        return lines.join(u'\n') + u'\n';
    }
};

// One named page body and the sorted marker dump it must produce.
struct PageCase
{
    const char *name;
    QString body;
    QString layout;
};

TEST_F(StructureBuildersTest, SmallPagesLayOutTheirParts)
{
    // Worked examples from the expectations. The app bar is 56 high, so the body is 600-56=544;
    // the button sits at 400-16-56=328, 600-16-56=528; the title's y is (56-10)/2=23. In the grid
    // each cell is (400-10)/2=195 wide and 195/2=97.5 high, and the second row starts at
    // 97.5+4=101.5, giving 199 in total. Separated items stack as 10, 2, 11, 2, 12. busy is
    // undefined, yet both containers show their then branch.
    const PageCase cases[] = {
        {"app bar across the top, body below, button at the bottom end", uR"(Scaffold(
              appBar: AppBar(title: SizedBox(width: 10, height: 10)),
              body: SizedBox.expand(),
              floatingActionButton: SizedBox(width: 56, height: 56)))"_s,
         u"Home 0,0 400x600\n"
         "Home/appBar 0,0 400x56\n"
         "Home/appBar/title 16,23 10x10\n"
         "Home/body 0,56 400x544\n"
         "Home/floatingActionButton 328,528 56x56\n"_s},
        {"list tiles and dividers in a list, each at full width", uR"(ListView(children: [
              ListTile(leading: SizedBox(width: 24, height: 24), title: SizedBox(width: 50, height: 20)),
              Divider(),
              Card(child: SizedBox(height: 30)),
            ]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 0,0 400x48\n"
         "Home/children.0/leading 16,12 24x24\n"
         "Home/children.0/title 56,14 320x20\n"
         "Home/children.1 0,48 400x16\n"
         "Home/children.2 0,64 400x38\n"
         "Home/children.2/child 4,68 392x30\n"_s},
        {"built list: one item per index, separators between", uR"(ListView.separated(
              itemCount: 3,
              itemBuilder: (context, index) => SizedBox(height: 10.0 + index),
              separatorBuilder: (context, index) => SizedBox(height: 2)))"_s,
         u"Home 0,0 400x600\n"
         "Home/itemBuilder 0,0 400x10\n"
         "Home/itemBuilder 0,12 400x11\n"
         "Home/itemBuilder 0,25 400x12\n"
         "Home/separatorBuilder 0,10 400x2\n"
         "Home/separatorBuilder 0,23 400x2\n"_s},
        {"grid of two columns with spacing and a scroll view of a column", uR"(Column(children: [
              GridView.count(crossAxisCount: 2, crossAxisSpacing: 10, mainAxisSpacing: 4,
                  childAspectRatio: 2, shrinkWrap: true,
                  children: [SizedBox(), SizedBox(), SizedBox()]),
              Expanded(child: SingleChildScrollView(child: Column(children: [SizedBox(width: 20, height: 900)]))),
            ]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 0,0 400x199\n"
         "Home/children.0/children.0 0,0 195x97.5\n"
         "Home/children.0/children.1 205,0 195x97.5\n"
         "Home/children.0/children.2 0,101.5 195x97.5\n"
         "Home/children.1 190,199 20x401\n"
         "Home/children.1/child 190,199 20x401\n"
         "Home/children.1/child/child 190,199 20x900\n"
         "Home/children.1/child/child/children.0 190,199 20x900\n"_s},
        {"drawer at its own width and the page's height",
         uR"(Row(children: [Drawer(child: SizedBox.expand())]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 0,0 304x600\n"
         "Home/children.0/child 0,0 304x600\n"_s},
        {"app bar with leading, centred title and actions centred on the bar; navigation bar at "
         "the bottom",
         uR"(Scaffold(
              backgroundColor: Colors.white,
              appBar: AppBar(
                leading: SizedBox(width: 24, height: 24),
                title: SizedBox(width: 40, height: 10),
                centerTitle: true,
                actions: [SizedBox(width: 30, height: 30), SizedBox(width: 20, height: 20)]),
              body: SizedBox.expand(),
              bottomNavigationBar: SizedBox(height: 80)))"_s,
         u"Home 0,0 400x600\n"
         "Home/appBar 0,0 400x56\n"
         "Home/appBar/actions.0 350,13 30x30\n"
         "Home/appBar/actions.1 380,18 20x20\n"
         "Home/appBar/leading 0,0 56x56\n"
         "Home/appBar/title 180,23 40x10\n"
         "Home/body 0,56 400x464\n"
         "Home/bottomNavigationBar 0,520 400x80\n"_s},
        {"one separator, built once for index 0, between every two items", uR"(ListView.separated(
              itemCount: 3,
              itemBuilder: (context, i) => SizedBox(height: 10),
              separatorBuilder: (context, i) => SizedBox(height: 2.0 + i)))"_s,
         u"Home 0,0 400x600\n"
         "Home/itemBuilder 0,0 400x10\n"
         "Home/itemBuilder 0,12 400x10\n"
         "Home/itemBuilder 0,24 400x10\n"
         "Home/separatorBuilder 0,10 400x2\n"
         "Home/separatorBuilder 0,22 400x2\n"_s},
        {"an item builder of one parameter sees the index as index",
         uR"(ListView.builder(itemCount: 3, itemBuilder: (context) => SizedBox(height: 10.0 + index)))"_s,
         u"Home 0,0 400x600\n"
         "Home/itemBuilder 0,0 400x10\n"
         "Home/itemBuilder 0,10 400x11\n"
         "Home/itemBuilder 0,21 400x12\n"_s},
        {"grid without a count: two columns",
         uR"(GridView.count(children: [SizedBox(), SizedBox(), SizedBox()]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 0,0 200x200\n"
         "Home/children.1 200,0 200x200\n"
         "Home/children.2 0,200 200x200\n"_s},
        {"page view: the first page alone", uR"(Column(children: [
              SizedBox(height: 100, child: PageView(children: [
                SizedBox(width: 30, height: 40), SizedBox(width: 50), SizedBox(width: 60)])),
              SizedBox(height: 50, child: PageView(children: [])),
              SizedBox(height: 50, child: PageView.builder(itemCount: 4,
                  itemBuilder: (context, page) => SizedBox(width: 20.0 + page, height: 5))),
              SizedBox(height: 50, child: PageView.builder(itemCount: 0,
                  itemBuilder: (context, page) => SizedBox(width: 20, height: 5))),
            ]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 185,0 30x100\n"
         "Home/children.0/child 185,0 30x100\n"
         "Home/children.0/child/children.0 185,0 30x100\n"
         "Home/children.1 200,100 0x50\n"
         "Home/children.1/child 200,100 0x50\n"
         "Home/children.2 190,150 20x50\n"
         "Home/children.2/child 190,150 20x50\n"
         "Home/children.2/child/itemBuilder 190,150 20x50\n"
         "Home/children.3 200,200 0x50\n"
         "Home/children.3/child 200,200 0x50\n"_s},
        {"a null branch in a child slot is the empty box",
         uR"(Column(crossAxisAlignment: CrossAxisAlignment.start, children: [
              Container(child: busy ? null : SizedBox(width: 5, height: 5)),
              Container(child: busy ? SizedBox(width: 7, height: 7) : null),
            ]))"_s,
         u"Home 0,0 400x600\n"
         "Home/children.0 0,0 0x0\n"
         "Home/children.0/child 0,0 0x0\n"
         "Home/children.0/child/then 0,0 0x0\n"
         "Home/children.1 0,0 7x7\n"
         "Home/children.1/child 0,0 7x7\n"
         "Home/children.1/child/then 0,0 7x7\n"_s},
        {"horizontal built list of fixed extent, the index unused",
         uR"(ListView.builder(scrollDirection: Axis.horizontal, itemExtent: 100, itemCount: 2,
              itemBuilder: (_, __) => SizedBox(width: 5, height: 5)))"_s,
         u"Home 0,0 400x600\n"
         "Home/itemBuilder 0,0 100x600\n"
         "Home/itemBuilder 100,0 100x600\n"_s},
    };
    // Compared as std::string so a failure prints both dumps in full.
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutOf(c.body).toStdString(), c.layout.toStdString());
    }
}

} // namespace
} // namespace pavlune::testing

namespace pavlune::testing {
namespace {

// Expected counts: with no itemCount or one that cannot be computed, five items are shown; 3 shows
// three; 1000 is capped at twelve; -4 shows none.
TEST_F(StructureBuildersTest, BuiltListsShowAFewSampleItems)
{
    struct Case
    {
        QString count;
        qsizetype items;
    };
    const Case cases[] = {
        {u""_s, 5},
        {u"itemCount: items.length, "_s, 5},
        {u"itemCount: 3, "_s, 3},
        {u"itemCount: 1000, "_s, 12},
        {u"itemCount: -4, "_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        // Only item markers are counted; a separator's id ends in separatorBuilder, so it never
        // matches the searched prefix.
        for (const QString &list : {u"ListView.builder("_s, u"ListView.separated("_s}) {
            const QString layout =
                layoutOf(list + c.count +
                         u"itemBuilder: (context, i) => SizedBox(height: 1), "
                         "separatorBuilder: (context, i) => SizedBox(height: 2))"_s);
            EXPECT_EQ(layout.count(u"Home/itemBuilder "_s), c.items) << list.toStdString();
        }
    }
    // With a count of zero only the list's own marker remains.
    EXPECT_EQ(layoutOf(u"ListView.builder(itemCount: 0, itemBuilder: (c, i) => SizedBox())"_s)
                  .toStdString(),
              "Home 0,0 400x600\n");
}

} // namespace
} // namespace pavlune::testing

namespace pavlune::testing {
namespace {

TEST_F(StructureBuildersTest, ScrollingNodesRegisterTheirPositionsById)
{
    // Lista is appended to the same file with its import stripped, so the page and Lista parse as
    // one file.
    load(page(u"Home"_s, uR"(Column(children: [
            Expanded(child: ListView(children: [SizedBox(height: 500)])),
            Expanded(child: GridView.count(crossAxisCount: 2, children: [SizedBox()])),
            Expanded(child: SingleChildScrollView(child: SizedBox(height: 900))),
            Expanded(child: Card(child: SizedBox())),
            Expanded(child: Lista()),
            Expanded(child: ListView.builder(itemCount: 2, itemBuilder: (context, i) =>
                SizedBox(height: 50, child: ListView(children: [SizedBox(height: 90)])))),
            Expanded(child: Column(children: [
              for (final x in xs) SizedBox(height: 40, child: ListView(children: [SizedBox(height: 90)])),
            ])),
          ]))"_s) +
         page(u"Lista"_s, u"ListView(children: [SizedBox(height: 10)])"_s)
             .replace(u"import 'package:flutter/material.dart';\n"_s, QString()));
    // Checks that both classes parsed cleanly, so missing ids below cannot come from a parse
    // problem.
    ASSERT_TRUE(file->problems.empty());
    ASSERT_TRUE(classes.contains(u"Lista"_s));
    interpreter::ScrollControllers controllers;
    interpreter::PreviewScope scope = pageScope();
    // Controllers are registered only when the scope points at a map.
    scope.scrollControllers = &controllers;
    // The layout done by show is what gives each registered controller a position.
    show(interpreter.build(root(u"Home"_s), scope));
    // One per scrolling node of the page; none for a widget of another class drawn in it, nor
    // for the lists inside the items of a built list or the copies of a loop, whose copies
    // would all share one.
    QStringList ids;
    for (const auto &[id, controller] : controllers) {
        ids.append(id);
        EXPECT_TRUE(controller->hasPosition()) << id.toStdString();
    }
    ids.sort();
    // Expected ids are the built list (child 5) and the list, grid and scroll view (children 0-2).
    // The Card is not a scrolling node, Lista's list belongs to another class, and the lists
    // inside items and loop copies are excluded.
    QStringList expected;
    expected.append(
        root(u"Home"_s).slot(u"children"_s)->nodes[5]->slot(u"child"_s)->nodes.front()->id());
    for (int index : {0, 1, 2}) {
        expected.append(root(u"Home"_s)
                            .slot(u"children"_s)
                            ->nodes[std::size_t(index)]
                            ->slot(u"child"_s)
                            ->nodes.front()
                            ->id());
    }
    expected.sort();
    EXPECT_EQ(ids, expected);
    // The list scrolls through its registered position.
    engine::ScrollControllerPtr list = controllers.at(expected.at(1));
    const double end = list->maxScrollExtent();
    EXPECT_GT(end, 0);
    // A jump 100 past the end followed by a new layout leaves pixels at the maximum extent.
    list->jumpTo(end + 100);
    view.layoutFrame();
    EXPECT_EQ(list->pixels(), end);
}

} // namespace
} // namespace pavlune::testing
