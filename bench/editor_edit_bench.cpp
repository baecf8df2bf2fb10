// One visual edit through the editor controller on a large page: the operation, the const
// repair, the parse check of the result, the history entry and the new state. The page is a
// FlutterFlow-style page of about 100 KB (a scrolling column of cards, each with an image, texts,
// a row of chips and a button), formatted by the project's formatter the way an export is, in a
// project with a few other files. Every measured edit is taken back by an undo outside the
// measurement, so each iteration edits the same text.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/edits/widget_ops.h"
#include "core/model/tesk_node.h"
#include "core/project/project_snapshot.h"
#include "core/schema/widget_catalogue.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/manual_timer_source.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <optional>
#include <stdexcept>

using namespace pavlune;
using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// The edited page's path: used to install it, to find its parse and formatted flag in the state,
// and as the target of every edit.
const QString kPagePath = u"/projeto/lib/pages/catalogo/catalogo_widget.dart"_s;

QString card(int i)
{
    const QString n = QString::number(i);
    // One card on a single unformatted line; every %1 becomes `i`, so the route's id, the image
    // seed, both product texts, the price index and the add call all carry the same number. The
    // `\$` stays as written in the raw literal, where it is Dart's escaped dollar sign.
    return uR"(Padding(padding: EdgeInsetsDirectional.fromSTEB(16.0, 12.0, 16.0, 0.0), child: InkWell(splashColor: Colors.transparent, focusColor: Colors.transparent, hoverColor: Colors.transparent, highlightColor: Colors.transparent, onTap: () async { context.pushNamed('Detalhes', queryParameters: {'id': serializeParam(%1, ParamType.int)}.withoutNulls,); }, child: Container(width: double.infinity, decoration: BoxDecoration(color: FlutterFlowTheme.of(context).secondaryBackground, boxShadow: [BoxShadow(blurRadius: 4.0, color: Color(0x33000000), offset: Offset(0.0, 2.0),),], borderRadius: BorderRadius.circular(12.0),), child: Padding(padding: EdgeInsets.all(12.0), child: Column(mainAxisSize: MainAxisSize.max, crossAxisAlignment: CrossAxisAlignment.start, children: [Row(mainAxisSize: MainAxisSize.max, children: [ClipRRect(borderRadius: BorderRadius.circular(8.0), child: Image.network('https://picsum.photos/seed/%1/600', width: 64.0, height: 64.0, fit: BoxFit.cover,),), Expanded(child: Padding(padding: EdgeInsetsDirectional.fromSTEB(12.0, 0.0, 0.0, 0.0), child: Column(mainAxisSize: MainAxisSize.max, crossAxisAlignment: CrossAxisAlignment.start, children: [Text('Produto %1', style: FlutterFlowTheme.of(context).titleMedium.override(fontFamily: 'Readex Pro', letterSpacing: 0.0,),), Text('Descrição curta do produto %1', maxLines: 2, style: FlutterFlowTheme.of(context).bodySmall.override(fontFamily: 'Inter', color: FlutterFlowTheme.of(context).secondaryText, letterSpacing: 0.0,),),],),),), Icon(Icons.chevron_right_rounded, color: FlutterFlowTheme.of(context).secondaryText, size: 24.0,),],), Padding(padding: EdgeInsetsDirectional.fromSTEB(0.0, 8.0, 0.0, 0.0), child: Row(mainAxisSize: MainAxisSize.max, children: [Container(decoration: BoxDecoration(color: FlutterFlowTheme.of(context).accent1, borderRadius: BorderRadius.circular(8.0),), child: Padding(padding: EdgeInsets.all(4.0), child: Text('Novo', style: FlutterFlowTheme.of(context).labelSmall.override(fontFamily: 'Inter', letterSpacing: 0.0,),),),), Text(valueOrDefault<String>(formatNumber(_model.precos[%1], formatType: FormatType.decimal, currency: 'R\$ ',), '0'), style: FlutterFlowTheme.of(context).bodyMedium.override(fontFamily: 'Inter', letterSpacing: 0.0,),),].divide(SizedBox(width: 8.0,)),),), FFButtonWidget(onPressed: () async { await _model.adicionar(%1); }, text: 'Adicionar', options: FFButtonOptions(height: 40.0, padding: EdgeInsetsDirectional.fromSTEB(24.0, 0.0, 24.0, 0.0), iconPadding: EdgeInsetsDirectional.fromSTEB(0.0, 0.0, 0.0, 0.0), color: FlutterFlowTheme.of(context).primary, textStyle: FlutterFlowTheme.of(context).titleSmall.override(fontFamily: 'Inter', color: Colors.white, letterSpacing: 0.0,), elevation: 3.0, borderSide: BorderSide(color: Colors.transparent, width: 1.0,), borderRadius: BorderRadius.circular(8.0),),),],),),),),))"_s
        .arg(n);
}

