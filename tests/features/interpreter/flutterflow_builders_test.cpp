/*
 * Checks how the preview interpreter builds and paints FFButtonWidget, the FlutterFlow-prefixed
 * widgets and some scaffold, app and navigation widgets. The fixture's paint loads a Home page,
 * builds its root in the page scope (optionally with a palette), shows the result and draws a
 * frame. Tests can then read marked rectangles in page coordinates with boxOf and painted colours
 * with pixelIn. Other tests inspect built widgets directly through unmarked, or walk the render
 * tree for paragraphs or boxes of a given size. The expected rectangles assume a 400 by 600 view.
 */
#include "preview_fixture.h"

#include "core/eval/eval_env.h"
#include "features/interpreter/preferred_size.h"
#include "support/qt_print.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/navigation_bar.h"
#include "toolkit/engine/text_widgets.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

// paint must run before boxOf or pixelIn, because both read the registry and image left by the
// last drawn frame.
class FlutterFlowBuildersTest : public PreviewTest
{
protected:
    /// Builds and paints the page whose root is `body`, under a FlutterFlow palette when one is
    /// given.
    engine::WidgetPtr paint(const QString &body,
                            std::optional<core::FlutterFlowPalette> palette = std::nullopt)
    {
        load(page(u"Home"_s, body));
        // When a palette is given, the page scope's environment is replaced by a new EvalEnv that
        // sets only the palette. Every other field keeps the EvalEnvFields defaults.
        interpreter::PreviewScope scope = pageScope();
        if (palette) {
            scope.env = std::make_shared<core::EvalEnv>(core::EvalEnvFields{.palette = palette});
        }
        // The page is built through the interpreter with this scope rather than through pass, so
        // the palette reaches the builders.
        engine::WidgetPtr built = interpreter.build(root(u"Home"_s), scope);
        cache.advance();
        show(built);
        // Drawing a frame fills view.image(), which the colour checks sample.
        view.drawFrame();
        return built;
    }

    /// The page rectangle of the one marker of `id`; empty when there is not exactly one.
    QRectF boxOf(const QString &id) const
    {
        // Zero boxes and several boxes both give a default QRectF, so a duplicated marker fails
        // any size or position check.
        const auto boxes = registry.boxesFor(id);
        if (boxes.size() != 1) {
            return {};
        }
        // localToGlobal of the box origin gives page coordinates, which the pixel lookups in
        // view.image() need.
        const engine::Offset at = boxes.front()->localToGlobal({0, 0});
        return {at.dx, at.dy, boxes.front()->size().width, boxes.front()->size().height};
    }

    /// The painted colour at a point given from the top left of `box`.
    QRgb pixelIn(const QRectF &box, double dx, double dy) const
    {
        // Offsets are added to the box origin and truncated by int(), so probes are given as
        // whole-pixel offsets.
        return view.image().pixel(int(box.x() + dx), int(box.y() + dy));
    }

    static QRgb rgb(std::uint32_t argb) { return QRgb(argb); }
    // Primary colour of the default localized theme, which an FFButtonWidget with no colour option
    // is expected to fill with.
    static QRgb themePrimary()
    {
        return QRgb(core::EvalEnv::defaults().localizedTheme()->colorScheme.primary().value());
    }
};

// Follows NodeMarker children until a widget that is not a marker. The pointer must not be null.
const engine::Widget &unmarked(const engine::WidgetPtr &widget)
{
    const engine::Widget *at = widget.get();
    while (const auto *marker = dynamic_cast<const interpreter::NodeMarker *>(at)) {
        at = marker->child.get();
    }
    return *at;
}

