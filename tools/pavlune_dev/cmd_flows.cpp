// pavlune-dev flows [--show N] PATH...: reads every callback closure of the Dart files under the
// given folders (or files) as an action flow and checks the round trip: the flow written back
// must parse as a closure, read again as the same flow, and write the same text again. Also
// lists, over the widget trees of the files, the widget events that carry flows, the gesture
// wrappers and the keyboard shortcuts of the pages.
//
// A callback is a function literal passed as a named argument whose name starts with "on", to
// addPostFrameCallback (a page-load callback), or as a value of a CallbackShortcuts bindings map
// entry. Prints counts of flows, blocks per kind and steps per kind, and the first N (default
// 20) round-trip mismatches. Checks also that every callback written back untouched in its place,
// as the flow editor writes it, is the callback's text byte for byte, and that changing any one
// step and writing the flow again changes nothing outside that step's text; counts FlutterFlow's
// buttons and those whose tap flow is listed. Also writes every page-load flow back in place and
// removes it, and adds a timer field to every page model ("*_model.dart"), checking that the
// results parse. Exits 1 when there is any mismatch or problem.

#include "command.h"

#include "core/actions/flow_reader.h"
#include "core/actions/flow_text.h"
#include "core/actions/flow_writer.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "core/actions/timer_fields.h"
#include "core/actions/widget_events.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include "dart_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using namespace pavlune::core;

struct Stats
{
    int files = 0;
    int filesWithErrors = 0;
    int flows = 0;
    int protocolFlows = 0;
    int customOnly = 0;
    std::map<FlowNodeKind, int> blocks;
    std::map<StepKind, int> steps;
    int unparsable = 0;
    // Flows whose async flag, redraw protocol or bottom-sheet options the writer derived anew
    // (an "await" inside a nested closure, a result stored in the page model, a sheet without
    // options of its own).
    int normalised = 0;
    QStringList mismatches;
    std::map<ActionTrigger, int> triggers;
    int wrappers = 0;
    int shortcutPages = 0;
    int bindings = 0;
    int combos = 0;
    int statePages = 0;
    int pageLoads = 0;
    int pageLoadFlows = 0;
    int models = 0;
    QStringList pageLoadProblems;
    int identical = 0;
    QStringList notIdentical;
    int changedSteps = 0;
    int arrowsToBlocks = 0;
    int unchangeableSteps = 0;
    QStringList changedElsewhere;
    int flutterFlowButtons = 0;
    int flutterFlowButtonFlows = 0;
};

QString optionalBool(const std::optional<bool> &value)
{
    return value ? (*value ? u"1"_s : u"0"_s) : u"-"_s;
}

// The structure of a flow's blocks as one text: every field that reading sets, the marks of the
// redraw protocol only when `withMarks`.
void fingerprint(const FlowNodes &nodes, QString &out, bool withMarks)
{
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>()) {
            const ActionStep &s = action->step;
            out += u"A("_s + stepKindName(s.kind) + u'|' + s.page.value_or(u"-"_s) + u'|' + s.text +
                   u'|' + s.title + u'|' + s.code + u'|' + s.field + u'|' + s.value + u'|' +
                   updateModeName(s.mode) + u'|' + QString::number(s.rebuild) +
                   QString::number(s.flutterFlow) + QString::number(s.replace) + u'|' + s.extra +
                   u'|' + s.stateClass + u'|' + s.rebuildCall + u'|';
            for (const StateUpdate &u : s.allUpdates()) {
                out += u.field + u'=' + updateModeName(u.mode) + u':' + u.value + u';';
            }
            // A bottom sheet without options of its own is written with the default options
            // (see `pavlune-dev actions`): those count as derived, not as a difference.
            if (withMarks || s.kind != StepKind::bottomSheet) {
                for (const auto &[name, value] : s.options) {
                    out += name + u':' + value + u';';
                }
            }
            out +=
                u'|' + (withMarks ? optionalBool(action->marksShouldSetState) : QString()) + u')';
        } else if (const auto *condition = node->as<FlowCondition>()) {
            out += u"C("_s + condition->condition + u")["_s;
            fingerprint(condition->thenNodes, out, withMarks);
            out += u"]["_s;
            fingerprint(condition->elseNodes, out, withMarks);
            out += u']';
        } else if (const auto *stop = node->as<FlowStop>()) {
            out +=
                u"S("_s + (withMarks ? optionalBool(stop->rebuildBeforeReturn) : QString()) + u')';
        } else if (const auto *timer = node->as<FlowPeriodic>()) {
            out += u"P("_s + timer->name + u'|' + timer->ms + u'|' +
                   QString::number(timer->startImmediately) + QString::number(timer->flutterFlow) +
                   u")["_s;
            fingerprint(timer->body, out, withMarks);
            out += u']';
        }
    }
}

