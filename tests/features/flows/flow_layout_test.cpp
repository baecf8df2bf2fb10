/*
 * Checks how action flows are laid out on the canvas, how node lists are edited, how the pan and
 * zoom view behaves and what the step-kind tables hold. The helpers build nodes: actions, stops,
 * conditions with optional branches, and periodic blocks with a fixed 500 ms interval. The fixture
 * lays a flow out with the standard fonts, and the tests read the items back by kind to check
 * their geometry, texts, tints and flags. FlowEdits tests change the node lists directly and count
 * the onChanged and onSelect callbacks. FlowView tests move the transform through setViewport,
 * setTransform, zoom, fit, pan and wheel.
 */
#include "features/flows/flow_layout.h"
#include "features/flows/flow_view.h"
#include "features/flows/step_kinds.h"

#include "support/qt_print.h"
#include "support/widget_application.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;
using core::ActionStep;
using core::FlowNodePtr;
using core::FlowNodes;
using core::StepKind;

// Defaults to the print kind, so tests that only need some card can call action() with no
// argument.
FlowNodePtr action(StepKind kind = StepKind::print)
{
    return core::makeAction(ActionStep{.kind = kind});
}
FlowNodePtr stop()
{
    return std::make_shared<core::FlowStop>();
}
// Both branch lists default to empty, so condition(text) yields a condition whose two branches
// each show only an insert button.
std::shared_ptr<core::FlowCondition> condition(QString text, FlowNodes thenNodes = {},
                                               FlowNodes elseNodes = {})
{
    return std::make_shared<core::FlowCondition>(std::move(text), std::move(thenNodes),
                                                 std::move(elseNodes));
}
// The interval is always "500", which is why the periodic test expects "500 ms" in both the card
// detail and the chip.
std::shared_ptr<core::FlowPeriodic> periodic(FlowNodes body = {})
{
    return std::make_shared<core::FlowPeriodic>(u"500"_s, false, QString(), false, std::move(body));
}

// Runs on WidgetApplicationTest because the layout measures text through font metrics, and those
// need a Qt application to exist.
class FlowLayoutTest : public testing::WidgetApplicationTest
{
protected:
    // Passes the fixture's own fonts, so widths the tests measure later with
    // QFontMetricsF(fonts.title) match what the layout used to cut titles.
    FlowLayout layOut(const core::ActionFlow &flow, const core::FlowNode *selected = nullptr)
    {
        return layoutFlow(flow, selected, fonts);
    }
    // Keeps the order returned by itemsOf(ItemKind::card); NumbersRunInReadingOrder depends on
    // that order matching the reading order.
    static QStringList headers(const FlowLayout &layout)
    {
        QStringList list;
        for (const LayoutItem *card : layout.itemsOf(ItemKind::card)) {
            list << card->header;
        }
        return list;
    }
    FlowFonts fonts = FlowFonts::standard();
};

TEST_F(FlowLayoutTest, AnEmptyFlowIsTheStartChipOneInsertButtonAndTheEndDot)
{
    core::ActionFlow flow;
    const FlowLayout layout = layOut(flow);
    ASSERT_EQ(layout.itemsOf(ItemKind::startChip).size(), 1U);
    EXPECT_EQ(layout.itemsOf(ItemKind::startChip)[0]->title, u"Início"_s);
    const auto buttons = layout.itemsOf(ItemKind::addButton);
    ASSERT_EQ(buttons.size(), 1U);
    // The lone button inserts at index 0 of the top-level list, which is how the first block of an
    // empty flow is added.
    EXPECT_EQ(buttons[0]->list, &flow.nodes);
    EXPECT_EQ(buttons[0]->index, 0);
    ASSERT_EQ(layout.itemsOf(ItemKind::endDot).size(), 1U);
    EXPECT_TRUE(layout.itemsOf(ItemKind::card).empty());
    // Top to bottom on one axis, inside the 32-pixel padding.
    const QRectF chip = layout.itemsOf(ItemKind::startChip)[0]->rect;
    const QRectF dot = layout.itemsOf(ItemKind::endDot)[0]->rect;
    EXPECT_EQ(chip.top(), 32);
    EXPECT_LT(chip.bottom(), buttons[0]->rect.top());
    EXPECT_LT(buttons[0]->rect.bottom(), dot.top());
    EXPECT_DOUBLE_EQ(chip.center().x(), dot.center().x());
    EXPECT_DOUBLE_EQ(buttons[0]->rect.center().x(), dot.center().x());
    // The canvas ends 32 pixels below the end dot, the same padding as above the start chip.
    EXPECT_DOUBLE_EQ(layout.size.height(), dot.bottom() + 32);
}

