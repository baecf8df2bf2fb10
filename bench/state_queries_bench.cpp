// What one keystroke in a page costs the queries of the editor's state: a FlutterFlow-style
// project of 60 widget files, a theme file of 120 colours in two modes, an app-state file of 30
// variables, an AppColors file of 30 colours and a main.dart whose MaterialApp has a theme. Each
// iteration installs a one-character edit of a page (outside the measurement) and then reads
// what the canvas reads for the new revision (the app's theme, the preview environment) or
// what the pickers read (the project's colours, the flow editor's variables).

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/state_queries.h"
#include "core/editor/theme_commands.h"
#include "core/editor/view_commands.h"
#include "core/project/project_snapshot.h"
#include "core/widget_tree/dart_file_parser.h"
#include "features/interpreter/preview_environment.h"
#include "platform/manual_timer_source.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>
#include <vector>

using namespace pavlune;
using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

const QString kRoot = u"/bench"_s;

QString hex(int i)
{
    return u"0xFF"_s + QString::number(0x102030 + i * 0x010203, 16).rightJustified(6, u'0');
}

QString widgetFile(const QString &name, int copy)
{
    QString rows;
    for (int i = 0; i < 12; ++i) {
        rows += u"          Padding(padding: EdgeInsets.all(8.0), child: Text('Linha %1 de %2', "
                u"style: FlutterFlowTheme.of(context).bodyMedium)),\n"_s.arg(i)
                    .arg(copy);
    }
    return u"import '/flutter_flow/flutter_flow_theme.dart';\n"
           u"import 'package:flutter/material.dart';\n\n"
           u"class %1 extends StatelessWidget {\n"
           u"  const %1({super.key, this.title = 'Título'});\n\n"
           u"  final String title;\n\n"
           u"  @override\n"
           u"  Widget build(BuildContext context) {\n"
           u"    return Scaffold(\n"
           u"      backgroundColor: FlutterFlowTheme.of(context).primaryBackground,\n"
           u"      body: SafeArea(\n"
           u"        child: Column(children: [\n"_s.arg(name) +
           rows + u"        ]),\n      ),\n    );\n  }\n}\n"_s;
}

QString themeFile()
{
    QString fields;
    QString light;
    QString dark;
    for (int i = 0; i < 120; ++i) {
        const QString name = u"cor"_s + QString::number(i);
        fields += u"  late Color "_s + name + u";\n"_s;
        light += u"  late Color "_s + name + u" = const Color("_s + hex(i) + u");\n"_s;
        dark += u"  late Color "_s + name + u" = const Color("_s + hex(i + 7) + u");\n"_s;
    }
    return u"import 'package:flutter/material.dart';\n\n"
           u"abstract class FlutterFlowTheme {\n"
           u"  static FlutterFlowTheme of(BuildContext context) => LightModeTheme();\n\n"_s +
           u"  late Color primary;\n  late Color primaryBackground;\n"_s + fields +
           u"}\n\nclass LightModeTheme extends FlutterFlowTheme {\n"
           u"  late Color primary = const Color(0xFF4B39EF);\n"
           u"  late Color primaryBackground = const Color(0xFFF1F4F8);\n"_s +
           light +
           u"}\n\nclass DarkModeTheme extends FlutterFlowTheme {\n"
           u"  late Color primary = const Color(0xFF4B39EF);\n"
           u"  late Color primaryBackground = const Color(0xFF1D2428);\n"_s +
           dark + u"}\n"_s;
}

QString appStateFile()
{
    QString vars;
    for (int i = 0; i < 30; ++i) {
        const QString n = QString::number(i);
        vars += u"  String _campo%1 = 'valor %1';\n"
                u"  String get campo%1 => _campo%1;\n"
                u"  set campo%1(String value) {\n    _campo%1 = value;\n  }\n\n"_s.arg(n);
    }
    return u"import 'package:flutter/material.dart';\n\n"
           u"class FFAppState extends ChangeNotifier {\n"
           u"  static FFAppState _instance = FFAppState._internal();\n\n"
           u"  factory FFAppState() {\n    return _instance;\n  }\n\n"
           u"  FFAppState._internal();\n\n"_s +
           vars + u"}\n"_s;
}

QString appColorsFile()
{
    QString colors;
    for (int i = 0; i < 30; ++i) {
        colors += u"  static const Color marca"_s + QString::number(i) + u" = Color("_s + hex(i) +
                  u");\n"_s;
    }
    return u"import 'package:flutter/material.dart';\n\nclass AppColors {\n  AppColors._();\n"_s +
           colors + u"}\n"_s;
}

QString mainFile()
{
    return u"import 'package:flutter/material.dart';\n\n"
           u"void main() => runApp(const MyApp());\n\n"
           u"class MyApp extends StatelessWidget {\n"
           u"  const MyApp({super.key});\n\n"
           u"  @override\n"
           u"  Widget build(BuildContext context) {\n"
           u"    return MaterialApp(\n"
           u"      title: 'Loja',\n"
           u"      theme: ThemeData(\n"
           u"        colorScheme: ColorScheme.fromSeed(seedColor: const Color(0xFF4B39EF)),\n"
           u"        useMaterial3: true,\n"
           u"        appBarTheme: const AppBarTheme(backgroundColor: Color(0xFF4B39EF)),\n"
           u"        cardTheme: CardTheme(elevation: 2.0),\n"
           u"      ),\n"
           u"      home: const Pagina0Widget(),\n"
           u"    );\n  }\n}\n"_s;
}

