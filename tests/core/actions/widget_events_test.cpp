/*
 * Checks WidgetEvents and ActionOps on pages built by page(), whose root node has the id "P" and
 * whose nodes are addressed by paths such as "P/children.0". The readers find the node that owns a
 * widget's events, choose the wrapper to add, and list the node's callbacks by trigger. The edits
 * either set a callback in place or wrap the node in a GestureDetector or InkWell, and removing
 * the last trigger unwraps it. A flow read from a callback and saved back must keep the callback's
 * own layout. Further tests cover added imports, CRLF files, unknown ids and the shortcut trigger.
 */
#include "core/actions/flow_test_support.h"
#include "core/actions/flow_writer.h"
#include "core/actions/widget_events.h"

#include "core/edits/edit_exception.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/edit_cases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A flow with one back step, which the expected outputs below write as Navigator.pop(context).
ActionFlow backFlow()
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::back}));
    return flow;
}

// ---- Readers ------------------------------------------------------------------------------------

struct ReaderCase
{
    const char *name;
    // The widget expression that page() turns into a parsed page.
    QString expression;
    // The id of the node to query.
    QString id;
    // The owner's id ("-" for none), the wrapper to put around the node, whether the node is a
    // gesture wrapper, and its actions as "trigger: closure source" lines.
    QString owner;
    QString wrapper;
    bool isWrapper;
    QStringList actions;
};

