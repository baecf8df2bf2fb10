/*
 * Checks the editor state's read-only project queries against three states: a FlutterFlow-style
 * project, a plain Flutter project and the shared empty state. Each state is built by putting file
 * texts into its buffers, gathering widget class names from every text, and only then parsing each
 * live file. A table of value cases turns each query's result into one string and compares it with
 * one expected string per state. A second table checks that a result is kept as the same object
 * while the file it reads keeps its text, and is read anew once that text changes.
 */
#include "core/editor/state_queries.h"

#include "core/editor/deleted_marker.h"
#include "core/preview/theme_reader.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A FlutterFlow-style project: app state, theme file, a stateful page with its model, a
// page-load callback and an animation, custom functions and actions, and a file deleted in the
// editor.
const std::vector<std::pair<QString, QString>> kFlutterFlowFiles = {
    {u"lib/main.dart"_s,
     u"import 'package:flutter/material.dart';\n"
     u"void main() => runApp(const MyApp());\n"
     u"class MyApp extends StatelessWidget {\n"
     u"  const MyApp({super.key});\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) {\n"
     u"    return MaterialApp(theme: ThemeData(colorSchemeSeed: Color(0xFF336699)), "
     u"home: HomeWidget());\n"
     u"  }\n}\n"_s},
    {u"lib/app_state.dart"_s, u"class FFAppState extends ChangeNotifier {\n"
                              u"  String _title = 'Loja';\n"
                              u"  String get title => _title;\n"
                              u"  int _count = 0;\n"
                              u"  int get count => _count;\n}\n"_s},
    {u"lib/flutter_flow/flutter_flow_theme.dart"_s,
     u"import 'package:flutter/material.dart';\n"
     u"abstract class FlutterFlowTheme {\n  late Color primary;\n  late Color accent;\n}\n"
     u"class LightModeTheme extends FlutterFlowTheme {\n"
     u"  late Color primary = const Color(0xFF112233);\n"
     u"  late Color accent = const Color(0xFF445566);\n}\n"_s},
    {u"lib/flutter_flow/custom_functions.dart"_s,
     u"double total(double price, int units) => price * units;\n"_s},
    {u"lib/custom_code/actions/send_order.dart"_s,
     u"Future sendOrder(BuildContext context, String note) async {}\n"_s},
    {u"lib/pages/home/home_model.dart"_s,
     u"class HomeModel extends FlutterFlowModel<HomeWidget> {\n  int quantity = 1;\n}\n"_s},
    {u"lib/pages/home/home_widget.dart"_s,
     u"import 'package:flutter/material.dart';\n"
     u"class HomeWidget extends StatefulWidget {\n"
     u"  const HomeWidget({super.key, required this.productId});\n"
     u"  final String productId;\n"
     u"  @override\n"
     u"  State<HomeWidget> createState() => _HomeWidgetState();\n}\n"
     u"class _HomeWidgetState extends State<HomeWidget> {\n"
     u"  final animationsMap = <String, AnimationInfo>{\n"
     u"    'textOnPageLoadAnimation': AnimationInfo(trigger: AnimationTrigger.onPageLoad),\n"
     u"  };\n"
     u"  @override\n"
     u"  void initState() {\n"
     u"    super.initState();\n"
     u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"
     u"      FFAppState().count = 1;\n"
     u"    });\n"
     u"  }\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) {\n"
     u"    return Scaffold(body: Text('a', style: TextStyle(color: "
     u"FlutterFlowTheme.of(context).primary)));\n"
     u"  }\n}\n"_s},
    {u"lib/pages/other/other_widget.dart"_s,
     u"import 'package:flutter/material.dart';\n"
     u"class OtherWidget extends StatelessWidget {\n"
     u"  const OtherWidget({super.key});\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) => Scaffold(body: Text('b'));\n}\n"_s},
    {u"lib/old.dart"_s, deletedMarker()},
};