// Each widget alone in the middle of the page: the size of its marked box, and a painted
// colour at points inside it (a corner point tells rounded corners from square ones).
TEST_F(FlutterFlowBuildersTest, WidgetsTakeSizeAndColourFromTheirOptions)
{
    // An offset from the box's top left, with an optional colour that must be painted there and an
    // optional colour that must not be. Either may be unset.
    struct Probe
    {
        double dx, dy;
        std::optional<QRgb> is;    // the colour painted there
        std::optional<QRgb> isNot; // a colour that must not be painted there
    };
    struct Case
    {
        const char *name;
        QString widget;
        QSizeF size;
        std::vector<Probe> probes;
    };
    const QRgb green = rgb(0xFF00AA00u);
    const QRgb navy = rgb(0xFF112233u);
    // Corner probes rest on geometry. With radius 8 the arc's centre is at (8, 8): (4, 4) lies 5.7
    // from it, inside, and (1, 1) lies 9.9, outside. A radius of 20 puts (4, 4) 22.6 from (20,
    // 20), outside. A number given as borderRadius to FFButtonOptions is not a BorderRadius, so
    // the default 8 applies. The calendar asked for 50 by 40 still gets 120 by 80.
    const Case cases[] = {
        {"button without options: 40 high, theme primary, corners of 8",
         u"FFButtonWidget(onPressed: () {}, text: '')"_s,
         {400, 40},
         {{20, 20, themePrimary(), {}}, {4, 4, themePrimary(), {}}, {1, 1, {}, themePrimary()}}},
        {"button sized, coloured and rounded by its options",
         u"FFButtonWidget(onPressed: () {}, text: '', options: FFButtonOptions(width: 200, "
         "height: 50, color: Color(0xFF112233), borderRadius: BorderRadius.circular(20)))"_s,
         {200, 50},
         {{30, 25, navy, {}}, {4, 4, {}, navy}}},
        {"button corners that are no BorderRadius fall back to 8",
         u"FFButtonWidget(text: '', options: FFButtonOptions(width: 120, color: Color(0xFF112233), "
         "borderRadius: 20.0, elevation: 0))"_s,
         {120, 40},
         {{4, 4, navy, {}}, {1, 1, {}, navy}}},
        {"button side drawn along its outline",
         u"FFButtonWidget(text: '', options: FFButtonOptions(width: 100, color: Color(0xFF112233), "
         "elevation: 0, borderSide: BorderSide(color: Color(0xFF00AA00), width: 3)))"_s,
         {100, 40},
         {{1, 20, green, {}}, {50, 20, navy, {}}}},
        {"icon button without size: a 40 square rounded by half of it",
         u"FlutterFlowIconButton(fillColor: Color(0xFF00AA00), icon: Icon(Icons.add, size: 4))"_s,
         {40, 40},
         {{8, 20, green, {}}, {3, 3, {}, green}}},
        {"icon button of its size, corners and border",
         u"FlutterFlowIconButton(buttonSize: 50, borderRadius: 2, fillColor: Color(0xFF00AA00), "
         "borderColor: Color(0xFF112233), borderWidth: 3, icon: Icon(Icons.add, size: 4))"_s,
         {50, 50},
         {{1, 25, navy, {}}, {5, 5, green, {}}}},
        {"drop-down: 48 high by default, its fill and corners of 8",
         u"FlutterFlowDropDown(options: ['a'], width: 200, fillColor: Color(0xFF00AA00))"_s,
         {200, 48},
         {{100, 2, green, {}}, {4, 4, green, {}}, {1, 1, {}, green}}},
        {"drop-down of its height and border",
         u"FlutterFlowDropDown(width: 150, height: 30, fillColor: Color(0xFF00AA00), "
         "borderColor: Color(0xFF112233), borderWidth: 2, borderRadius: 0)"_s,
         {150, 30},
         {{0, 15, navy, {}}, {0, 0, navy, {}}, {140, 3, green, {}}}},
        {"data table panel of the given width, 160 high",
         u"FlutterFlowDataTable(width: 300, controller: c)"_s,
         {300, 160},
         {}},
        {"viewer panel of its width and height",
         u"FlutterFlowPdfViewer(networkPath: url, width: 250, height: 100)"_s,
         {250, 100},
         {}},
        {"the user stream draws what its builder returns",
         u"AuthUserStreamWidget(builder: (context) => SizedBox(width: 33, height: 44))"_s,
         {33, 44},
         {}},
        {"calendar panel never smaller than 120 by 80",
         u"FlutterFlowCalendar(width: 50, height: 40)"_s,
         {120, 80},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each widget is centred, so its marked box is the Center's child slot, Home/child.
        paint(u"Center(child: "_s + c.widget + u")"_s);
        const QRectF box = boxOf(u"Home/child"_s);
        EXPECT_EQ(box.size(), c.size);
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(::testing::Message() << probe.dx << "," << probe.dy);
            const QRgb painted = pixelIn(box, probe.dx, probe.dy);
            if (probe.is) {
                EXPECT_EQ(QColor::fromRgba(painted), QColor::fromRgba(*probe.is));
            }
            if (probe.isNot) {
                EXPECT_NE(QColor::fromRgba(painted), QColor::fromRgba(*probe.isNot));
            }
        }
    }
}