TEST_F(FlowLayoutTest, AListEndingWithAStopHasNoInsertButtonAfterItAndNoEndDot)
{
    core::ActionFlow flow;
    flow.nodes = {action(), stop()};
    const FlowLayout layout = layOut(flow);
    EXPECT_TRUE(layout.itemsOf(ItemKind::endDot).empty());
    const auto buttons = layout.itemsOf(ItemKind::addButton);
    ASSERT_EQ(buttons.size(), 2U);
    // Two buttons come out: one before the action (index 0) and one between the action and the
    // stop (index 1). No button follows the stop.
    EXPECT_EQ(buttons[1]->index, 1) << "the button before the stop can still insert";
    const LayoutItem *stopCard = layout.cardOf(flow.nodes[1].get());
    ASSERT_NE(stopCard, nullptr);
    EXPECT_EQ(stopCard->header, u"Fim"_s);
    EXPECT_EQ(stopCard->title, u"Parar fluxo"_s);
    EXPECT_EQ(stopCard->tint, Tint::error);
    // With no end dot, the stop card is the lowest item, so the height is measured from it.
    EXPECT_DOUBLE_EQ(layout.size.height(), stopCard->rect.bottom() + 32);
}

TEST_F(FlowLayoutTest, BranchesOfAConditionAndTheirJoinLine)
{
    // (then continues, else continues): the join runs between what continues.
    struct Case
    {
        bool thenStops;
        bool elseStops;
    };
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.thenStops << c.elseStops);
        core::ActionFlow flow;
        // The else branch holds an action before its stop, so that branch has a card above the
        // point where it stops.
        auto cond = condition(u"x > 1"_s, c.thenStops ? FlowNodes{stop()} : FlowNodes{},
                              c.elseStops ? FlowNodes{action(), stop()} : FlowNodes{});
        flow.nodes = {cond};
        const FlowLayout layout = layOut(flow);
        const QRectF card = layout.cardOf(cond.get())->rect;
        const auto chips = layout.itemsOf(ItemKind::chip);
        ASSERT_EQ(chips.size(), 2U);
        EXPECT_EQ(chips[0]->title, u"VERDADEIRO"_s);
        EXPECT_EQ(chips[0]->tint, Tint::success);
        EXPECT_EQ(chips[1]->title, u"FALSO"_s);
        EXPECT_LT(chips[0]->rect.center().x(), card.center().x());
        EXPECT_GT(chips[1]->rect.center().x(), card.center().x());
        const double leftAxis = chips[0]->rect.center().x();
        const double rightAxis = chips[1]->rect.center().x();
        // The bar that leaves the card reaches the middle of each branch.
        std::vector<const LayoutItem *> bars;
        std::vector<const LayoutItem *> joins;
        for (const LayoutItem *line : layout.itemsOf(ItemKind::hline)) {
            (line->rect.bottom() < chips[0]->rect.top() ? bars : joins).push_back(line);
        }
        ASSERT_EQ(bars.size(), 2U);
        // Each bar reaches one pixel past its branch axis on the outer side, and the two bars meet
        // exactly at the inner edge.
        EXPECT_DOUBLE_EQ(bars[0]->rect.left(), leftAxis - 1);
        EXPECT_DOUBLE_EQ(bars[1]->rect.right(), rightAxis + 1);
        EXPECT_DOUBLE_EQ(bars[0]->rect.right(), bars[1]->rect.left());
        if (c.thenStops && c.elseStops) {
            EXPECT_TRUE(joins.empty());
            // Even when both branches stop and there is no join, one end dot is still laid out.
            EXPECT_TRUE(layout.itemsOf(ItemKind::endDot).size() == 1U);
            continue;
        }
        ASSERT_EQ(joins.size(), 1U);
        // The middle of the row: the left branch's box ends where the two bars meet.
        const double leftWidth = 2 * (bars[0]->rect.right() - leftAxis);
        const double rowLeft = leftAxis - leftWidth / 2;
        const double rightWidth = 2 * (rightAxis - rowLeft - leftWidth);
        const double middle = rowLeft + (leftWidth + rightWidth) / 2;
        // A stopping branch gives up its end of the join, which then starts or ends at the middle
        // of the row instead of at that branch's axis.
        EXPECT_DOUBLE_EQ(joins[0]->rect.left(), c.thenStops ? middle - 1 : leftAxis - 1);
        EXPECT_DOUBLE_EQ(joins[0]->rect.right(), c.elseStops ? middle + 1 : rightAxis + 1);
    }
}