// A plain project: `AppState`, the AppColors class and a page that reads one of its colours.
const std::vector<std::pair<QString, QString>> kPlainFiles = {
    {u"lib/app_state.dart"_s, u"class AppState extends ChangeNotifier {\n"
                              u"  bool _dark = false;\n"
                              u"  bool get dark => _dark;\n}\n"_s},
    {u"lib/home.dart"_s, u"import 'package:flutter/material.dart';\n"
                         u"class Home extends StatelessWidget {\n"
                         u"  const Home({super.key});\n"
                         u"  @override\n"
                         u"  Widget build(BuildContext context) => Scaffold(body: Container(color: "
                         u"AppColors.brand));\n}\n"_s},
    {u"lib/main.dart"_s,
     u"import 'package:flutter/material.dart';\n"
     u"void main() => runApp(MaterialApp(home: Home()));\n"
     u"class App extends StatelessWidget {\n"
     u"  const App({super.key});\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) => MaterialApp(theme: "
     u"ThemeData(colorScheme: ColorScheme.fromSeed(seedColor: Colors.teal)), home: Home());\n"
     u"}\n"_s},
    {u"lib/theme/app_colors.dart"_s, u"import 'package:flutter/material.dart';\n"
                                     u"class AppColors {\n  AppColors._();\n"
                                     u"  static const Color brand = Color(0xFF123456);\n"
                                     u"  static const Color ink = Color(0xFF000001);\n}\n"_s},
};

// A state whose buffers and parses hold `files` (relative to `root` → text) and shows
// `currentClass`.
EditorState stateWith(const QString &root, const std::vector<std::pair<QString, QString>> &files,
                      const QString &currentClass)
{
    // Designated initializers leave every other member at its default, so buffers, parses and
    // widget names start empty and are filled by the loops below.
    EditorState state{.root = root, .currentClass = currentClass};
    for (const auto &[path, text] : files) {
        // Buffers are keyed by absolute path, the root plus '/' plus the relative path: "/p" and
        // "lib/main.dart" give "/p/lib/main.dart", the form every expected path in the tables
        // uses.
        state.buffers.insert(root + u'/' + path, text);
        // Names are gathered from every text, deleted-marker texts included, before any file is
        // parsed. A file that uses a widget declared in a file listed after it still sees that
        // name.
        for (const QString &name : collectWidgetClassNames(text)) {
            state.widgetNames.insert(name);
        }
    }
    // This second pass runs over the finished buffers. Parsing inside the first loop would give
    // the earlier files an incomplete set of widget names.
    for (const auto &[path, text] : state.buffers) {
        // Files holding the deleted marker stay in the buffers but get no parse, the same shape
        // the deletion test builds by hand.
        if (!isDeletedMarker(text)) {
            state.parsed.insert(path, parseDartFile(path, text, state.widgetNames));
        }
    }
    return state;
}

// `state` with the text of `path` replaced by `text`, parsed again, at the next revision.
EditorState withText(const EditorState &state, const QString &path, const QString &text)
{
    // The state is copied, so the earlier state keeps its own texts and parses and can still be
    // asked afterwards, as the kept-result tests do.
    EditorState next = state;
    next.buffers.insert(path, text);
    // The file is parsed with the earlier state's widget names, which are not gathered again. An
    // edit that declares a new widget class would not add that class to the set.
    next.parsed.insert(path, parseDartFile(path, text, state.widgetNames));
    // The revision moves on as a real edit would. The kept-result tests show that a higher
    // revision alone does not make a query read again; only a changed text of its own file does.
    ++next.revision;
    return next;
}

// The plain project, whose pubspec lists font_awesome_flutter.
EditorState plainProject()
{
    // Root "/q" keeps these paths apart from the FlutterFlow project's "/p". "Home" is the class
    // the current-widget queries read.
    EditorState state = stateWith(u"/q"_s, kPlainFiles, u"Home"_s);
    PubspecInfo pubspec;
    // Only the dependency names are set. hasFontAwesome answers yes for this state and no for the
    // FlutterFlow state, whose builder sets no pubspec.
    pubspec.dependencies = {u"flutter"_s, u"font_awesome_flutter"_s};
    state.pubspec = pubspec;
    return state;
}

