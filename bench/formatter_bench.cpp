// Formatting speed on a page the size of the edit path's limit (16000 characters): a
// FlutterFlow-style widget with a deep build method, written once already formatted (the common
// isFormatted check) and once squeezed onto few lines (the most line splitting); in the short
// style and in the tall style.
//
// BM_CheckDesignFile and BM_FormatDesignFile: the whole-file check (`isFormattedDart`) and the
// formatting (`formatDartSource`) of the long design file of editor_scale_bench (N small widget
// classes, about 300 bytes each: 34,079 make 10 MB), in the style of its project (language
// version 3.0), with the formatter's working memory in the first iteration: `peak_rss_MiB`, the
// growth of the peak resident size over the resident size before (the freed memory handed back
// first).

#include "dart/formatter.h"
#include "design_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <optional>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

QString section(int i)
{
    const QString n = QString::number(i);
    return u"            Padding(\n"
           u"              padding: EdgeInsetsDirectional.fromSTEB(16.0, 12.0, 16.0, 0.0),\n"
           u"              child: Row(\n"
           u"                mainAxisSize: MainAxisSize.max,\n"
           u"                mainAxisAlignment: MainAxisAlignment.spaceBetween,\n"
           u"                children: [\n"
           u"                  Text(\n"
           u"                    FFLocalizations.of(context).getText('label"_s +
           n +
           u"'),\n"
           u"                    style: FlutterFlowTheme.of(context).bodyMedium.override(\n"
           u"                          fontFamily: 'Readex Pro',\n"
           u"                          letterSpacing: 0.0,\n"
           u"                        ),\n"
           u"                  ),\n"
           u"                  FFButtonWidget(\n"
           u"                    onPressed: () async {\n"
           u"                      setState(() => _model.counter"_s +
           n + u" = _model.counter"_s + n +
           u" + 1);\n"
           u"                      await actions.saveValue(context, _model.counter"_s +
           n +
           u");\n"
           u"                    },\n"
           u"                    text: 'Button "_s +
           n +
           u"',\n"
           u"                    options: FFButtonOptions(\n"
           u"                      height: 40.0,\n"
           u"                      color: FlutterFlowTheme.of(context).primary,\n"
           u"                      borderRadius: BorderRadius.circular(8.0),\n"
           u"                    ),\n"
           u"                  ),\n"
           u"                ],\n"
           u"              ),\n"
           u"            ),\n"_s;
}

QString page()
{
    QString text = u"import 'package:flutter/material.dart';\n\n"
                   u"class HomePageWidget extends StatefulWidget {\n"
                   u"  const HomePageWidget({super.key});\n\n"
                   u"  @override\n"
                   u"  State<HomePageWidget> createState() => _HomePageWidgetState();\n"
                   u"}\n\n"
                   u"class _HomePageWidgetState extends State<HomePageWidget> {\n"
                   u"  @override\n"
                   u"  Widget build(BuildContext context) {\n"
                   u"    return Scaffold(\n"
                   u"      body: SafeArea(\n"
                   u"        top: true,\n"
                   u"        child: Column(\n"
                   u"          mainAxisSize: MainAxisSize.max,\n"
                   u"          children: [\n"_s;
    const QString tail = u"          ],\n        ),\n      ),\n    );\n  }\n}\n"_s;
    for (int i = 0; text.size() + tail.size() < 16000; ++i) {
        text += section(i);
    }
    return text + tail;
}

/// The same code with its line breaks and indentation collapsed.
QString squeezed(const QString &text)
{
    QString out;
    bool space = false;
    for (QChar c : text) {
        if (c == u'\n' || c == u' ') {
            space = true;
            continue;
        }
        if (space && !out.isEmpty()) {
            out += u' ';
        }
        space = false;
        out += c;
    }
    return out;
}

/// The short style (language version 3.6) or the tall style (3.7 and later).
pavlune::dart::FormatOptions styleOptions(bool tall)
{
    pavlune::dart::FormatOptions options;
    options.languageMinor = tall ? 7 : 6;
    return options;
}

