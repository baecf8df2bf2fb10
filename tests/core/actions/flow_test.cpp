/*
 * Tests action flows: `parseFlow` and `flowOf` read a Dart callback closure into blocks, namely
 * steps, conditions, stops and periodic timers, plus flow-wide flags, and `buildFlowClosure`
 * writes such a flow back as closure text. Reading cases compare a compact `shortForm` of the
 * result; writing cases compare exact closure texts built from hand-made flows. Round trips check
 * that reading what was written gives the same flow and the same text again, also when shifted
 * deeper. The `KeepUserText` cases check that untouched statements keep their spelling, comments
 * and spacing while changed ones are rewritten, and the `FlowText` cases check the indentation
 * helpers.
 */
#include "core/actions/flow_reader.h"
#include "core/actions/flow_test_support.h"
#include "core/actions/flow_text.h"
#include "core/actions/flow_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace flow_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// ---- Reading: closure text to the flow's structure ---------------------------------------------

struct ReadCase
{
    const char *name;
    QString closure;
    // The flow as `describeFlow` prints it, with only the lines that matter for the case: the
    // first line (the flow's flags) and one line per block, steps shown by kind and a few fields.
    QStringList expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// A short form of a flow: the flow's flags, then per block its kind and the fields a case
// checks.
QString shortForm(const FlowNodes &nodes, const QString &indent)
{
    // Each node kind adds one line; nested lists are printed two blanks deeper, so indentation in
    // the output mirrors nesting in the flow.
    QStringList out;
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>()) {
            const ActionStep &s = action->step;
            QString line = indent + stepKindName(s.kind);
            // Only custom steps show their code, in brackets, so cases can see which statements
            // were joined and which line breaks were kept.
            if (s.kind == StepKind::custom) {
                line += u" ["_s + s.code + u"]"_s;
            }
            if (s.kind == StepKind::appState || s.kind == StepKind::pageState) {
                // State steps list every update as field=value, comma-joined, then whether a
                // redraw follows and which redraw call was recognised, empty when none was.
                QStringList updates;
                for (const StateUpdate &u : s.allUpdates()) {
                    updates << u.field + u'=' + u.value;
                }
                line += u" "_s + updates.join(u',') + u" rebuild="_s +
                        (s.rebuild ? u"true"_s : u"false"_s) + u" call="_s + s.rebuildCall;
            }
            if (s.kind == StepKind::customAction) {
                line += u" "_s + s.field + u" -> "_s + s.value;
            }
            // `describeOptionalBool` tells unset from false, so `mark=absent` means the step says
            // nothing about the `_shouldSetState` flag.
            line += u" mark="_s + describeOptionalBool(action->marksShouldSetState);
            out << line;
        } else if (const auto *condition = node->as<FlowCondition>()) {
            out << indent + u"if "_s + condition->condition;
            // An empty then branch adds no line, and an else branch is printed only when it has
            // nodes, so an empty else looks the same as no else.
            const QString thenPart = shortForm(condition->thenNodes, indent + u"  "_s);
            if (!thenPart.isEmpty()) {
                out << thenPart;
            }
            if (!condition->elseNodes.empty()) {
                out << indent + u"else"_s << shortForm(condition->elseNodes, indent + u"  "_s);
            }
        } else if (const auto *stop = node->as<FlowStop>()) {
            out << indent + u"stop rebuild="_s + describeOptionalBool(stop->rebuildBeforeReturn);
        } else if (const auto *timer = node->as<FlowPeriodic>()) {
            // `ff` is printed for the timer read in the `InstantTimer.periodic` form and `plain`
            // for a bare `Timer.periodic`; `ms` is the period text as written, not a parsed
            // number.
            out << indent + u"periodic "_s + (timer->flutterFlow ? u"ff"_s : u"plain"_s) +
                       u" ms="_s + timer->ms + u" name="_s + timer->name + u" start="_s +
                       (timer->startImmediately ? u"true"_s : u"false"_s);
            const QString body = shortForm(timer->body, indent + u"  "_s);
            if (!body.isEmpty()) {
                out << body;
            }
        }
    }
    return out.join(u'\n');
}

QString shortForm(const ActionFlow &flow)
{
    // The head line carries the flow-wide flags: whether the closure is async, how many parameters
    // it has, whether it uses the `_shouldSetState` protocol and whether a closing redraw was
    // found.
    QString head = u"async="_s + describeOptionalBool(flow.isAsync) + u" params="_s +
                   QString::number(flow.params.size()) + u" protocol="_s +
                   describeOptionalBool(flow.usesShouldSetState) + u" trailing="_s +
                   describeOptionalBool(flow.trailingRebuild);
    const QString body = shortForm(flow.nodes, u"  "_s);
    // A flow with no blocks is only the head line, so such cases list a single string.
    return body.isEmpty() ? head : head + u'\n' + body;
}