// The page with one card between two marker comments; the card's numbers are all 7000.
QString pageSource()
{
    // The two marker comments let makeLargePage find the card's lines after formatting; the comma
    // after the card keeps it a list element, so the formatter lays it out on its own.
    const QString items = u"// cartões\n"_s + card(7000) + u",\n// fim dos cartões\n"_s;
    // The build method is one long line up to the Column's children, left for the formatter to lay
    // out.
    return uR"(import '/flutter_flow/flutter_flow_theme.dart';
import '/flutter_flow/flutter_flow_util.dart';
import '/flutter_flow/flutter_flow_widgets.dart';
import 'package:flutter/material.dart';
import 'catalogo_model.dart';
export 'catalogo_model.dart';

class CatalogoWidget extends StatefulWidget {
  const CatalogoWidget({super.key});

  @override
  State<CatalogoWidget> createState() => _CatalogoWidgetState();
}

class _CatalogoWidgetState extends State<CatalogoWidget> {
  late CatalogoModel _model;

  final scaffoldKey = GlobalKey<ScaffoldState>();

  @override
  void initState() {
    super.initState();
    _model = createModel(context, () => CatalogoModel());
  }

  @override
  void dispose() {
    _model.dispose();
    super.dispose();
  }

  @override
  Widget build(BuildContext context) {
    return GestureDetector(onTap: () => FocusScope.of(context).unfocus(), child: Scaffold(key: scaffoldKey, backgroundColor: FlutterFlowTheme.of(context).primaryBackground, appBar: AppBar(backgroundColor: FlutterFlowTheme.of(context).primary, automaticallyImplyLeading: false, title: Text('Catálogo', style: FlutterFlowTheme.of(context).headlineMedium.override(fontFamily: 'Inter Tight', color: Colors.white, fontSize: 22.0, letterSpacing: 0.0,),), centerTitle: false, elevation: 2.0,), body: SafeArea(top: true, child: SingleChildScrollView(child: Column(mainAxisSize: MainAxisSize.max, children: [
)"_s + items +
           uR"(],),),),),);
  }
}
)"_s;
}

// The page at about 100 KB, formatted as an export is. The one-card page is formatted, and its
// card repeated with other numbers of the same width: each item of the list is laid out on its
// own, so the copies are formatted too (laying out a page of long unformatted lines at once
// takes the formatter seconds).
QString makeLargePage()
{
    const CodeFormatter formatter;
    // If formatting fails, value_or yields an empty string, neither marker is found below, and the
    // check throws.
    const QString one = formatter.tryFormat(pageSource()).value_or(QString());
    const qsizetype open = one.indexOf(u"// cartões\n"_s);
    const qsizetype close = one.indexOf(u"// fim dos cartões\n"_s);
    if (open < 0 || close < 0) {
        throw std::runtime_error("the generated page does not format");
    }
    // The card starts just past the opening marker's newline, with its own indentation, and runs
    // up to the start of the closing marker's line, so it includes the card's trailing comma and
    // newline.
    const qsizetype cardStart = open + qsizetype(u"// cartões\n"_s.size());
    const qsizetype closeLine = one.lastIndexOf(u'\n', close) + 1;
    // Cutting at the start of the opening marker's line drops the marker together with its
    // indentation.
    const qsizetype openLine = one.lastIndexOf(u'\n', open) + 1;
    const QString cardText = one.mid(cardStart, closeLine - cardStart);
    QString cards;
    // Cards are added until they alone reach 100,000 code units; copy `i` turns every "7000" into
    // 7000 + i, which stays four digits while i is below 3000, so the formatted line widths still
    // hold. The QString copy is needed because replace changes the string it is called on.
    for (int i = 0; cards.size() < 100 * 1000; ++i) {
        cards += QString(cardText).replace(u"7000"_s, QString::number(7000 + i));
    }
    // The index just past the closing marker's line; joined with the part before the opening
    // marker's line, both markers vanish and the copies sit where the one card was.
    const qsizetype afterClose = one.indexOf(u'\n', close) + 1;
    return one.left(openLine) + cards + one.mid(afterClose);
}

// Made once: laying out the generated page takes seconds.
const QString &largePage()
{
    // A function-local static: built on the first call and then shared by every Fixture in the
    // process.
    static const QString page = makeLargePage();
    return page;
}

// Two more project files, each a path and its text: the model class the page imports and a
// separate StatelessWidget.
const QString kOtherFiles[][2] = {
    {u"/projeto/lib/pages/catalogo/catalogo_model.dart"_s,
     u"import '/flutter_flow/flutter_flow_util.dart';\nimport 'catalogo_widget.dart' show CatalogoWidget;\nimport 'package:flutter/material.dart';\n\nclass CatalogoModel extends FlutterFlowModel<CatalogoWidget> {\n  List<double> precos = [];\n\n  Future adicionar(int id) async {}\n\n  @override\n  void initState(BuildContext context) {}\n\n  @override\n  void dispose() {}\n}\n"_s},
    {u"/projeto/lib/components/selo_widget.dart"_s,
     u"import 'package:flutter/material.dart';\n\nclass SeloWidget extends StatelessWidget {\n  const SeloWidget({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n    return const Text('Selo');\n  }\n}\n"_s},
};

// The controller with the page's project installed and the page shown.
struct Fixture
{
    // Members are built in declaration order, so the timers and the console exist before the
    // controller that takes them.
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    // Kept for the page_kB counter in report.
    QString page = largePage();

    Fixture()
    {
        // The page comes first, then the other files, and the parses and formatted flags below
        // follow this order.
        std::vector<std::pair<QString, QString>> files = {{kPagePath, page}};
        for (const auto &other : kOtherFiles) {
            files.emplace_back(other[0], other[1]);
        }
        // Names from all files, each once, in the order first seen; the list goes into the
        // snapshot and its set into every parse, so each file is parsed knowing the widget classes
        // of the others.
        QStringList names;
        for (const auto &[path, text] : files) {
            for (const QString &name : collectWidgetClassNames(text)) {
                if (!names.contains(name)) {
                    names.append(name);
                }
            }
        }
        const QSet<QString> nameSet(names.cbegin(), names.cend());
        const CodeFormatter formatter;
        std::vector<std::shared_ptr<const ParsedFile>> parses;
        std::vector<bool> formatted;
        for (const auto &[path, text] : files) {
            parses.push_back(parseDartFile(path, text, nameSet));
            // One flag per file, in the same order as the parses; report reads the page's flag
            // back from the controller state.
            formatted.push_back(formatter.isFormatted(text));
        }
        PubspecInfo pubspec;
        pubspec.name = u"projeto"_s;
        pubspec.sdk = u">=3.0.0 <4.0.0"_s;
        controller.installProject(ProjectSnapshot(u"/projeto"_s, pubspec, std::move(parses),
                                                  std::move(formatted), names));
        // Shows the CatalogoWidget class of the installed page.
        controller.setTexts({}, std::nullopt, u"CatalogoWidget"_s);
        // Stops the benchmark when the controller's parse of the page reports any problem; the
        // lookup assumes the page's path is in the parsed map.
        if (!controller.state().parsed.find(kPagePath)->get()->problems.empty()) {
            throw std::runtime_error("the generated page has syntax errors");
        }
    }

    // The middle node of type `type` in the page's tree.
    QString middleNode(const QString &type) const
    {
        // The parse held in the controller state, which is the one the edits work on.
        const auto &parse = *controller.state().parsed.find(kPagePath);
        QStringList ids;
        for (const WidgetClassInfo &info : parse->classes) {
            if (!info.root) {
                continue;
            }
            for (const TeskNode &node : info.root->descendants()) {
                if (node.type() == type) {
                    ids.append(node.id());
                }
            }
        }
        if (ids.isEmpty()) {
            throw std::runtime_error("the page has no node of the type asked for");
        }
        // The middle match in tree order: with 31 matches, 31 / 2 is 15, the sixteenth; with 2
        // matches it is index 1.
        return ids[ids.size() / 2];
    }

    // Applies `operation`, measured, and undoes it, unmeasured.
    void editAndUndo(benchmark::State &state, const EditorController::Operation &operation)
    {
        // A refused edit stops the benchmark with an error, and nothing is undone.
        if (!controller.apply(u"bench"_s, operation, std::nullopt, kPagePath)) {
            state.SkipWithError("the edit was refused");
            return;
        }
        // Timing is paused for the undo, so its cost is left out and the next measured apply
        // starts from the same text.
        state.PauseTiming();
        controller.undo();
        state.ResumeTiming();
    }
};

void report(benchmark::State &state, const Fixture &fixture)
{
    state.counters["page_kB"] = double(fixture.page.size()) / 1000.0;
    // Read after the last undo, so it is whatever time the state then holds, 0 when it holds none.
    state.counters["last_edit_ms"] = fixture.controller.state().lastEditMs.value_or(0.0);
    // 1 when the page counts as formatter-clean, as an exported page does.
    state.counters["clean"] = *fixture.controller.state().formatted.find(kPagePath) ? 1.0 : 0.0;
}

void BM_SetPropertyOnLargePage(benchmark::State &state)
{
    Fixture fixture;
    // The middle Text node; its "#0" argument is set to one of seven quoted strings in turn.
    const QString id = fixture.middleNode(u"Text"_s);
    int i = 0;
    for (auto _ : state) {
        const QString value = u"'Nome "_s + QString::number(i++ % 7) + u"'"_s;
        fixture.editAndUndo(state, [&](const EditContext &ctx) {
            return WidgetOps::setProp(ctx, id, u"#0"_s, value);
        });
    }
    report(state, fixture);
}
// Five repetitions of the whole benchmark, and only their aggregates are reported.
BENCHMARK(BM_SetPropertyOnLargePage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_InsertTemplateOnLargePage(benchmark::State &state)
{
    Fixture fixture;
    const QString parent = fixture.middleNode(u"Column"_s);
    // specFor gives null when the catalogue lacks the type; the benchmark then stops before any
    // edit.
    const WidgetSpec *container = specFor(u"Container"_s);
    if (!container) {
        state.SkipWithError("the catalogue has no Container");
        return;
    }
    for (auto _ : state) {
        fixture.editAndUndo(state, [&](const EditContext &ctx) {
            // Inserts the Container's template source into the middle Column's children at index
            // 1, after its first child.
            return WidgetOps::insert(ctx, parent, u"children"_s, container->templateSource, 1);
        });
    }
    report(state, fixture);
}
BENCHMARK(BM_InsertTemplateOnLargePage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WrapOnLargePage(benchmark::State &state)
{
    Fixture fixture;
    // The middle Row is wrapped in a Padding each iteration, and the undo takes the wrapper away
    // again.
    const QString id = fixture.middleNode(u"Row"_s);
    for (auto _ : state) {
        fixture.editAndUndo(
            state, [&](const EditContext &ctx) { return WidgetOps::wrap(ctx, id, u"Padding"_s); });
    }
    report(state, fixture);
}
BENCHMARK(BM_WrapOnLargePage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