void runFormat(benchmark::State &state, const QString &input, bool tall = false)
{
    const pavlune::dart::FormatOptions options = styleOptions(tall);
    if (!pavlune::dart::formatDartSource(input, options)) {
        state.SkipWithError("the input does not format");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(pavlune::dart::formatDartSource(input, options));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * input.size() * 2);
    state.counters["chars"] = double(input.size());
}

void BM_FormatFormattedPage(benchmark::State &state)
{
    static const QString formatted = pavlune::dart::formatDartSource(page()).value_or(QString());
    runFormat(state, formatted);
}
BENCHMARK(BM_FormatFormattedPage)->Unit(benchmark::kMillisecond);

void BM_FormatSqueezedPage(benchmark::State &state)
{
    static const QString input = squeezed(page());
    runFormat(state, input);
}
BENCHMARK(BM_FormatSqueezedPage)->Unit(benchmark::kMillisecond);

void BM_FormatFormattedPageTall(benchmark::State &state)
{
    static const QString formatted =
        pavlune::dart::formatDartSource(page(), styleOptions(true)).value_or(QString());
    runFormat(state, formatted, true);
}
BENCHMARK(BM_FormatFormattedPageTall)->Unit(benchmark::kMillisecond);

void BM_FormatSqueezedPageTall(benchmark::State &state)
{
    static const QString input = squeezed(page());
    runFormat(state, input, true);
}
BENCHMARK(BM_FormatSqueezedPageTall)->Unit(benchmark::kMillisecond);

/// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
double statusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble();
        }
    }
    return 0;
}

/// The most memory a piece of work takes above what was resident when it started: the peak
/// resident size, reset before the work, once the freed memory went back to the system. (The
/// heap in use, sampled on another thread, gives the same figures within 4 %, but `mallinfo2`
/// holds the allocator's lock long enough on a large heap to slow the work down many times.)
class WorkingMemory
{
public:
    WorkingMemory()
    {
        malloc_trim(0);
        // "5" resets the peak resident size to the current one.
        QFile clear(u"/proc/self/clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
        }
        m_rssBefore = statusKiB("VmRSS:");
    }

    /// Records the peak in MiB as the benchmark's counter.
    void report(benchmark::State &state) const
    {
        state.counters["peak_rss_MiB"] = (statusKiB("VmHWM:") - m_rssBefore) / 1024.0;
    }

private:
    double m_rssBefore = 0;
};

/// The options of the design file's project (its SDK constraint starts at 3.0).
pavlune::dart::FormatOptions designFileOptions()
{
    pavlune::dart::FormatOptions options;
    options.languageMinor = 0;
    return options;
}

const QString &designFileOf(benchmark::State &state)
{
    static int classes = -1;
    static QString text;
    if (classes != int(state.range(0))) {
        classes = int(state.range(0));
        text = pavlune::bench::designFileText(classes);
    }
    return text;
}

/// The first iteration's working memory is reported; the later ones reuse what it freed.
void BM_CheckDesignFile(benchmark::State &state)
{
    const QString &text = designFileOf(state);
    const WorkingMemory memory;
    bool reported = false;
    for (auto _ : state) {
        if (!pavlune::dart::isFormattedDart(text, designFileOptions())) {
            state.SkipWithError("the design file is not formatted");
            return;
        }
        if (!reported) {
            memory.report(state);
            reported = true;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_CheckDesignFile)->Arg(8000)->Arg(34079)->Unit(benchmark::kMillisecond);

void BM_FormatDesignFile(benchmark::State &state)
{
    const QString &text = designFileOf(state);
    const WorkingMemory memory;
    bool reported = false;
    for (auto _ : state) {
        const std::optional<QString> formatted =
            pavlune::dart::formatDartSource(text, designFileOptions());
        if (!formatted || *formatted != text) {
            state.SkipWithError("the design file does not format to itself");
            return;
        }
        if (!reported) {
            memory.report(state);
            reported = true;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_FormatDesignFile)->Arg(8000)->Arg(34079)->Unit(benchmark::kMillisecond);

} // namespace
