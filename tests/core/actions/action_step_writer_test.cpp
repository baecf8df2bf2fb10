/*
 * Checks the Dart statements each step writes and the reader that turns such statements back into
 * steps. The WriteStep tables compare toDart's output exactly for a step and a constPage flag, and
 * parse any non-empty output as a function body to check it is well formed. RebuildDart covers the
 * redraw statement picked from kind and rebuildCall, and importsFor covers the imports a list of
 * steps needs. The round-trip suites write steps and read them back with StatementReader and
 * readBack, read statements written by hand then write and read them again, and list the steps
 * that are known to come back changed.
 */
#include "core/actions/action_step.h"
#include "core/actions/statement_reader.h"
#include "core/actions/step_test_support.h"

#include "dart/ast.h"
#include "dart/snippet.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;
namespace dart = pavlune::dart;

namespace {

// ---- Written texts --------------------------------------------------------------------------

struct WriteCase
{
    // Gtest case name; the three WriteStep tables share one fixture, so names must be unique
    // within each table.
    const char *name;
    ActionStep step;
    // Passed to toDart; with true a page without arguments is written with const, as in
    // PlainWithoutPageConst, and with false it is not.
    bool constPage;
    // Exact expected output; an empty string means the step writes nothing.
    QString code;
};

// Fixture with no members, shared by the Navigation, State and Actions tables.
class WriteStep : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteStep, GivesTheStatements)
{
    const WriteCase &c = GetParam();
    const QString code = c.step.toDart(c.constPage);
    EXPECT_EQ(code, c.code);
    // Empty output is not parsed, so steps that write nothing are checked only by the exact
    // comparison above.
    if (!code.isEmpty()) {
        // Whatever is written is valid Dart inside a callback body.
        const dart::Snippet snippet = dart::Snippet::functionBody(code);
        // The failure message carries the written code, so malformed output is shown in full.
        EXPECT_TRUE(snippet.isWellFormed()) << code.toStdString();
    }
}

// The three options a bottom sheet is written with when its options list is empty; the trailing
// comma and space let the context argument follow directly.
const QString kDefaultSheetOptions =
    u"isScrollControlled: true, backgroundColor: Colors.transparent, enableDrag: false, "_s;