// The whole flow, or (`withFlags` false) its parameters and blocks without what the writer
// derives: async from an "await" in the body, the redraw protocol from a result stored in the
// page model, the default options of a bottom sheet.
QString fingerprint(const ActionFlow &flow, bool withFlags = true)
{
    QString out;
    if (withFlags) {
        out += QString::number(flow.isAsync) + QString::number(flow.usesShouldSetState) +
               optionalBool(flow.trailingRebuild);
    }
    out += u'(';
    for (const QString &param : flow.params) {
        out += param + u',';
    }
    out += u')';
    fingerprint(flow.nodes, out, withFlags);
    return out;
}

void countBlocks(const FlowNodes &nodes, Stats &stats)
{
    for (const FlowNodePtr &node : nodes) {
        ++stats.blocks[node->kind()];
        if (const auto *action = node->as<FlowAction>()) {
            ++stats.steps[action->step.kind];
        } else if (const auto *condition = node->as<FlowCondition>()) {
            countBlocks(condition->thenNodes, stats);
            countBlocks(condition->elseNodes, stats);
        } else if (const auto *timer = node->as<FlowPeriodic>()) {
            countBlocks(timer->body, stats);
        }
    }
}

QString firstLine(const QString &text)
{
    return text.section(u'\n', 0, 0).left(100);
}

// A change the flow editor could make to `step`, or nothing for a step without one.
std::optional<ActionStep> changed(const ActionStep &step)
{
    ActionStep out = step;
    switch (step.kind) {
    case StepKind::snackbar:
    case StepKind::dialog:
    case StepKind::print:
    case StepKind::openUrl:
        out.text += u'!';
        return out;
    case StepKind::custom:
        out.code += u"\nchanged();"_s;
        return out;
    case StepKind::wait:
        out.value = step.value.trimmed() + u'0';
        return out;
    case StepKind::navigate:
        out.replace = !step.replace;
        return out;
    case StepKind::appState:
    case StepKind::pageState:
    case StepKind::bottomSheet:
        out.rebuild = !step.rebuild;
        return out;
    case StepKind::customAction:
        out.code = step.code.trimmed().isEmpty() ? u"1"_s : step.code.trimmed() + u", 1"_s;
        return out;
    case StepKind::back:
    case StepKind::rebuild:
        out.flutterFlow = !step.flutterFlow;
        return out;
    case StepKind::cancelTimer:
        out.field += u'2';
        return out;
    case StepKind::unfocus:
    case StepKind::supabase:
        return std::nullopt;
    }
    return std::nullopt;
}

void actionsIn(const FlowNodes &nodes, std::vector<FlowAction *> &out)
{
    for (const FlowNodePtr &node : nodes) {
        if (auto *action = node->as<FlowAction>()) {
            out.push_back(action);
        } else if (auto *condition = node->as<FlowCondition>()) {
            actionsIn(condition->thenNodes, out);
            actionsIn(condition->elseNodes, out);
        } else if (auto *timer = node->as<FlowPeriodic>()) {
            actionsIn(timer->body, out);
        }
    }
}

QString withoutSpace(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}

