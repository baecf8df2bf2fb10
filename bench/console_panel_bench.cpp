// The console panel under a flood of output: 100,000 lines appended while the output tab is
// open, in bursts of 2,000 lines per 50 ms of the console's coalesced notification (a chatty
// app or build), each burst ending in the panel's rebuild and one painted frame. The model keeps
// at most its cap of lines, so the memory the panel and the model hold stays bounded; the
// benchmark prints the resident memory before and after the flood.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/console/issues_buttons.h"
#include "platform/manual_timer_source.h"
#include "ui/look/editor_look.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <chrono>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "console_panel_bench";
    static char *argv[] = {name, nullptr};
    // Left for the process to end with: Qt's font caches are gone by the time static objects
    // are destroyed, and an application destroyed then crashes removing its fonts.
    static QApplication *const app = new QApplication(argc, argv);
    return *app;
}

/// The resident set size of this process, in MiB (Linux).
double residentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
        }
    }
    return 0;
}

void BM_ConsoleHundredThousandLines(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    core::EditorController editor(timers, console);
    core::RunController run(
        core::RunServices{.editor = editor, .console = console, .timers = timers});
    console::IssuesPopover popover(console::IssuesServices{editor, run, console}, 2, {});
    popover.resize(console::IssuesPopover::panelWidth, console::IssuesPopover::panelHeight);
    QImage frame(popover.size(), QImage::Format_ARGB32_Premultiplied);
    const double before = residentMiB();
    constexpr int total = 100000;
    constexpr int burst = 2000;
    for (auto _ : state) {
        for (int i = 0; i < total; ++i) {
            console.add(core::LogLine(
                QStringLiteral("I/flutter (4321): linha %1 de saída do app em execução").arg(i),
                core::LogLevel::Info));
            if ((i + 1) % burst == 0) {
                timers.advance(core::ConsoleModel::notifyDelay);
                QPainter painter(&frame);
                popover.render(&painter);
            }
        }
    }
    state.counters["lines_kept"] = double(console.lines().size());
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = residentMiB();
    state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_ConsoleHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