// FlutterFlowChoiceChips draws a placeholder panel in the palette's secondaryText colour. It uses
// 0xFF94A3B8 when the palette lacks that key or when there is no palette.
TEST_F(FlutterFlowBuildersTest, PanelsAreDrawnInThePalettesSecondaryTextColour)
{
    const QRgb ink = rgb(0xFFCC3300u);
    struct Case
    {
        const char *name;
        std::optional<core::FlutterFlowPalette> palette;
        QRgb colour;
    };
    const Case cases[] = {
        {"palette with the colour",
         core::FlutterFlowPalette({{u"secondaryText"_s, toolkit::Color(0xFFCC3300u)}}), ink},
        {"palette without it",
         core::FlutterFlowPalette({{u"primary"_s, toolkit::Color(0xFFCC3300u)}}), rgb(0xFF94A3B8u)},
        {"no palette", std::nullopt, rgb(0xFF94A3B8u)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paint(u"Center(child: FlutterFlowChoiceChips(options: [ChipData('a')], width: 200))"_s,
              c.palette);
        const QRectF box = boxOf(u"Home/child"_s);
        ASSERT_EQ(box.size(), QSizeF(200, 160));
        // The outline is the colour at 40 %; the icon in the middle the colour itself.
        const QColor outline = view.image().pixelColor(int(box.x() + 100), int(box.y()));
        const QColor colour = QColor::fromRgba(c.colour);
        EXPECT_EQ(outline.alpha(), qRound(255 * 0.4));
        EXPECT_NEAR(outline.red(), colour.red(), 2);
        EXPECT_NEAR(outline.green(), colour.green(), 2);
        EXPECT_NEAR(outline.blue(), colour.blue(), 2);
        bool iconInk = false;
        // Scans a 30 by 50 window near the panel's middle for any pixel of exactly the full
        // colour, stopping at the first one.
        for (int dy = 40; dy < 90 && !iconInk; ++dy) {
            for (int dx = 85; dx < 115 && !iconInk; ++dx) {
                iconInk = pixelIn(box, dx, dy) == c.colour;
            }
        }
        EXPECT_TRUE(iconInk);
    }
}

// An option of the wrong type turns only its own button into an error box. The sibling SizedBox
// still lays out at 10 by 10. The last paint shows that unusable width, height, elevation, corners
// and sides do not fail the button; they fall back to the 400 by 40 default.
TEST_F(FlutterFlowBuildersTest, ButtonOptionsOfTheWrongKindFailOnlyThatButton)
{
    const QString options[] = {u"textStyle: Colors.red"_s, u"color: TextStyle(fontSize: 3)"_s,
                               u"padding: Colors.red"_s};
    for (const QString &option : options) {
        SCOPED_TRACE(option.toStdString());
        const engine::WidgetPtr built =
            paint(u"Column(children: [FFButtonWidget(text: 'a', options: FFButtonOptions("_s +
                  option + u")), SizedBox(width: 10, height: 10)])"_s);
        const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
        EXPECT_TRUE(interpreter::isErrorBox(unmarked(column.children[0])));
        EXPECT_FALSE(boxOf(u"Home/children.0"_s).isEmpty()) << "the error box is still marked";
        EXPECT_EQ(boxOf(u"Home/children.1"_s).size(), QSizeF(10, 10));
    }
    // Numbers, corners and sides that cannot be used take their defaults instead.
    paint(u"Center(child: FFButtonWidget(text: 'a', options: FFButtonOptions(width: 'wide', "
          "height: true, elevation: 'x', borderRadius: 3, borderSide: 4)))"_s);
    EXPECT_EQ(boxOf(u"Home/child"_s).size(), QSizeF(400, 40));
}

// The texts the widgets show, whatever their value or options; the panels' titles; a localised
// text of an export shows the text its comment gives.
TEST_F(FlutterFlowBuildersTest, TextsShownByTimerDropDownButtonAndPanels)
{
    struct Case
    {
        QString widget;
        QString shown;
    };
    const Case cases[] = {
        {u"FlutterFlowTimer(initialTime: 90000, style: TextStyle(fontSize: 20))"_s, u"00:00"_s},
        {u"FlutterFlowDropDown(options: ['a', 'b'], controller: c ?"
         "?= FormFieldController<String>('b'))"_s,
         u"Selecione…"_s},
        {u"FlutterFlowDropDown(options: ['a'], hintText: 'Escolha')"_s, u"Escolha"_s},
        {u"FFButtonWidget(text: 'Salvar', options: FFButtonOptions())"_s, u"Salvar"_s},
        {u"FFButtonWidget(text: FFLocalizations.of(context).getText(\n  'm5uqc1n0' /* Play */,\n))"_s,
         u"Play"_s},
        {u"Text(FFLocalizations.of(context).getText('x1' /* Olá, mundo */))"_s, u"Olá, mundo"_s},
        {u"Text(FFLocalizations.of(context).getText('x1'))"_s, u"FFLocalizations.of(con…"_s},
        {u"FlutterFlowDataTable(controller: c, width: 300)"_s, u"Tabela de dados"_s},
        {u"TableCalendar(focusedDay: day)"_s, u"Calendário"_s},
        {u"FlutterFlowVideoPlayer(path: video.url, width: 300, height: 200)"_s, u"Vídeo"_s},
        {u"FlutterFlowStaticMap(location: here, width: 300, height: 200)"_s, u"Mapa"_s},
        {u"FlutterFlowWebView(content: url, width: 300, height: 200)"_s, u"Página web"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widget.toStdString());
        paint(u"Center(child: "_s + c.widget + u")"_s);
        // The painted paragraphs of the page, in paint order.
        QStringList texts;
        // Goes through std::function so the lambda can call itself. It records each
        // RenderParagraph's plain text, parents before children.
        std::function<void(engine::RenderBox &)> walk = [&](engine::RenderBox &box) {
            if (auto *paragraph = dynamic_cast<engine::RenderParagraph *>(&box)) {
                texts.push_back(paragraph->config().text.plainText());
            }
            box.visitChildren(walk);
        };
        walk(*view.renderView());
        // contains needs a whole paragraph to match exactly. The joined list is printed on
        // failure.
        EXPECT_TRUE(texts.contains(c.shown)) << texts.join(u'|').toStdString();
    }
}

TEST_F(FlutterFlowBuildersTest, RadioGroupMarksTheControllersStartValue)
{
    const QRgb navy = rgb(0xFF112233u);
    paint(u"Center(child: FlutterFlowRadioButton(options: ['A', 'B', 'C'].toList(), "
          "onChanged: (val) {}, controller: _model.c ?"
          "?= FormFieldController<String>('B'), "
          "optionHeight: 32, textStyle: TextStyle(), radioButtonColor: Color(0xFF112233), "
          "inactiveRadioButtonColor: Color(0xFF00AA00), direction: Axis.vertical))"_s);
    const QRectF box = boxOf(u"Home/child"_s);
    EXPECT_EQ(box.height(), 96.0) << "three options of 32";
    // The dot in the middle of the mark (40 wide) is drawn only in the chosen option's.
    for (int option = 0; option < 3; ++option) {
        SCOPED_TRACE(option);
        // x = 20 is the middle of the 40-wide mark, and option * 32 + 16 is the middle of each
        // row. Unchosen options are expected to be transparent there.
        const QRgb middle = pixelIn(box, 20, option * 32 + 16);
        if (option == 1) {
            EXPECT_EQ(middle, navy);
        } else {
            EXPECT_EQ(qAlpha(middle), 0);
        }
    }
    // Unchosen rings are in the inactive colour.
    EXPECT_EQ(pixelIn(box, 20 - 8, 16), rgb(0xFF00AA00u));
}

TEST_F(FlutterFlowBuildersTest, CheckboxGroupChecksTheControllersStartValues)
{
    // The group is the page root here, with no Center. The controller lists 'c' before 'a' to show
    // that order does not matter.
    const engine::WidgetPtr built = paint(
        u"FlutterFlowCheckboxGroup(options: ['a', 'b', 'c'], onChanged: (v) {}, "
        "controller: FormFieldController<List<String>>(['c', 'a']), checkColor: Colors.white)"_s);
    const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
    ASSERT_EQ(column.children.size(), 3u);
    const bool expected[] = {true, false, true};
    for (std::size_t at = 0; at < 3; ++at) {
        // Each option is a Padding around a Row whose first child is the Checkbox. These are read
        // without unmarked, so none of them is a marker.
        const auto &padding = dynamic_cast<const engine::Padding &>(*column.children[at]);
        const auto &row = dynamic_cast<const engine::Flex &>(*padding.child);
        const auto &box = dynamic_cast<const engine::Checkbox &>(*row.children.front());
        EXPECT_EQ(box.value, expected[at]) << at;
    }
}

} // namespace
} // namespace pavlune::testing

