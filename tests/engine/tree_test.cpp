// Reconciliation of descriptions into elements and render objects, frames and their callbacks,
// relayout boundaries, and hit testing.

#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
namespace toolkit = pavlune::toolkit;

namespace {

// Counts its builds; builds a probe of its name around a 10x10 box.
class Counted : public StatelessWidget
{
public:
    // The counter is held by pointer, so several instances add to one count, and it must outlive
    // every build.
    Counted(QString name, int *builds) : name(std::move(name)), builds(builds) {}
    QString name;
    int *builds;
    WidgetPtr build(BuildContext &) const override
    {
        ++*builds;
        return probe(name, box(10, 10));
    }
};

// A RenderBox that counts its layouts.
class RenderCounting : public RenderConstrainedBox
{
public:
    using RenderConstrainedBox::RenderConstrainedBox;
    int layouts = 0;

protected:
    // Counts each real layout, then lays out as the base class does.
    void performLayout() override
    {
        ++layouts;
        RenderConstrainedBox::performLayout();
    }
};

// Creates its render object with tight constraints of its size, and on a new description updates
// that same object; the cast relies on it having been made by createRenderObject.
class CountingBox : public SingleChildRenderObjectWidget
{
public:
    CountingBox(double width, double height) : width(width), height(height) {}
    double width;
    double height;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderCounting>(BoxConstraints::tight({width, height}));
    }
    void updateRenderObject(BuildContext &, RenderBox &box) const override
    {
        static_cast<RenderCounting &>(box).setAdditionalConstraints(
            BoxConstraints::tight({width, height}));
    }
};

TEST(Reconciliation, TheSameDescriptionSkipsItsSubtree)
{
    int builds = 0;
    // One description object placed twice in the column.
    const WidgetPtr shared = make<Counted>(u"a"_s, &builds);
    View view({100, 100});
    view.setRoot(make<Column>(std::vector<WidgetPtr>{shared, shared}));
    view.layoutFrame();
    // The same description in two places still gives two elements, so it builds twice.
    EXPECT_EQ(builds, 2); // one description in two places: two elements
    RenderProbe *first = findProbe(view, u"a"_s);

    // A new column holding the very same descriptions: nothing below them builds again.
    view.setRoot(make<Column>(std::vector<WidgetPtr>{shared, shared}));
    view.layoutFrame();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(findProbe(view, u"a"_s), first);

    // An equal but new description builds again, on the same element and render object.
    view.setRoot(make<Column>(std::vector<WidgetPtr>{make<Counted>(u"a"_s, &builds), shared}));
    view.layoutFrame();
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(findProbe(view, u"a"_s), first);
}

TEST(Reconciliation, ATypeChangeReplacesAndKeysFollowTheirChildren)
{
    View view({200, 200});
    // Every probe is 10 high, so each item's position in the column gives its y directly.
    const auto keyed = [](const QString &key, const QString &name) {
        auto widget = std::make_shared<Probe>(name, box(10, 10));
        widget->key = key;
        return widget;
    };
    view.setRoot(make<Column>(std::vector<WidgetPtr>{
        keyed(u"k1"_s, u"one"_s), keyed(u"k2"_s, u"two"_s), keyed(u"k3"_s, u"three"_s)}));
    view.layoutFrame();
    RenderProbe *one = findProbe(view, u"one"_s);
    RenderProbe *three = findProbe(view, u"three"_s);
    EXPECT_EQ(one->attachCount, 1);

    // Reordered by key: the same render objects, in the new order.
    view.setRoot(
        make<Column>(std::vector<WidgetPtr>{keyed(u"k3"_s, u"three"_s), keyed(u"k1"_s, u"one"_s)}));
    view.layoutFrame();
    EXPECT_EQ(findProbe(view, u"one"_s), one);
    EXPECT_EQ(findProbe(view, u"three"_s), three);
    EXPECT_EQ(findProbe(view, u"two"_s), nullptr);
    EXPECT_DOUBLE_EQ(probeRect(view, u"three"_s).y(), 0);
    // After the reorder "three" is first, at y 0, and "one" comes second, at y 10.
    EXPECT_DOUBLE_EQ(probeRect(view, u"one"_s).y(), 10);
    EXPECT_EQ(one->detachCount, 0);

    // Another widget type in the same place: a new render object; the old one detached once.
    view.setRoot(make<Column>(std::vector<WidgetPtr>{
        make<Padding>(EdgeInsets::all(1), probe(u"x"_s)), keyed(u"k1"_s, u"one"_s)}));
    view.layoutFrame();
    EXPECT_NE(findProbe(view, u"x"_s), nullptr);
    EXPECT_EQ(findProbe(view, u"three"_s), nullptr);
}