// Names the row in gtest output.
void PrintTo(const ReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class EventReaders : public testing::TestWithParam<ReaderCase>
{
};

// Parses the page, finds the node and reads its owner. The wrapper check and the action list both
// use the owner when there is one, and the node itself otherwise.
TEST_P(EventReaders, FindOwnerWrapperAndActions)
{
    const ReaderCase &c = GetParam();
    const auto parsed = parseDartFile(u"lib/p.dart"_s, page(c.expression), {});
    ASSERT_TRUE(parsed->problems.empty());
    const TeskNode *node = parsed->findNode(c.id);
    ASSERT_NE(node, nullptr) << c.id.toStdString();
    const TeskNode *owner = WidgetEvents::gestureOwner(*node);
    // When gestureOwner returns null, the row expects "-".
    EXPECT_EQ((owner ? owner->id() : u"-"_s).toStdString(), c.owner.toStdString());
    EXPECT_EQ(WidgetEvents::gestureWrapperFor(*node).toStdString(), c.wrapper.toStdString());
    EXPECT_EQ(WidgetEvents::isGestureWrapper(owner ? *owner : *node), c.isWrapper);
    QStringList actions;
    // A callback given by name, such as handle, is listed in arrow form ("() => handle()").
    for (const auto &[trigger, function] : WidgetEvents::actionsOf(owner ? *owner : *node)) {
        actions << actionTriggerName(trigger) + u": "_s + function->sourceText();
    }
    EXPECT_EQ(actions.join(u'\n').toStdString(), c.actions.join(u'\n').toStdString());
}

// A Text in a Column would be wrapped in a GestureDetector, and one under a Scaffold in an
// InkWell. A key makes a GestureDetector owner no gesture wrapper. A null callback gives no entry.
// Buttons, including FFButtonWidget and FlutterFlowIconButton, are their own owners, and onPressed
// is read as tap.
INSTANTIATE_TEST_SUITE_P(
    Trees, EventReaders,
    testing::Values(ReaderCase{"TextWithoutOwnerInColumn",
                               u"Column(children: [Text('a')])"_s,
                               u"P/children.0"_s,
                               u"-"_s,
                               u"GestureDetector"_s,
                               false,
                               {}},
                    ReaderCase{"TextUnderScaffoldGetsInkWell",
                               u"Scaffold(body: Center(child: Text('a')))"_s,
                               u"P/body/child"_s,
                               u"-"_s,
                               u"InkWell"_s,
                               false,
                               {}},
                    ReaderCase{
                        "ChildOfGestureDetector",
                        u"GestureDetector(onTap: () {\n      go();\n    }, onLongPress: handle, "
                        u"child: Text('a'))"_s,
                        u"P/child"_s,
                        u"P"_s,
                        u"GestureDetector"_s,
                        true,
                        {u"tap: () {\n      go();\n    }"_s, u"longPress: () => handle()"_s}},
                    ReaderCase{"WrapperWithKeyIsNoGestureWrapper",
                               u"GestureDetector(key: k, onTap: () {}, child: Text('a'))"_s,
                               u"P/child"_s,
                               u"P"_s,
                               u"GestureDetector"_s,
                               false,
                               {u"tap: () {}"_s}},
                    ReaderCase{"NullCallbackGivesNoEntry",
                               u"InkWell(onTap: null, onDoubleTap: () => x(), child: Text('a'))"_s,
                               u"P/child"_s,
                               u"P"_s,
                               u"GestureDetector"_s,
                               true,
                               {u"doubleTap: () => x()"_s}},
                    ReaderCase{"ButtonOwnsItsEvents",
                               u"ElevatedButton(onPressed: save, child: Text('a'))"_s,
                               u"P"_s,
                               u"P"_s,
                               u"GestureDetector"_s,
                               false,
                               {u"tap: () => save()"_s}},
                    ReaderCase{"FlutterFlowButtonOwnsItsTap",
                               u"FFButtonWidget(onPressed: () async {\n      go();\n    }, "
                               u"text: 'Ok', options: FFButtonOptions(height: 40))"_s,
                               u"P"_s,
                               u"P"_s,
                               u"GestureDetector"_s,
                               false,
                               {u"tap: () async {\n      go();\n    }"_s}},
                    ReaderCase{"FlutterFlowIconButtonOwnsItsTap",
                               u"Scaffold(body: FlutterFlowIconButton(icon: Icon(Icons.add), "
                               u"onPressed: () {\n      go();\n    }))"_s,
                               u"P/body"_s,
                               u"P/body"_s,
                               u"InkWell"_s,
                               false,
                               {u"tap: () {\n      go();\n    }"_s}}));

// eventFor gives the named parameter for a trigger on that kind of widget, or nullopt. The button
// has no double tap event, the shortcut trigger never maps to one, and a plain Text has no events
// at all.
TEST(EventReaders, EventForFollowsTheCatalogue)
{
    const auto parsed =
        parseDartFile(u"lib/p.dart"_s,
                      page(u"Column(children: [ElevatedButton(onPressed: () {}, child: Text('a')), "
                           u"ListTile(title: Text('b')), Text('c')])"_s),
                      {});
    const TeskNode &button = *parsed->findNode(u"P/children.0");
    const TeskNode &tile = *parsed->findNode(u"P/children.1");
    const TeskNode &text = *parsed->findNode(u"P/children.2");
    EXPECT_EQ(WidgetEvents::eventFor(button, ActionTrigger::tap), u"onPressed"_s);
    EXPECT_EQ(WidgetEvents::eventFor(button, ActionTrigger::doubleTap), std::nullopt);
    EXPECT_EQ(WidgetEvents::eventFor(button, ActionTrigger::longPress), u"onLongPress"_s);
    EXPECT_EQ(WidgetEvents::eventFor(tile, ActionTrigger::tap), u"onTap"_s);
    EXPECT_EQ(WidgetEvents::eventFor(button, ActionTrigger::shortcut), std::nullopt);
    EXPECT_EQ(WidgetEvents::eventFor(text, ActionTrigger::tap), std::nullopt);
}

// A written closure takes the indentation of the line it lands on. The const repair that every
// edit ends with puts "const" before a Text whose arguments are
// constant, as around wrapped and unwrapped nodes below.

// ---- Edits --------------------------------------------------------------------------------------

class EventEdits : public testing::TestWithParam<EditCase>
{
};

// Named "GiveTextAndSelection": each case's last field is taken to be the id expected to be
// selected after the edit.
TEST_P(EventEdits, GiveTextAndSelection)
{
    expectEditCase(GetParam());
}

// Captures id, trigger and flow by value, so the flow lives in the operation after this function
// returns.
EditOperation setFlow(const QString &id, ActionTrigger trigger, ActionFlow flow)
{
    return [=](const EditContext &ctx) {
        return ActionOps::setActionFlow(ctx, id, trigger, flow);
    };
}

// Same as setFlow, for removing the callback of one trigger.
EditOperation removeFlow(const QString &id, ActionTrigger trigger)
{
    return [=](const EditContext &ctx) {
        return ActionOps::removeAction(ctx, id, trigger);
    };
}

// A Text is wrapped (GestureDetector in a Column, InkWell under a Scaffold), and that edit gets
// const. A button's tap replaces the body of onPressed. Any other trigger wraps the button. A
// trigger on a node that already has a wrapper goes into that wrapper. Removing the only trigger
// unwraps the node. Removing onPressed keeps an empty closure with its parameters. Removing a
// missing trigger, or from a node with no owner, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventEdits,
    testing::Values(
        EditCase{
            "TapOnTextInColumnWrapsInGestureDetector", page(u"Column(children: [Text('a')])"_s),
            setFlow(u"P/children.0"_s, ActionTrigger::tap, backFlow()),
            page(
                u"Column(children: [GestureDetector(onTap: () {\n      Navigator.pop(context);\n    }, child: const Text('a'))])"_s),
            u"P/children.0/child"_s},
        EditCase{
            "TapOnTextUnderScaffoldWrapsInInkWell", page(u"Scaffold(body: Text('a'))"_s),
            setFlow(u"P/body"_s, ActionTrigger::tap, backFlow()),
            page(
                u"Scaffold(body: InkWell(onTap: () {\n      Navigator.pop(context);\n    }, child: const Text('a')))"_s),
            u"P/body/child"_s},
        EditCase{
            "TapOnButtonSetsOnPressedKeepingItsParameters",
            page(u"ElevatedButton(onPressed: () {}, child: Text('a'))"_s),
            setFlow(u"P"_s, ActionTrigger::tap, backFlow()),
            page(
                u"ElevatedButton(onPressed: () {\n      Navigator.pop(context);\n    }, child: Text('a'))"_s),
            u"P"_s},
        EditCase{
            "DoubleTapOnButtonWrapsTheButton",
            page(u"Column(children: [ElevatedButton(onPressed: () {}, child: Text('a'))])"_s),
            setFlow(u"P/children.0"_s, ActionTrigger::doubleTap, backFlow()),
            page(
                u"Column(children: [GestureDetector(onDoubleTap: () {\n      Navigator.pop(context);\n    }, child: ElevatedButton(onPressed: () {}, child: const Text('a')))])"_s),
            u"P/children.0/child"_s},
        EditCase{
            "TapOnCheckboxWrapsIt",
            page(u"Scaffold(body: Checkbox(value: v, onChanged: (x) {}))"_s),
            setFlow(u"P/body"_s, ActionTrigger::tap, backFlow()),
            page(
                u"Scaffold(body: InkWell(onTap: () {\n      Navigator.pop(context);\n    }, child: Checkbox(value: v, onChanged: (x) {})))"_s),
            u"P/body/child"_s},
        EditCase{
            "DoubleTapOnWrappedTextFieldGoesToTheWrapper",
            page(u"GestureDetector(onTap: () {}, child: TextField())"_s),
            setFlow(u"P/child"_s, ActionTrigger::doubleTap, backFlow()),
            page(
                u"GestureDetector(onTap: () {}, onDoubleTap: () {\n      Navigator.pop(context);\n    }, child: TextField())"_s),
            u"P/child"_s},
        EditCase{
            "RemovingADoubleTapFromAWrappedButtonUnwrapsIt",
            page(u"GestureDetector(onDoubleTap: () {}, child: ElevatedButton(onPressed: () {}, "
                 u"child: Text('a')))"_s),
            removeFlow(u"P/child"_s, ActionTrigger::doubleTap),
            page(u"ElevatedButton(onPressed: () {}, child: const Text('a'))"_s), u"P"_s},
        EditCase{
            "TapOnFlutterFlowButtonSetsOnPressed",
            page(
                u"Scaffold(body: FFButtonWidget(onPressed: () {\n      print('Button pressed ...');\n    }, text: 'Ok', options: FFButtonOptions(height: 40)))"_s),
            setFlow(u"P/body"_s, ActionTrigger::tap, backFlow()),
            page(
                u"Scaffold(body: FFButtonWidget(onPressed: () {\n      Navigator.pop(context);\n    }, text: 'Ok', options: FFButtonOptions(height: 40)))"_s),
            u"P/body"_s},
        EditCase{
            "TapOnFlutterFlowIconButtonSetsOnPressed",
            page(
                u"Scaffold(body: FlutterFlowIconButton(icon: Icon(Icons.add), onPressed: null))"_s),
            setFlow(u"P/body"_s, ActionTrigger::tap, backFlow()),
            page(
                u"Scaffold(body: FlutterFlowIconButton(icon: Icon(Icons.add), onPressed: () {\n      Navigator.pop(context);\n    }))"_s),
            u"P/body"_s},
        EditCase{"RemovingOnPressedLeavesAnEmptyClosureWithItsParameters",
                 page(u"ElevatedButton(onPressed: (v) {\n      go(v);\n    }, child: Text('a'))"_s),
                 removeFlow(u"P"_s, ActionTrigger::tap),
                 page(u"ElevatedButton(onPressed: (v) {}, child: Text('a'))"_s), u"P"_s},
        EditCase{"RemovingTheOnlyTriggerUnwraps",
                 page(u"Column(children: [GestureDetector(onTap: () {}, child: Text('a'))])"_s),
                 removeFlow(u"P/children.0/child"_s, ActionTrigger::tap),
                 page(u"Column(children: [const Text('a')])"_s), u"P/children.0"_s},
        EditCase{"WrapperKeepsItsOtherTrigger",
                 page(u"GestureDetector(onTap: () {}, onLongPress: () {}, child: Text('a'))"_s),
                 removeFlow(u"P/child"_s, ActionTrigger::tap),
                 page(u"GestureDetector(onLongPress: () {}, child: Text('a'))"_s), u"P/child"_s},
        EditCase{"RemovingAMissingTriggerChangesNothing",
                 page(u"GestureDetector(onLongPress: () {}, child: Text('a'))"_s),
                 removeFlow(u"P/child"_s, ActionTrigger::tap),
                 page(u"GestureDetector(onLongPress: () {}, child: Text('a'))"_s), u"P/child"_s},
        EditCase{"RemovingFromANodeWithoutOwnerChangesNothing", page(u"Text('a')"_s),
                 removeFlow(u"P"_s, ActionTrigger::tap), page(u"Text('a')"_s), u"P"_s}));

