// Frames painted again after a change: only the pixels the change reaches are painted, and
// they are those a whole paint of the changed tree gives, pixel for pixel (backdrop blurs kept
// or blurred again, layers, moved and removed boxes, a caller's kept image and clip).

#include "engine_test_support.h"

#include "support/gui_application.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/linear_gradient.h"
#include "toolkit/text_style.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
namespace toolkit = pavlune::toolkit;

namespace {

toolkit::Color tone(std::uint32_t value)
{
    return toolkit::Color(value);
}

QImage paintWhole(WidgetPtr root, Size size)
{
    View view(size);
    view.setRoot(std::move(root));
    view.drawFrame();
    return view.image();
}

class Repaint : public GuiApplicationTest
{
};

// A page of frosted cards over a gradient and a circle: each card a blurring pane in a rounded
// clip, with a title and a faded line of text.
struct GlassPage
{
    QString title = u"Cartão"_s;
    std::uint32_t middle = 0xFF4B39EFu;
    double sigma = 6;
    double firstLeft = 10;
    int cards = 4;
    double fade = 1.0;
    double circleTop = 5;
};

WidgetPtr columnFromStart(std::vector<WidgetPtr> children)
{
    auto made = std::make_shared<Column>(std::move(children));
    made->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;
    return made;
}

WidgetPtr glassPage(const GlassPage &page)
{
    toolkit::BoxDecoration background;
    background.gradient =
        toolkit::LinearGradient{toolkit::Alignment::topLeft(),
                                toolkit::Alignment::bottomRight(),
                                {tone(0xFF1D2428u), tone(page.middle), tone(0xFFEE8B60u)}};
    std::vector<WidgetPtr> layers{make<DecoratedBox>(background, SizedBox::expand())};
    toolkit::BoxDecoration round;
    round.shape = toolkit::BoxShape::circle;
    round.color = tone(0xFFFF5963u);
    auto circle = std::make_shared<Positioned>(make<DecoratedBox>(round, SizedBox::expand()));
    circle->left = 100;
    circle->top = page.circleTop;
    circle->width = 60;
    circle->height = 60;
    layers.push_back(circle);
    toolkit::BoxDecoration pane;
    pane.color = tone(0x33FFFFFFu);
    pane.borderRadius = toolkit::BorderRadius::circular(8);
    toolkit::TextStyle white;
    white.fontFamily = u"Roboto"_s;
    white.color = tone(0xFFFFFFFFu);
    white.fontSize = 11;
    for (int i = 0; i < page.cards; ++i) {
        auto card = std::make_shared<Positioned>(make<ClipRRect>(
            toolkit::BorderRadius::circular(8),
            make<BackdropFilter>(
                toolkit::ImageFilter::blur(page.sigma, page.sigma),
                make<DecoratedBox>(
                    pane, make<Padding>(
                              EdgeInsets::all(6),
                              columnFromStart(std::vector<WidgetPtr>{
                                  make<Text>(u"%1 %2"_s.arg(page.title).arg(i), white),
                                  make<Opacity>(page.fade, make<Text>(u"há 2 min"_s, white))}))))));
        card->left = i == 0 ? page.firstLeft : 10 + i * 72;
        card->top = 60;
        card->width = 64;
        card->height = 90;
        layers.push_back(card);
    }
    return make<Stack>(std::move(layers), Alignment::topLeft(), toolkit::StackFit::expand);
}

} // namespace

TEST_F(Repaint, AfterAChangePaintsWhatChangedAsAWholePaintWould)
{
    const GlassPage base;
    struct Case
    {
        const char *name;
        std::function<void(GlassPage &)> edit;
        // The most device pixels the repaint may paint (of 300 × 200 = 60,000).
        qint64 atMost;
    };
    const std::vector<Case> cases{
        {"nothing", [](GlassPage &) {}, 0},
        // The rows of the titles, each above its own backdrop: no blur again.
        {"the cards' titles", [](GlassPage &p) { p.title = u"Pedido"_s; }, 20 * 300},
        {"a faded line", [](GlassPage &p) { p.fade = 0.4; }, 25 * 300},
        {"the background beneath every card", [](GlassPage &p) { p.middle = 0xFF4B3920u; }, 60000},
        {"the circle beneath two cards", [](GlassPage &p) { p.circleTop = 40; }, 60000},
        {"the cards' blur", [](GlassPage &p) { p.sigma = 9; }, 60000},
        {"a card moved", [](GlassPage &p) { p.firstLeft = 13.5; }, 60000},
        {"a card removed", [](GlassPage &p) { p.cards = 3; }, 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlassPage edited = base;
        c.edit(edited);
        View view({300, 200});
        view.setRoot(glassPage(base));
        view.drawFrame();
        view.setRoot(glassPage(edited));
        view.drawFrame();
        EXPECT_TRUE(view.image() == paintWhole(glassPage(edited), {300, 200}));
        EXPECT_LE(view.lastPaintedPixels(), c.atMost);
        // And back, from the kept frame of the edit.
        view.setRoot(glassPage(base));
        view.drawFrame();
        EXPECT_TRUE(view.image() == paintWhole(glassPage(base), {300, 200}));
    }
}

TEST_F(Repaint, IntoAKeptImageThroughTheCallersClipMatchesAWholePaint)
{
    // As the canvas paints a page: shifted, zoomed and clipped to the frame's rounded corners.
    const auto draw = [](View &view, QImage &target, bool kept) {
        if (!kept) {
            target.fill(Qt::transparent);
        }
        QPainter painter(&target);
        painter.translate(-7, -3);
        painter.scale(1.25, 1.25);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, 300, 200), 12, 12);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(corners);
        view.drawFrame(painter, kept);
    };
    GlassPage edited;
    edited.title = u"Pedido"_s;
    View view({300, 200});
    QImage kept(360, 240, QImage::Format_ARGB32_Premultiplied);
    view.setRoot(glassPage(GlassPage()));
    draw(view, kept, false);
    view.setRoot(glassPage(edited));
    draw(view, kept, true);
    EXPECT_EQ(view.partialFrames(), 1);
    EXPECT_LT(view.lastPaintedPixels(), 360 * 240 / 4);

    View whole({300, 200});
    QImage reference(360, 240, QImage::Format_ARGB32_Premultiplied);
    whole.setRoot(glassPage(edited));
    draw(whole, reference, false);
    EXPECT_TRUE(kept == reference);
}

TEST_F(Repaint, TextWhoseGlyphsReachPastItsBoxIsRepaintedWhole)
{
    // A line height under one draws the glyphs above and below the line's box (Flutter does not
    // clip them); an edit of such a text must not leave its old glyphs behind.
    const auto page = [](const QString &first) {
        toolkit::TextStyle tight;
        tight.fontFamily = u"Roboto"_s;
        tight.color = tone(0xFF14181Bu);
        tight.fontSize = 40;
        tight.height = 0.3;
        toolkit::BoxDecoration white;
        white.color = tone(0xFFFFFFFFu);
        return make<DecoratedBox>(
            white, make<Padding>(
                       EdgeInsets::all(30),
                       columnFromStart(std::vector<WidgetPtr>{
                           make<Text>(first, tight),
                           make<SizedBox>(std::optional<double>(0.0), std::optional<double>(40.0)),
                           make<Text>(u"Ágape jyq"_s, tight)})));
    };
    View view({300, 200});
    view.setRoot(page(u"Ágape jyq"_s));
    view.drawFrame();
    view.setRoot(page(u"Olá"_s));
    view.drawFrame();
    EXPECT_TRUE(view.image() == paintWhole(page(u"Olá"_s), {300, 200}));
}
