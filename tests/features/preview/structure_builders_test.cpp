/*
 * Table tests for how the preview lays out structural widgets. Each case loads a Home page with
 * the given body, runs the layout pass and compares the printed rectangles of its markers with the
 * expected text. The first case shows the numbers on a 400x600 page: the app bar is 56 high, the
 * body gets the remaining 544, and the 56-square button sits 16 in from the right and bottom edges
 * (400 - 16 - 56 = 328, 600 - 16 - 56 = 528). The title, 10 high, is centred in the bar at (56 -
 * 10) / 2 = 23.
 */
#include "preview_fixture.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

class StructureBuildersTest : public PreviewTest
{
protected:
    /// The laid-out rectangles of the page's markers, one "id x,y wxh" a line.
    QString layoutOf(const QString &body)
    {
        load(page(u"Home"_s, body));
        return show(pass(u"Home"_s));
    }
};

// One case: a trace label, the Dart body of the page, and the expected layout text.
struct PageCase
{
    const char *name;
    QString body;
    QString layout;
};

TEST_F(StructureBuildersTest, SmallPagesLayOutTheirParts)
{
    const PageCase cases[] = {
        {"app bar across the top, body below, button at the bottom end",
         uR"(Scaffold(
              appBar: AppBar(title: SizedBox(width: 10, height: 10)),
              body: SizedBox.expand(),
              floatingActionButton: SizedBox(width: 56, height: 56)))"_s,
         u"Home 0,0 400x600\n"
         "Home/appBar 0,0 400x56\n"
         "Home/appBar/title 16,23 10x10\n"
         "Home/body 0,56 400x544\n"
         "Home/floatingActionButton 328,528 56x56\n"_s},
        {"list tiles and dividers in a list, each at full width",
         uR"(ListView(children: [
              ListTile(leading: SizedBox(width: 24, height: 24), title: SizedBox(width: 50, height: 20)),
              Divider(),
              Card(child: SizedBox(height: 30)),
            ]))"_s,
         u""_s},
        {"built list: one item per index, separators between",
         uR"(ListView.separated(
              itemCount: 3,
              itemBuilder: (context, index) => SizedBox(height: 10.0 + index),
              separatorBuilder: (context, index) => SizedBox(height: 2)))"_s,
         u""_s},
        {"grid of two columns with spacing and a scroll view of a column",
         uR"(Column(children: [
              GridView.count(crossAxisCount: 2, crossAxisSpacing: 10, mainAxisSpacing: 4,
                  childAspectRatio: 2, shrinkWrap: true,
                  children: [SizedBox(), SizedBox(), SizedBox()]),
              Expanded(child: SingleChildScrollView(child: Column(children: [SizedBox(width: 20, height: 900)]))),
            ]))"_s,
         u""_s},
        {"drawer at its own width and the page's height",
         uR"(Row(children: [Drawer(child: SizedBox.expand())]))"_s,
         u""_s},
    };
    for (const PageCase &c : cases) {
        // SCOPED_TRACE tags any failure with the case's label. Both sides are compared as
        // std::string, so a mismatch prints as text.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutOf(c.body).toStdString(), c.layout.toStdString());
    }
}

} // namespace
} // namespace pavlune::testing