class ReadFlow : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadFlow, GivesTheBlocks)
{
    const ReadCase &c = GetParam();
    // Expected lines are joined with newlines, as `shortForm` joins its own lines, with no newline
    // at the end.
    EXPECT_EQ(shortForm(flowOf(c.closure)).toStdString(), c.expected.join(u'\n').toStdString());
}

// Traces: under the protocol, a stored `await actions.fetchData(context)` followed by
// `_shouldSetState = true` is one customAction step marked true, and the closing guard sets
// trailing. Neighbouring unrecognised statements join into one custom step, but a recognised one
// such as `Navigator.pop` splits them. A bare `return` is a stop; `return b;` stays custom. A
// redraw is folded into a state step only when it matches that step's kind. Timers count only in
// milliseconds. Multi-line statements lose their common indentation, except lines inside
// multi-line strings.
INSTANTIATE_TEST_SUITE_P(
    Flows, ReadFlow,
    ::testing::Values(
        ReadCase{"ProtocolWithStoredResult",
                 u"() async {\n  var _shouldSetState = false;\n"
                 u"  _model.result = await actions.fetchData(context);\n"
                 u"  _shouldSetState = true;\n  if (_shouldSetState) safeSetState(() {});\n}"_s,
                 {u"async=true params=0 protocol=true trailing=true"_s,
                  u"  customAction fetchData -> _model.result mark=true"_s}},
        ReadCase{"ArrowCallOfUnknownShape",
                 u"() => doSomething(1, x)"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  custom [doSomething(1, x);] mark=absent"_s}},
        ReadCase{"NeighbouringCustomStatementsJoin",
                 u"(v) {\n  foo();\n  bar(v);\n}"_s,
                 {u"async=false params=1 protocol=false trailing=absent"_s,
                  u"  custom [foo();\nbar(v);] mark=absent"_s}},
        ReadCase{"RecognisedStatementSplitsCustomCode",
                 u"() {\n  foo();\n  Navigator.pop(context);\n  bar();\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  custom [foo();] mark=absent"_s, u"  back mark=absent"_s,
                  u"  custom [bar();] mark=absent"_s}},
        ReadCase{"ReturnInBranchIsAStop",
                 u"() {\n  if (a > 1) {\n    return;\n  } else {\n    return b;\n  }\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s, u"  if a > 1"_s,
                  u"    stop rebuild=absent"_s, u"  else"_s,
                  u"    custom [return b;] mark=absent"_s}},
        ReadCase{"GuardBeforeReturnAndBareReturn",
                 u"() async {\n  var _shouldSetState = false;\n  if (a) {\n"
                 u"    if (_shouldSetState) safeSetState(() {});\n    return;\n  }\n"
                 u"  if (b) {\n    return;\n  }\n}"_s,
                 {u"async=true params=0 protocol=true trailing=false"_s, u"  if a"_s,
                  u"    stop rebuild=true"_s, u"  if b"_s, u"    stop rebuild=false"_s}},
        ReadCase{
            "TwoUnfocusStatementsAreOneStep",
            u"() {\n  FocusScope.of(context).unfocus();\n"
            u"  FocusManager.instance.primaryFocus?.unfocus();\n}"_s,
            {u"async=false params=0 protocol=false trailing=absent"_s, u"  unfocus mark=absent"_s}},
        ReadCase{"AppStateAssignmentWithRedraw",
                 u"() {\n  FFAppState().count = 3;\n  FFAppState().update(() {});\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  appState count=3 rebuild=true call=update mark=absent"_s}},
        ReadCase{"TwoAppStateAssignmentsWithRedraw",
                 u"() {\n  FFAppState().a = 1;\n  FFAppState().b = 'x';\n"
                 u"  FFAppState().update(() {});\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  appState a=1,b='x' rebuild=true call=update mark=absent"_s}},
        ReadCase{"PageStateThenAppStateRedrawStaysOpen",
                 u"() {\n  _model.a = 1;\n  FFAppState().update(() {});\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  pageState a=1 rebuild=false call= mark=absent"_s,
                  u"  custom [FFAppState().update(() {});] mark=absent"_s}},
        ReadCase{"PageStateWithSafeRedraw",
                 u"() {\n  _model.a = 1;\n  _model.b = 2;\n  safeSetState(() {});\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  pageState a=1,b=2 rebuild=true call=safe mark=absent"_s}},
        ReadCase{"InstantTimerStoredInTheModel",
                 u"() async {\n  _model.timer = InstantTimer.periodic(\n"
                 u"    duration: Duration(milliseconds: 500),\n"
                 u"    callback: (t) async {\n      Navigator.pop(context);\n    },\n"
                 u"    startImmediately: true,\n  );\n}"_s,
                 {u"async=true params=0 protocol=false trailing=absent"_s,
                  u"  periodic ff ms=500 name=_model.timer start=true"_s,
                  u"    back mark=absent"_s}},
        ReadCase{"PlainTimerWithConstDuration",
                 u"() {\n  Timer.periodic(const Duration(milliseconds: 2 * n), (timer) {\n"
                 u"    tick();\n  });\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  periodic plain ms=2 * n name= start=false"_s,
                  u"    custom [tick();] mark=absent"_s}},
        ReadCase{"TimerInSecondsIsCustomCode",
                 u"() {\n  Timer.periodic(Duration(seconds: 1), (timer) {});\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  custom [Timer.periodic(Duration(seconds: 1), (timer) {});] mark=absent"_s}},
        ReadCase{"MultiLineStatementLosesItsIndentation",
                 u"() {\n      call(\n        a,\n      );\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  custom [call(\n  a,\n);] mark=absent"_s}},
        ReadCase{"MultiLineConditionLosesItsIndentation",
                 u"() {\n      if (a ==\n          b) {\n        go();\n      }\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s, u"  if a ==\n    b"_s,
                  u"    custom [go();] mark=absent"_s}},
        ReadCase{"MultiLineStringKeepsItsLines",
                 u"() {\n    show('''\n    two\n  ''');\n}"_s,
                 {u"async=false params=0 protocol=false trailing=absent"_s,
                  u"  custom [show('''\n    two\n  ''');] mark=absent"_s}}));