// Re-saving a FlutterFlow callback that used the redraw protocol writes the protocol back.
TEST(EventEdits, ResavedProtocolCallbackKeepsItsStatements)
{
    const QString callback = u"() async {\n      var _shouldSetState = false;\n"
                             u"      _model.out = await actions.load(context);\n"
                             u"      _shouldSetState = true;\n"
                             u"      if (_shouldSetState) safeSetState(() {});\n    }"_s;
    const QString before =
        page(u"ElevatedButton(onPressed: "_s + callback + u", child: Text(label))"_s);
    // contextOf builds the edit context from the source text.
    const EditContext ctx = contextOf(before);
    const TeskNode &button = ctx.node(u"P");
    const NodeActions actions = WidgetEvents::actionsOf(button);
    ASSERT_EQ(actions.size(), 1u);
    // Reads the flow from the only callback, then writes it back unchanged. The result must match
    // the source byte for byte.
    const ActionFlow flow = parseFlow(actions[0].second.get());
    const EditResult result = ActionOps::setActionFlow(ctx, u"P"_s, ActionTrigger::tap, flow);
    EXPECT_EQ(result.source.toStdString(), before.toStdString());
}

// A flow saved back to the callback it was read from keeps the callback's own layout: untouched
// it stays as it stands, and a change to one step changes that step's text only, wherever the
// callback's lines stand against its argument's line.
struct InPlaceCase
{
    // Row name for gtest output.
    const char *name;
    // The button, its tap callback laid out as the user wrote it.
    QString before;
    // What the flow editor does to the flow read from the callback.
    std::function<void(ActionFlow &)> change;
    // The button afterwards; empty: as before.
    QString after;
};