TEST_F(FlowLayoutTest, EmptyBranchesEachOfferOneInsertButtonAndAConnectorToTheJoin)
{
    core::ActionFlow flow;
    auto cond = condition(QString());
    flow.nodes = {cond};
    const FlowLayout layout = layOut(flow);
    // An empty condition text shows a placeholder title and a warning tint instead of an empty
    // card.
    EXPECT_EQ(layout.cardOf(cond.get())->title, u"defina a condição"_s);
    EXPECT_EQ(layout.cardOf(cond.get())->tint, Tint::warning);
    int thenButtons = 0;
    int elseButtons = 0;
    // Adding the comparison results counts the buttons that target each branch list.
    for (const LayoutItem *button : layout.itemsOf(ItemKind::addButton)) {
        thenButtons += button->list == &cond->thenNodes;
        elseButtons += button->list == &cond->elseNodes;
    }
    EXPECT_EQ(thenButtons, 1);
    EXPECT_EQ(elseButtons, 1);
    // Under each branch's insert button a connector runs down to the join line.
    double joinY = 0;
    for (const LayoutItem *line : layout.itemsOf(ItemKind::hline)) {
        // The join is the lowest horizontal line here, so the largest centre y among them gives
        // its height.
        joinY = std::max(joinY, line->rect.center().y());
    }
    for (const LayoutItem *button : layout.itemsOf(ItemKind::addButton)) {
        // The top-level button sits below the condition, not inside a branch, so it has no
        // connector to the join.
        if (button->list == &flow.nodes) {
            continue;
        }
        bool reaches = false;
        // The connector must share the button's centre x exactly, start below the button and reach
        // at least the join's y.
        for (const LayoutItem *line : layout.itemsOf(ItemKind::line)) {
            reaches = reaches ||
                      (line->rect.center().x() == button->rect.center().x() &&
                       line->rect.top() >= button->rect.bottom() && line->rect.bottom() >= joinY);
        }
        EXPECT_TRUE(reaches);
    }
}

TEST_F(FlowLayoutTest, NumbersRunInReadingOrder)
{
    core::ActionFlow flow;
    flow.nodes = {action(), condition(u"a"_s, {action()}, {periodic({action()})}), action()};
    // Conditions have their own counter, while actions and periodic blocks share one. The then
    // branch is read before the else branch, and a periodic block comes before its body:
    // then-action 2, periodic 3, its body action 4, last action 5.
    EXPECT_EQ(headers(layOut(flow)), (QStringList{u"Ação 1"_s, u"Ação condicional 1"_s, u"Ação 2"_s,
                                                  u"Ação 3"_s, u"Ação 4"_s, u"Ação 5"_s}));
    // A second layout starts counting again.
    EXPECT_EQ(headers(layOut(flow)).first(), u"Ação 1"_s);
}

