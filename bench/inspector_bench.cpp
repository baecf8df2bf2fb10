// The inspector's speed: showing the properties of a newly selected node on a page of about 400
// nodes (rows built anew for another type, bound in place for the same type), one keystroke in
// a number field through its debounce to new canvas pixels on a page of about 200 nodes (the
// write, the parse, the new state, the inspector's update and the canvas's repaint), and the
// icon picker: opening it and filtering its names per keystroke.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/model/tesk_node.h"
#include "core/project/project_snapshot.h"
#include "core/widget_tree/dart_file_parser.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "features/inspector/prop_editors.h"
#include "features/inspector/properties_panel.h"
#include "features/pickers/icon_list_model.h"
#include "features/pickers/icon_model.h"
#include "features/pickers/icon_picker.h"
#include "platform/manual_timer_source.h"
#include "ui/look/editor_look.h"
#include "ui/widgets/number_field.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <stdexcept>

using namespace pavlune;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPagePath = u"/projeto/lib/pages/lista_widget.dart"_s;

/// A scaffold over a column of `rows` padded rows, each an icon and two texts (5 nodes a row).
QString pageSource(int rows)
{
    QString items;
    for (int i = 0; i < rows; ++i) {
        items += uR"(
          Padding(
            padding: const EdgeInsets.symmetric(horizontal: 16, vertical: 6),
            child: Row(children: [
              const Icon(Icons.star, color: Colors.amber),
              Text('Item %1', style: const TextStyle(fontSize: 16)),
              const Text('detalhe'),
            ]),
          ),)"_s.arg(i);
    }
    return uR"(import 'package:flutter/material.dart';

class ListaWidget extends StatelessWidget {
  const ListaWidget({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: const Text('Lista')),
      body: SingleChildScrollView(
        child: Column(children: [%1
        ]),
      ),
    );
  }
}
)"_s.arg(items);
}

QApplication &application()
{
    static int argc = 1;
    static char name[] = "inspector_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Never destroyed: the application's fonts must outlive the exit of the benchmarks.
    static QApplication *app = [] {
        auto *made = new QApplication(argc, argv);
        ui::EditorLook::apply(true);
        return made;
    }();
    return *app;
}

struct Fixture
{
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    core::EditorController editor{timers, console};
    std::unique_ptr<inspector::PropertiesPanel> panel;
    int nodes = 0;

    explicit Fixture(int rows)
    {
        application();
        const QString page = pageSource(rows);
        QStringList names;
        for (const QString &name : core::collectWidgetClassNames(page)) {
            names.append(name);
        }
        const QSet<QString> nameSet(names.cbegin(), names.cend());
        std::vector<std::shared_ptr<const core::ParsedFile>> parses = {
            core::parseDartFile(kPagePath, page, nameSet)};
        core::PubspecInfo pubspec;
        pubspec.name = u"projeto"_s;
        pubspec.sdk = u">=3.0.0 <4.0.0"_s;
        editor.installProject(
            core::ProjectSnapshot(u"/projeto"_s, pubspec, std::move(parses), {true}, names));
        editor.setTexts({}, std::nullopt, u"ListaWidget"_s);
        const core::WidgetClassInfo *info = editor.state().current();
        if (info == nullptr || !info->root) {
            throw std::runtime_error("the page has no tree");
        }
        for ([[maybe_unused]] const core::TeskNode &node : info->root->descendants()) {
            ++nodes;
        }
        panel = std::make_unique<inspector::PropertiesPanel>(editor, timers);
        panel->resize(360, 1000);
        panel->show();
        QApplication::processEvents();
    }

    /// The ids of the nodes of type `type`, in page order.
    QStringList idsOf(const QString &type) const
    {
        QStringList ids;
        for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
            if (node.type() == type) {
                ids.append(node.id());
            }
        }
        return ids;
    }
};