TEST(ReadFlow, NothingGivesAnEmptyFlow)
{
    // A null function is accepted and gives an empty flow that is not async and has no closing
    // redraw set, which still writes a minimal closure.
    const ActionFlow flow = parseFlow(nullptr);
    EXPECT_TRUE(flow.nodes.empty());
    EXPECT_FALSE(flow.isAsync);
    EXPECT_TRUE(flow.params.empty());
    EXPECT_FALSE(flow.usesShouldSetState);
    EXPECT_FALSE(flow.trailingRebuild.has_value());
    EXPECT_EQ(buildFlowClosure(flow).toStdString(), "() {\n}");
}

// Readings on several threads at once each see only their own protocol statements.
TEST(ReadFlow, ParallelReadingsKeepTheirOwnProtocolFlag)
{
    const QString withProtocol = u"() async {\n  var _shouldSetState = false;\n  foo();\n}"_s;
    const QString without = u"() {\n  foo();\n}"_s;
    // Atomic because all four threads add to it at once; the check after joining needs every miss
    // counted.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Alternating on `i + t` makes neighbouring threads read different texts at the
                // same time, so protocol state shared between readings would show up as a wrong
                // flag.
                const bool protocol = (i + t) % 2 == 0;
                const ExprPtr expr = parseExpression(protocol ? withProtocol : without);
                const ActionFlow flow = parseFlow(expr->as<ExprFunction>());
                if (flow.usesShouldSetState != protocol) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    // Every reading, 4 threads times 300, has to report its own text's protocol flag.
    EXPECT_EQ(wrong.load(), 0);
}

// ---- Writing: flows built in code to exact closure texts ----------------------------------------

ActionStep customStep(const QString &code)
{
    // A custom step that writes `code` as its statement text.
    return ActionStep{.kind = StepKind::custom, .code = code};
}

TEST(WriteFlow, EmptyTimerPeriodAndConditionGetDefaults)
{
    ActionFlow flow;
    // A blank period is written as 1000 milliseconds, and the empty condition below as `if
    // (true)`.
    flow.nodes.push_back(std::make_shared<FlowPeriodic>(u" "_s, false, QString(), false));
    flow.nodes.push_back(std::make_shared<FlowCondition>(
        u""_s, FlowNodes{makeAction(customStep(u"a()"_s))}, FlowNodes{}));
    // The timer's own callback is async; the closure is not, as nothing in it awaits.
    EXPECT_EQ(buildFlowClosure(flow).toStdString(),
              "() {\n"
              "  Timer.periodic(Duration(milliseconds: 1000), (timer) async {\n"
              "  });\n"
              "  if (true) {\n"
              "    a();\n"
              "  }\n"
              "}");
}