// Names the row in gtest output.
void PrintTo(const InPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveInPlace : public testing::TestWithParam<InPlaceCase>
{
};

TEST_P(SaveInPlace, ChangesOnlyWhatTheFlowEditorChanged)
{
    // Each row starts from a button whose only callback is its tap. The flow read from it is
    // changed by the row, then saved to the same trigger.
    const InPlaceCase &c = GetParam();
    const QString before = page(c.before);
    const EditContext ctx = contextOf(before);
    const NodeActions actions = WidgetEvents::actionsOf(ctx.node(u"P"));
    ASSERT_EQ(actions.size(), 1u);
    ActionFlow flow = parseFlow(actions[0].second.get());
    c.change(flow);
    const EditResult result = ActionOps::setActionFlow(ctx, u"P"_s, ActionTrigger::tap, flow);
    EXPECT_EQ(result.source.toStdString(),
              page(c.after.isEmpty() ? c.before : c.after).toStdString());
}

// A change that does nothing, for the rows that check an untouched save.
void untouched(ActionFlow &) {}

// The step at `path`: indexes into the flow's blocks, then into a condition's then (even
// positions after it) or else (odd) branch.
ActionStep &stepOf(ActionFlow &flow, std::initializer_list<int> path)
{
    const FlowNodes *nodes = &flow.nodes;
    FlowNode *node = nullptr;
    const int *at = path.begin();
    // Worked example for path {0, 1, 0}. Block 0 is a condition. The 1 is odd, so take
    // elseNodes[0], which is the else-if condition. The 0 is even, so take its thenNodes[0].
    node = nodes->at(static_cast<std::size_t>(*at++)).get();
    while (at != path.end()) {
        auto *condition = node->as<FlowCondition>();
        // Even and odd values pick the branch, and the value divided by 2 is the index within it.
        // So 2 gives thenNodes[1], and 1 gives elseNodes[0].
        const FlowNodes &branch = *at % 2 == 0 ? condition->thenNodes : condition->elseNodes;
        node = branch.at(static_cast<std::size_t>(*at / 2)).get();
        ++at;
    }
    // The last node on the path must be a FlowAction.
    return node->as<FlowAction>()->step;
}

std::function<void(ActionFlow &)> printB(std::initializer_list<int> path)
{
    // std::initializer_list cannot be built from a runtime vector, so the switch spells out the
    // lengths. Any path longer than three uses only its first three indexes.
    const std::vector<int> at(path);
    return [at](ActionFlow &flow) {
        ActionStep *step = nullptr;
        switch (at.size()) {
        case 1:
            step = &stepOf(flow, {at[0]});
            break;
        case 2:
            step = &stepOf(flow, {at[0], at[1]});
            break;
        default:
            step = &stepOf(flow, {at[0], at[1], at[2]});
            break;
        }
        // A print step whose text is "b" is written as debugPrint('b') in the expected outputs.
        step->text = u"b"_s;
    };
}

// The closing brace sits at 4 spaces, shallower than the 6-space onPressed line. "async{" has no
// space and foo( 1 ) keeps its odd spacing. Both must survive a save.
const QString kShallowBrace = u"ElevatedButton(\n      onPressed: () async{\n"
                              u"        debugPrint('a');\n        foo( 1 );\n    },\n"
                              u"      child: Text('a'))"_s;
// The closure starts on the line after its argument name.
const QString kNextLine = u"ElevatedButton(\n      onPressed:\n          () {\n"
                          u"            debugPrint('a');\n            foo( 1 );\n          },\n"
                          u"      child: Text('a'))"_s;
// An arrow body split over two lines. Changing its step rewrites it as one line, as the expected
// text shows.
const QString kArrowNextLine = u"ElevatedButton(\n      onPressed:\n          () => debugPrint(\n"
                               u"                'a'),\n      child: Text('a'))"_s;
// An arrow that returns a set literal. A change turns it into a block that keeps the literal as
// the statement ({...}).
const QString kSetArrow = u"ElevatedButton(\n      onPressed: () => {\n"
                          u"        setState(() {\n          x = 1;\n        })\n      },\n"
                          u"      child: Text('a'))"_s;
// Both branches of the chain print, and the spacing around "else" must be kept.
const QString kElseIf = u"ElevatedButton(\n      onPressed: () {\n        if (a) {\n"
                        u"          debugPrint('a');\n        } else if (b) {\n"
                        u"          debugPrint('a');\n        }  else  {\n"
                        u"          foo( 1 );\n        }\n      },\n      child: Text('a'))"_s;
// The then branch is at the same depth as its if.
const QString kFlatBranch = u"ElevatedButton(\n      onPressed: () {\n        if (a) {\n"
                            u"        foo( 1 );\n        } else {\n"
                            u"          debugPrint('a');\n        }\n      },\n"
                            u"      child: Text('a'))"_s;
// The if is deeper than the branch under it, and a blank line sits between the two steps.
const QString kOutdentedBranch = u"ElevatedButton(\n      onPressed: () {\n          if (a) {\n"
                                 u"        foo( 1 );\n\n        debugPrint('a');\n      }\n"
                                 u"      },\n      child: Text('a'))"_s;

// Each statement has its own depth, so index 2 is debugPrint after the guarded setState block.
const QString kRaggedBody = u"ElevatedButton(\n      onPressed: () {\n        foo( 1 );\n"
                            u"          if (shouldSetState) {\n            setState(() {});\n"
                            u"          }\n      debugPrint('a');\n      },\n"
                            u"      child: Text('a'))"_s;

// The parameter list spans several lines and async sits on a line of its own. The steps are foo at
// 0 and debugPrint at 1.
const QString kParamLines = u"ElevatedButton(\n      onPressed: (\n        int value,\n      )\n"
                            u"          async {\n        foo( 1 );\n        debugPrint('a');\n"
                            u"      },\n      child: Text('a'))"_s;

// A multi-line assignment with a trailing comma. When the step is marked for rebuild, only a
// safeSetState line is added after it, and the value keeps its lines.
const QString kValueLines = u"ElevatedButton(\n      onPressed: () {\n"
                            u"        _model.total = compute(\n          a,\n          b ,\n"
                            u"        );\n        debugPrint('a');\n      },\n"
                            u"      child: Text('a'))"_s;

// The flag is declared after the first statement. The flag lines and the final guard are not
// counted as steps, so the steps are refresh at 0, load at 1 and debugPrint at 2.
const QString kLateFlag = u"ElevatedButton(\n      onPressed: () async {\n"
                          u"        await refresh();\n        var _shouldSetState = false;\n"
                          u"        _model.out = await actions.load(context);\n"
                          u"        _shouldSetState = true;\n        debugPrint('a');\n"
                          u"        if (_shouldSetState) safeSetState(() {});\n      },\n"
                          u"      child: Text('a'))"_s;

// The guarded redraw as the user wrote it: over two lines, with setState.
const QString kSplitGuard = u"ElevatedButton(\n      onPressed: () async {\n"
                            u"        var _shouldSetState = false;\n"
                            u"        _model.out = await actions.load(context);\n"
                            u"        _shouldSetState = true;\n        debugPrint('a');\n"
                            u"        if (_shouldSetState)\n          setState(() {});\n      },\n"
                            u"      child: Text('a'))"_s;

// A statement with a line further out than its first (a formatter's map literal).
const QString kShallowLine = u"ElevatedButton(\n      onPressed: () {\n        if (a) {\n"
                             u"          update({\n            'a': 1,\n        },\n          );\n"
                             u"          debugPrint('a');\n        }\n      },\n"
                             u"      child: Text('a'))"_s;

// A page-state step read from its assignment and the redraw after it.
const QString kJoinedRedraw = u"ElevatedButton(\n      onPressed: () {\n"
                              u"        _model.x = 1;\n        safeSetState(() {});\n"
                              u"        debugPrint('a');\n      },\n      child: Text('a'))"_s;

// Each pair either saves untouched, which must give the input back, or changes one print to 'b'.
// Then only that text may differ, except where the expected text is spelled out. In kSplitGuard,
// index 1 is debugPrint after the load. In kJoinedRedraw, the assignment and its redraw make step
// 0, so debugPrint is step 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveInPlace,
    testing::Values(
        InPlaceCase{"BraceShallowerThanTheArgumentLineUntouched", kShallowBrace, untouched, {}},
        InPlaceCase{"BraceShallowerThanTheArgumentLineChanged", kShallowBrace, printB({0}),
                    QString(kShallowBrace).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"ClosureOnTheLineAfterItsArgumentUntouched", kNextLine, untouched, {}},
        InPlaceCase{"ClosureOnTheLineAfterItsArgumentChanged", kNextLine, printB({0}),
                    QString(kNextLine).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"ArrowOnTheLineAfterItsArgumentUntouched", kArrowNextLine, untouched, {}},
        InPlaceCase{"ArrowOnTheLineAfterItsArgumentChanged", kArrowNextLine, printB({0}),
                    u"ElevatedButton(\n      onPressed:\n          () => debugPrint('b'),\n"
                    u"      child: Text('a'))"_s},
        InPlaceCase{"SetLiteralArrowUntouched", kSetArrow, untouched, {}},
        InPlaceCase{"SetLiteralArrowChangedBecomesABlockWithTheSameValue", kSetArrow,
                    [](ActionFlow &flow) {
                        // Adding a custom step forces the arrow closure to be rewritten as a
                        // block.
                        flow.nodes.push_back(
                            makeAction(ActionStep{.kind = StepKind::custom, .code = u"done();"_s}));
                    },
                    u"ElevatedButton(\n      onPressed: () {\n        ({\n"
                    u"          setState(() {\n            x = 1;\n          })\n        });\n"
                    u"        done();\n      },\n      child: Text('a'))"_s},
        InPlaceCase{"ElseIfChainStaysAChain", kElseIf, printB({0, 1, 0}),
                    u"ElevatedButton(\n      onPressed: () {\n        if (a) {\n"
                    u"          debugPrint('a');\n        } else if (b) {\n"
                    u"          debugPrint('b');\n        }  else  {\n"
                    u"          foo( 1 );\n        }\n      },\n      child: Text('a'))"_s},
        InPlaceCase{"BranchAtTheDepthOfItsIfStaysThere", kFlatBranch, printB({0, 1}),
                    QString(kFlatBranch).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"ParameterListOverSeveralLinesStays", kParamLines, printB({1}),
                    QString(kParamLines).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{
            "RebuiltStepKeepsItsValueAsWritten", kValueLines,
            [](ActionFlow &flow) { stepOf(flow, {0}).rebuild = true; },
            QString(kValueLines)
                .replace(u"        );\n"_s, u"        );\n        safeSetState(() {});\n"_s)},
        InPlaceCase{"RedrawFlagStaysWhereItWasDeclared", kLateFlag, printB({2}),
                    QString(kLateFlag).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"RedrawGuardKeepsItsLinesAndItsCall", kSplitGuard, printB({1}),
                    QString(kSplitGuard).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{
            "BlankLineBeforeTheClosingRedrawStays",
            QString(kLateFlag).replace(u"        if (_shouldSetState)"_s,
                                       u"\n        if (_shouldSetState)"_s),
            printB({2}),
            QString(kLateFlag)
                .replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)
                .replace(u"        if (_shouldSetState)"_s, u"\n        if (_shouldSetState)"_s)},
        InPlaceCase{"LineShallowerThanItsStatementStays", kShallowLine, printB({0, 2}),
                    QString(kShallowLine).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"BlankLineBeforeTheRedrawMarkStays",
                    QString(kLateFlag).replace(u"        _shouldSetState = true;"_s,
                                               u"\n        _shouldSetState = true;"_s),
                    printB({2}),
                    QString(kLateFlag)
                        .replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)
                        .replace(u"        _shouldSetState = true;"_s,
                                 u"\n        _shouldSetState = true;"_s)},
        InPlaceCase{"StepReadFromTwoStatementsKeepsBoth", kJoinedRedraw, printB({1}),
                    QString(kJoinedRedraw).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{"StatementsKeepTheirOwnDepths", kRaggedBody, printB({2}),
                    QString(kRaggedBody).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)},
        InPlaceCase{
            "BranchShallowerThanItsIfStaysThere", kOutdentedBranch, printB({0, 2}),
            QString(kOutdentedBranch).replace(u"debugPrint('a')"_s, u"debugPrint('b')"_s)}));