// The project's files (path relative to the root → text), in the loader's sorted order.
std::vector<std::pair<QString, QString>> projectFiles()
{
    std::vector<std::pair<QString, QString>> files;
    files.emplace_back(u"lib/app_state.dart"_s, appStateFile());
    for (int i = 0; i < 30; ++i) {
        const QString name = u"Componente%1Widget"_s.arg(i);
        files.emplace_back(u"lib/components/componente%1_widget.dart"_s.arg(i),
                           widgetFile(name, i));
    }
    files.emplace_back(u"lib/flutter_flow/flutter_flow_theme.dart"_s, themeFile());
    files.emplace_back(u"lib/main.dart"_s, mainFile());
    for (int i = 0; i < 30; ++i) {
        const QString name = u"Pagina%1Widget"_s.arg(i);
        files.emplace_back(u"lib/pages/pagina%1/pagina%1_widget.dart"_s.arg(i),
                           widgetFile(name, i));
    }
    files.emplace_back(u"lib/theme/app_colors.dart"_s, appColorsFile());
    return files;
}

// A controller with the project installed, showing the last page.
class Project
{
public:
    Project()
    {
        std::vector<std::pair<QString, QString>> files = projectFiles();
        QSet<QString> names;
        QStringList nameList;
        for (const auto &[path, text] : files) {
            for (const QString &name : collectWidgetClassNames(text)) {
                names.insert(name);
                nameList.append(name);
            }
        }
        std::vector<std::shared_ptr<const ParsedFile>> parses;
        for (const auto &[path, text] : files) {
            parses.push_back(parseDartFile(kRoot + u'/' + path, text, names));
        }
        controller.installProject(ProjectSnapshot(kRoot, PubspecInfo{}, std::move(parses),
                                                  std::vector<bool>(files.size(), false),
                                                  nameList));
        pagePath = kRoot + u"/lib/pages/pagina29/pagina29_widget.dart"_s;
        pageText = *controller.state().buffers.find(pagePath);
        controller.view().openClass(u"Pagina29Widget"_s);
    }

    // Installs the page's text with one more or one less character than the last time: each
    // call is a new revision.
    void keystroke()
    {
        typed = !typed;
        const QString text =
            typed ? QString(pageText).replace(u"'Título'"_s, u"'Títulos'"_s) : pageText;
        controller.setTexts(FileTexts{{pagePath, text}}, controller.state().selectedId);
    }

    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    QString pagePath;
    QString pageText;
    bool typed = false;
};

// The app's theme as the canvas reads it for the cache key and the frame.
void BM_AppThemePerKeystroke(benchmark::State &bench)
{
    Project project;
    for (auto _ : bench) {
        bench.PauseTiming();
        project.keystroke();
        bench.ResumeTiming();
        const EditorState &state = project.controller.state();
        const std::optional<QString> source = appEntry(state)->themeSource;
        const std::shared_ptr<const toolkit::ThemeData> theme = projectTheme(state);
        benchmark::DoNotOptimize(source);
        benchmark::DoNotOptimize(theme);
    }
}
BENCHMARK(BM_AppThemePerKeystroke)->Unit(benchmark::kMicrosecond);

// The values every page's expressions see, as the canvas builds them for a new revision.
void BM_PreviewEnvironmentPerKeystroke(benchmark::State &bench)
{
    Project project;
    for (auto _ : bench) {
        bench.PauseTiming();
        project.keystroke();
        bench.ResumeTiming();
        interpreter::PageEnvironmentInputs inputs =
            interpreter::projectEnvironmentInputs(project.controller.state());
        inputs.page = project.controller.state().current();
        const EvalEnv env = interpreter::pageEnvironment(inputs);
        benchmark::DoNotOptimize(env);
    }
}
BENCHMARK(BM_PreviewEnvironmentPerKeystroke)->Unit(benchmark::kMicrosecond);

// The colour pickers' list and the flow editor's variables, read once per revision.
void BM_PickerQueriesPerKeystroke(benchmark::State &bench)
{
    Project project;
    for (auto _ : bench) {
        bench.PauseTiming();
        project.keystroke();
        bench.ResumeTiming();
        const OrderedMap<toolkit::Color> colors = project.controller.theme().projectColors();
        const std::vector<FlowVar> vars = project.controller.flows().flowVariables();
        benchmark::DoNotOptimize(colors);
        benchmark::DoNotOptimize(vars);
    }
}
BENCHMARK(BM_PickerQueriesPerKeystroke)->Unit(benchmark::kMicrosecond);

// The same queries asked ten times in one revision, as the panels that follow the state do.
void BM_PickerQueriesTenTimesPerKeystroke(benchmark::State &bench)
{
    Project project;
    for (auto _ : bench) {
        bench.PauseTiming();
        project.keystroke();
        bench.ResumeTiming();
        for (int i = 0; i < 10; ++i) {
            const OrderedMap<toolkit::Color> colors = project.controller.theme().projectColors();
            const std::vector<FlowVar> vars = project.controller.flows().flowVariables();
            benchmark::DoNotOptimize(colors);
            benchmark::DoNotOptimize(vars);
        }
    }
}
BENCHMARK(BM_PickerQueriesTenTimesPerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