TEST(WriteFlow, TimerBodyGetsNoProtocolLines)
{
    // The step inside the timer is marked, yet the timer body gets neither `_shouldSetState =
    // true` nor a guard before its `return`; protocol lines appear only at the closure's own
    // level, as the declaration and the closing guard.
    auto marked = std::make_shared<FlowAction>(customStep(u"x();"_s));
    marked->marksShouldSetState = true;
    ActionFlow flow;
    flow.usesShouldSetState = true;
    flow.trailingRebuild = true;
    flow.nodes.push_back(std::make_shared<FlowPeriodic>(
        u"250"_s, true, u"_model.t"_s, true, FlowNodes{marked, std::make_shared<FlowStop>()}));
    EXPECT_EQ(buildFlowClosure(flow).toStdString(), "() {\n"
                                                    "  var _shouldSetState = false;\n"
                                                    "  _model.t = InstantTimer.periodic(\n"
                                                    "    duration: Duration(milliseconds: 250),\n"
                                                    "    callback: (timer) async {\n"
                                                    "      x();\n"
                                                    "      return;\n"
                                                    "    },\n"
                                                    "    startImmediately: true,\n"
                                                    "  );\n"
                                                    "  if (_shouldSetState) safeSetState(() {});\n"
                                                    "}");
}

TEST(WriteFlow, StoredResultTurnsTheProtocolOnAndGuardsLaterReturns)
{
    // `usesShouldSetState` is never set here; the customAction with a result field turns the
    // protocol on and makes the closure async, and the result's leading blank is trimmed. The stop
    // written before the stored result gets no guard, while the stop in the later condition does.
    ActionFlow flow;
    flow.params = {u"_"_s};
    flow.nodes.push_back(std::make_shared<FlowStop>());
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::customAction,
                                               .code = u"context"_s,
                                               .field = u"load"_s,
                                               .value = u" _model.items"_s}));
    flow.nodes.push_back(
        std::make_shared<FlowCondition>(u"x"_s, FlowNodes{std::make_shared<FlowStop>()}));
    EXPECT_EQ(buildFlowClosure(flow).toStdString(),
              "(_) async {\n"
              "  var _shouldSetState = false;\n"
              "  return;\n"
              "  _model.items = await actions.load(context);\n"
              "  _shouldSetState = true;\n"
              "  if (x) {\n"
              "    if (_shouldSetState) safeSetState(() {});\n"
              "    return;\n"
              "  }\n"
              "  if (_shouldSetState) safeSetState(() {});\n"
              "}");
}

TEST(WriteFlow, ProtocolFlowEndingWithStopGetsNoClosingGuard)
{
    ActionFlow flow;
    flow.usesShouldSetState = true;
    flow.nodes.push_back(std::make_shared<FlowStop>());
    // A protocol flow ending in a stop gets no closing guard, since nothing after `return` runs;
    // the same flow with no blocks still gets the guard.
    EXPECT_EQ(buildFlowClosure(flow).toStdString(),
              "() {\n  var _shouldSetState = false;\n  return;\n}");
    flow.nodes.clear();
    EXPECT_EQ(buildFlowClosure(flow).toStdString(),
              "() {\n  var _shouldSetState = false;\n"
              "  if (_shouldSetState) safeSetState(() {});\n}");
}

TEST(WriteFlow, ConstPagePredicateDecidesConstBeforeThePage)
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::navigate, .page = u"Next"_s}));
    const QString asConst = buildFlowClosure(flow);
    // The optional predicate decides per page name whether `const` is written; without it the page
    // is written `const`.
    const QString notConst = buildFlowClosure(flow, [](const QString &) { return false; });
    EXPECT_TRUE(asConst.contains(u"const Next()"_s)) << asConst.toStdString();
    EXPECT_FALSE(notConst.contains(u"const Next()"_s)) << notConst.toStdString();
    EXPECT_TRUE(notConst.contains(u"Next()"_s)) << notConst.toStdString();
}

TEST(WriteFlow, StepWritingNothingLeavesNoLine)
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::customAction}));
    // A customAction with no name writes nothing, and no empty line is left for it.
    EXPECT_EQ(buildFlowClosure(flow).toStdString(), "() {\n}");
}

// ---- Model helpers ------------------------------------------------------------------------------