TEST_F(FlowLayoutTest, APeriodicBlockIsFramedUnderItsChip)
{
    core::ActionFlow flow;
    auto timer = periodic({action()});
    flow.nodes = {timer};
    const FlowLayout layout = layOut(flow);
    const LayoutItem *card = layout.cardOf(timer.get());
    EXPECT_EQ(card->title, u"Ação periódica"_s);
    EXPECT_EQ(card->detail, u"a cada 500 ms"_s);
    const auto chips = layout.itemsOf(ItemKind::chip);
    ASSERT_EQ(chips.size(), 1U);
    EXPECT_EQ(chips[0]->title, u"REPETE A CADA 500 ms"_s);
    const auto frames = layout.itemsOf(ItemKind::frame);
    ASSERT_EQ(frames.size(), 1U);
    // The frame starts 4 pixels below the repeat chip, and its inner cards are inset 16 pixels
    // from its left edge.
    EXPECT_DOUBLE_EQ(frames[0]->rect.top(), chips[0]->rect.bottom() + 4);
    const LayoutItem *inner = layout.cardOf(timer->body[0].get());
    EXPECT_TRUE(frames[0]->rect.contains(inner->rect));
    EXPECT_DOUBLE_EQ(inner->rect.left() - frames[0]->rect.left(), 16);
}

TEST_F(FlowLayoutTest, CardTextsAreCutToTheCardAndMarkTheSelection)
{
    core::ActionFlow flow;
    auto longCondition =
        condition(u"FFAppState().someVeryLongVariableName > anotherVeryLongName + 100"_s);
    auto counting = condition(u"FFAppState().count   > 0"_s);
    auto code =
        core::makeAction(ActionStep{.kind = StepKind::custom, .code = u"  foo();\n  bar();"_s});
    flow.nodes = {longCondition, counting, code};
    // The second argument marks the node to select; only that card reports selected.
    const FlowLayout layout = layOut(flow, counting.get());
    const LayoutItem *cut = layout.cardOf(longCondition.get());
    EXPECT_TRUE(cut->title.endsWith(u'…')) << cut->title.toStdString();
    // The cut title, ellipsis included, still fits the card width when measured with the title
    // font.
    EXPECT_LE(QFontMetricsF(fonts.title).horizontalAdvance(cut->title), cut->rect.width());
    // The app-state prefix is dropped and the run of spaces before ">" collapses to one.
    EXPECT_EQ(layout.cardOf(counting.get())->title, u"count > 0"_s);
    EXPECT_TRUE(layout.cardOf(counting.get())->selected);
    EXPECT_FALSE(cut->selected);
    const LayoutItem *custom = layout.cardOf(code.get());
    // Custom code shows only its first line, trimmed, and is flagged so it is drawn as code.
    EXPECT_EQ(custom->detail, u"foo();"_s);
    EXPECT_TRUE(custom->codeDetail);
    EXPECT_EQ(custom->tint, Tint::muted);
    EXPECT_EQ(custom->icon, u"code"_s);
    // A card without a detail is shorter than one with.
    core::ActionFlow plain;
    plain.nodes = {action(StepKind::back)};
    // Going back needs no detail, so its card is shorter than the custom card, which has a detail
    // line.
    EXPECT_LT(layOut(plain).itemsOf(ItemKind::card)[0]->rect.height(), custom->rect.height());
}

