/*
 * Tests StatementReader, which reads one Dart statement as an ActionStep: a navigation, state
 * update, redraw, timer cancel, wait, sheet, snackbar, dialog, URL or print. It also tests
 * ActionShapes' expression helpers. Statement text is parsed with dart::Snippet::functionBody and
 * its first statement is passed to recognise, which gives no step for code it does not know.
 * readStatement takes raw text and falls back to a custom step holding the trimmed text.
 * Recognised steps are also written with toDart and read back, to check both directions agree.
 */
#include "core/actions/action_shapes.h"
#include "core/actions/statement_reader.h"
#include "core/actions/step_test_support.h"

#include "dart/ast.h"
#include "dart/snippet.h"

#include <gtest/gtest.h>

namespace statement_reader_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;
namespace dart = pavlune::dart;

namespace {

// The first statement of `text` read as a callback body (null when there is none).
const dart::Statement *firstStatement(const dart::Snippet &snippet)
{
    // The well-formedness check records a failure naming the text but goes on. Null comes back
    // when the snippet has no block or the block has no statements.
    EXPECT_TRUE(snippet.isWellFormed()) << snippet.text().toStdString();
    const dart::Block *block = snippet.block();
    return block && !block->statements().empty() ? block->statements()[0] : nullptr;
}

std::optional<ActionStep> recogniseText(const QString &text)
{
    // Parsed as a function body so that a lone statement, await included, is valid on its own.
    const dart::Snippet snippet = dart::Snippet::functionBody(text);
    const dart::Statement *statement = firstStatement(snippet);
    EXPECT_NE(statement, nullptr) << text.toStdString();
    return StatementReader::recognise(statement);
}

bool isRebuildText(const QString &text)
{
    const dart::Snippet snippet = dart::Snippet::functionBody(text);
    return StatementReader::isRebuildStatement(firstStatement(snippet));
}

// ---- Recognised statements ------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    QString text;
    ActionStep step;
    /// Whether the step, written back, reads as itself (see WriteThenRead.KnownDifferences).
    bool writesBack = true;
};

class RecogniseStatement : public ::testing::TestWithParam<ReadCase>
{
};

// Three checks per case: recognise on the parsed statement, then readStatement on the same text.
// Unless writesBack is false, the expected step's toDart text must also read back as that step.
TEST_P(RecogniseStatement, GivesTheStep)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(recogniseText(c.text), std::optional<ActionStep>(c.step)) << c.text.toStdString();
    // The convenience reader of one statement's text agrees.
    EXPECT_EQ(StatementReader::readStatement(c.text), c.step);
    // Written back, the step reads the same.
    if (c.writesBack) {
        const QString code = c.step.toDart();
        EXPECT_EQ(readBack(code), std::optional<ActionStep>(c.step)) << code.toStdString();
    }
}

// A FlutterFlow-shaped awaited sheet. Its step takes the sheet widget as page, that widget's
// arguments as code, and the GestureDetector's onTap as extra. The other named arguments of
// showModalBottomSheet, except context and builder, become options in source order, and the
// trailing .then with safeSetState sets rebuild.
const QString kFlutterFlowSheet = uR"(await showModalBottomSheet(
  isScrollControlled: true,
  backgroundColor: Colors.transparent,
  enableDrag: false,
  context: context,
  builder: (context) {
    return GestureDetector(
      onTap: () => FocusScope.of(context).unfocus(),
      child: Padding(
        padding: MediaQuery.viewInsetsOf(context),
        child: FilterSheetWidget(
          category: _model.category,
        ),
      ),
    );
  },
).then((value) => safeSetState(() {}));)"_s;