TEST(FlowModel, CountsLabelsAndStepsThroughBranchesAndTimers)
{
    auto condition = std::make_shared<FlowCondition>(
        u"a > 1"_s,
        FlowNodes{makeAction(customStep(u"one();"_s)), makeAction(customStep(u"two();"_s))},
        FlowNodes{makeAction(customStep(u"three();"_s))});
    ActionFlow flow;
    flow.nodes.push_back(condition);
    // The count includes the condition node itself plus every step in both branches: 1 + 2 + 1 =
    // 4.
    EXPECT_EQ(flow.actionCount(), 4);

    auto timer = std::make_shared<FlowPeriodic>(u"500"_s, false, QString(), true,
                                                FlowNodes{makeAction(customStep(u"four();"_s))});
    flow.nodes.push_back(timer);
    flow.nodes.push_back(std::make_shared<FlowStop>());
    // The timer (1), its one step (1) and the stop (1) add three, giving 7.
    EXPECT_EQ(flow.actionCount(), 7);

    QStringList codes;
    // `flowSteps` yields only action steps, in branch order and through timer bodies, skipping the
    // condition, timer and stop nodes themselves.
    for (const ActionStep &step : flowSteps(flow.nodes)) {
        codes << step.code;
    }
    EXPECT_EQ(codes.join(u' ').toStdString(), "one(); two(); three(); four();");

    EXPECT_EQ(flowLabel(*condition).toStdString(), "Se a > 1");
    EXPECT_EQ(flowLabel(*timer).toStdString(), "A cada 500 ms");
    EXPECT_EQ(flowLabel(*flow.nodes.back()).toStdString(), "Parar");
    // An action node's label is its step's own label.
    EXPECT_EQ(flowLabel(*condition->thenNodes[0]), customStep(u"one();"_s).label());
}

// ---- Round trips: closure → flow → closure → flow --------------------------------------------

class FlowRoundTrip : public ::testing::TestWithParam<QString>
{
};

TEST_P(FlowRoundTrip, WrittenFlowReadsTheSameAndWritesTheSame)
{
    const ActionFlow first = flowOf(GetParam());
    const QString written = buildFlowClosure(first);
    const ActionFlow second = flowOf(written);
    // The text written from the first reading is streamed, since a mismatch is easiest to trace
    // from it.
    EXPECT_EQ(describeFlow(second).toStdString(), describeFlow(first).toStdString())
        << written.toStdString();
    // The second write equals the first, so one read and write pass already reaches a fixed point.
    EXPECT_EQ(buildFlowClosure(second).toStdString(), written.toStdString());
    // Placed deeper in a file, the closure still reads as the same flow.
    const ActionFlow placed = flowOf(FlowText::shifted(written, u"      "));
    EXPECT_EQ(describeFlow(placed).toStdString(), describeFlow(first).toStdString());
}

// Covers the protocol, custom code around a recognised step, a nested if/else with state updates
// and a delay, a model-stored timer whose body updates and redraws, multi-line strings whose lines
// must not be reindented, an arrow closure, and a condition that spans two lines.
INSTANTIATE_TEST_SUITE_P(
    Closures, FlowRoundTrip,
    ::testing::Values(
        u"() async {\n  var _shouldSetState = false;\n"
        u"  _model.result = await actions.fetchData(context);\n"
        u"  _shouldSetState = true;\n  if (_shouldSetState) safeSetState(() {});\n}"_s,
        u"() {\n  foo();\n  Navigator.pop(context);\n  bar(\n    1,\n  );\n}"_s,
        u"(value) async {\n  if (value == null) {\n    return;\n  } else {\n"
        u"    FFAppState().a = value;\n    FFAppState().update(() {});\n  }\n"
        u"  await Future.delayed(const Duration(milliseconds: 300));\n}"_s,
        u"() async {\n  var _shouldSetState = false;\n  if (a) {\n"
        u"    if (_shouldSetState) safeSetState(() {});\n    return;\n  }\n"
        u"  if (b) {\n    return;\n  }\n}"_s,
        u"() {\n  _model.t = InstantTimer.periodic(\n"
        u"    duration: Duration(milliseconds: 500),\n    callback: (t) async {\n"
        u"      _model.n = _model.n + 1;\n      safeSetState(() {});\n    },\n"
        u"    startImmediately: false,\n  );\n}"_s,
        u"() {\n  show('''\nline\n    two''');\n  log(\n      x);\n}"_s, u"() => doSomething(1)"_s,
        u"() {\n  if (valueOrDefault(role, '') ==\n      admin) {\n    go('a');\n  } else {\n"
        u"    if (x) {\n      s('''\nkeep\n  this''');\n    }\n  }\n}"_s));

// ---- Keeping what the user wrote ----------------------------------------------------------------

struct KeepCase
{
    const char *name;
    // The closure as it stands in a file whose argument line is indented by four blanks.
    QString closure;
    // What the flow editor does to the flow read from it.
    std::function<void(ActionFlow &)> change;
    // The closure written afterwards, placed at the same indentation.
    QString expected;
};

