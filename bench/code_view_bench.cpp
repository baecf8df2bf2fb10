// The code views on a file of 5,000 lines: highlighting the whole text into coloured lines (the
// code view does it when the text or the look changes), one frame of the code view scrolled to
// the middle (what a scroll step costs), and one keystroke in the code workspace's editor (the
// whole text highlighted again, the blocks recoloured, the text handed to the controller).

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/project/project_loader.h"
#include "core/project/project_snapshot.h"
#include "features/code/code_view.h"
#include "features/code/code_workspace.h"
#include "features/code/dart_highlighter.h"
#include "platform/manual_timer_source.h"
#include "ui/look/editor_look.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

/// A page of about 5,000 lines: widget classes with strings, numbers, comments, interpolation
/// and a multi-line string each.
QString fiveThousandLines()
{
    QString text = u"import 'package:flutter/material.dart';\n\n"_s;
    int i = 0;
    while (text.count(u'\n') < 5000) {
        text += uR"(/// Card number %1.
class Cartao%1 extends StatelessWidget {
  const Cartao%1({super.key, required this.titulo});

  final String titulo;

  @override
  Widget build(BuildContext context) {
    // A padded column of texts.
    return Padding(
      padding: const EdgeInsets.symmetric(horizontal: 16.0, vertical: 8),
      child: Column(
        crossAxisAlignment: CrossAxisAlignment.start,
        children: [
          Text('Título $titulo ${titulo.length}', style: const TextStyle(fontSize: 18)),
          const Text('''linha um
linha dois'''),
          if (titulo.isNotEmpty) Icon(Icons.star, color: Colors.amber, size: 0x18),
        ],
      ),
    );
  }
}

)"_s.arg(i++);
    }
    return text;
}

QApplication &application()
{
    static int argc = 1;
    static char name[] = "code_view_bench";
    static char *argv[] = {name, nullptr};
    // Left for the process to end with: Qt's font caches are gone by the time static objects
    // are destroyed, and an application destroyed then crashes removing its fonts.
    static QApplication *const app = new QApplication(argc, argv);
    return *app;
}

void BM_HighlightFiveThousandLines(benchmark::State &state)
{
    application();
    const QString text = fiveThousandLines();
    for (auto _ : state) {
        benchmark::DoNotOptimize(code::highlightLines(text, true));
    }
    state.counters["lines"] = double(text.count(u'\n') + 1);
}
BENCHMARK(BM_HighlightFiveThousandLines)->Unit(benchmark::kMillisecond);

void BM_CodeViewScrollFrame(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    code::CodeLines lines;
    lines.resize(460, 900);
    lines.setLines(code::highlightLines(fiveThousandLines(), true));
    QImage image(460, 900, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // One wheel step further each frame, in the middle of the file.
        lines.verticalScrollBar()->setValue(2500 * code::CodeLines::rowHeight + (step++ % 50) * 51);
        QPainter painter(&image);
        lines.viewport()->render(&painter);
    }
    state.counters["rows"] = lines.paintedRows();
}
BENCHMARK(BM_CodeViewScrollFrame)->Unit(benchmark::kMillisecond);

void BM_CodeWorkspaceKeystroke(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    QTemporaryDir folder;
    const QString lib = folder.filePath(u"lib"_s);
    QDir().mkpath(lib);
    QFile pubspec(folder.filePath(u"pubspec.yaml"_s));
    pubspec.open(QIODevice::WriteOnly);
    pubspec.write("name: banco\nenvironment:\n  sdk: ^3.4.0\n");
    pubspec.close();
    QFile main(lib + u"/main.dart"_s);
    main.open(QIODevice::WriteOnly);
    main.write(fiveThousandLines().toUtf8());
    main.close();
    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    core::EditorController editor(timers, console);
    const core::ProjectSnapshot snapshot = core::loadProjectSync(folder.path());
    editor.installProject(snapshot);
    const QString path = editor.state().buffers.keys().front();
    code::FileEditor fileEditor(editor, path);
    fileEditor.resize(900, 900);
    QPlainTextEdit *edit = fileEditor.textEdit();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    for (auto _ : state) {
        cursor.insertText(u"x"_s);
        QApplication::processEvents();
    }
    state.counters["passes"] = fileEditor.highlighter()->passes();
}
BENCHMARK(BM_CodeWorkspaceKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