// flutterFlow picks named routes on context, with pushNamed or goNamed for replace, over Navigator
// routes with push or pushReplacement. A blank extra is dropped, while a non-blank one is trimmed
// and appended after a comma. An unset or empty page becomes Placeholder, and back writes safePop
// or Navigator.pop.
INSTANTIATE_TEST_SUITE_P(
    Navigation, WriteStep,
    testing::Values(
        WriteCase{"NamedRoute",
                  {.kind = StepKind::navigate, .page = u"HomeWidget"_s, .flutterFlow = true},
                  false,
                  u"context.pushNamed(HomeWidget.routeName);"_s},
        WriteCase{"NamedRouteReplacingBlankExtra",
                  {.kind = StepKind::navigate,
                   .page = u"HomeWidget"_s,
                   .replace = true,
                   .flutterFlow = true,
                   .extra = u"   "_s},
                  true,
                  u"context.goNamed(HomeWidget.routeName);"_s},
        WriteCase{"NamedRouteWithExtra",
                  {.kind = StepKind::navigate,
                   .page = u"DetailsWidget"_s,
                   .flutterFlow = true,
                   .extra = u" queryParameters: {'id': '1'} "_s},
                  false,
                  u"context.pushNamed(DetailsWidget.routeName, queryParameters: {'id': '1'});"_s},
        WriteCase{"PlainWithoutPageConst",
                  {.kind = StepKind::navigate},
                  true,
                  u"Navigator.push(context, MaterialPageRoute(builder: (_) => const "
                  u"Placeholder()));"_s},
        WriteCase{"PlainReplacingNotConst",
                  {.kind = StepKind::navigate, .page = u"LoginPage"_s, .replace = true},
                  false,
                  u"Navigator.pushReplacement(context, MaterialPageRoute(builder: (_) => "
                  u"LoginPage()));"_s},
        WriteCase{"NamedRouteEmptyPage",
                  {.kind = StepKind::navigate, .page = u""_s, .flutterFlow = true},
                  false,
                  u"context.pushNamed(Placeholder.routeName);"_s},
        WriteCase{"BackFlutterFlow",
                  {.kind = StepKind::back, .flutterFlow = true},
                  false,
                  u"context.safePop();"_s},
        WriteCase{"BackPlain", {.kind = StepKind::back}, false, u"Navigator.pop(context);"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// An empty value is written as null for set and as 1 for increment, values are trimmed, updates
// with an empty field are skipped and a toggle ignores its value. The redraw line from rebuildDart
// follows the assignments only when rebuild is true. A state step with no assignment writes
// nothing at all, not even the redraw. A rebuild step writes safeSetState with flutterFlow and
// setState without it, unless rebuildCall is updatePage.
INSTANTIATE_TEST_SUITE_P(
    State, WriteStep,
    testing::Values(
        WriteCase{"AppStateSetEmptyIsNull",
                  {.kind = StepKind::appState, .field = u"user"_s, .rebuild = false},
                  false,
                  u"FFAppState().user = null;"_s},
        WriteCase{"AppStateIncrementEmptyIsOneWithUpdate",
                  {.kind = StepKind::appState, .field = u"count"_s, .mode = UpdateMode::increment},
                  false,
                  u"FFAppState().count = FFAppState().count + 1;\nFFAppState().update(() {});"_s},
        WriteCase{"AppStateSeveralUpdatesOtherClassSafe",
                  {.kind = StepKind::appState,
                   .field = u"a"_s,
                   .stateClass = u"AppState"_s,
                   .updates = {{u"a"_s, UpdateMode::set, u" 1 "_s},
                               {u""_s, UpdateMode::set, u"9"_s},
                               {u"b"_s, UpdateMode::toggle, u"ignored"_s}},
                   .rebuildCall = u"safe"_s},
                  false,
                  u"AppState().a = 1;\nAppState().b = !AppState().b;\nsafeSetState(() {});"_s},
        WriteCase{"PageStateDecrementDefaultRedraw",
                  {.kind = StepKind::pageState,
                   .field = u"n"_s,
                   .value = u" 2 "_s,
                   .mode = UpdateMode::decrement},
                  false,
                  u"_model.n = _model.n - 2;\nsafeSetState(() {});"_s},
        WriteCase{"PageStateUpdatePageRedraw",
                  {.kind = StepKind::pageState,
                   .field = u"ok"_s,
                   .mode = UpdateMode::toggle,
                   .rebuildCall = u"updatePage"_s},
                  false,
                  u"_model.ok = !_model.ok;\n_model.updatePage(() {});"_s},
        WriteCase{"AppStateWithoutAssignment", {.kind = StepKind::appState}, false, u""_s},
        WriteCase{"PageStateOnlyEmptyFields",
                  {.kind = StepKind::pageState, .updates = {{u""_s, UpdateMode::set, u"1"_s}}},
                  false,
                  u""_s},
        WriteCase{"RebuildSafe",
                  {.kind = StepKind::rebuild, .flutterFlow = true},
                  false,
                  u"safeSetState(() {});"_s},
        WriteCase{"RebuildPlain", {.kind = StepKind::rebuild}, false, u"setState(() {});"_s},
        WriteCase{"RebuildUpdatePage",
                  {.kind = StepKind::rebuild, .rebuildCall = u"updatePage"_s},
                  false,
                  u"_model.updatePage(() {});"_s},
        // For a rebuild step only "updatePage" counts.
        WriteCase{"RebuildIgnoresOtherCalls",
                  {.kind = StepKind::rebuild, .flutterFlow = true, .rebuildCall = u"set"_s},
                  false,
                  u"safeSetState(() {});"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// A bottom sheet writes its options, or the three defaults, before context and builder. Its
// trimmed code becomes the page's arguments, and a non-empty extra wraps the Padding in a
// GestureDetector. A redraw is chained with then, safeSetState with flutterFlow and setState
// without. Texts become single-quoted literals with quote, dollar, backslash and control
// characters escaped. A customAction assigns its result when value is non-blank, and custom code
// gains a semicolon unless it ends in a brace or a semicolon. A step without its name, field or
// code writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Actions, WriteStep,
    testing::Values(
        WriteCase{"BottomSheetDefaults",
                  {.kind = StepKind::bottomSheet, .page = u"Sheet"_s, .rebuild = false},
                  false,
                  u"await showModalBottomSheet("_s + kDefaultSheetOptions +
                      u"context: context, builder: (context) { return Padding(padding: "
                      u"MediaQuery.viewInsetsOf(context), child: Sheet(),); },);"_s},
        WriteCase{"BottomSheetPlainRedrawWithWrapper",
                  {.kind = StepKind::bottomSheet,
                   .page = u"Sheet"_s,
                   .code = u" a: 1 "_s,
                   .extra = u"onTap: () {}"_s,
                   .options = {{u"isDismissible"_s, u"false"_s}}},
                  false,
                  u"await showModalBottomSheet(isDismissible: false, context: context, builder: "
                  u"(context) { return GestureDetector(onTap: () {}, child: Padding(padding: "
                  u"MediaQuery.viewInsetsOf(context), child: Sheet(a: 1),)); },).then((value) "
                  u"=> setState(() {}));"_s},
        WriteCase{"BottomSheetFlutterFlowRedraw",
                  {.kind = StepKind::bottomSheet, .page = u"Sheet"_s, .flutterFlow = true},
                  false,
                  u"await showModalBottomSheet("_s + kDefaultSheetOptions +
                      u"context: context, builder: (context) { return Padding(padding: "
                      u"MediaQuery.viewInsetsOf(context), child: Sheet(),); },).then((value) => "
                      u"safeSetState(() {}));"_s},
        WriteCase{"SnackbarEscapesQuoteAndDollar",
                  {.kind = StepKind::snackbar, .text = u"it's $5"_s},
                  false,
                  u"ScaffoldMessenger.of(context).showSnackBar(const SnackBar(content: "
                  u"Text('it\\'s \\$5')));"_s},
        WriteCase{"Dialog",
                  {.kind = StepKind::dialog, .text = u"linha 1\nlinha 2"_s, .title = u"Aviso"_s},
                  false,
                  u"showDialog<void>(context: context, builder: (context) => AlertDialog(title: "
                  u"const Text('Aviso'), content: const Text('linha 1\\nlinha 2'), actions: "
                  u"[TextButton(onPressed: () => Navigator.pop(context), child: const "
                  u"Text('OK'))]));"_s},
        WriteCase{"Unfocus",
                  {.kind = StepKind::unfocus},
                  false,
                  u"FocusScope.of(context).unfocus();\n"
                  u"FocusManager.instance.primaryFocus?.unfocus();"_s},
        WriteCase{"CustomActionWithoutName", {.kind = StepKind::customAction}, false, u""_s},
        WriteCase{"CustomActionStored",
                  {.kind = StepKind::customAction,
                   .code = u" a, b "_s,
                   .field = u"compute"_s,
                   .value = u" _model.r "_s},
                  false,
                  u"_model.r = await actions.compute(a, b);"_s},
        WriteCase{"CustomActionNotStored",
                  {.kind = StepKind::customAction, .field = u"logOut"_s, .value = u"  "_s},
                  false,
                  u"await actions.logOut();"_s},
        WriteCase{"CancelTimerWithoutField", {.kind = StepKind::cancelTimer}, false, u""_s},
        WriteCase{"CancelTimer",
                  {.kind = StepKind::cancelTimer, .field = u"_model.timer"_s},
                  false,
                  u"_model.timer?.cancel();"_s},
        WriteCase{"WaitConstDefaults",
                  {.kind = StepKind::wait, .extra = u"const"_s},
                  false,
                  u"await Future.delayed(\n  const Duration(\n    milliseconds: 0,\n  ),\n);"_s},
        WriteCase{"WaitSeconds",
                  {.kind = StepKind::wait, .title = u"seconds"_s, .value = u" 2 "_s},
                  false,
                  u"await Future.delayed(\n  Duration(\n    seconds: 2,\n  ),\n);"_s},
        WriteCase{"OpenUrl",
                  {.kind = StepKind::openUrl, .text = u"https://a.b/?q=1"_s},
                  false,
                  u"launchUrl(Uri.parse('https://a.b/?q=1'));"_s},
        WriteCase{"PrintBackslashAndTab",
                  {.kind = StepKind::print, .text = u"a\\b\tc\r"_s},
                  false,
                  u"debugPrint('a\\\\b\\tc\\r');"_s},
        WriteCase{"PrintEmpty", {.kind = StepKind::print}, false, u"debugPrint('');"_s},
        WriteCase{"CustomGetsSemicolon",
                  {.kind = StepKind::custom, .code = u"  foo()\n"_s},
                  false,
                  u"foo();"_s},
        WriteCase{"CustomEndingInBrace",
                  {.kind = StepKind::custom, .code = u"if (a) {\n  b();\n}"_s},
                  false,
                  u"if (a) {\n  b();\n}"_s},
        WriteCase{"CustomEndingInSemicolon",
                  {.kind = StepKind::custom, .code = u"a();\nb();"_s},
                  false,
                  u"a();\nb();"_s},
        WriteCase{"CustomBlank", {.kind = StepKind::custom, .code = u" \n "_s}, false, u""_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- The redraw of state steps --------------------------------------------------------------

struct RedrawCase
{
    // Gtest case name for the row.
    const char *name;
    // Step whose kind, stateClass and rebuildCall choose the redraw.
    ActionStep step;
    // The single redraw statement expected.
    QString code;
};

// Fixture with no members; it only fixes the parameter type for the redraw rows.
class RebuildDart : public testing::TestWithParam<RedrawCase>
{
};

TEST_P(RebuildDart, WritesTheRedraw)
{
    // rebuildDart is called directly, so the redraw is checked with no assignment in front of it.
    EXPECT_EQ(GetParam().step.rebuildDart(), GetParam().code);
}

// With no rebuildCall, an appState step calls update on its stateClass and a pageState step writes
// safeSetState. update on a page step goes to FFAppState, set gives setState, updatePage gives the
// model's call, and any other name gives safeSetState.
INSTANTIATE_TEST_SUITE_P(
    Table, RebuildDart,
    testing::Values(
        RedrawCase{
            "AppStateDefault", {.kind = StepKind::appState}, u"FFAppState().update(() {});"_s},
        RedrawCase{"AppStateOwnClass",
                   {.kind = StepKind::appState, .stateClass = u"MyState"_s},
                   u"MyState().update(() {});"_s},
        RedrawCase{"PageStateDefault", {.kind = StepKind::pageState}, u"safeSetState(() {});"_s},
        RedrawCase{"PageStateUpdate",
                   {.kind = StepKind::pageState, .rebuildCall = u"update"_s},
                   u"FFAppState().update(() {});"_s},
        RedrawCase{
            "Set", {.kind = StepKind::appState, .rebuildCall = u"set"_s}, u"setState(() {});"_s},
        RedrawCase{"UpdatePage",
                   {.kind = StepKind::appState, .rebuildCall = u"updatePage"_s},
                   u"_model.updatePage(() {});"_s},
        RedrawCase{"Unknown",
                   {.kind = StepKind::appState, .rebuildCall = u"other"_s},
                   u"safeSetState(() {});"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ImportsFor, OnlyUrlsNeedAnImport)
{
    // No steps, and steps of kinds that need no package, give an empty list.
    EXPECT_TRUE(importsFor({}).empty());
    EXPECT_TRUE(importsFor({{.kind = StepKind::navigate}, {.kind = StepKind::print}}).empty());
    // Two openUrl steps give the url_launcher import once, and the back step adds nothing.
    EXPECT_EQ(importsFor({{.kind = StepKind::back},
                          {.kind = StepKind::openUrl, .text = u"a"_s},
                          {.kind = StepKind::openUrl, .text = u"b"_s}}),
              std::vector<QString>{u"package:url_launcher/url_launcher.dart"_s});
}

// ---- Round trips ----------------------------------------------------------------------------

// The steps of each kind as the reader gives them; written and read again they must come back
// unchanged (the first statement of what is written is read).
class WriteThenRead : public testing::TestWithParam<ActionStep>
{
};

TEST_P(WriteThenRead, GivesTheSameStep)
{
    const ActionStep &step = GetParam();
    // Written with constPage true, and the whole step is the expected value, so every field the
    // reader fills in must match the row.
    const QString code = step.toDart(true);
    // The failure message carries the written code, so a mismatch shows what the reader was given.
    EXPECT_EQ(readBack(code), std::optional<ActionStep>(step)) << code.toStdString();
}

// The snackbar and print rows hold a quote, dollar, backslash, double quote, newline, tab and an
// emoji, so the writer's escaping and the reader's unescaping must agree on each. The state rows
// all have rebuild false and an explicit value or toggle.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, WriteThenRead,
    testing::Values(
        ActionStep{.kind = StepKind::navigate, .page = u"HomeWidget"_s, .flutterFlow = true},
        ActionStep{.kind = StepKind::navigate,
                   .page = u"DetailsWidget"_s,
                   .replace = true,
                   .flutterFlow = true,
                   .extra = u"queryParameters: {'id' : serializeParam(1, ParamType.int)}"_s},
        ActionStep{.kind = StepKind::navigate, .page = u"HomePage"_s},
        ActionStep{.kind = StepKind::navigate, .page = u"LoginPage"_s, .replace = true},
        ActionStep{.kind = StepKind::back, .flutterFlow = true}, ActionStep{.kind = StepKind::back},
        ActionStep{
            .kind = StepKind::appState, .field = u"user"_s, .value = u"null"_s, .rebuild = false},
        ActionStep{.kind = StepKind::appState,
                   .field = u"count"_s,
                   .value = u"widget.step"_s,
                   .mode = UpdateMode::increment,
                   .rebuild = false,
                   .stateClass = u"AppState"_s},
        ActionStep{.kind = StepKind::pageState,
                   .field = u"n"_s,
                   .value = u"2"_s,
                   .mode = UpdateMode::decrement,
                   .rebuild = false},
        ActionStep{.kind = StepKind::pageState,
                   .field = u"flag"_s,
                   .mode = UpdateMode::toggle,
                   .rebuild = false},
        ActionStep{.kind = StepKind::rebuild, .flutterFlow = true},
        ActionStep{.kind = StepKind::rebuild},
        ActionStep{.kind = StepKind::rebuild, .flutterFlow = true, .rebuildCall = u"updatePage"_s},
        ActionStep{.kind = StepKind::bottomSheet,
                   .page = u"Sheet"_s,
                   .rebuild = false,
                   .flutterFlow = true,
                   .options = {{u"isScrollControlled"_s, u"true"_s},
                               {u"backgroundColor"_s, u"Colors.transparent"_s},
                               {u"enableDrag"_s, u"false"_s}}},
        ActionStep{.kind = StepKind::bottomSheet,
                   .page = u"Sheet"_s,
                   .code = u"a: 1, b: widget.b"_s,
                   .rebuild = true,
                   .flutterFlow = false,
                   .extra = u"onTap: () => FocusScope.of(context).unfocus()"_s,
                   .options = {{u"useSafeArea"_s, u"true"_s}}},
        ActionStep{.kind = StepKind::snackbar, .text = u"it's $5 \\ \"ok\"\n"_s},
        ActionStep{.kind = StepKind::dialog, .text = u"Tem certeza?"_s, .title = u"Sair"_s},
        ActionStep{.kind = StepKind::unfocus},
        ActionStep{.kind = StepKind::customAction,
                   .code = u"context, _model.id"_s,
                   .field = u"loadData"_s},
        ActionStep{.kind = StepKind::customAction,
                   .code = u""_s,
                   .field = u"compute"_s,
                   .value = u"_model.result"_s},
        ActionStep{.kind = StepKind::cancelTimer, .field = u"_model.instantTimer"_s},
        ActionStep{.kind = StepKind::wait,
                   .title = u"milliseconds"_s,
                   .value = u"500"_s,
                   .extra = u"const"_s},
        ActionStep{.kind = StepKind::wait, .title = u"minutes"_s, .value = u"_model.wait"_s},
        ActionStep{.kind = StepKind::openUrl, .text = u"https://example.com/a?b=c"_s},
        ActionStep{.kind = StepKind::print, .text = u"tab\there 😀"_s}));

// Written steps that do not come back as the same step: the reader recognises them differently
// by design.
TEST(WriteThenRead, KnownDifferences)
{
    // An app-state class other than FFAppState or AppState, and a timer whose expression does
    // not end in "timer", come back as custom code.
    for (const ActionStep &step :
         {ActionStep{.kind = StepKind::appState,
         .field = u"x"_s,
         .value = u"1"_s,
         .rebuild = false,
         .stateClass = u"MyState"_s},
          ActionStep{.kind = StepKind::cancelTimer, .field = u"_model.ticker"_s}}) {
        // toDart is called without an argument here, so its default constPage applies.
        const QString code = step.toDart();
        // The expected custom step keeps the whole written text as its code, so none of the
        // original fields survive.
        EXPECT_EQ(StatementReader::readStatement(code),
                  (ActionStep{.kind = StepKind::custom, .code = code}));
    }
    // An empty wait unit is written as milliseconds and read back as such.
    const ActionStep wait{.kind = StepKind::wait, .value = u"5"_s};
    // The expected step is the original with only the unit filled in, so the amount 5 must come
    // back as written.
    EXPECT_EQ(StatementReader::readStatement(wait.toDart()),
              wait.copyWith({.title = u"milliseconds"_s}));
    // A bottom sheet that does not redraw is read as FlutterFlow's, and one without options is
    // written with the three default options, which are then read as its own.
    const ActionStep sheet{.kind = StepKind::bottomSheet, .page = u"Sheet"_s, .rebuild = false};
    // flutterFlow is true although the written step had it false, and options holds the defaults
    // toDart wrote in, in that order.
    const ActionStep expected = {.kind = StepKind::bottomSheet,
                                 .page = u"Sheet"_s,
                                 .rebuild = false,
                                 .flutterFlow = true,
                                 .options = {{u"isScrollControlled"_s, u"true"_s},
                                             {u"backgroundColor"_s, u"Colors.transparent"_s},
                                             {u"enableDrag"_s, u"false"_s}}};
    EXPECT_EQ(StatementReader::readStatement(sheet.toDart()), expected);
}

// Statements as FlutterFlow and plain Flutter write them, read, written and read again.
class ReadWriteRead : public testing::TestWithParam<QString>
{
};

TEST_P(ReadWriteRead, KeepsTheStep)
{
    // readStatement gives a custom step for text it does not recognise.
    const ActionStep first = StatementReader::readStatement(GetParam());
    // The assert stops the row there, so every row must be a statement the reader recognises as a
    // specific kind.
    ASSERT_NE(first.kind, StepKind::custom) << GetParam().toStdString();
    // Written with constPage false, the setting WriteThenRead does not use.
    const QString code = first.toDart(false);
    // Compared with the first reading rather than the source text, so spacing, trailing commas and
    // call forms may change on writing as long as the same step is read back.
    EXPECT_EQ(readBack(code), std::optional<ActionStep>(first)) << code.toStdString();
}

// Rows use forms that differ from the writer's output in the WriteStep tables:
// Navigator.of(context), a builder parameter named c, no spaces around +, trailing commas,
// adjacent string literals, a raw string holding a dollar, and print instead of debugPrint.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadWriteRead,
    testing::Values(
        u"context.pushNamed(ProfileWidget.routeName, extra: <String, dynamic>{"
        u"kTransitionInfoKey: const TransitionInfo(hasTransition: true)});"_s,
        u"Navigator.of(context).pushReplacement(MaterialPageRoute(builder: (c) => Home()));"_s,
        u"FFAppState().searching = !FFAppState().searching;"_s, u"_model.page = _model.page+1;"_s,
        u"_model.timer?.cancel();"_s,
        u"await Future.delayed(const Duration(milliseconds: 1000,),);"_s,
        u"FocusManager.instance.primaryFocus?.unfocus();"_s,
        u"_model.out = await actions.pick(context,);"_s,
        u"await showModalBottomSheet(isScrollControlled: true, backgroundColor: "
        u"Colors.transparent, enableDrag: false, context: context, builder: (context) { return "
        u"GestureDetector(onTap: () => FocusScope.of(context).unfocus(), child: Padding(padding: "
        u"MediaQuery.viewInsetsOf(context), child: Sheet(a: 1)));}).then((value) => "
        u"safeSetState(() {}));"_s,
        u"ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Olá' ' mundo')));"_s,
        u"launchUrl(Uri.parse(r'https://a.b/$x'));"_s, u"print('fim');"_s));

} // namespace