void PrintTo(const KeepCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeepUserText : public ::testing::TestWithParam<KeepCase>
{
};

TEST_P(KeepUserText, WritesWhatTheUserWroteAroundTheChange)
{
    const KeepCase &c = GetParam();
    // The flow keeps what it needs of the original text; `change` then edits it in place as the
    // editor would.
    ActionFlow flow = flowOf(c.closure);
    c.change(flow);
    // The writer's text starts at closure level, so it is shifted by four blanks to sit where the
    // original closure stood before the texts are compared.
    EXPECT_EQ(FlowText::shifted(buildFlowClosure(flow), u"    ").toStdString(),
              c.expected.toStdString());
}

ActionStep &stepAt(ActionFlow &flow, std::size_t index)
{
    // `at` throws on a position past the end; the node found there has to be an action for the
    // step to be reached.
    return flow.nodes.at(index)->as<FlowAction>()->step;
}

// Change that leaves the flow as read, for cases that check untouched text.
void leaveAlone(ActionFlow &) {}

// A one-line dialog call used both awaited in the closures and as a dialog step; its `'Sair'`
// title is the text the ChangedAwaitedDialogKeepsItsAwait case replaces.
const QString kDialog =
    u"showDialog<void>(context: context, builder: (context) => AlertDialog(title: const "
    u"Text('Sair'), content: const Text('Certo?'), actions: [TextButton(onPressed: () => "
    u"Navigator.pop(context), child: const Text('OK'))]))"_s;

// Traces: untouched steps, with trailing blanks, blank lines and comments around them, come back
// character for character. Editing one step rewrites only that statement; the comment above it and
// the trailing comment on its line stay with it, and a comment after the last step stays at the
// end. Removing a step removes its leading comment too. A changed awaited dialog keeps `await`; a
// changed sheet gains only the `.then` redraw. A nested async closure does not make the callback
// async, and typed parameters, the arrow form and deeper body indentation are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepUserText,
    ::testing::Values(
        KeepCase{"UntouchedCallbackIsItsOwnText",
                 u"() async {\n      // Greets first.\n"
                 u"      context.pushNamed(D.routeName, queryParameters: {'id':  x});   \n\n"
                 u"      await "_s +
                     kDialog +
                     u"; // asks\n"
                     u"      await showModalBottomSheet(context: context, builder: (context) {\n"
                     u"        return Padding(padding: MediaQuery.viewInsetsOf(context), "
                     u"child: Sheet(),);\n      },);\n      // done\n    }"_s,
                 leaveAlone,
                 u"() async {\n      // Greets first.\n"
                 u"      context.pushNamed(D.routeName, queryParameters: {'id':  x});   \n\n"
                 u"      await "_s +
                     kDialog +
                     u"; // asks\n"
                     u"      await showModalBottomSheet(context: context, builder: (context) {\n"
                     u"        return Padding(padding: MediaQuery.viewInsetsOf(context), "
                     u"child: Sheet(),);\n      },);\n      // done\n    }"_s},
        KeepCase{"CommentsTravelWithTheirStepsAndTheEndStays",
                 u"() {\n      // first\n      debugPrint('a');\n      // second\n"
                 u"      debugPrint('b'); // after b\n      // the end\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 1).text = u"c"_s; },
                 u"() {\n      // first\n      debugPrint('a');\n      // second\n"
                 u"      debugPrint('c'); // after b\n      // the end\n    }"_s},
        KeepCase{"RemovedStepTakesItsCommentAlong",
                 u"() {\n      // first\n      debugPrint('a');\n      // second\n"
                 u"      debugPrint('b');\n    }"_s,
                 [](ActionFlow &flow) { flow.nodes.erase(flow.nodes.begin()); },
                 u"() {\n      // second\n      debugPrint('b');\n    }"_s},
        KeepCase{"UntouchedStepKeepsItsSpacingAndBlanks",
                 u"() {\n      context.pushNamed(D.routeName, queryParameters: {'id': x});  \n"
                 u"      foo( 1 );\n      debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 2).text = u"b"_s; },
                 u"() {\n      context.pushNamed(D.routeName, queryParameters: {'id': x});  \n"
                 u"      foo( 1 );\n      debugPrint('b');\n    }"_s},
        KeepCase{"ChangedAwaitedDialogKeepsItsAwait",
                 u"() async {\n      await "_s + kDialog + u";\n      debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 0).title = u"Fechar"_s; },
                 u"() async {\n      await "_s +
                     QString(kDialog).replace(u"'Sair'"_s, u"'Fechar'"_s) +
                     u";\n      debugPrint('a');\n    }"_s},
        KeepCase{"ReadSheetWithoutOptionsGetsNoDefaults",
                 u"() async {\n      await showModalBottomSheet(context: context, builder: "
                 u"(context) { return Padding(padding: MediaQuery.viewInsetsOf(context), child: "
                 u"Sheet(),); },);\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 0).rebuild = true; },
                 u"() async {\n      await showModalBottomSheet(context: context, builder: "
                 u"(context) { return Padding(padding: MediaQuery.viewInsetsOf(context), child: "
                 u"Sheet(),); },).then((value) => safeSetState(() {}));\n    }"_s},
        KeepCase{"NestedAwaitMakesNoAsyncCallback",
                 u"() {\n      run(() async {\n        await load();\n      });\n"
                 u"      debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 1).text = u"b"_s; },
                 u"() {\n      run(() async {\n        await load();\n      });\n"
                 u"      debugPrint('b');\n    }"_s},
        KeepCase{"TypedParametersStay", u"(String? value) {\n      debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 0).text = u"b"_s; },
                 u"(String? value) {\n      debugPrint('b');\n    }"_s},
        KeepCase{"ReadResultWithoutProtocolGetsNone",
                 u"() async {\n      _model.out = await actions.load(context);\n"
                 u"      debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 1).text = u"b"_s; },
                 u"() async {\n      _model.out = await actions.load(context);\n"
                 u"      debugPrint('b');\n    }"_s},
        KeepCase{"BodyKeepsItsDepth", u"() {\n        foo( 1 );\n        debugPrint('a');\n    }"_s,
                 [](ActionFlow &flow) { stepAt(flow, 1).text = u"b"_s; },
                 u"() {\n        foo( 1 );\n        debugPrint('b');\n    }"_s},
        KeepCase{"ChangedBranchKeepsTheLayoutOfItsIf",
                 u"() {\n      if ( ok ) {\n          debugPrint('a');\n      }   else {\n"
                 u"          foo();\n      }\n    }"_s,
                 [](ActionFlow &flow) {
                     // The edit reaches into the then branch; the if line's own spacing and `}
                     // else {` still come out unchanged.
                     flow.nodes[0]->as<FlowCondition>()->thenNodes[0]->as<FlowAction>()->step.text =
                         u"b"_s;
                 },
                 u"() {\n      if ( ok ) {\n          debugPrint('b');\n      }   else {\n"
                 u"          foo();\n      }\n    }"_s},
        KeepCase{"ArrowStaysAnArrow", u"() => debugPrint('a')"_s,
                 [](ActionFlow &flow) { stepAt(flow, 0).text = u"b"_s; },
                 u"() => debugPrint('b')"_s},
        KeepCase{"ConditionAroundAChangedStepKeepsItsText",
                 u"() {\n      // check\n      if (ok) {\n        debugPrint('a');\n"
                 u"        // inside\n      } else {\n        foo();\n      }\n"
                 u"      bar(); // end\n    }"_s,
                 [](ActionFlow &flow) {
                     // Only the inner step changes; the comment before the if and the comment
                     // inside its branch stay in place.
                     flow.nodes[0]->as<FlowCondition>()->thenNodes[0]->as<FlowAction>()->step.text =
                         u"b"_s;
                 },
                 u"() {\n      // check\n      if (ok) {\n        debugPrint('b');\n"
                 u"        // inside\n      } else {\n        foo();\n      }\n"
                 u"      bar(); // end\n    }"_s}));