/// Selecting a node and showing its properties. range(0): 0 goes round one node of each of
/// the page's eight types, more than the panel keeps aside, so every selection builds its rows;
/// 1 moves between a Text and a Padding, whose rows were put aside and are bound again; 2
/// moves between two Texts, whose rows are bound in place.
void BM_InspectorSelect(benchmark::State &state)
{
    Fixture fixture(80);
    QStringList ids;
    if (state.range(0) == 0) {
        for (const QString &type : {u"Scaffold"_s, u"AppBar"_s, u"SingleChildScrollView"_s,
                                    u"Column"_s, u"Padding"_s, u"Row"_s, u"Icon"_s, u"Text"_s}) {
            ids.append(fixture.idsOf(type).value(fixture.idsOf(type).size() / 2));
        }
    } else if (state.range(0) == 1) {
        ids = {fixture.idsOf(u"Text"_s)[40], fixture.idsOf(u"Padding"_s)[50]};
    } else {
        ids = {fixture.idsOf(u"Text"_s)[40], fixture.idsOf(u"Text"_s)[60]};
    }
    for (const QString &id : ids) {
        fixture.editor.select(id);
        fixture.panel->refresh();
    }
    const int buildsBefore = fixture.panel->rowBuilds();
    qsizetype next = 0;
    for (auto _ : state) {
        fixture.editor.select(ids[next++ % ids.size()]);
        fixture.panel->refresh();
    }
    const int builds = fixture.panel->rowBuilds() - buildsBefore;
    if (state.range(0) == 0 ? builds < int(state.iterations()) : builds != 0) {
        state.SkipWithError("the rows were not built or kept as expected");
    }
    state.counters["nodes"] = fixture.nodes;
    state.counters["builds_per_selection"] = double(builds) / double(state.iterations());
}
BENCHMARK(BM_InspectorSelect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// One keystroke in the text size field of a text, through the 140 ms debounce, to new pixels
/// of the canvas: the write, the parse, the new state, the inspector and the canvas.
void BM_InspectorKeystrokeToPixels(benchmark::State &state)
{
    Fixture fixture(40);
    canvas::CanvasController canvasState;
    canvas::CanvasView view(fixture.editor, canvasState);
    view.resize(1200, 1000);
    view.show();
    QApplication::processEvents();
    view.refresh();
    view.repaint();
    const QString id = fixture.idsOf(u"Text"_s)[21];
    fixture.editor.select(id);
    fixture.panel->refresh();
    inspector::PropEditor *style = fixture.panel->propRow(id + u":style"_s);
    if (style == nullptr) {
        state.SkipWithError("no style row");
        return;
    }
    QLineEdit *size = style->findChildren<ui::NumberField *>().value(0)->editor();
    size->setFocus();
    const int buildsBefore = view.previewBuilds();
    int round = 0;
    for (auto _ : state) {
        size->selectAll();
        const QString digit = QString::number(1 + round++ % 9);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.toInt(), Qt::NoModifier, digit);
        QApplication::sendEvent(size, &press);
        fixture.timers.advance(140ms);
        fixture.panel->refresh();
        view.refresh();
        view.repaint();
    }
    if (view.previewBuilds() - buildsBefore < int(state.iterations())) {
        state.SkipWithError("a keystroke did not reach the canvas");
    }
    state.counters["nodes"] = fixture.nodes;
}
BENCHMARK(BM_InspectorKeystrokeToPixels)->Unit(benchmark::kMillisecond);

/// The icon picker's names for each prefix of a typed word, on the Material tab (8,825 names)
/// and on the Font Awesome tab: one filter per keystroke.
void BM_IconFilterPerKeystroke(benchmark::State &state)
{
    const bool fontAwesome = state.range(0) == 1;
    const QString word = fontAwesome ? u"circlecheck"_s : u"arrow_back"_s;
    pickers::shownIconRows(fontAwesome, u"x"); // the tables, built once
    qsizetype i = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto rows =
            pickers::shownIconRows(fontAwesome, QStringView(word).left(1 + i++ % word.size()));
        shown += rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["names"] = double(fontAwesome ? pickers::IconNameTable::fontAwesome().size()
                                                 : pickers::IconNameTable::material().size());
}
BENCHMARK(BM_IconFilterPerKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Opening the icon picker: its content built, laid out and drawn once.
void BM_IconPickerOpen(benchmark::State &state)
{
    application();
    pickers::shownIconRows(false, u"x");
    for (auto _ : state) {
        pickers::IconPickerPanel panel(true, false, {}, {});
        panel.show();
        panel.repaint();
    }
}
BENCHMARK(BM_IconPickerOpen)->Unit(benchmark::kMillisecond);

} // namespace