// Absent values print as "-", so the empty state's expected strings read "-" for each missing path
// or name.
QString shown(const std::optional<QString> &value)
{
    return value.value_or(u"-"_s);
}

// Prints uppercase base 16 with no zero padding, so 0xFF112233 gives "FF112233". Every colour
// tested has a nonzero alpha byte, so each shows all eight digits.
QString hex(std::uint32_t argb)
{
    return QString::number(argb, 16).toUpper();
}

using Query = std::function<QString(const EditorState &)>;

// One query, how to print its result, and the expected text for the FlutterFlow, plain and empty
// states, in that order.
struct ValueCase
{
    // Label given to SCOPED_TRACE, so a failing comparison names its query.
    const char *query;
    Query read;
    QString flutterFlow;
    QString plain;
    QString empty;
};

// The expected strings follow from the fixtures. For example, appColors is empty for the
// FlutterFlow project because it holds no lib/theme/app_colors.dart, yet appColorsPath still names
// that path there, since the path is given whether the file is held or not.
const ValueCase kValueCases[] = {
    {"mainPath", [](const EditorState &s) -> QString { return shown(mainPath(s)); },
     u"/p/lib/main.dart"_s, u"/q/lib/main.dart"_s, u"-"_s},
    {"libDir", [](const EditorState &s) -> QString { return shown(libDir(s)); }, u"/p/lib"_s,
     u"/q/lib"_s, u"-"_s},
    {"liveBuffers",
     [](const EditorState &s) -> QString { return liveBuffers(s).keys().join(u' '); },
     u"/p/lib/main.dart /p/lib/app_state.dart /p/lib/flutter_flow/flutter_flow_theme.dart "
     u"/p/lib/flutter_flow/custom_functions.dart /p/lib/custom_code/actions/send_order.dart "
     u"/p/lib/pages/home/home_model.dart /p/lib/pages/home/home_widget.dart "
     u"/p/lib/pages/other/other_widget.dart"_s,
     u"/q/lib/app_state.dart /q/lib/home.dart /q/lib/main.dart /q/lib/theme/app_colors.dart"_s,
     u""_s},
    {"appStatePath", [](const EditorState &s) -> QString { return shown(appStatePath(s)); },
     u"/p/lib/app_state.dart"_s, u"/q/lib/app_state.dart"_s, u"-"_s},
    {"appColorsPath (held or not)",
     [](const EditorState &s) -> QString { return shown(appColorsPath(s)); },
     u"/p/lib/theme/app_colors.dart"_s, u"/q/lib/theme/app_colors.dart"_s, u"-"_s},
    {"flutterFlowThemePath",
     [](const EditorState &s) -> QString { return shown(flutterFlowThemePath(s)); },
     u"/p/lib/flutter_flow/flutter_flow_theme.dart"_s, u"-"_s, u"-"_s},
    {"pageModelPath",
     [](const EditorState &s) -> QString {
         // current() gives null on the empty state, whose expected text is "-". pageModelPath maps
         // the widget's file to a model file in the same folder: home_widget.dart gives
         // home_model.dart, and so does home.dart.
         const WidgetClassInfo *current = s.current();
         return current ? pageModelPath(current->path) : u"-"_s;
     },
     u"/p/lib/pages/home/home_model.dart"_s, u"/q/lib/home_model.dart"_s, u"-"_s},
    {"appStateClass", [](const EditorState &s) -> QString { return shown(appStateClass(s)); },
     u"FFAppState"_s, u"AppState"_s, u"-"_s},
    {"appState",
     [](const EditorState &s) -> QString {
         QStringList vars;
         if (const auto file = appState(s)) {
             for (const AppStateVar &var : file->vars()) {
                 // Each variable prints as type, name and initializer text, such as "String title
                 // = 'Loja'", in the order the app-state class declares them.
                 vars.append(var.type + u' ' + var.name + u" = "_s + var.initializer);
             }
         }
         return vars.join(u", "_s);
     },
     u"String title = 'Loja', int count = 0"_s, u"bool dark = false"_s, u""_s},
    {"appColors",
     [](const EditorState &s) -> QString {
         QStringList colors;
         if (const auto file = appColors(s)) {
             for (const ThemeColorEntry &entry : file->colors()) {
                 // The colour value is cast to 32 bits before printing, so brand gives FF123456.
                 colors.append(entry.name + u'=' + hex(std::uint32_t(entry.value)));
             }
         }
         return colors.join(u' ');
     },
     u""_s, u"brand=FF123456 ink=FF000001"_s, u""_s},
    {"flutterFlowTheme",
     [](const EditorState &s) -> QString {
         QStringList modes;
         if (const auto theme = flutterFlowTheme(s)) {
             // Prints one entry per theme mode with its colour count. The FlutterFlow theme's
             // light class declares two colours, primary and accent.
             for (const auto &[mode, colors] : theme->colors()) {
                 modes.append(mode + u':' + QString::number(colors.size()));
             }
         }
         return modes.join(u' ');
     },
     u"Tema claro:2"_s, u""_s, u""_s},
    {"isFlutterFlowProject",
     [](const EditorState &s) -> QString { return isFlutterFlowProject(s) ? u"yes"_s : u"no"_s; },
     u"yes"_s, u"no"_s, u"no"_s},
    {"projectColors",
     [](const EditorState &s) -> QString {
         QStringList colors;
         // Each entry pairs the source expression a widget would write with its colour.
         // FlutterFlowTheme.of(context).primary maps to 0xFF112233 from LightModeTheme.
         for (const auto &[expression, color] : projectColors(s)) {
             colors.append(expression + u'=' + hex(color.value()));
         }
         return colors.join(u' ');
     },
     u"FlutterFlowTheme.of(context).primary=FF112233 "
     u"FlutterFlowTheme.of(context).accent=FF445566"_s,
     u"AppColors.brand=FF123456 AppColors.ink=FF000001"_s, u""_s},
    {"colorUsages of primary and brand",
     [](const EditorState &s) -> QString {
         // Counts usages of a colour name. primary appears once, in HomeWidget's build, and brand
         // once, in Home's build, so each project shows 1 for its own colour and 0 for the
         // other's.
         return QString::number(colorUsages(s, u"primary"_s)) + u' ' +
                QString::number(colorUsages(s, u"brand"_s));
     },
     u"1 0"_s, u"0 1"_s, u"0 0"_s},
    {"appEntry (the first MaterialApp in the parses' order)",
     [](const EditorState &s) -> QString {
         // appEntry is dereferenced without a check because the empty state expects "- -". It
         // gives an entry with no file and no theme source rather than null.
         const auto entry = appEntry(s);
         return shown(entry->file) + u' ' + shown(entry->themeSource);
     },
     u"/p/lib/main.dart ThemeData(colorSchemeSeed: Color(0xFF336699))"_s,
     u"/q/lib/main.dart ThemeData(colorScheme: ColorScheme.fromSeed(seedColor: Colors.teal))"_s,
     u"- -"_s},
    {"homeClass", [](const EditorState &s) -> QString { return shown(homeClass(s)); },
     u"HomeWidget"_s, u"Home"_s, u"-"_s},
    {"seedColor",
     [](const EditorState &s) -> QString {
         const std::optional<SeedColor> seed = seedColor(s);
         // The seed is the source text of the colour argument: colorSchemeSeed's argument in the
         // FlutterFlow project, and seedColor in ColorScheme.fromSeed in the plain one.
         return seed ? seed->source : u"-"_s;
     },
     u"Color(0xFF336699)"_s, u"Colors.teal"_s, u"-"_s},
    {"projectTheme (its primary colour differs from the default's)",
     [](const EditorState &s) -> QString {
         // A theme read with no source is the baseline. The empty state's theme matches it, while
         // both projects name a seed and differ from it.
         return projectTheme(s)->colorScheme.primary() ==
                        readProjectTheme(std::nullopt).colorScheme.primary()
                    ? u"default"_s
                    : u"seeded"_s;
     },
     u"seeded"_s, u"seeded"_s, u"default"_s},
    {"previewPalette",
     [](const EditorState &s) -> QString {
         const auto palette = previewPalette(s);
         // color() looks up a palette entry by name. Only the FlutterFlow theme yields a palette,
         // so the plain and empty states print "-".
         const auto primary = palette ? palette->color(u"primary") : std::nullopt;
         return primary ? hex(primary->value()) : u"-"_s;
     },
     u"FF112233"_s, u"-"_s, u"-"_s},
    {"previewAppColors",
     [](const EditorState &s) -> QString {
         const auto colors = previewAppColors(s);
         // previewAppColors gives a map for every state, empty when no AppColors class is held, so
         // its size prints 0 for the FlutterFlow and empty states.
         const auto brand = colors->find(u"brand"_s);
         return QString::number(colors->size()) + u' ' +
                (brand == colors->end() ? u"-"_s : hex(brand->second.value()));
     },
     u"0 -"_s, u"2 FF123456"_s, u"0 -"_s},
    {"pageLoad",
     [](const EditorState &s) -> QString {
         const auto load = pageLoad(s);
         if (!load) {
             return u"-"_s;
         }
         // HomeWidget has a State class and an addPostFrameCallback in initState, giving "state
         // callback". The plain Home is stateless with no callback.
         return (load->stateClass() ? u"state"_s : u"stateless"_s) + u' ' +
                (load->callback() ? u"callback"_s : u"none"_s);
     },
     u"state callback"_s, u"stateless none"_s, u"-"_s},
    {"flowVariables",
     [](const EditorState &s) -> QString {
         QStringList codes;
         // Each variable's code is the expression an action would write. These are app-state
         // getters, model fields through _model, widget parameters through widget!, and custom
         // functions with their parameter names.
         for (const FlowVar &var : flowVariables(s)) {
             codes.append(var.code);
         }
         return codes.join(u' ');
     },
     u"FFAppState().title FFAppState().count _model.quantity widget!.productId "
     u"functions.total(price, units)"_s,
     u"AppState().dark"_s, u""_s},
    {"customActions",
     [](const EditorState &s) -> QString {
         QStringList actions;
         // customActions is dereferenced without a check because every state is expected to yield
         // a list, empty for the plain and empty states.
         for (const CustomActionInfo &action : *customActions(s)) {
             actions.append(action.name + u'(' + action.params.join(u',') + u')');
         }
         return actions.join(u' ');
     },
     u"sendOrder(context,note)"_s, u""_s, u""_s},
    {"currentAnimations",
     [](const EditorState &s) -> QString {
         QStringList keys;
         // Each entry prints as key and trigger. The FlutterFlow fixture's animationsMap holds one
         // entry, triggered on page load.
         for (const AnimInfo &info : currentAnimations(s)->entries) {
             keys.append(info.key + u':' + info.trigger);
         }
         return keys.join(u' ');
     },
     u"textOnPageLoadAnimation:onPageLoad"_s, u""_s, u""_s},
    {"hasFontAwesome",
     [](const EditorState &s) -> QString { return hasFontAwesome(s) ? u"yes"_s : u"no"_s; },
     u"no"_s, u"yes"_s, u"no"_s},
};