TEST(KeepUserText, StepWithACommentInsideStaysCustomCode)
{
    // A comment inside a statement's arguments keeps it as custom code, though the next statement
    // of the same shape reads as a print step.
    const ActionFlow flow = flowOf(u"() {\n  debugPrint(/* why */ 'a');\n  debugPrint('b');\n}"_s);
    ASSERT_EQ(flow.nodes.size(), 2u);
    EXPECT_EQ(flow.nodes[0]->as<FlowAction>()->step.kind, StepKind::custom);
    EXPECT_EQ(flow.nodes[1]->as<FlowAction>()->step.kind, StepKind::print);
}

TEST(KeepUserText, ReadStepsHaveTheirKinds)
{
    // The cases above mean something only while these read as steps, not as custom code.
    const ActionFlow flow = flowOf(
        u"() async {\n  context.pushNamed(D.routeName, queryParameters: {'id': x});\n  await "_s +
        kDialog +
        u";\n  await showModalBottomSheet(context: context, builder: (context) { return "
        u"Padding(padding: MediaQuery.viewInsetsOf(context), child: Sheet(),); },);\n}"_s);
    ASSERT_EQ(flow.nodes.size(), 3u);
    EXPECT_EQ(flow.nodes[0]->as<FlowAction>()->step.kind, StepKind::navigate);
    EXPECT_EQ(flow.nodes[1]->as<FlowAction>()->step.kind, StepKind::dialog);
    EXPECT_EQ(flow.nodes[2]->as<FlowAction>()->step.kind, StepKind::bottomSheet);
}

