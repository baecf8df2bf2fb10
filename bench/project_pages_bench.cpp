// How long a project page takes to open on a large FlutterFlow export: 600 files, of which 500
// are assets, 90 Dart pages, lib/app_state.dart and a pubspec with its packages. Opening is
// building the page (reading what it shows through the controller) and its first layout.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/app_state_page.h"
#include "features/project_pages/assets_page.h"
#include "features/project_pages/dependencies_page.h"
#include "features/project_pages/supabase_page.h"
#include "platform/manual_timer_source.h"
#include "platform/run_to_end.h"
#include "ui/look/editor_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first; if the file cannot be opened it is skipped silently and stays
// absent.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// Builds the whole export under a temporary folder and opens it in the editor controller, so every
// page benchmark measures against the same loaded project.
struct LargeExport
{
    LargeExport()
    {
        // The platform is set before any application is created; unlike the other benchmarks, this
        // overwrites a value already in the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "project_pages_bench";
        static char *argv[] = {name, nullptr};
        // An application made elsewhere is reused, and `app` then stays null; otherwise this
        // object owns it.
        if (QApplication::instance() == nullptr) {
            app = std::make_unique<QApplication>(argc, argv);
        }
        // Applied once, before any page is built, so every measured page is built under the same
        // look.
        ui::EditorLook::apply(true);
        const QString root = dir.path();
        QByteArray pubspec = "name: grande\ndescription: Uma loja grande.\nversion: 1.2.3+45\n"
                             "environment:\n  sdk: '>=3.0.0 <4.0.0'\ndependencies:\n  flutter:\n"
                             "    sdk: flutter\n";
        // Forty packages, for example i = 3 gives "  pacote_3: ^1.3.0".
        for (int i = 0; i < 40; ++i) {
            pubspec +=
                "  pacote_" + QByteArray::number(i) + ": ^1." + QByteArray::number(i) + ".0\n";
        }
        pubspec += "dev_dependencies:\n  flutter_lints: ^3.0.0\nflutter:\n  assets:\n    - "
                   "assets/images/\n";
        write(root + u"/pubspec.yaml"_s, pubspec);
        // 500 assets of 2048 + i bytes each, so sizes run from 2048 to 2547, every byte of a file
        // set to char(i).
        for (int i = 0; i < 500; ++i) {
            write(root + u"/assets/images/imagem_"_s + QString::number(i) + u".png"_s,
                  QByteArray(2048 + i, char(i)));
        }
        QByteArray state =
            "import 'package:flutter/material.dart';\n\nclass FFAppState extends "
            "ChangeNotifier {\n  static FFAppState _instance = FFAppState._internal();\n"
            "  factory FFAppState() => _instance;\n  FFAppState._internal();\n\n";
        // Sixty fields cycle by i % 3 through List<int>, double and String, each with a private
        // field, getter and setter; i = 1 gives "double _valor1 = 1.5;".
        for (int i = 0; i < 60; ++i) {
            const QByteArray n = "valor" + QByteArray::number(i);
            const QByteArray type = i % 3 == 0 ? "List<int>" : (i % 3 == 1 ? "double" : "String");
            const QByteArray init = i % 3 == 0 ? "[1, 2, 3]" : (i % 3 == 1 ? "1.5" : "'texto'");
            state += "  " + type + " _" + n + " = " + init + ";\n  " + type + " get " + n +
                     " => _" + n + ";\n  set " + n + "(" + type + " value) {\n    _" + n +
                     " = value;\n  }\n\n";
        }
        state += "}\n";
        write(root + u"/lib/app_state.dart"_s, state);
        write(root + u"/lib/main.dart"_s,
              "import 'package:flutter/material.dart';\n\nvoid main() {\n  runApp(const "
              "MaterialApp(home: Scaffold()));\n}\n");
        // Ninety small stateless pages under lib/pages, one class each.
        for (int i = 0; i < 90; ++i) {
            const QByteArray cls = "Pagina" + QByteArray::number(i) + "Widget";
            write(root + u"/lib/pages/pagina_"_s + QString::number(i) + u"_widget.dart"_s,
                  "import 'package:flutter/material.dart';\n\nclass " + cls +
                      " extends StatelessWidget {\n  const " + cls +
                      "({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n    "
                      "return Scaffold(body: Column(children: [Text('a'), Text('b')]));\n  }\n}\n");
        }
        // Files outside lib, under android and web, complete the export layout.
        write(root + u"/android/app/build.gradle"_s,
              "android {\n  defaultConfig {\n    applicationId \"com.exemplo.grande\"\n  }\n}\n");
        write(root + u"/web/index.html"_s, "<html></html>\n");
        // The constructor waits, up to two minutes, for the project to finish opening, so no
        // benchmark starts on a half-loaded project.
        platform::runToEnd(editor.openProject(root), std::chrono::minutes(2), [] {});
    }

    // Timed: constructing the page, resizing it to 1400 by 900, showing it and running the queued
    // events; its destruction is kept out of the measurement.
    template <typename Page> void open(benchmark::State &state)
    {
        project_pages::PageServices services{
            .editor = editor, .console = console, .timers = timers};
        for (auto _ : state) {
            auto page = std::make_unique<Page>(services);
            page->resize(1400, 900);
            page->show();
            // Running the event loop here lets the show and first layout events happen inside the
            // timed span.
            QApplication::processEvents();
            benchmark::DoNotOptimize(page.get());
            // Destroying the page and draining the events it posts are untimed, so they do not
            // count against the next page opened.
            state.PauseTiming();
            page.reset();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }

    // Members are built in declaration order: the application comes first and is destroyed last,
    // and the folder exists before the constructor body reads its path.
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    // The timer source is declared before the console and editor because both are constructed from
    // it, and the console before the editor, which is constructed from it.
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    core::EditorController editor{timers, console};
};

// Built on the first benchmark that runs, then shared by all five, so the export is generated and
// opened only once.
LargeExport &project()
{
    // Kept to the end of the process: the application and the pages' workers must not be torn
    // down by static destruction.
    static LargeExport *large = new LargeExport;
    return *large;
}

void BM_OpenAppSettingsPage(benchmark::State &state)
{
    project().open<project_pages::AppSettingsPage>(state);
}
void BM_OpenDependenciesPage(benchmark::State &state)
{
    project().open<project_pages::DependenciesPage>(state);
}
void BM_OpenAssetsPage(benchmark::State &state)
{
    project().open<project_pages::AssetsPage>(state);
}
void BM_OpenAppStatePage(benchmark::State &state)
{
    project().open<project_pages::AppStatePage>(state);
}
void BM_OpenSupabasePage(benchmark::State &state)
{
    project().open<project_pages::SupabasePage>(state);
}

// Each page type is measured separately in milliseconds, against the same loaded export.
BENCHMARK(BM_OpenAppSettingsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDependenciesPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAssetsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAppStatePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSupabasePage)->Unit(benchmark::kMillisecond);

} // namespace