TEST(StateQueries, ValuesOfAFlutterFlowProjectAPlainOneAndNone)
{
    const EditorState flutterFlow = stateWith(u"/p"_s, kFlutterFlowFiles, u"HomeWidget"_s);
    const EditorState plain = plainProject();
    // The empty state is a shared instance taken by reference, so both rounds ask the very same
    // object.
    const EditorState &empty = EditorState::empty();
    // Each query is asked of the three states in turn, twice over, so a result kept for one
    // state never answers for another.
    for (int round = 0; round < 2; ++round) {
        for (const ValueCase &c : kValueCases) {
            SCOPED_TRACE(c.query);
            EXPECT_EQ(c.read(flutterFlow), c.flutterFlow);
            EXPECT_EQ(c.read(plain), c.plain);
            EXPECT_EQ(c.read(empty), c.empty);
        }
    }
}

TEST(StateQueries, DeletedOrMissingFilesReadAsNone)
{
    const EditorState flutterFlow = stateWith(u"/p"_s, kFlutterFlowFiles, u"HomeWidget"_s);
    EditorState deleted = flutterFlow;
    // A deletion is mimicked as the editor holds it: the buffer keeps the path with the marker
    // text, and the parse is dropped, as stateWith does for marked files.
    deleted.buffers.insert(u"/p/lib/flutter_flow/flutter_flow_theme.dart"_s, deletedMarker());
    deleted.parsed.remove(u"/p/lib/flutter_flow/flutter_flow_theme.dart"_s);
    // Every query built on the theme file reads the missing parse as none. projectColors is empty
    // too, because this project holds no AppColors file either.
    EXPECT_EQ(flutterFlowTheme(deleted), nullptr);
    EXPECT_EQ(previewPalette(deleted), nullptr);
    EXPECT_EQ(projectColors(deleted).size(), 0);
    // The path stays: the file is still held, only its text is gone.
    EXPECT_EQ(flutterFlowThemePath(deleted), u"/p/lib/flutter_flow/flutter_flow_theme.dart"_s);

    // A file named like the app state that declares neither class is no app-state file.
    const EditorState other =
        withText(flutterFlow, u"/p/lib/app_state.dart"_s, u"class Settings {}\n"_s);
    // The file is recognised by the class it declares, not by its name. With only Settings
    // declared, the path, the parsed file and the class name are all absent.
    EXPECT_EQ(appStatePath(other), std::nullopt);
    EXPECT_EQ(appState(other), nullptr);
    EXPECT_EQ(appStateClass(other), std::nullopt);
    // The theme file still makes it a FlutterFlow project.
    EXPECT_TRUE(isFlutterFlowProject(other));
}