namespace pavlune::testing {
namespace {

// The frame of a page: the app bar's preferred height sizes the top band, whatever marks it.
TEST_F(FlutterFlowBuildersTest, ScaffoldGivesItsAppBarThePreferredHeight)
{
    // A project class whose build returns a 300-high column. It is appended to every page so that
    // Bar() resolves.
    const QString bar = u"class Bar extends StatelessWidget {\n  const Bar({super.key});\n"
                        "  @override\n  Widget build(BuildContext context) {\n"
                        "    return Column(children: [SizedBox(height: 300)]);\n  }\n}\n"_s;
    struct Case
    {
        const char *name;
        QString appBar;
        double height;
    };
    // The default band is 56, and toolbarHeight sets it to 80. Bar() and the unknown widget both
    // hold 300-high content, yet the band stays 56. PreferredSize takes its height from
    // preferredSize, whether given by Size.fromHeight or by a Size.
    const Case cases[] = {
        {"app bar", u"AppBar(title: Text('a'))"_s, 56},
        {"app bar with its toolbar height", u"AppBar(toolbarHeight: 80)"_s, 80},
        {"project widget: a band of the toolbar's height", u"Bar()"_s, 56},
        {"unknown widget: no taller than that band", u"Frobnicator(child: SizedBox(height: 300))"_s,
         56},
        {"PreferredSize from a height",
         u"PreferredSize(preferredSize: Size.fromHeight(90), child: AppBar())"_s, 90},
        {"PreferredSize of a computed size",
         u"PreferredSize(preferredSize: Size(400, 70), child: Bar())"_s, 70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(page(u"Home"_s,
                  u"Scaffold(appBar: "_s + c.appBar +
                      u", body: SizedBox.expand(), drawer: Drawer(child: Text('menu')))"_s) +
             bar);
        show(pass(u"Home"_s));
        // The body fills the rest of the 600-high view. With an 80 band it is (0, 80, 400, 520).
        EXPECT_EQ(boxOf(u"Home/appBar"_s), QRectF(0, 0, 400, c.height));
        EXPECT_EQ(boxOf(u"Home/body"_s), QRectF(0, c.height, 400, 600 - c.height));
        EXPECT_FALSE(registry.contains(u"Home/drawer"_s)) << "the drawer stays closed";
    }
}

TEST_F(FlutterFlowBuildersTest, MarkedAppBarKeepsItsPreferredSize)
{
    load(page(u"Home"_s, u"Column(children: [AppBar(toolbarHeight: 72), SizedBox(height: 5)])"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    const auto &column = dynamic_cast<const engine::Flex &>(unmarked(built));
    // An AppBar outside a Scaffold is wrapped in a PreferredNodeMarker carrying its node id.
    // preferredSizeOf reads it as infinite width by its toolbarHeight.
    const auto *marker =
        dynamic_cast<const interpreter::PreferredNodeMarker *>(column.children[0].get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->nodeId, u"Home/children.0"_s);
    EXPECT_EQ(interpreter::preferredSizeOf(*marker), (engine::Size{engine::kInfinity, 72}));
    EXPECT_EQ(dynamic_cast<const interpreter::PreferredNodeMarker *>(column.children[1].get()),
              nullptr);
    // The SizedBox sibling gets no preferred size at all, whether or not it is marked.
    EXPECT_EQ(interpreter::preferredSizeOf(*column.children[1]), std::nullopt);
}

TEST_F(FlutterFlowBuildersTest, AppWidgetShowsItsHomePage)
{
    // The home page class, given an argument and a default.
    const QString start =
        u"class Start extends StatelessWidget {\n"
        "  const Start({super.key, this.side = 30.0, this.height = 0.0});\n"
        "  final double side;\n  final double height;\n"
        "  @override\n  Widget build(BuildContext context) {\n"
        "    return Scaffold(body: Center(child: SizedBox(width: side, height: height)));\n"
        "  }\n}\n"_s;
    // The Start class is appended after the page so it is defined in the same load. The home
    // passes height 12 and leaves side at its default, 30.
    load(page(u"Home"_s, u"MaterialApp(title: 'x', home: Start(height: 12))"_s) + start);
    const engine::WidgetPtr built = pass(u"Home"_s);
    show(built);
    EXPECT_EQ(boxOf(u"Home"_s), QRectF(0, 0, 400, 600));
    // Only the page root is registered. Nodes inside the home class are drawn but not marked.
    EXPECT_EQ(registry.ids(), std::vector<QString>{u"Home"_s}) << "the page's nodes are not marked";
    // The page's box inside the scaffold, at the arguments' size.
    std::vector<QRectF> sized;
    std::function<void(engine::RenderBox &)> walk = [&](engine::RenderBox &box) {
        const engine::Size size = box.size();
        // A 30 by 12 box can only come from Start's default side combined with the passed height.
        if (size == engine::Size{30, 12}) {
            sized.push_back(QRectF(box.localToGlobal({0, 0}).dx, box.localToGlobal({0, 0}).dy,
                                   size.width, size.height));
        }
        box.visitChildren(walk);
    };
    walk(*view.renderView());
    ASSERT_FALSE(sized.empty());
    // Centred in the 400 by 600 view: (400 - 30) / 2 = 185 and (600 - 12) / 2 = 294.
    EXPECT_EQ(sized.front(), QRectF(185, 294, 30, 12));

    // The home page edited elsewhere: the app's own text is unchanged, its drawing is not.
    QString edited = start;
    edited.replace(u"this.side = 30.0"_s, u"this.side = 50.0"_s);
    // The MaterialApp source is unchanged and only the class default changes, so the drawing must
    // follow the class as loaded.
    load(page(u"Home"_s, u"MaterialApp(title: 'x', home: Start(height: 12))"_s) + edited);
    show(pass(u"Home"_s));
    sized.clear();
    walk(*view.renderView());
    EXPECT_TRUE(sized.empty()) << "no box of the old size";

    load(page(u"Home"_s, u"Center(child: MaterialApp(home: Scaffold(body: Text('x'))))"_s));
    const engine::WidgetPtr inline_ = pass(u"Home"_s);
    const auto &center = dynamic_cast<const engine::Center &>(unmarked(inline_));
    // A home given inline as a Scaffold is not drawn. It shows the dashed caption </> instead.
    EXPECT_EQ(interpreter::dashedCaption(unmarked(center.child)), u"</>"_s)
        << "a home that is no page class shows its source";

    load(page(u"Home"_s, u"Center(child: MaterialApp(title: 'x'))"_s));
    show(pass(u"Home"_s));
    // With no home the app has zero size, so Center places it at the view's middle, (200, 300).
    EXPECT_EQ(boxOf(u"Home/child"_s), QRectF(200, 300, 0, 0)) << "nothing without a home";
}

TEST_F(FlutterFlowBuildersTest, BottomNavigationBarCountsOnlyItsItems)
{
    struct Case
    {
        const char *name;
        QString items;
        QString index;
        // Only BottomNavigationBarItem nodes are counted, and other nodes are skipped. A single
        // item gives the 56-high caption bar instead of a BottomNavigationBar. currentIndex is
        // clamped to the items: 7 with three items selects 2, and -3 selects 0.
        int count; // 0: the caption bar
        int selected;
    };
    const QString item = u"BottomNavigationBarItem(icon: Icon(Icons.home), label: 'a')"_s;
    const Case cases[] = {
        {"one item: the caption bar", item, u"0"_s, 0, 0},
        {"three items, index past the end: the last", item + u","_s + item + u","_s + item, u"7"_s,
         3, 2},
        {"index below zero: the first", item + u","_s + item, u"-3"_s, 2, 0},
        {"a node of another type is skipped", item + u", SizedBox(),"_s + item, u"1"_s, 2, 1},
        {"another node beside one item: still the caption bar", item + u", Text('x')"_s, u"0"_s, 0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's items and index are spliced into the call, so every case reuses the same Home
        // page shape.
        load(page(u"Home"_s, u"Center(child: BottomNavigationBar(currentIndex: "_s + c.index +
                                 u", items: ["_s + c.items + u"]))"_s));
        const engine::WidgetPtr built = pass(u"Home"_s);
        const auto &center = dynamic_cast<const engine::Center &>(unmarked(built));
        const auto *bar =
            dynamic_cast<const engine::BottomNavigationBar *>(&unmarked(center.child));
        if (c.count == 0) {
            EXPECT_EQ(bar, nullptr);
            show(built);
            // The caption bar still takes a 56-high band.
            EXPECT_EQ(boxOf(u"Home/child"_s).height(), 56.0);
            continue;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(int(bar->items.size()), c.count);
        EXPECT_EQ(bar->currentIndex, c.selected);
        EXPECT_EQ(bar->items.front().label, u"a"_s);
        // The items' icons are not selectable by themselves.
        show(built);
        EXPECT_FALSE(registry.contains(u"Home/child/items.0/icon"_s));
    }
}

TEST_F(FlutterFlowBuildersTest, NavigationBarSpacesItsDestinationsAround)
{
    load(page(u"Home"_s, u"SizedBox(height: 80, child: NavigationBar(destinations: ["
                         "NavigationDestination(icon: SizedBox(width: 20, height: 20), label: 'a'),"
                         "NavigationDestination(label: 'b')]))"_s));
    show(pass(u"Home"_s));
    const QRectF first = boxOf(u"Home/child/destinations.0"_s);
    const QRectF second = boxOf(u"Home/child/destinations.1"_s);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // Equal space around each: the gap at the start is half the gap between them.
    const double startGap = first.left();
    const double middleGap = second.left() - first.right();
    const double endGap = 400 - second.right();
    EXPECT_NEAR(middleGap, 2 * startGap, 1e-6);
    EXPECT_NEAR(endGap, startGap, 1e-6);
    // The first destination's icon slot keeps its own marker, laid out at its given 20 by 20.
    EXPECT_EQ(boxOf(u"Home/child/destinations.0/icon"_s).size(), QSizeF(20, 20));
}

} // namespace
} // namespace pavlune::testing