// A flow the editor made writes "async" only for an await of the callback itself.
TEST(KeepUserText, NewFlowIsAsyncOnlyForItsOwnAwait)
{
    ActionFlow nested;
    // An `await` inside a nested async closure or inside a string does not count as the callback's
    // own.
    nested.nodes.push_back(makeAction(
        ActionStep{.kind = StepKind::custom, .code = u"run(() async {\n  await x();\n});"_s}));
    nested.nodes.push_back(
        makeAction(ActionStep{.kind = StepKind::custom, .code = u"debugPrint('await me');"_s}));
    EXPECT_TRUE(buildFlowClosure(nested).startsWith(u"() {"_s))
        << buildFlowClosure(nested).toStdString();
    ActionFlow own;
    own.nodes.push_back(makeAction(ActionStep{.kind = StepKind::wait, .value = u"1"_s}));
    // A wait step awaits in the callback itself, so this closure is written async.
    EXPECT_TRUE(buildFlowClosure(own).startsWith(u"() async {"_s));
    ActionFlow arrow;
    // An async arrow closure inside custom code also leaves the outer closure plain.
    arrow.nodes.push_back(makeAction(ActionStep{
        .kind = StepKind::custom, .code = u"list.forEach((e) async => await e.go());"_s}));
    EXPECT_TRUE(buildFlowClosure(arrow).startsWith(u"() {"_s));
}

// A body with a syntax error (which the expression reader does not model as a closure, so the
// function model is built here) is kept whole and written back as it was, at the writer's
// indentation.
TEST(ReadFlow, SyntaxErrorKeepsTheWholeBody)
{
    const QString body = u"\n  foo(;\n  bar();\n"_s;
    // The function model is built by hand around a body with an unbalanced call, taking one
    // parameter `x` and marked async.
    const ExprFunction function(ExprOrigin::standalone(u"(x) async {"_s + body + u"}"_s), {u"x"_s},
                                true, body, true);
    const ActionFlow flow = parseFlow(&function);
    // The whole body becomes one custom step with its lines dedented, while the async flag and the
    // one parameter still come from the function.
    EXPECT_EQ(shortForm(flow).toStdString(), "async=true params=1 protocol=false trailing=absent\n"
                                             "  custom [foo(;\nbar();] mark=absent");
    // Writing indents the kept body by two blanks again, so the original body text comes back.
    EXPECT_EQ(buildFlowClosure(flow).toStdString(), "(x) async {\n  foo(;\n  bar();\n}");
}

} // namespace

// ---- Indentation of statement code
// ----------------------------------------------------------------

namespace {

// A table case whose `run` calls one FlowText function, so different functions share a single
// parameterised test.
struct TextCase
{
    const char *name;
    std::function<QString()> run;
    QString expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class FlowTextTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(FlowTextTable, GivesTheText)
{
    EXPECT_EQ(GetParam().run().toStdString(), GetParam().expected.toStdString());
}

// `indented` prefixes each line, trims trailing blanks and ends with a newline, but lines inside a
// triple-quoted string are left alone, trailing blanks included. `dedented(text, 4)` removes up to
// four leading blanks from each line after the first, so six blanks become two and two become
// none. `shifted` prefixes every line after the first except blank lines and string lines.
// `withLineEnding` turns each lone `\n` into `\r\n` without doubling an existing `\r\n`.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowTextTable,
    ::testing::Values(
        TextCase{"IndentedTrimsLineEnds",
                 [] { return FlowText::indented(u"a(\n  b,  \n);\t"_s, u"  "); },
                 u"  a(\n    b,\n  );\n"_s},
        TextCase{"IndentedLeavesStringLinesAlone",
                 [] { return FlowText::indented(u"s('''one  \ntwo\n''');"_s, u"    "); },
                 u"    s('''one  \ntwo\n''');\n"_s},
        TextCase{"DedentedCutsUpToTheWidth",
                 [] { return FlowText::dedented(u"a(\n      b,\n  c,\n    );"_s, 4); },
                 u"a(\n  b,\nc,\n);"_s},
        TextCase{"DedentedLeavesStringLinesAlone",
                 [] { return FlowText::dedented(u"s(\"\"\"\n    x\"\"\",\n      y);"_s, 4); },
                 u"s(\"\"\"\n    x\"\"\",\n  y);"_s},
        TextCase{"ShiftedSkipsBlankAndStringLines",
                 [] { return FlowText::shifted(u"() {\n\n  s('''\nz''');\n}"_s, u"  "); },
                 u"() {\n\n    s('''\nz''');\n  }"_s},
        TextCase{"WithLineEndingWritesCrlfOnce",
                 [] { return FlowText::withLineEnding(u"a\r\nb\nc"_s, u"\r\n"); },
                 u"a\r\nb\r\nc"_s}));

} // namespace

} // namespace flow_test