// The callback written back in its place untouched must be its text; each step changed alone
// must change only its own text.
void checkFidelity(const ExprFunction &function, const QString &original, const QString &indent,
                   const QString &where, Stats &stats)
{
    const ActionFlow flow = parseFlow(&function);
    const QString written = FlowWriter::placedClosure(flow, indent, original);
    if (written == original) {
        ++stats.identical;
    } else {
        qsizetype at = 0;
        while (at < written.size() && at < original.size() && written[at] == original[at]) {
            ++at;
        }
        stats.notIdentical.append(
            where + u": não idêntico em "_s + QString::number(at) + u"\n    antes: "_s +
            original.mid(std::max<qsizetype>(0, at - 40), 100) + u"\n    depois: "_s +
            written.mid(std::max<qsizetype>(0, at - 40), 100));
        return;
    }
    std::vector<FlowAction *> actions;
    actionsIn(flow.nodes, actions);
    for (FlowAction *action : actions) {
        const std::optional<ActionStep> change = changed(action->step);
        if (!change || !action->source) {
            ++stats.unchangeableSteps;
            continue;
        }
        const ActionStep before = action->step;
        action->step = *change;
        const QString after = FlowWriter::placedClosure(flow, indent, original);
        action->step = before;
        ++stats.changedSteps;
        qsizetype prefix = 0;
        while (prefix < after.size() && prefix < original.size() &&
               after[prefix] == original[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < after.size() - prefix && suffix < original.size() - prefix &&
               after[after.size() - 1 - suffix] == original[original.size() - 1 - suffix]) {
            ++suffix;
        }
        const QString gone =
            withoutSpace(QStringView(original).mid(prefix, original.size() - prefix - suffix));
        // Text taken out next to a repetition of it (a removed "x();" before another "x(") can be
        // lined up at either end: the common end taken first lines it up the other way.
        qsizetype tail = 0;
        while (tail < after.size() && tail < original.size() &&
               after[after.size() - 1 - tail] == original[original.size() - 1 - tail]) {
            ++tail;
        }
        qsizetype head = 0;
        while (head < after.size() - tail && head < original.size() - tail &&
               after[head] == original[head]) {
            ++head;
        }
        const QString goneFromTheEnd =
            withoutSpace(QStringView(original).mid(head, original.size() - head - tail));
        const QString stepText =
            withoutSpace(QString(action->source->text + action->source->trailing));
        const ExprPtr afterModel = parseExpression(after);
        const auto *afterFunction = afterModel ? afterModel->as<ExprFunction>() : nullptr;
        if (!function.isBlock() && afterFunction && afterFunction->isBlock()) {
            // An arrow callback whose changed step is no longer one expression becomes a block:
            // its whole text is that step's.
            ++stats.arrowsToBlocks;
            continue;
        }
        if (after == original || (!stepText.contains(gone) && !stepText.contains(goneFromTheEnd))) {
            stats.changedElsewhere.append(
                where + u": mudar "_s + stepKindName(before.kind) + u" mudou também: "_s +
                QStringView(original).mid(prefix, original.size() - prefix - suffix).left(160) +
                u"\n    por: "_s +
                QStringView(after).mid(prefix, after.size() - prefix - suffix).left(160));
        }
    }
}

void checkFlow(const ExprFunction &function, const QString &where, Stats &stats)
{
    ++stats.flows;
    const ActionFlow flow = parseFlow(&function);
    stats.protocolFlows += flow.usesShouldSetState ? 1 : 0;
    if (flow.nodes.size() == 1 && flow.nodes[0]->as<FlowAction>() &&
        flow.nodes[0]->as<FlowAction>()->step.kind == StepKind::custom) {
        ++stats.customOnly;
    }
    countBlocks(flow.nodes, stats);
    const QString written = buildFlowClosure(flow);
    const ExprPtr again = parseExpression(written);
    const auto *closure = again ? again->as<ExprFunction>() : nullptr;
    if (!closure) {
        ++stats.unparsable;
        stats.mismatches.append(where + u": escrito não analisa: "_s + firstLine(written));
        return;
    }
    const ActionFlow reread = parseFlow(closure);
    const QString rewritten = buildFlowClosure(reread);
    if (rewritten != written) {
        stats.mismatches.append(where + u": escrito de novo diferente: "_s + firstLine(written));
        return;
    }
    if (fingerprint(reread) != fingerprint(flow)) {
        ++stats.normalised;
    }
    const QString before = fingerprint(flow, false);
    const QString after = fingerprint(reread, false);
    if (before != after) {
        qsizetype at = 0;
        while (at < before.size() && at < after.size() && before[at] == after[at]) {
            ++at;
        }
        stats.mismatches.append(where + u": lido de novo diferente\n    antes: "_s +
                                before.mid(std::max<qsizetype>(0, at - 60), 160) +
                                u"\n    depois: "_s +
                                after.mid(std::max<qsizetype>(0, at - 60), 160));
    }
}

// A callback and where the line starts on which its closure is placed when written (the
// argument's, the registration's or the map entry's line).
struct Callback
{
    const dart::FunctionExpression *function;
    qsizetype anchor;
};

void collectCallbacks(const dart::Node *node, std::vector<Callback> &out)
{
    if (const auto *named = dart::dyn_cast<dart::NamedExpression>(node)) {
        const auto *function = dart::dyn_cast<dart::FunctionExpression>(named->expression());
        if (function && named->name() && named->name()->label() &&
            named->name()->label()->name().startsWith(u"on")) {
            out.push_back({function, named->offset()});
        }
    } else if (const auto *call = dart::dyn_cast<dart::MethodInvocation>(node)) {
        if (call->methodName() && call->methodName()->name() == u"addPostFrameCallback" &&
            call->argumentList() && !call->argumentList()->arguments().empty()) {
            if (const auto *function = dart::dyn_cast<dart::FunctionExpression>(
                    call->argumentList()->arguments()[0])) {
                out.push_back({function, call->offset()});
            }
        }
    } else if (const auto *entry = dart::dyn_cast<dart::MapLiteralEntry>(node)) {
        const auto *function = dart::dyn_cast<dart::FunctionExpression>(entry->value());
        if (function && entry->key() && entry->key()->source().contains(u"Activator")) {
            out.push_back({function, entry->offset()});
        }
    }
    node->forEachChild([&](const dart::Node *child) { collectCallbacks(child, out); });
}

void checkTrees(const QString &path, const QString &text, Stats &stats)
{
    const auto parsed = parseDartFile(path, text, QSet<QString>());
    for (const WidgetClassInfo &info : parsed->classes) {
        if (!info.root) {
            continue;
        }
        if (const TeskNode *shortcuts = ShortcutOps::findShortcutsNode(*info.root)) {
            ++stats.shortcutPages;
            const ShortcutBindings read = ShortcutOps::readBindings(text, *shortcuts);
            for (const ShortcutBinding &binding : read.bindings) {
                ++stats.bindings;
                stats.combos += binding.combo ? 1 : 0;
            }
        }
        for (const TeskNode &node : info.root->descendants()) {
            stats.wrappers += WidgetEvents::isGestureWrapper(node) ? 1 : 0;
            const bool flutterFlowButton =
                node.type() == u"FFButtonWidget" || node.type() == u"FlutterFlowIconButton";
            stats.flutterFlowButtons += flutterFlowButton ? 1 : 0;
            for (const auto &[trigger, function] : WidgetEvents::actionsOf(node)) {
                ++stats.triggers[trigger];
                if (flutterFlowButton && trigger == ActionTrigger::tap) {
                    ++stats.flutterFlowButtonFlows;
                }
            }
        }
    }
}

// The page-load flow of every stateful page: written back in place it must leave a text that
// parses and reads as the same flow; removed, a text that parses without the registration.
void checkPageLoads(const QString &path, const QString &text, Stats &stats)
{
    for (const QString &page : collectWidgetClassNames(text)) {
        const PageLoad load = PageLoad::parse(text, page);
        if (!load.stateClass()) {
            continue;
        }
        ++stats.statePages;
        if (!load.call()) {
            continue;
        }
        ++stats.pageLoads;
        const QString removed = load.remove();
        if (dart::parseCompilationUnit(removed)->hasErrors() ||
            PageLoad::parse(removed, page).call() == load.call()) {
            stats.pageLoadProblems.append(path + u": "_s + page + u": remoção"_s);
        }
        const auto callback = load.callback();
        if (!callback) {
            continue;
        }
        ++stats.pageLoadFlows;
        const ActionFlow flow = parseFlow(callback.get());
        const QString written = load.set(buildFlowClosure(flow));
        const auto again = PageLoad::parse(written, page).callback();
        if (dart::parseCompilationUnit(written)->hasErrors() || !again ||
            fingerprint(parseFlow(again.get()), false) != fingerprint(flow, false)) {
            stats.pageLoadProblems.append(path + u": "_s + page + u": fluxo regravado"_s);
        }
    }
}

// Every FlutterFlow page model takes a timer field once, and the result parses.
void checkModel(const QString &path, const QString &text, Stats &stats)
{
    if (!path.endsWith(u"_model.dart"_s)) {
        return;
    }
    const QString once = TimerFields::ensureTimerField(text, u"pavluneProbeTimer"_s);
    if (once == text) {
        return;
    }
    ++stats.models;
    if (dart::parseCompilationUnit(once)->hasErrors() ||
        TimerFields::ensureTimerField(once, u"pavluneProbeTimer"_s) != once) {
        stats.pageLoadProblems.append(path + u": campo de timer"_s);
    }
}

void checkFile(const QString &path, Stats &stats)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    ++stats.files;
    const QString text = QString::fromUtf8(file.readAll());
    const auto tree = dart::parseCompilationUnit(text);
    if (tree->hasErrors()) {
        ++stats.filesWithErrors;
        return;
    }
    std::vector<Callback> callbacks;
    collectCallbacks(tree->root(), callbacks);
    for (const Callback &callback : callbacks) {
        const ExprPtr model = exprFromAst(*callback.function, text);
        if (const auto *function = model ? model->as<ExprFunction>() : nullptr) {
            const QString where =
                path + u':' + QString::number(tree->location(callback.function->offset()).line);
            checkFlow(*function, where, stats);
            qsizetype line = callback.anchor;
            while (line > 0 && text[line - 1] != u'\n') {
                --line;
            }
            qsizetype indentEnd = line;
            while (indentEnd < text.size() &&
                   (text[indentEnd] == u' ' || text[indentEnd] == u'\t')) {
                ++indentEnd;
            }
            checkFidelity(*function, callback.function->source().toString(),
                          text.mid(line, indentEnd - line), where, stats);
        }
    }
    checkTrees(path, text, stats);
    checkPageLoads(path, text, stats);
    checkModel(path, text, stats);
}

