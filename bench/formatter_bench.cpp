// Formatting speed on a page the size of the edit path's limit (16000 characters): a
// FlutterFlow-style widget with a deep build method, written once already formatted (the common
// isFormatted check) and once squeezed onto few lines (the most line splitting); in the short
// style and in the tall style.

#include "dart/formatter.h"

#include <benchmark/benchmark.h>

#include <QString>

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

} // namespace