// A query whose result is kept, the file it reads and a change of that file's text.
struct KeptCase
{
    const char *query;
    // Returns the query's result as an untyped shared pointer, so results of different types are
    // compared by the object they point to.
    std::function<std::shared_ptr<const void>(const EditorState &)> identity;
    // Selects the plain project for the AppColors queries and the FlutterFlow project otherwise.
    bool plainProject;
    // The relative path of the file the query reads, then a piece of its text and the replacement
    // used to change it.
    QString file;
    QString before;
    QString after;
};

// Each edit changes a value the query reads out of its file, such as the app state's title
// initializer or a theme colour, so a fresh read cannot be mistaken for the kept result.
const KeptCase kKeptCases[] = {
    {"appState", [](const EditorState &s) -> std::shared_ptr<const void> { return appState(s); },
     false, u"lib/app_state.dart"_s, u"'Loja'"_s, u"'Mercado'"_s},
    {"appColors", [](const EditorState &s) -> std::shared_ptr<const void> { return appColors(s); },
     true, u"lib/theme/app_colors.dart"_s, u"0xFF123456"_s, u"0xFF654321"_s},
    {"flutterFlowTheme",
     [](const EditorState &s) -> std::shared_ptr<const void> { return flutterFlowTheme(s); }, false,
     u"lib/flutter_flow/flutter_flow_theme.dart"_s, u"0xFF112233"_s, u"0xFF332211"_s},
    {"appEntry", [](const EditorState &s) -> std::shared_ptr<const void> { return appEntry(s); },
     false, u"lib/main.dart"_s, u"0xFF336699"_s, u"0xFF996633"_s},
    {"projectTheme",
     [](const EditorState &s) -> std::shared_ptr<const void> { return projectTheme(s); }, false,
     u"lib/main.dart"_s, u"0xFF336699"_s, u"0xFF996633"_s},
    {"previewPalette",
     [](const EditorState &s) -> std::shared_ptr<const void> { return previewPalette(s); }, false,
     u"lib/flutter_flow/flutter_flow_theme.dart"_s, u"0xFF445566"_s, u"0xFF665544"_s},
    {"previewAppColors",
     [](const EditorState &s) -> std::shared_ptr<const void> { return previewAppColors(s); }, true,
     u"lib/theme/app_colors.dart"_s, u"0xFF000001"_s, u"0xFF000002"_s},
    {"pageLoad", [](const EditorState &s) -> std::shared_ptr<const void> { return pageLoad(s); },
     false, u"lib/pages/home/home_widget.dart"_s, u"count = 1"_s, u"count = 2"_s},
    {"customActions",
     [](const EditorState &s) -> std::shared_ptr<const void> { return customActions(s); }, false,
     u"lib/custom_code/actions/send_order.dart"_s, u"String note"_s, u"int note"_s},
    {"currentAnimations",
     [](const EditorState &s) -> std::shared_ptr<const void> { return currentAnimations(s); },
     false, u"lib/pages/home/home_widget.dart"_s, u"'textOnPageLoadAnimation'"_s, u"'fade'"_s},
};