QString nodeKindName(FlowNodeKind kind)
{
    switch (kind) {
    case FlowNodeKind::action:
        return u"ação"_s;
    case FlowNodeKind::condition:
        return u"condição"_s;
    case FlowNodeKind::stop:
        return u"parar"_s;
    case FlowNodeKind::periodic:
        return u"periódico"_s;
    }
    return {};
}

int runFlows(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    int show = 20;
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--show" && i + 1 < args.size()) {
            show = args[++i].toInt();
        } else {
            paths.append(args[i]);
        }
    }
    if (paths.isEmpty()) {
        err << "uso: pavlune-dev flows [--show N] PASTA...\n";
        return 2;
    }
    Stats stats;
    for (const QString &path : paths) {
        for (const QString &file : dartFiles(path)) {
            checkFile(file, stats);
        }
    }
    out << "arquivos: " << stats.files
        << " (com erros de sintaxe, ignorados: " << stats.filesWithErrors << ")\n";
    out << "fluxos: " << stats.flows << " (com _shouldSetState: " << stats.protocolFlows
        << "; só código personalizado: " << stats.customOnly << ")\n";
    out << "blocos:";
    for (const auto &[kind, count] : stats.blocks) {
        out << " " << nodeKindName(kind) << "=" << count;
    }
    out << "\npassos:";
    for (const auto &[kind, count] : stats.steps) {
        out << " " << stepKindName(kind) << "=" << count;
    }
    out << "\neventos com fluxo:";
    for (const auto &[trigger, count] : stats.triggers) {
        out << " " << actionTriggerName(trigger) << "=" << count;
    }
    out << "\ninvólucros de gestos: " << stats.wrappers << "\n";
    out << "páginas com atalhos: " << stats.shortcutPages << " (entradas: " << stats.bindings
        << ", com combinação: " << stats.combos << ")\n";
    out << "páginas com State: " << stats.statePages
        << " (com registro pós-quadro: " << stats.pageLoads
        << ", com fluxo legível: " << stats.pageLoadFlows << ")\n";
    out << "modelos que receberam um campo de timer: " << stats.models << "\n";
    out << "problemas em carregamento de página ou campo de timer: "
        << stats.pageLoadProblems.size() << "\n";
    for (int i = 0; i < stats.pageLoadProblems.size() && i < show; ++i) {
        out << "  " << stats.pageLoadProblems[i] << "\n";
    }
    out << "escrita que não analisa: " << stats.unparsable << "\n";
    out << "async, _shouldSetState ou opções de bottom sheet derivados pela escrita: "
        << stats.normalised << "\n";
    out << "botões FlutterFlow: " << stats.flutterFlowButtons
        << " (com fluxo de toque listado: " << stats.flutterFlowButtonFlows << ")\n";
    out << "callbacks regravados idênticos: " << stats.identical << " de " << stats.flows << "\n";
    for (int i = 0; i < stats.notIdentical.size() && i < show; ++i) {
        out << "  " << stats.notIdentical[i] << "\n";
    }
    out << "passos mudados um a um: " << stats.changedSteps
        << " (sem mudança possível: " << stats.unchangeableSteps
        << "; callbacks de seta que viraram bloco: " << stats.arrowsToBlocks
        << "); que mudaram também outro texto: " << stats.changedElsewhere.size() << "\n";
    for (int i = 0; i < stats.changedElsewhere.size() && i < show; ++i) {
        out << "  " << stats.changedElsewhere[i] << "\n";
    }
    out << "ida e volta diferente: " << stats.mismatches.size() << "\n";
    for (int i = 0; i < stats.mismatches.size() && i < show; ++i) {
        out << "  " << stats.mismatches[i] << "\n";
    }
    return stats.mismatches.isEmpty() && stats.pageLoadProblems.isEmpty() &&
                   stats.notIdentical.isEmpty() && stats.changedElsewhere.isEmpty()
               ? 0
               : 1;
}

const CommandRegistration registration(Command{"flows", "flows [--show N] PASTA...", runFlows});

} // namespace
} // namespace pavlune::dev