// The steps' imports are added to the page.
TEST(EventEdits, StepImportsAreAdded)
{
    // An openUrl step, whose imports must land in the page.
    ActionFlow flow;
    flow.nodes.push_back(
        makeAction(ActionStep{.kind = StepKind::openUrl, .text = u"https://a.b"_s}));
    const QString before = u"import 'package:flutter/material.dart';\n\n"_s +
                           page(u"IconButton(onPressed: () {}, icon: Icon(Icons.add))"_s);
    const EditResult result =
        ActionOps::setActionFlow(contextOf(before), u"P"_s, ActionTrigger::tap, flow);
    // Each URI from importsFor must appear as an import line in the result.
    for (const QString &uri : importsFor(flowSteps(flow.nodes))) {
        EXPECT_TRUE(result.source.contains(u"import '"_s + uri + u"';"_s)) << uri.toStdString();
    }
    // Keeps the loop above from passing when it has nothing to check.
    EXPECT_FALSE(importsFor(flowSteps(flow.nodes)).empty());
}

} // namespace

namespace {

// A CRLF file gets CRLF in every line of the written closure; a multi-line string of a custom
// step keeps its lines exactly.
TEST(EventEdits, ClosureTakesTheFileLineEndingAndKeepsStringLines)
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(
        ActionStep{.kind = StepKind::custom, .code = u"show('''\nfirst\n  second''');"_s}));
    QString before = page(u"ElevatedButton(onPressed: () {}, child: Text(label))"_s);
    // The expected text is built with LF and then converted. Its string lines "first" and "
    // second" get no extra indentation.
    before.replace(u"\n"_s, u"\r\n"_s);
    const EditResult result =
        ActionOps::setActionFlow(contextOf(before), u"P"_s, ActionTrigger::tap, flow);
    QString expected = page(u"ElevatedButton(onPressed: () {\n      show('''\nfirst\n  "
                            u"second''');\n    }, child: Text(label))"_s);
    expected.replace(u"\n"_s, u"\r\n"_s);
    EXPECT_EQ(result.source.toStdString(), expected.toStdString());
}

} // namespace

namespace {

// An id that names no node is refused by the edit context; the shortcut trigger has no widget
// event, so it changes nothing on a widget.
TEST(EventEdits, UnknownIdIsRefusedAndShortcutTriggerChangesNothing)
{
    const EditContext ctx =
        contextOf(page(u"ElevatedButton(onPressed: () {}, child: Text(label))"_s));
    EXPECT_THROW(ActionOps::setActionFlow(ctx, u"P/nothing"_s, ActionTrigger::tap, backFlow()),
                 EditException);
    EXPECT_THROW(ActionOps::removeAction(ctx, u"P/nothing"_s, ActionTrigger::tap), EditException);
    // For the shortcut trigger, both set and remove give the source back unchanged, with no
    // exception thrown.
    EXPECT_EQ(ActionOps::setActionFlow(ctx, u"P"_s, ActionTrigger::shortcut, backFlow())
                  .source.toStdString(),
              ctx.source().toStdString());
    EXPECT_EQ(ActionOps::removeAction(ctx, u"P"_s, ActionTrigger::shortcut).source.toStdString(),
              ctx.source().toStdString());
}

} // namespace