TEST(StateQueries, KeptWhileTheirTextsStayAndReadAgainWhenTheyChange)
{
    const EditorState flutterFlow = stateWith(u"/p"_s, kFlutterFlowFiles, u"HomeWidget"_s);
    const EditorState plain = plainProject();
    for (const KeptCase &c : kKeptCases) {
        SCOPED_TRACE(c.query);
        const EditorState &state = c.plainProject ? plain : flutterFlow;
        // root is optional in the state; both fixtures set it, so it is dereferenced directly.
        const QString path = *state.root + u'/' + c.file;
        // A file the query does not read: Home's file for the plain project, and OtherWidget's for
        // the FlutterFlow project.
        const QString unrelated =
            *state.root +
            (c.plainProject ? u"/lib/home.dart"_s : u"/lib/pages/other/other_widget.dart"_s);

        const std::shared_ptr<const void> first = c.identity(state);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(c.identity(state), first) << "asked again in the same revision";

        // A copy of the state (a new publication) and a change of another file keep it.
        const EditorState copy = state;
        EXPECT_EQ(c.identity(copy), first);
        const QString otherText = *state.buffers.find(unrelated);
        const EditorState otherEdited =
            withText(state, unrelated, QString(otherText).replace(u"Scaffold"_s, u"Scaffold "_s));
        EXPECT_EQ(c.identity(otherEdited), first) << "another file changed";

        // Its own file changed: read again; the old text back: read again as well.
        const QString text = *state.buffers.find(path);
        ASSERT_TRUE(text.contains(c.before));
        // QString::replace changes its string in place, so the replacement works on a copy and the
        // earlier state keeps the original text.
        const EditorState edited = withText(state, path, QString(text).replace(c.before, c.after));
        const std::shared_ptr<const void> second = c.identity(edited);
        EXPECT_NE(second, first) << "its file changed";
        EXPECT_EQ(c.identity(edited), second);
        EXPECT_NE(c.identity(state), second) << "the earlier state asked again";
    }
}

TEST(StateQueries, KeptResultsFollowTheirTexts)
{
    // The values, not only the identities, follow an edit of the file read and its undo.
    const EditorState plain = plainProject();
    const QString path = u"/q/lib/theme/app_colors.dart"_s;
    const EditorState edited = withText(
        plain, path, QString(*plain.buffers.find(path)).replace(u"0xFF123456"_s, u"0xFF654321"_s));
    const auto brand = [](const EditorState &s) {
        // find() is dereferenced without a check because both the plain fixture and its edit
        // declare AppColors.brand.
        return projectColors(s).find(u"AppColors.brand"_s)->value();
    };
    EXPECT_EQ(brand(plain), 0xFF123456u);
    EXPECT_EQ(brand(edited), 0xFF654321u);
    // Asking the first state again after the edit gives its own value back, not the edited one.
    EXPECT_EQ(brand(plain), 0xFF123456u);
    // previewAppColors is keyed by the bare member name, brand, not AppColors.brand.
    EXPECT_EQ(previewAppColors(edited)->at(u"brand"_s).value(), 0xFF654321u);
}

} // namespace
