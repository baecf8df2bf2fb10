/*
 * Tests the per-node argument readers of interpreter::NodeContext against one Frob call. Its named
 * arguments cover a literal null, numbers, strings, an interpolation, an expression the evaluator
 * cannot compute, callbacks and a child widget. Each test builds a fresh context over the Home
 * page's root with the fixture's uncached scope. The last test also turns id marking off on that
 * shared scope and then builds a second context.
 */
#include "preview_fixture.h"

#include "features/interpreter/node_context.h"
#include "support/qt_print.h"
#include "toolkit/engine/widgets.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

class NodeContextTest : public PreviewTest
{
protected:
    // Every test reads from this one page, whose root node is the Frob call.
    void SetUp() override
    {
        load(page(u"Home"_s, uR"(Frob(
            nothing: null,
            answer: 42,
            word: 'olá',
            greeting: 'Oi, ${user.name}!',
            long: someProvider.of(context).currentUser.displayName,
            real: 3.9,
            flag: 'true',
            yes: true,
            onPressed: () {},
            onTap: null,
            onLongPress: model.doSomethingUnknown,
            title: Text('t'),
          ))"_s));
    }
    // Reads the scope member when called, so a context built after scope changes sees the change.
    interpreter::NodeContext context()
    {
        return interpreter::NodeContext(interpreter, root(u"Home"_s), scope);
    }
    // pageScope(false) leaves widgetCache null.
    interpreter::PreviewScope scope = pageScope(false);
};

TEST_F(NodeContextTest, ReadersGiveNoneForAbsentOrUncomputableArguments)
{
    const interpreter::NodeContext ctx = context();
    // v yields a None value for a literal null, and no value for an argument that is absent or
    // cannot be computed.
    EXPECT_TRUE(ctx.v(u"nothing"_s).has_value());
    EXPECT_TRUE(ctx.v(u"nothing"_s)->isNone());
    EXPECT_FALSE(ctx.v(u"long"_s).has_value());
    EXPECT_FALSE(ctx.v(u"absent"_s).has_value());
    // has checks only that the argument is written, so long counts even though v cannot compute
    // it.
    EXPECT_TRUE(ctx.has(u"nothing"_s));
    EXPECT_TRUE(ctx.has(u"long"_s));
    EXPECT_FALSE(ctx.has(u"absent"_s));
    EXPECT_EQ(ctx.d(u"answer"_s), 42.0);
    // The expected 3 from 3.9 shows that i drops the fraction.
    EXPECT_EQ(ctx.i(u"real"_s), 3);
    EXPECT_EQ(ctx.b(u"flag"_s), std::nullopt) << "no conversion from strings";
    EXPECT_EQ(ctx.b(u"yes"_s), true);
    EXPECT_EQ(ctx.d(u"word"_s), std::nullopt);
}

TEST_F(NodeContextTest, DisplayText)
{
    const interpreter::NodeContext ctx = context();
    // long is cut after its first 22 source characters and an ellipsis is added; an absent
    // argument gives the empty string.
    const std::pair<QString, QString> cases[] = {
        {u"word"_s, u"olá"_s},
        {u"answer"_s, u"42"_s},
        {u"greeting"_s, u"Oi, …!"_s}, // the evaluator marks the part it cannot compute
        {u"long"_s, u"someProvider.of(contex…"_s},
        {u"absent"_s, u""_s},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(ctx.text(name), expected) << name.toStdString();
    }
}

TEST_F(NodeContextTest, CallbacksExistUnlessAbsentOrNull)
{
    const interpreter::NodeContext ctx = context();
    EXPECT_TRUE(ctx.cb(u"onPressed"_s));
    // A callback counts as present unless the argument is missing or a literal null; its value is
    // not checked.
    EXPECT_TRUE(ctx.cb(u"onLongPress"_s)) << "an unknown handler still enables the control";
    EXPECT_FALSE(ctx.cb(u"onTap"_s));
    EXPECT_FALSE(ctx.cb(u"onDoubleTap"_s));
}

TEST_F(NodeContextTest, ChildrenAndInnerMarking)
{
    interpreter::NodeContext ctx = context();
    EXPECT_NE(ctx.child(u"title"_s), nullptr);
    EXPECT_EQ(ctx.child(u"missing"_s), nullptr);
    EXPECT_TRUE(ctx.kids().empty());

    const engine::WidgetPtr box = engine::SizedBox::shrink();
    // With marking on, the widget comes back wrapped in a NodeMarker carrying the node's id, and
    // marked is set on the context.
    const engine::WidgetPtr inner = ctx.markInner(box);
    EXPECT_TRUE(ctx.marked);
    EXPECT_EQ(dynamic_cast<const interpreter::NodeMarker &>(*inner).nodeId, u"Home"_s);

    // Changing the fixture's scope before calling context() builds a context that returns the
    // widget unwrapped and leaves marked false.
    scope.markIds = false;
    interpreter::NodeContext unmarkedCtx = context();
    EXPECT_EQ(unmarkedCtx.markInner(box), box);
    EXPECT_FALSE(unmarkedCtx.marked);
}

} // namespace
} // namespace pavlune::testing
