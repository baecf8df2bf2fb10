/*
 * Checks two TimerFields helpers. ensureTimerField adds a nullable InstantTimer field to the last
 * Model class in a Dart text, adds the timer import, and adds a cancel call to a block-bodied
 * dispose. Each case is run twice, and the second run must change nothing. flowPeriodics collects
 * the FlowPeriodic blocks of a flow in pre-order and hands back the flow's own shared pointers.
 */
#include "core/actions/timer_fields.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Every case starts from this import line, and kTimerImport is expected right after it whenever a
// field is added.
const QString kImports = u"import '/flutter_flow/flutter_flow_util.dart';\n"_s;
const QString kTimerImport = u"import '/flutter_flow/instant_timer.dart';\n"_s;

// One row: the text, the field name, and the text expected after a single call.
struct FieldCase
{
    const char *name;
    QString text;
    QString field;
    QString expected;
};

// Gives gtest the row name, so a failing row is reported by name.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnsureTimerField : public testing::TestWithParam<FieldCase>
{
};

TEST_P(EnsureTimerField, GivesTheText)
{
    const FieldCase &c = GetParam();
    const QString once = TimerFields::ensureTimerField(c.text, c.field);
    EXPECT_EQ(once.toStdString(), c.expected.toStdString());
    // A second call finds the field and changes nothing.
    EXPECT_EQ(TimerFields::ensureTimerField(once, c.field).toStdString(), once.toStdString());
}

// The field goes in as the first member, followed by a blank line. The cancel goes before
// super.dispose().
const QString kModel = u"class HomePageModel extends FlutterFlowModel<HomePageWidget> {\n"
                       u"  String? name;\n\n"
                       u"  @override\n  void initState(BuildContext context) {}\n\n"
                       u"  @override\n  void dispose() {\n    super.dispose();\n  }\n}\n"_s;

// Whitespace inside an existing declaration still counts as declared. A Timer of another type does
// not count, so a second field is added. Only the last Model class is changed, and Other is
// skipped. An arrow dispose gets no cancel, though the field is still added. With no Model class,
// both the text and the imports stay as they are. "a.b" is matched as plain text, not as a
// pattern, so aXb is not a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnsureTimerField,
    testing::Values(
        FieldCase{"FieldAndCancelInDispose", kImports + u"\n"_s + kModel, u"refresh"_s,
                  kImports + kTimerImport +
                      u"\nclass HomePageModel extends FlutterFlowModel<HomePageWidget> {\n"
                      u"  InstantTimer? refresh;\n\n"
                      u"  String? name;\n\n"
                      u"  @override\n  void initState(BuildContext context) {}\n\n"
                      u"  @override\n  void dispose() {\n    refresh?.cancel();\n"
                      u"    super.dispose();\n  }\n}\n"_s},
        FieldCase{"DeclaredWithExtraBlanksCounts",
                  kImports + u"class AModel {\n  InstantTimer?   refresh  ;\n}\n"_s, u"refresh"_s,
                  kImports + u"class AModel {\n  InstantTimer?   refresh  ;\n}\n"_s},
        FieldCase{"TimerOfAnotherTypeDoesNotCount",
                  kImports + u"class AModel {\n  Timer? refresh;\n}\n"_s, u"refresh"_s,
                  kImports + kTimerImport +
                      u"class AModel {\n  InstantTimer? refresh;\n\n  Timer? refresh;\n}\n"_s},
        FieldCase{
            "LastModelClassGetsTheField",
            kImports + u"class AModel {}\nclass BModel {}\nclass Other {}\n"_s, u"t"_s,
            kImports + kTimerImport +
                u"class AModel {}\nclass BModel {\n  InstantTimer? t;\n}\nclass Other {}\n"_s},
        FieldCase{
            "EmptyDisposeGetsTheCancel", kImports + u"class AModel {\n  void dispose() {}\n}\n"_s,
            u"t"_s,
            kImports + kTimerImport +
                u"class AModel {\n  InstantTimer? t;\n\n  void dispose() {\n    t?.cancel();}\n}\n"_s},
        FieldCase{
            "ArrowDisposeGetsNothing",
            kImports + u"class AModel {\n  void dispose() => x.dispose();\n}\n"_s, u"t"_s,
            kImports + kTimerImport +
                u"class AModel {\n  InstantTimer? t;\n\n  void dispose() => x.dispose();\n}\n"_s},
        FieldCase{"NoModelClassLeavesTheTextAndImports", kImports + u"class HomePage {}\n"_s,
                  u"t"_s, kImports + u"class HomePage {}\n"_s},
        FieldCase{"NameIsMatchedLiterally",
                  kImports + u"class AModel {\n  InstantTimer? aXb;\n}\n"_s, u"a.b"_s,
                  kImports + kTimerImport +
                      u"class AModel {\n  InstantTimer? a.b;\n\n  InstantTimer? aXb;\n}\n"_s}));

// The input is turned into CRLF, and the expectation is built with LF and then converted. So the
// added import, field and cancel lines must all use CRLF.
TEST(EnsureTimerField, CrlfFileGetsCrlfBreaks)
{
    QString text = kImports + u"class AModel {\n  void dispose() {\n  }\n}\n"_s;
    text.replace(u"\n"_s, u"\r\n"_s);
    QString expected = kImports + kTimerImport +
                       u"class AModel {\n  InstantTimer? t;\n\n  void dispose() {\n"
                       u"    t?.cancel();\n  }\n}\n"_s;
    expected.replace(u"\n"_s, u"\r\n"_s);
    EXPECT_EQ(TimerFields::ensureTimerField(text, u"t"_s).toStdString(), expected.toStdString());
}

// The back action and the stop node are skipped. The outer periodic comes before the periodic in
// its body, and a condition's then branch comes before its else branch. An empty flow gives an
// empty list.
TEST(FlowPeriodics, PreOrderThroughBodiesAndBranches)
{
    auto inner = std::make_shared<FlowPeriodic>(u"2"_s, false, u"inner"_s);
    auto outer = std::make_shared<FlowPeriodic>(u"1"_s, false, u"outer"_s, true, FlowNodes{inner});
    auto inThen = std::make_shared<FlowPeriodic>(u"3"_s, false, u"then"_s);
    auto inElse = std::make_shared<FlowPeriodic>(u"4"_s, false, u"else"_s);
    const FlowNodes nodes{
        makeAction(ActionStep{.kind = StepKind::back}), outer,
        std::make_shared<FlowCondition>(u"c"_s, FlowNodes{std::make_shared<FlowStop>(), inThen},
                                        FlowNodes{inElse})};
    QStringList names;
    for (const auto &timer : TimerFields::flowPeriodics(nodes)) {
        names << timer->name;
    }
    EXPECT_EQ(names.join(u' ').toStdString(), "outer inner then else");
    // The blocks are the flow's own, not copies.
    EXPECT_EQ(TimerFields::flowPeriodics(nodes)[1].get(), inner.get());
    EXPECT_TRUE(TimerFields::flowPeriodics({}).empty());
}

} // namespace