TEST(Reconciliation, ParentDataFollowsItsWidget)
{
    // Flutter's "can change position data": the same child moves from a left to a right edge.
    View view({800, 600});
    const auto positioned = [](std::optional<double> left, std::optional<double> right) {
        auto widget = std::make_shared<Positioned>(probe(u"c"_s, box(10, 10)));
        widget->left = left;
        widget->right = right;
        return make<Stack>(std::vector<WidgetPtr>{widget});
    };
    // One positioned child; the helper changes only the edge it is placed by.
    view.setRoot(positioned(10.0, std::nullopt));
    view.layoutFrame();
    RenderProbe *child = findProbe(view, u"c"_s);
    // The parent data is taken before the change, so the checks after it show the same data object
    // was updated in place.
    auto *data = child->parentDataAs<StackParentData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->left, 10.0);
    EXPECT_FALSE(data->right.has_value());
    view.setRoot(positioned(std::nullopt, 10.0));
    view.layoutFrame();
    EXPECT_EQ(findProbe(view, u"c"_s), child);
    EXPECT_FALSE(data->left.has_value());
    EXPECT_EQ(data->right, 10.0);
    // Placed 10 from the right of the 800-wide stack: 800 - 10 - 10 = 780.
    EXPECT_DOUBLE_EQ(probeRect(view, u"c"_s).x(), 780);

    // A flex factor that changes lays the row out again.
    const auto row = [](int flex) {
        return make<Row>(std::vector<WidgetPtr>{make<Expanded>(probe(u"a"_s, box(1, 1)), flex),
                                                make<Expanded>(probe(u"b"_s, box(1, 1)))});
    };
    view.setRoot(row(1));
    view.layoutFrame();
    // Equal flex factors split 800 into 400 each; with a factor of 3 to 1, "a" gets 800 * 3 / 4 =
    // 600 and "b" starts at 600.
    EXPECT_DOUBLE_EQ(probeRect(view, u"a"_s).width(), 400);
    view.setRoot(row(3));
    view.layoutFrame();
    EXPECT_DOUBLE_EQ(probeRect(view, u"a"_s).width(), 600);
    EXPECT_DOUBLE_EQ(probeRect(view, u"b"_s).x(), 600);
}

TEST(Reconciliation, ProxyBoxHooksRunWhileAttached)
{
    // A marker-like box registers after it joined the tree and leaves before it goes.
    std::vector<QString> log;
    View view({100, 100});
    // Both probes log to the same list; inner is logged first, as the child joins the tree before
    // its parent.
    view.setRoot(
        make<Center>(make<Probe>(u"outer"_s, make<Probe>(u"inner"_s, box(10, 10), &log), &log)));
    // The hooks run during setRoot, with no frame drawn.
    EXPECT_EQ(log, (std::vector<QString>{u"attach inner attached"_s, u"attach outer attached"_s}));
    log.clear();
    // Dropping only the inner probe detaches it alone, while the outer one stays.
    view.setRoot(make<Center>(make<Probe>(u"outer"_s, box(10, 10), &log)));
    EXPECT_EQ(log, (std::vector<QString>{u"detach inner attached"_s}));
    log.clear();
    view.setRoot(make<Center>(box(10, 10)));
    EXPECT_EQ(log, (std::vector<QString>{u"detach outer attached"_s}));
}

TEST(Frames, PostFrameCallbacksRunAfterPaintOnce)
{
    View view({50, 50});
    view.setRoot(colored(0xFFFF0000u));
    std::vector<QString> log;
    // The callback records whether an image exists when it runs, then registers another callback
    // from inside itself.
    view.addPostFrameCallback([&] {
        log.push_back(view.image().isNull() ? u"no image"_s : u"painted"_s);
        view.addPostFrameCallback([&] { log.push_back(u"next frame"_s); });
    });
    EXPECT_TRUE(log.empty());
    view.drawFrame();
    // The first frame paints before running the callback, and the callback registered during it
    // waits for the next frame.
    EXPECT_EQ(log, (std::vector<QString>{u"painted"_s}));
    view.drawFrame();
    EXPECT_EQ(log, (std::vector<QString>{u"painted"_s, u"next frame"_s}));
    // Each callback runs once, so a third frame adds nothing.
    view.drawFrame();
    EXPECT_EQ(log.size(), 2u);
}

