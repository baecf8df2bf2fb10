/*
 * Parameterized tests feed Dart source text to three readers and check what each one lists.
 * pageStateVars turns model class fields into page variables, customFunctionVars turns top-level
 * functions into call code, and customActionsIn lists Future functions with their parameter names.
 * Each suite flattens the reader's result into strings with a local describe overload and compares
 * them, in order, to the case's expected entries. A last test checks that each variable group has
 * its display label, in enum order.
 */
#include "core/actions/custom_actions.h"
#include "core/actions/flow_variables.h"
#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Entries as "name:type:code", one per entry; every entry must be of `group`.
QStringList describe(const std::vector<FlowVar> &vars, VarGroup group)
{
    QStringList out;
    for (const FlowVar &v : vars) {
        // A wrong group records a failure but the entry is still added, so the list comparison
        // that follows also shows the full result.
        EXPECT_EQ(v.group, group) << v.name.toStdString();
        // For example, the field "String? name;" yields "name:String?:_model.name".
        out << v.name + u':' + v.type + u':' + v.code;
    }
    return out;
}

QStringList describe(const std::vector<CustomActionInfo> &actions)
{
    QStringList out;
    for (const CustomActionInfo &a : actions) {
        // Parameters are joined by a bare comma, as in "sendMail(to,subject)", unlike the ", "
        // that appears in function call code.
        out << a.name + u'(' + a.params.join(u',') + u')';
    }
    return out;
}

// The three suites share this case type. The name becomes the test-name suffix through each
// instantiation lambda, so it must stay a valid gtest identifier. Entries are compared in order.
struct Case
{
    const char *name;
    QString text;
    QStringList entries;
};

// Without this overload, gtest would print the raw bytes of a Case when it reports a parameter;
// with it, gtest prints only the case name.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// ---- Page state ------------------------------------------------------------------------------

class PageStateVars : public testing::TestWithParam<Case>
{
};

TEST_P(PageStateVars, ReadsTheModelFields)
{
    // Every entry must be in the page group, and the order must match the order in which fields
    // appear in the source.
    EXPECT_EQ(describe(pageStateVars(GetParam().text), VarGroup::page), GetParam().entries);
}

// The first case expects only name to survive; the static field, controller, validator, private
// field, focus node, late field and timer are all left out. SyntaxErrorsStillRead expects fields
// to be read from an unterminated class.
INSTANTIATE_TEST_SUITE_P(
    Models, PageStateVars,
    testing::Values(
        Case{"WidgetStateSkipped",
             uR"(class HomePageModel extends FlutterFlowModel<HomePageWidget> {
  String? name;
  static int count = 0;
  TextEditingController? nameController;
  String? Function(BuildContext, String?)? nameValidator;
  int _hidden = 0;
  FocusNode? nameFocusNode;
  late StreamSubscription<int> sub;
  Timer? timer;
  @override
  void initState(BuildContext context) {}
}
)"_s,
             {u"name:String?:_model.name"_s}},
        Case{"UntypedIsVar",
             u"class PModel {\n  final total = 0;\n  var items = [];\n}\n"_s,
             {u"total:var:_model.total"_s, u"items:var:_model.items"_s}},
        Case{"SeveralVariables",
             u"class PModel {\n  int a = 0, b = 1;\n}\n"_s,
             {u"a:int:_model.a"_s, u"b:int:_model.b"_s}},
        Case{"NamesEndingInAWordSkipped",
             u"class PModel {\n  int pageModel = 0, countTimer = 1, shown = 2;\n  bool "
             u"_private = false, visible = true;\n}\n"_s,
             {u"shown:int:_model.shown"_s, u"visible:bool:_model.visible"_s}},
        Case{"TypeKeptAsWritten",
             u"class PModel {\n  Map<String,  List<int>>? byKey;\n}\n"_s,
             {u"byKey:Map<String,  List<int>>?:_model.byKey"_s}},
        Case{"EveryModelClassInFileOrder",
             u"class PageModel {\n  int a = 0;\n}\nclass Models {\n  int x = 0;\n}\nclass "
             u"Helper {\n  int y = 0;\n}\nclass ItemModel {\n  String b = '';\n}\n"_s,
             {u"a:int:_model.a"_s, u"b:String:_model.b"_s}},
        Case{"SyntaxErrorsStillRead",
             u"class PModel {\n  int a = ;\n  String b = 'x';\n}\nclass QModel {\n  double c "
             u"= 1.0;\n"_s,
             {u"a:int:_model.a"_s, u"b:String:_model.b"_s, u"c:double:_model.c"_s}},
        Case{"NoModel", u"void main() {}\n"_s, {}}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