// A pop with no result is a back step, flagged flutterFlow only for safePop. pushNamed and goNamed
// take the page from the class before ".routeName"; goNamed also sets replace, and pushNamed keeps
// its other arguments' text in extra. Navigator.push and pushReplacement count only when the
// route's builder is an arrow returning an argument-free constructor. Each instantiation names its
// tests after the case names.
INSTANTIATE_TEST_SUITE_P(
    Navigation, RecogniseStatement,
    ::testing::Values(
        ReadCase{"NavigatorPop",
                 u"Navigator.pop(context);"_s,
                 {.kind = StepKind::back, .flutterFlow = false}},
        ReadCase{"NavigatorOfPop",
                 u"Navigator.of(context).pop();"_s,
                 {.kind = StepKind::back, .flutterFlow = false}},
        ReadCase{"SafePop", u"context.safePop();"_s, {.kind = StepKind::back, .flutterFlow = true}},
        // Source texts are the parser's normalised printing, which writes a map entry as
        // "key : value".
        ReadCase{"PushNamedWithArguments",
                 u"context.pushNamed(\n  DetailsWidget.routeName,\n  queryParameters: {'id': "
                 u"serializeParam(widget.id, ParamType.int)}.withoutNulls,\n);"_s,
                 {.kind = StepKind::navigate,
                  .page = u"DetailsWidget"_s,
                  .flutterFlow = true,
                  .extra = u"queryParameters: {'id': serializeParam(widget.id, "
                           u"ParamType.int)}.withoutNulls"_s}},
        ReadCase{"GoNamed",
                 u"context.goNamed(HomeWidget.routeName);"_s,
                 {.kind = StepKind::navigate,
                  .page = u"HomeWidget"_s,
                  .replace = true,
                  .flutterFlow = true}},
        ReadCase{"PushConstPage",
                 u"Navigator.push(context, MaterialPageRoute(builder: (_) => const HomePage()));"_s,
                 {.kind = StepKind::navigate, .page = u"HomePage"_s}},
        ReadCase{"PushReplacementOnNavigatorOf",
                 u"Navigator.of(context).pushReplacement(MaterialPageRoute(builder: (context) => "
                 u"LoginPage()));"_s,
                 {.kind = StepKind::navigate, .page = u"LoginPage"_s, .replace = true}}),
    [](const auto &row) { return std::string(row.param.name); });