TEST(Frames, ChangesAskForAFrameOnce)
{
    View view({50, 50});
    int asked = 0;
    // Counts the requests for a frame, which the view makes through this callback.
    view.onFrameNeeded = [&] {
        ++asked;
    };
    view.setRoot(make<Center>(box(10, 10)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(view.needsFrame());
    view.drawFrame();
    EXPECT_FALSE(view.needsFrame());
    view.setSize({60, 60});
    view.setSize({70, 70});
    // Two size changes before a frame ask for only one more frame; the last size wins at the next
    // frame.
    EXPECT_EQ(asked, 2);
    view.drawFrame();
    EXPECT_DOUBLE_EQ(view.renderView()->size().width, 70);
}

TEST(Frames, MarkingALeafDirtyLaysOutOnlyUpToItsBoundary)
{
    View view({300, 300});
    // The counted box sits under a fixed-size box (a relayout boundary: tight constraints),
    // beside a sibling in a row.
    auto leaf = make<CountingBox>(20, 20);
    auto sibling = make<CountingBox>(30, 30);
    // The leaf sits under a 100x100 SizedBox, which gives its subtree tight constraints, beside a
    // sibling in the row.
    view.setRoot(make<Row>(
        std::vector<WidgetPtr>{make<SizedBox>(100.0, 100.0, make<Center>(leaf)), sibling}));
    view.layoutFrame();
    // The casts follow the exact tree shape: the row's first child is the SizedBox's proxy box,
    // whose child is the Center's shifted box, whose child is the leaf.
    auto *row = static_cast<RenderContainerBox *>(view.renderView()->child());
    auto *leafBox = static_cast<RenderCounting *>(
        static_cast<RenderShiftedBox *>(static_cast<RenderProxyBox *>(row->children()[0])->child())
            ->child());
    auto *siblingBox = static_cast<RenderCounting *>(row->children()[1]);
    ASSERT_EQ(leafBox->layouts, 1);
    ASSERT_EQ(siblingBox->layouts, 1);

    // As an image that finished loading does: the leaf needs layout; the row does not.
    leafBox->markNeedsLayout();
    EXPECT_TRUE(view.needsFrame());
    view.layoutFrame();
    EXPECT_EQ(leafBox->layouts, 2);
    EXPECT_EQ(siblingBox->layouts, 1);

    // A new description of the leaf with another size relayouts the leaf alone too.
    view.setRoot(make<Row>(std::vector<WidgetPtr>{
        make<SizedBox>(100.0, 100.0, make<Center>(make<CountingBox>(40, 40))), sibling}));
    view.layoutFrame();
    EXPECT_EQ(leafBox->layouts, 3);
    EXPECT_EQ(siblingBox->layouts, 1);
    // The 40x40 leaf centred in the 100x100 box sits at x (100 - 40) / 2 = 30.
    EXPECT_DOUBLE_EQ(leafBox->localToGlobal({}).dx, 30);
}

// A widget whose state the test changes.
class Toggle : public StatefulWidget
{
public:
    // on selects between two probes of different names and sizes, so a rebuild shows up as a probe
    // swap.
    class ToggleState : public State
    {
    public:
        bool on = false;
        WidgetPtr build(BuildContext &) override
        {
            return on ? probe(u"on"_s, box(20, 20)) : probe(u"off"_s, box(10, 10));
        }
    };
    std::unique_ptr<State> createState() const override { return std::make_unique<ToggleState>(); }
};

class Shade : public InheritedWidget
{
public:
    Shade(int value, WidgetPtr child) : InheritedWidget(std::move(child)), value(value) {}
    int value;
    // Dependents are told to rebuild only when the value changes.
    bool updateShouldNotify(const InheritedWidget &old) const override
    {
        return static_cast<const Shade &>(old).value != value;
    }
};

class ShadeReader : public StatelessWidget
{
public:
    explicit ShadeReader(int *builds) : builds(builds) {}
    int *builds;
    WidgetPtr build(BuildContext &context) const override
    {
        ++*builds;
        const Shade *shade = context.dependOnInheritedWidgetOfExactType<Shade>();
        // The width shows the value read; without a Shade above it, it becomes -1.
        return box(shade != nullptr ? shade->value : -1, 1);
    }
};

// Depth-first search for the first StatefulElement; a null element is passed back as null, and
// once one is found the other siblings are skipped.
Element *findStateful(Element *element)
{
    if (element == nullptr || dynamic_cast<StatefulElement *>(element) != nullptr) {
        return element;
    }
    Element *found = nullptr;
    element->visitChildren([&](Element &child) {
        if (found == nullptr) {
            found = findStateful(&child);
        }
    });
    return found;
}

TEST(Frames, StateAndInheritedChangesRebuildWhatDependsOnThem)
{
    View view({100, 100});
    view.setRoot(make<Center>(make<Toggle>()));
    view.layoutFrame();
    ASSERT_NE(findProbe(view, u"off"_s), nullptr);
    auto *state = dynamic_cast<Toggle::ToggleState *>(
        &dynamic_cast<StatefulElement *>(findStateful(view.rootElement()))->state());
    ASSERT_NE(state, nullptr);
    // setState runs the change and marks the element for rebuild, so the view needs a frame.
    state->setState([&] { state->on = true; });
    EXPECT_TRUE(view.needsFrame());
    view.layoutFrame();
    EXPECT_NE(findProbe(view, u"on"_s), nullptr);
    EXPECT_EQ(findProbe(view, u"off"_s), nullptr);

    int builds = 0;
    // The reader's description is one object, reused in every tree below.
    const WidgetPtr reader = make<ShadeReader>(&builds);
    view.setRoot(make<Shade>(7, make<Align>(Alignment::topLeft(), probe(u"r"_s, reader))));
    view.layoutFrame();
    EXPECT_EQ(builds, 1);
    EXPECT_DOUBLE_EQ(probeRect(view, u"r"_s).width(), 7);
    // The reader's description is the same object: only the dependency rebuilds it.
    view.setRoot(make<Shade>(7, make<Align>(Alignment::topLeft(), probe(u"r"_s, reader))));
    // The same Shade value: updateShouldNotify is false, so nothing rebuilds the reader.
    view.layoutFrame();
    EXPECT_EQ(builds, 1);
    // A changed value notifies the dependent reader, which rebuilds and reads 12.
    view.setRoot(make<Shade>(12, make<Align>(Alignment::topLeft(), probe(u"r"_s, reader))));
    view.layoutFrame();
    EXPECT_EQ(builds, 2);
    EXPECT_DOUBLE_EQ(probeRect(view, u"r"_s).width(), 12);
}

class Failing : public StatelessWidget
{
public:
    // Every build throws, to exercise the error path of the build owner.
    WidgetPtr build(BuildContext &) const override { throw std::runtime_error("sem dados"); }
};

TEST(Frames, AFailingBuildShowsWhatTheOwnerChooses)
{
    View view({100, 100});
    std::vector<std::string> messages;
    // The owner's handler receives the build's exception and returns a widget to show in the
    // failing widget's place.
    view.buildOwner().onBuildError = [&](std::exception_ptr error) -> WidgetPtr {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            messages.push_back(e.what());
        }
        return probe(u"error box"_s, box(30, 30));
    };
    view.setRoot(make<Row>(std::vector<WidgetPtr>{probe(u"before"_s, box(10, 10)), make<Failing>(),
                                                  probe(u"after"_s, box(10, 10))}));
    EXPECT_NO_THROW(view.drawFrame());
    EXPECT_EQ(messages, (std::vector<std::string>{"sem dados"}));
    // The 30x30 replacement follows the 10-wide "before" probe at x 10, and "after" follows it at
    // x 10 + 30 = 40.
    EXPECT_DOUBLE_EQ(probeRect(view, u"error box"_s).x(), 10);
    EXPECT_DOUBLE_EQ(probeRect(view, u"after"_s).x(), 40);

    // Without a handler the failing part shows nothing.
    View bare({100, 100});
    bare.setRoot(
        make<Row>(std::vector<WidgetPtr>{make<Failing>(), probe(u"after"_s, box(10, 10))}));
    EXPECT_NO_THROW(bare.drawFrame());
    // With no handler, the failing part takes no width, so "after" starts at x 0.
    EXPECT_DOUBLE_EQ(probeRect(bare, u"after"_s).x(), 0);
}

TEST(HitTesting, ThePathRunsInnermostFirst)
{
    View view({200, 200});
    // The positioned box spans 50 to 110; its 10-pixel padding puts the inner box at 60 to 100 on
    // both axes, above the 200x200 back box.
    view.setRoot(probe(u"outer"_s,
                       make<Stack>(std::vector<WidgetPtr>{
                           probe(u"back"_s, colored(0xFF0000FFu, box(200, 200))), [] {
                               auto positioned = std::make_shared<Positioned>(
                                   probe(u"middle"_s,
                                         make<Padding>(EdgeInsets::all(10),
                                                       probe(u"inner"_s, colored(0xFFFF0000u)))));
                               positioned->left = 50;
                               positioned->top = 50;
                               positioned->width = 60;
                               positioned->height = 60;
                               return positioned;
                           }()})));
    view.layoutFrame();
    const auto names = [&](Offset at) {
        std::vector<QString> result;
        const HitTestResult hit = view.hitTest(at);
        for (const HitTestEntry &entry : hit.path()) {
            if (auto *p = dynamic_cast<RenderProbe *>(entry.target)) {
                result.push_back(p->name);
            }
        }
        return result;
    };
    // Inside the inner box: the top child of the stack only (no fall-through to the back).
    EXPECT_EQ(names({70, 70}), (std::vector<QString>{u"inner"_s, u"middle"_s, u"outer"_s}));
    // On the padding: the padding hits nothing of its own, so the stack goes on to the back.
    EXPECT_EQ(names({52, 52}), (std::vector<QString>{u"back"_s, u"outer"_s}));
    EXPECT_EQ(names({5, 5}), (std::vector<QString>{u"back"_s, u"outer"_s}));
    const HitTestResult result = view.hitTest({70, 75});
    ASSERT_FALSE(result.empty());
    // The innermost entry has the hit in its own coordinates: (70, 75) minus the inner box's
    // origin at (60, 60) is (10, 15).
    EXPECT_EQ(result.path().front().localPosition, (Offset{10, 15}));
    EXPECT_NE(result.first<RenderView>(), nullptr);
}

TEST(HitTesting, TransformsAndClipsShapeWhatIsHit)
{
    View view({200, 200});
    // A 50x50 box scaled by 2 about its top left corner covers 100x100 while its layout size stays
    // 50x50.
    auto scaled = Transform::scale(2, 2, probe(u"s"_s, colored(0xFF00FF00u, box(50, 50))),
                                   Alignment::topLeft());
    // The oval clip takes the top 100x100 and the scaled box the next 100, from y 100 to 200.
    view.setRoot(make<Align>(Alignment::topLeft(),
                             make<Column>(std::vector<WidgetPtr>{
                                 make<ClipOval>(probe(u"o"_s, colored(0xFF000000u, box(100, 100)))),
                                 make<SizedBox>(100.0, 100.0, scaled)})));
    view.layoutFrame();
    const auto hits = [&](Offset at, const QString &name) {
        const HitTestResult hit = view.hitTest(at);
        for (const HitTestEntry &entry : hit.path()) {
            if (auto *p = dynamic_cast<RenderProbe *>(entry.target);
                p != nullptr && p->name == name) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hits({50, 50}, u"o"_s));
    // (3, 3) is about 66.5 from the oval's centre at (50, 50), outside its radius of 50, so the
    // clip stops the hit.
    EXPECT_FALSE(hits({3, 3}, u"o"_s));   // the oval's corner
    EXPECT_TRUE(hits({90, 190}, u"s"_s)); // inside the scaled box, outside its 50x50 layout
    const HitTestResult result = view.hitTest({90, 190});
    // (90, 190) is (90, 90) inside the scaled box's slot; undoing the scale by 2 gives the local
    // point (45, 45).
    EXPECT_EQ(result.path().front().localPosition, (Offset{45, 45}));
    RenderProbe *s = findProbe(view, u"s"_s);
    // Mapping both ways must go through the scale: local (50, 50) is twice as far from the slot's
    // origin at (0, 100), landing on (100, 200).
    EXPECT_EQ(s->localToGlobal({50, 50}), (Offset{100, 200}));
    EXPECT_EQ(s->globalToLocal({100, 200}), (Offset{50, 50}));
}

} // namespace