// ---- Custom functions ------------------------------------------------------------------------

class CustomFunctionVars : public testing::TestWithParam<Case>
{
};

TEST_P(CustomFunctionVars, OffersCallsWithTheirParameters)
{
    EXPECT_EQ(describe(customFunctionVars(GetParam().text), VarGroup::function),
              GetParam().entries);
}

// An untyped function is expected to get the type "dynamic". Private functions and methods inside
// a class are expected to be excluded.
INSTANTIATE_TEST_SUITE_P(
    Functions, CustomFunctionVars,
    testing::Values(Case{"PublicFunctionsOnly",
                         uR"(import 'dart:math' as math;

double total(List<double> items, double tax) {
  return items.fold(0, (a, b) => a + b) * (1 + tax);
}

_helper() {
  return 1;
}

formatDate(DateTime d) {
  return d.toString();
}

class NotAFunction {
  int inside() => 0;
}
)"_s,
                         {u"total:double:functions.total(items, tax)"_s,
                          u"formatDate:dynamic:functions.formatDate(d)"_s}},
                    Case{"OptionalAndNamedParameters",
                         u"String? label(int n, [String sep = ',']) => '';\nList<int> "
                         u"range({required int from, int to = 9}) => [];\n"_s,
                         {u"label:String?:functions.label(n, sep)"_s,
                          u"range:List<int>:functions.range(from, to)"_s}},
                    Case{"NoParameters",
                         u"DateTime now() => DateTime.now();\n"_s,
                         {u"now:DateTime:functions.now()"_s}}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

// ---- Custom actions --------------------------------------------------------------------------

class CustomActionsIn : public testing::TestWithParam<Case>
{
};

TEST_P(CustomActionsIn, ListsNamesAndParameters)
{
    EXPECT_EQ(describe(customActionsIn(GetParam().text)), GetParam().entries);
}

// BrokenFile expects reading to continue past a missing semicolon, and an unclosed parameter list
// to yield "third()" with no parameters.
INSTANTIATE_TEST_SUITE_P(
    Actions, CustomActionsIn,
    testing::Values(
        Case{"PositionalAndNamed",
             uR"(// Automatic FlutterFlow imports
import '/flutter_flow/flutter_flow_util.dart';

Future<void> sendMail(String to, {String? subject}) async {
  // Add your function code here!
}

Future _log(String m) async {}
)"_s,
             {u"sendMail(to,subject)"_s}},
        Case{"SeveralInFileOrder",
             u"Future<int> b() async => 1;\nFuture a(BuildContext context, [int? n]) async {}\n"_s,
             {u"b()"_s, u"a(context,n)"_s}},
        Case{"BrokenFile",
             u"Future<void> first(int x) async {\n  print(x)\n}\nFuture<void> second(String s) "
             u"async {}\nFuture<void> third(\n"_s,
             {u"first(x)"_s, u"second(s)"_s, u"third()"_s}}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

TEST(VarGroup, Labels)
{
    const QStringList expected = {u"App State"_s, u"Estado da página"_s, u"Parâmetros do widget"_s,
                                  u"Funções personalizadas"_s};
    // ASSERT stops the test here, so the loop below never indexes past expected if a group is
    // added without a label.
    ASSERT_EQ(expected.size(), kVarGroupCount);
    for (int i = 0; i < kVarGroupCount; ++i) {
        // The cast assumes VarGroup values run contiguously from 0 to kVarGroupCount - 1, in the
        // same order as expected.
        EXPECT_EQ(label(static_cast<VarGroup>(i)), expected[i]);
    }
}

} // namespace