// An assignment to a _model field is a pageState step. "target = target + x" increments by x and
// "-" decrements, across spacing differences; "target = !target" toggles; any other right side is
// a plain set of its text. FFAppState() targets give appState steps, and AppState() ones also
// record stateClass. setState and safeSetState with an empty closure, and _model.updatePage, give
// rebuild steps. cancel on a timer field gives cancelTimer, keeping the target text before "?." or
// ".cancel".
INSTANTIATE_TEST_SUITE_P(
    State, RecogniseStatement,
    ::testing::Values(
        ReadCase{"PageStateIncrement",
                 u"_model.count = _model.count + 1;"_s,
                 {.kind = StepKind::pageState,
                  .field = u"count"_s,
                  .value = u"1"_s,
                  .mode = UpdateMode::increment,
                  .rebuild = false}},
        ReadCase{"PageStateDecrementSpacedDifferently",
                 u"_model.total=_model .total -  price*2;"_s,
                 {.kind = StepKind::pageState,
                  .field = u"total"_s,
                  .value = u"price*2"_s,
                  .mode = UpdateMode::decrement,
                  .rebuild = false}},
        ReadCase{"PageStateToggle",
                 u"_model.flag = !_model.flag;"_s,
                 {.kind = StepKind::pageState,
                  .field = u"flag"_s,
                  .mode = UpdateMode::toggle,
                  .rebuild = false}},
        // "+" on another operand than the target itself is a plain set.
        ReadCase{"PageStateSetOfSum",
                 u"_model.sum = _model.a + 1;"_s,
                 {.kind = StepKind::pageState,
                  .field = u"sum"_s,
                  .value = u"_model.a + 1"_s,
                  .rebuild = false}},
        ReadCase{
            "AppStateNull",
            u"FFAppState().user = null;"_s,
            {.kind = StepKind::appState, .field = u"user"_s, .value = u"null"_s, .rebuild = false}},
        ReadCase{"AppStateOfPlainClass",
                 u"AppState().user = null;"_s,
                 {.kind = StepKind::appState,
                  .field = u"user"_s,
                  .value = u"null"_s,
                  .rebuild = false,
                  .stateClass = u"AppState"_s}},
        ReadCase{"AppStateList",
                 u"FFAppState().items = FFAppState().items.toList().cast<String>();"_s,
                 {.kind = StepKind::appState,
                  .field = u"items"_s,
                  .value = u"FFAppState().items.toList().cast<String>()"_s,
                  .rebuild = false}},
        ReadCase{"RebuildSafe",
                 u"safeSetState(() {});"_s,
                 {.kind = StepKind::rebuild, .flutterFlow = true}},
        ReadCase{"RebuildPlain",
                 u"setState(() {});"_s,
                 {.kind = StepKind::rebuild, .flutterFlow = false}},
        ReadCase{"RebuildUpdatePage",
                 u"_model.updatePage(() {});"_s,
                 {.kind = StepKind::rebuild, .flutterFlow = true, .rebuildCall = u"updatePage"_s}},
        ReadCase{"CancelTimer",
                 u"_model.timer?.cancel();"_s,
                 {.kind = StepKind::cancelTimer, .field = u"_model.timer"_s}},
        ReadCase{"CancelInstantTimer",
                 u"_model.instantTimer?.cancel();"_s,
                 {.kind = StepKind::cancelTimer, .field = u"_model.instantTimer"_s}},
        ReadCase{"CancelUpperCaseTimer",
                 u"refreshTIMER.cancel();"_s,
                 {.kind = StepKind::cancelTimer, .field = u"refreshTIMER"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

// A wait takes its unit name as title and its amount as value, noting a const Duration in extra. A
// call on actions becomes a customAction: the function name in field, the argument text in code,
// an assigned target in value. Snackbar, dialog, URL and print steps keep the literal's decoded
// text, escapes resolved and adjacent strings joined. BottomSheetNoRedraw's false skips the
// write-back check.
INSTANTIATE_TEST_SUITE_P(
    Actions, RecogniseStatement,
    ::testing::Values(
        ReadCase{"WaitConst",
                 u"await Future.delayed(const Duration(milliseconds: 500));"_s,
                 {.kind = StepKind::wait,
                  .title = u"milliseconds"_s,
                  .value = u"500"_s,
                  .extra = u"const"_s}},
        ReadCase{"WaitSecondsNotConst",
                 u"await Future.delayed(Duration(seconds: 2));"_s,
                 {.kind = StepKind::wait, .title = u"seconds"_s, .value = u"2"_s}},
        ReadCase{"WaitMinutesExpression",
                 u"await Future.delayed(const Duration(minutes: widget.delay));"_s,
                 {.kind = StepKind::wait,
                  .title = u"minutes"_s,
                  .value = u"widget.delay"_s,
                  .extra = u"const"_s}},
        ReadCase{
            "UnfocusScope", u"FocusScope.of(context).unfocus();"_s, {.kind = StepKind::unfocus}},
        ReadCase{"UnfocusManager",
                 u"FocusManager.instance.primaryFocus?.unfocus();"_s,
                 {.kind = StepKind::unfocus}},
        ReadCase{"CustomAction",
                 u"await actions.loadData(context, _model.id);"_s,
                 {.kind = StepKind::customAction,
                  .code = u"context, _model.id"_s,
                  .field = u"loadData"_s}},
        ReadCase{"CustomActionStored",
                 u"_model.result = await actions.compute(\n  widget.a,\n);"_s,
                 {.kind = StepKind::customAction,
                  .code = u"widget.a"_s,
                  .field = u"compute"_s,
                  .value = u"_model.result"_s}},
        ReadCase{"BottomSheetFlutterFlow",
                 kFlutterFlowSheet,
                 {.kind = StepKind::bottomSheet,
                  .page = u"FilterSheetWidget"_s,
                  .code = u"category: _model.category"_s,
                  .rebuild = true,
                  .flutterFlow = true,
                  .extra = u"onTap: () => FocusScope.of(context).unfocus()"_s,
                  .options = {{u"isScrollControlled"_s, u"true"_s},
                              {u"backgroundColor"_s, u"Colors.transparent"_s},
                              {u"enableDrag"_s, u"false"_s}}}},
        ReadCase{"BottomSheetNoRedraw",
                 u"showModalBottomSheet(context: context, builder: (context) => Padding(padding: "
                 u"MediaQuery.of(context).viewInsets, child: const CartSheet()));"_s,
                 {.kind = StepKind::bottomSheet,
                  .page = u"CartSheet"_s,
                  .rebuild = false,
                  .flutterFlow = true},
                 false},
        ReadCase{"BottomSheetPlainRedraw",
                 u"showModalBottomSheet(context: context, useSafeArea: true, builder: (ctx) => "
                 u"CartSheet(total: 3)).then((value) => setState(() {}));"_s,
                 {.kind = StepKind::bottomSheet,
                  .page = u"CartSheet"_s,
                  .code = u"total: 3"_s,
                  .rebuild = true,
                  .flutterFlow = false,
                  .options = {{u"useSafeArea"_s, u"true"_s}}}},
        ReadCase{
            "Snackbar",
            u"ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Salvo!')));"_s,
            {.kind = StepKind::snackbar, .text = u"Salvo!"_s}},
        ReadCase{"SnackbarConstWithEscape",
                 u"ScaffoldMessenger.of(context).showSnackBar(const SnackBar(content: "
                 u"Text('it\\'s \\$5')));"_s,
                 {.kind = StepKind::snackbar, .text = u"it's $5"_s}},
        ReadCase{"DialogAwaitedWithButtons",
                 u"await showDialog(context: context, builder: (context) => AlertDialog(title: "
                 u"Text('Erro'), content: Text('Falhou'), actions: [TextButton(onPressed: () => "
                 u"Navigator.pop(context), child: Text('OK')), TextButton(onPressed: () {}, "
                 u"child: Text('Cancelar'))]));"_s,
                 {.kind = StepKind::dialog, .text = u"Falhou"_s, .title = u"Erro"_s}},
        ReadCase{"OpenUrl",
                 u"launchUrl(Uri.parse('https://example.com'));"_s,
                 {.kind = StepKind::openUrl, .text = u"https://example.com"_s}},
        ReadCase{"Print", u"print('x');"_s, {.kind = StepKind::print, .text = u"x"_s}},
        ReadCase{"DebugPrintAdjacent",
                 u"debugPrint('a' \"b\");"_s,
                 {.kind = StepKind::print, .text = u"ab"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Statements that stay custom code -------------------------------------------------------

struct CustomCase
{
    const char *name;
    QString text;
};

class UnrecognisedStatement : public ::testing::TestWithParam<CustomCase>
{
};

// recognise gives no step, while readStatement on the same text with whitespace around it gives a
// custom step whose code is the trimmed text.
TEST_P(UnrecognisedStatement, IsKeptVerbatim)
{
    const CustomCase &c = GetParam();
    EXPECT_EQ(recogniseText(c.text), std::nullopt) << c.text.toStdString();
    const ActionStep step = StatementReader::readStatement(u"\n  "_s + c.text + u"  \n"_s);
    EXPECT_EQ(step, (ActionStep{.kind = StepKind::custom, .code = c.text}));
}

// Each row is a near miss of a recognised form: an extra or named argument, a route as a string, a
// page with arguments or built in a block, or a compound assignment or other target. Others are an
// unknown state class, a non-timer cancel, two Duration units or hours, an unawaited wait, or a
// redraw with a body or on app state. The rest are interpolated or non-literal text, a sheet whose
// padding or .then differs, and statements that are not plain calls.
INSTANTIATE_TEST_SUITE_P(
    Table, UnrecognisedStatement,
    ::testing::Values(
        CustomCase{"PopWithResult", u"Navigator.pop(context, true);"_s},
        CustomCase{"RouteAsString", u"context.pushNamed('details', extra: 1);"_s},
        CustomCase{"PushedPageWithArguments",
                   u"Navigator.push(context, MaterialPageRoute(builder: (_) => Page(id: 1)));"_s},
        CustomCase{"PushBuilderWithBlock",
                   u"Navigator.push(context, MaterialPageRoute(builder: (_) { return Page(); "
                   u"}));"_s},
        CustomCase{"CompoundAssignment", u"_model.count += 1;"_s},
        CustomCase{"AssignmentToOtherTarget", u"widget.count = 1;"_s},
        CustomCase{"AppStateWithArguments", u"FFAppState(1).count = 1;"_s},
        CustomCase{"OtherStateClass", u"MyState().count = 1;"_s},
        CustomCase{"CancelSubscription", u"_model.subscription?.cancel();"_s},
        CustomCase{"WaitTwoUnits",
                   u"await Future.delayed(const Duration(seconds: 1, milliseconds: 5));"_s},
        CustomCase{"WaitHours", u"await Future.delayed(const Duration(hours: 1));"_s},
        CustomCase{"WaitNotAwaited", u"Future.delayed(const Duration(seconds: 1));"_s},
        CustomCase{"SetStateWithBody", u"setState(() {\n  _x = 1;\n});"_s},
        CustomCase{"AppStateRedraw", u"FFAppState().update(() {});"_s},
        CustomCase{"SnackbarTwoArguments",
                   u"ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('a'), "
                   u"duration: Duration(seconds: 2)));"_s},
        CustomCase{"SnackbarInterpolated",
                   u"ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: "
                   u"Text('Olá $name')));"_s},
        CustomCase{"DialogBlockBuilder",
                   u"await showDialog(context: context, builder: (c) { return AlertDialog(title: "
                   u"Text('a'), content: Text('b')); });"_s},
        CustomCase{"DialogVariableTitle",
                   u"showDialog(context: context, builder: (c) => AlertDialog(title: Text(t), "
                   u"content: Text('b')));"_s},
        CustomCase{"SheetWithoutViewInsets",
                   u"showModalBottomSheet(context: context, builder: (c) => Padding(padding: "
                   u"EdgeInsets.all(8), child: Sheet()));"_s},
        CustomCase{"SheetThenOtherCallback",
                   u"showModalBottomSheet(context: context, builder: (c) => Sheet()).then((v) "
                   u"=> setState(() {}));"_s},
        CustomCase{"LaunchUrlVariable", u"launchUrl(Uri.parse(url));"_s},
        CustomCase{"FlutterFlowLaunchUrl", u"await launchURL('https://a.b');"_s},
        CustomCase{"PrintInterpolation", u"print('a $b');"_s},
        CustomCase{"PrintTwoArguments", u"debugPrint('a', wrapWidth: 3);"_s},
        CustomCase{"UnknownCall", u"doSomething();"_s},
        CustomCase{"LocalDeclaration", u"final x = await actions.compute();"_s},
        CustomCase{"IfStatement", u"if (a) {\n  b();\n}"_s},
        CustomCase{"ReturnValue", u"return value;"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ReadStatement, TextThatIsNotOneStatementStaysVerbatim)
{
    const std::vector<QString> texts = {
        u"Navigator.pop(context); context.safePop();"_s, // two statements
        u"Navigator.pop(context"_s,                      // a syntax error
        u"// only a comment"_s,
        u""_s,
    };
    // Two statements, a syntax error, a lone comment and empty text each become a custom step
    // holding the text without the surrounding whitespace.
    for (const QString &text : texts) {
        EXPECT_EQ(StatementReader::readStatement(u"  "_s + text + u"\n"_s),
                  (ActionStep{.kind = StepKind::custom, .code = text}))
            << text.toStdString();
    }
}

// ---- Redraw statements ----------------------------------------------------------------------

struct RebuildCase
{
    const char *name;
    QString text;
    bool rebuild;
};

class RebuildStatement : public ::testing::TestWithParam<RebuildCase>
{
};

// True only for an expression statement whose call is setState or safeSetState with no target,
// update on FFAppState() or AppState(), or updatePage on _model. The call must have exactly one
// argument, an empty block closure. A body, an extra argument, a callback by name, an arrow,
// another target, await, or an enclosing if make it false.
TEST_P(RebuildStatement, IsOneOfTheFourRedraws)
{
    EXPECT_EQ(isRebuildText(GetParam().text), GetParam().rebuild) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RebuildStatement,
    ::testing::Values(RebuildCase{"SafeSetState", u"safeSetState(() {});"_s, true},
                      RebuildCase{"SetState", u"setState(() {});"_s, true},
                      RebuildCase{"FFAppStateUpdate", u"FFAppState().update(() {});"_s, true},
                      RebuildCase{"AppStateUpdate", u"AppState().update(() {});"_s, true},
                      RebuildCase{"UpdatePage", u"_model.updatePage(() {});"_s, true},
                      RebuildCase{"CallbackWithBody", u"setState(() {\n  a = 1;\n});"_s, false},
                      RebuildCase{"TwoArguments", u"setState(() {}, 1);"_s, false},
                      RebuildCase{"CallbackByName", u"safeSetState(refresh);"_s, false},
                      RebuildCase{"ArrowCallback", u"setState(() => a = 1);"_s, false},
                      RebuildCase{"UpdateOnOtherClass", u"MyState().update(() {});"_s, false},
                      RebuildCase{"UpdateOnModel", u"_model.update(() {});"_s, false},
                      RebuildCase{"UpdatePageOnOther", u"model.updatePage(() {});"_s, false},
                      RebuildCase{"SetStateOnTarget", u"other.setState(() {});"_s, false},
                      RebuildCase{"Awaited", u"await safeSetState(() {});"_s, false},
                      RebuildCase{"NotAnExpression", u"if (a) setState(() {});"_s, false}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Shape functions ------------------------------------------------------------------------

struct ShapeCase
{
    // An absent optional means the helper is expected to give no value for that expression.
    const char *name;
    QString expression;
    std::optional<QString> type;
    std::optional<QString> string;
    std::optional<QString> text;
};

class Shapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(Shapes, TypeStringAndText)
{
    const ShapeCase &c = GetParam();
    // Parsed as a lone expression, so string literals and constructor calls can be checked outside
    // any statement.
    const dart::Snippet snippet = dart::Snippet::expression(c.expression);
    ASSERT_TRUE(snippet.isWellFormed()) << c.expression.toStdString();
    const dart::Expression *expression = snippet.expression();
    // typeOf gives the class of a constructor call, with or without arguments. A named constructor
    // counts when written with const or new, while Text.rich(span) and Page.named() give none.
    EXPECT_EQ(ActionShapes::typeOf(expression), c.type);
    // stringArg decodes a string literal: escapes are resolved, a raw string is kept as written,
    // adjacent literals are joined, and any interpolated part gives none.
    EXPECT_EQ(ActionShapes::stringArg(expression), c.string);
    // textWidget gives the literal first argument of a Text, and none when that argument is a
    // variable or missing.
    EXPECT_EQ(ActionShapes::textWidget(expression), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Shapes,
    ::testing::Values(
        ShapeCase{"InvokedConstructor", u"Text('hi')"_s, u"Text"_s, {}, u"hi"_s},
        ShapeCase{"ConstText", u"const Text('hi', style: s)"_s, u"Text"_s, {}, u"hi"_s},
        ShapeCase{"TextOfVariable", u"Text(title)"_s, u"Text"_s, {}, {}},
        ShapeCase{"TextWithoutArguments", u"Text()"_s, u"Text"_s, {}, {}},
        ShapeCase{
            "NamedConstructorCreation", u"const EdgeInsets.all(8)"_s, u"EdgeInsets"_s, {}, {}},
        ShapeCase{"NewNamedConstructor", u"new Foo.bar()"_s, u"Foo"_s, {}, {}},
        ShapeCase{"TextRich", u"Text.rich(span)"_s, {}, {}, {}},
        ShapeCase{"CallWithTarget", u"Page.named()"_s, {}, {}, {}},
        ShapeCase{"Identifier", u"foo"_s, {}, {}, {}},
        ShapeCase{"EscapedString", u"'a\\nb\\u0041'"_s, {}, u"a\nbA"_s, {}},
        ShapeCase{"RawString", u"r'a\\n'"_s, {}, u"a\\n"_s, {}},
        ShapeCase{"AdjacentStrings", u"'a' \"b\" '''c'''"_s, {}, u"abc"_s, {}},
        ShapeCase{"AdjacentWithInterpolation", u"'a' '$b'"_s, {}, {}, {}},
        ShapeCase{"Interpolation", u"'a ${b}'"_s, {}, {}, {}},
        ShapeCase{"EmptyString", u"''"_s, {}, u""_s, {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Shapes, NamedArgumentsAndEmptyCallbacks)
{
    const dart::Snippet snippet =
        dart::Snippet::expression(u"setState(() {}, child: Foo(), builder: (c) => c)"_s);
    ASSERT_TRUE(snippet.isWellFormed());
    const auto *call = dart::dyn_cast<dart::MethodInvocation>(snippet.expression());
    ASSERT_NE(call, nullptr);
    // argsOf gives the call's argument list. named looks a named argument up in it by label, and
    // source gives that argument's text.
    const dart::ArgumentList *arguments = ActionShapes::argsOf(call);
    EXPECT_EQ(ActionShapes::source(ActionShapes::named(arguments, u"child")), u"Foo()"_s);
    EXPECT_EQ(ActionShapes::source(ActionShapes::named(arguments, u"builder")), u"(c) => c"_s);
    EXPECT_EQ(ActionShapes::named(arguments, u"missing"), nullptr);
    EXPECT_EQ(ActionShapes::named(nullptr, u"child"), nullptr);
    // Three arguments: not an empty callback, although the first one is an empty closure.
    EXPECT_FALSE(ActionShapes::isEmptyCallback(call, u"setState"));

    // The closure being async does not stop it counting as empty; only the call's name decides
    // between the two results below.
    const dart::Snippet single = dart::Snippet::expression(u"setState(() async {})"_s);
    const auto *singleCall = dart::dyn_cast<dart::MethodInvocation>(single.expression());
    EXPECT_TRUE(ActionShapes::isEmptyCallback(singleCall, u"setState"));
    EXPECT_FALSE(ActionShapes::isEmptyCallback(singleCall, u"safeSetState"));
}

} // namespace

} // namespace statement_reader_test