TEST_F(FlowLayoutTest, MoveBoundsStayWithinTheBlocksList)
{
    core::ActionFlow flow;
    auto inner1 = action();
    auto inner2 = action();
    auto cond = condition(u"a"_s, {inner1, inner2});
    flow.nodes = {action(), cond, action()};
    const FlowLayout layout = layOut(flow);
    struct Case
    {
        const core::FlowNode *node;
        bool up;
        bool down;
    };
    // Move bounds are judged inside each node's own list. inner1 cannot move up even though the
    // condition card sits above it, and inner2 cannot move down out of the branch.
    for (const Case &c : {Case{flow.nodes[0].get(), false, true}, Case{cond.get(), true, true},
                          Case{flow.nodes[2].get(), true, false}, Case{inner1.get(), false, true},
                          Case{inner2.get(), true, false}}) {
        const LayoutItem *card = layout.cardOf(c.node);
        EXPECT_EQ(card->canUp, c.up) << card->header.toStdString();
        EXPECT_EQ(card->canDown, c.down) << card->header.toStdString();
    }
    // FlowEdits works on the lists without a layout. onChanged fires only for a move that happens.
    FlowEdits edits;
    int changes = 0;
    edits.onChanged = [&] {
        ++changes;
    };
    EXPECT_FALSE(edits.move(cond->thenNodes, 0, -1)) << "never into the list above";
    EXPECT_FALSE(edits.move(cond->thenNodes, 1, +1)) << "never out of the branch";
    EXPECT_EQ(changes, 0);
    // Moving index 0 down swaps it with index 1 inside the branch; the top-level list keeps its
    // three nodes.
    EXPECT_TRUE(edits.move(cond->thenNodes, 0, +1));
    EXPECT_EQ(cond->thenNodes[1], inner1);
    EXPECT_EQ(flow.nodes.size(), 3U);
    EXPECT_EQ(changes, 1);
}

TEST_F(FlowLayoutTest, InsertSelectsTheNewBlockAndRemoveClearsTheSelection)
{
    core::ActionFlow flow;
    auto cond = condition(u"a"_s);
    flow.nodes = {cond};
    FlowEdits edits;
    std::vector<const core::FlowNode *> selections;
    int changes = 0;
    edits.onSelect = [&](core::FlowNode *node) {
        selections.push_back(node);
    };
    edits.onChanged = [&] {
        ++changes;
    };
    auto fresh = action();
    // Inserting reports the new node through onSelect so the editor can open it at once.
    edits.insert(cond->elseNodes, 0, fresh);
    ASSERT_EQ(cond->elseNodes.size(), 1U);
    EXPECT_EQ(selections.back(), fresh.get());
    // Removing the condition takes its branches with it and reports a null selection. Each of the
    // two edits fires onChanged once.
    edits.remove(flow.nodes, 0);
    EXPECT_TRUE(flow.nodes.empty()) << "the condition went with its branches";
    EXPECT_EQ(selections.back(), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(FlowLayoutTest, HitTestingFindsCardsMenusAndTheInsertCircles)
{
    core::ActionFlow flow;
    flow.nodes = {action()};
    const FlowLayout layout = layOut(flow);
    const LayoutItem *card = layout.itemsOf(ItemKind::card)[0];
    EXPECT_EQ(layout.hitTest(card->rect.topLeft() + QPointF(20, 10)).item, card);
    EXPECT_FALSE(layout.hitTest(card->rect.topLeft() + QPointF(20, 10)).menu);
    // The menu area lies inside the card, so the hit carries the card with the menu flag set.
    EXPECT_TRUE(layout.hitTest(card->menuRect.center()).menu);
    const LayoutItem *button = layout.itemsOf(ItemKind::addButton)[0];
    EXPECT_EQ(layout.hitTest(button->rect.center()).item, button);
    // Add buttons are hit as circles, so the corner of their bounding square misses.
    EXPECT_EQ(layout.hitTest(button->rect.topLeft() + QPointF(1, 1)).item, nullptr)
        << "outside the circle";
    // A point in the canvas padding hits nothing.
    EXPECT_EQ(layout.hitTest(QPointF(1, 1)).item, nullptr);
}

TEST(FlowView, ZoomClampsAndKeepsTheFocalPoint)
{
    struct Case
    {
        double from;
        double factor;
        double to;
        QString text;
    };
    // The scale is clamped to [0.3, 2.0]: 1.9*1.2 = 2.28 becomes 2.0, 0.35/1.2 ≈ 0.29 becomes 0.3,
    // and 1.0*1.2 = 1.2 passes unchanged. The percent text is the clamped scale times 100.
    for (const Case &c : {Case{1.9, 1.2, 2.0, u"200%"_s}, Case{0.35, 1 / 1.2, 0.3, u"30%"_s},
                          Case{1.0, 1.2, 1.2, u"120%"_s}}) {
        FlowView view;
        view.setViewport({800, 600});
        // In Qt, A*B applies A first, so scene points are scaled and then shifted by (40, 10).
        view.setTransform(QTransform::fromScale(c.from, c.from) *
                          QTransform::fromTranslate(40, 10));
        const QPointF focal(300, 200);
        // Records the scene point under the cursor before zooming; after zooming it must map back
        // to the same viewport pixel.
        const QPointF under = view.transform().inverted().map(focal);
        view.zoom(c.factor, focal);
        EXPECT_NEAR(view.scale(), c.to, 1e-9);
        EXPECT_EQ(view.percentText(), c.text);
        const QPointF after = view.transform().map(under);
        EXPECT_NEAR(after.x(), focal.x(), 1e-9);
        EXPECT_NEAR(after.y(), focal.y(), 1e-9);
    }
}

TEST(FlowView, FitsTheContentsWidthNeverEnlargedNorBelowFortyPercent)
{
    struct Case
    {
        double width;
        double scale;
        double dx;
    };
    // Viewport width 700: content 1000 wide gives 700/1000 = 0.7 and no margin. Content 300 wide
    // would give 2.33, capped at 1.0, and is centred with (700-300)/2 = 200. Content 3000 wide
    // gives 0.23, raised to 0.4, so 1200 pixels are centred with (700-1200)/2 = -250.
    for (const Case &c : {Case{1000, 0.7, 0}, Case{300, 1.0, 200}, Case{3000, 0.4, -250}}) {
        FlowView view;
        view.setViewport({700, 500});
        // The earlier pan is discarded by fit, which rebuilds the translation from scratch.
        view.pan({55, 77});
        view.fit({c.width, 2000});
        EXPECT_NEAR(view.scale(), c.scale, 1e-9) << c.width;
        EXPECT_NEAR(view.transform().dx(), c.dx, 1e-9) << c.width;
        EXPECT_EQ(view.transform().dy(), 0) << "the top at the top";
    }
    EXPECT_EQ(FlowView().percentText(), u"100%"_s);
    FlowView unsized;
    // Without a viewport there is nothing to fit into, so the transform stays the identity.
    unsized.fit({1000, 500});
    EXPECT_TRUE(unsized.transform().isIdentity()) << "no viewport yet";
}

TEST(FlowView, TheWheelZoomsAndPansWithModifiers)
{
    FlowView view;
    view.setViewport({800, 600});
    // A negative delta zooms in by a factor of 1.1, and the opposite delta divides it back out.
    view.wheel(-120, false, false, {100, 100});
    EXPECT_NEAR(view.scale(), 1.1, 1e-9);
    view.wheel(120, false, false, {100, 100});
    EXPECT_NEAR(view.scale(), 1.0, 1e-9);
    const QTransform before = view.transform();
    // With the first flag set, the delta pans horizontally, moving the content by minus the delta.
    // The second flag does the same vertically. Neither changes the scale.
    view.wheel(30, true, false, {});
    EXPECT_NEAR(view.transform().dx() - before.dx(), -30, 1e-9);
    view.wheel(30, false, true, {});
    EXPECT_NEAR(view.transform().dy() - before.dy(), -30, 1e-9);
    EXPECT_NEAR(view.scale(), 1.0, 1e-9);
}

TEST(StepKinds, TheMenuGroupsHoldEveryKindOnce)
{
    const std::vector<StepKind> kinds = kindsInMenuOrder();
    // The menu list is as long as the kind enum, and a few positions are pinned to fix where the
    // groups meet.
    ASSERT_EQ(kinds.size(), size_t(core::kStepKindCount));
    EXPECT_EQ(kinds.front(), StepKind::navigate);
    EXPECT_EQ(kinds[9], StepKind::supabase);
    EXPECT_EQ(kinds[10], StepKind::wait);
    EXPECT_EQ(kinds[11], StepKind::cancelTimer);
    EXPECT_EQ(kinds.back(), StepKind::custom);
    QStringList titles;
    for (const KindGroup &group : kindGroups()) {
        titles << group.title;
    }
    EXPECT_EQ(titles, (QStringList{u"NAVEGAÇÃO"_s, u"ESTADO"_s, u"INTERFACE"_s, u"DADOS"_s,
                                   u"TEMPO"_s, u"OUTROS"_s}));
    EXPECT_EQ(kindLabel(StepKind::wait), u"Esperar (delay)"_s);
    EXPECT_EQ(kindIconName(StepKind::cancelTimer), u"timer_off_outlined"_s);
}

TEST(StepKinds, DetailLines)
{
    using core::StateUpdate;
    using core::UpdateMode;
    struct Case
    {
        ActionStep step;
        QString detail;
    };
    // Pages lose a "Widget" suffix and get a lowercase first letter, and names without the suffix
    // are left as they are. Several updates are joined with " · ". Decrement uses the minus sign
    // U+2212, and the app-state prefix is dropped. The unit in title and the trimmed value give "2
    // s". A table shows its field in preference to its page, and an empty op reads as a query.
    const Case cases[] = {
        {{.kind = StepKind::navigate}, u"escolha…"_s},
        {{.kind = StepKind::navigate, .page = u"ProfilePageWidget"_s}, u"profilePage"_s},
        {{.kind = StepKind::navigate, .page = u"Details"_s}, u"Details"_s},
        {{.kind = StepKind::bottomSheet, .page = u"SheetWidget"_s}, u"sheet"_s},
        {{.kind = StepKind::pageState}, u"escolha a variável"_s},
        {{.kind = StepKind::pageState,
          .updates = {StateUpdate{u"x"_s, UpdateMode::set, u"1"_s},
                      StateUpdate{u"flag"_s, UpdateMode::toggle, {}}}},
         u"x = 1 · alternar flag"_s},
        {{.kind = StepKind::appState,
          .field = u"n"_s,
          .value = u"FFAppState().step"_s,
          .mode = UpdateMode::decrement},
         u"n \u2212 step"_s},
        {{.kind = StepKind::appState,
          .field = u"n"_s,
          .value = u"2"_s,
          .mode = UpdateMode::increment},
         u"n + 2"_s},
        {{.kind = StepKind::cancelTimer, .field = u"_model.instantTimer"_s}, u"instantTimer"_s},
        {{.kind = StepKind::wait, .title = u"seconds"_s, .value = u" 2 "_s}, u"2 s"_s},
        {{.kind = StepKind::dialog, .text = u"m"_s, .title = u"Olá"_s}, u"Olá"_s},
        {{.kind = StepKind::customAction}, u"escolha a ação"_s},
        {{.kind = StepKind::customAction, .field = u"doIt"_s}, u"doIt"_s},
        {{.kind = StepKind::supabase}, u"Consultar linhas · escolha a tabela"_s},
        {{.kind = StepKind::supabase, .page = u"UsersTable"_s, .title = u"delete"_s},
         u"Excluir linhas · UsersTable"_s},
        {{.kind = StepKind::supabase,
          .page = u"UsersTable"_s,
          .title = u"insert"_s,
          .field = u"users"_s},
         u"Inserir linha · users"_s},
        {{.kind = StepKind::rebuild}, QString()},
        {{.kind = StepKind::openUrl, .text = u"https://x"_s}, u"https://x"_s},
    };
    // Each case names its kind in the failure message, since several share a kind.
    for (const Case &c : cases) {
        EXPECT_EQ(stepDetail(c.step), c.detail) << core::toString(c.step.kind).toStdString();
    }
}

} // namespace
} // namespace pavlune::flows
