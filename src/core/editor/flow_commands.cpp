// The flows of widget events, page keyboard shortcuts and the page load, and what the written
// code needs afterwards: imports of navigated pages and of Supabase, the timer imports and the
// timer fields of a FlutterFlow page model, and the url_launcher package.

#include "core/editor/flow_commands.h"

#include "base/refusal.h"
#include "core/editor/asset_commands.h"
#include "core/editor/state_queries.h"
#include "core/editor/theme_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/supabase/supabase_config.h"

#include "core/actions/flow_reader.h"
#include "core/actions/flow_writer.h"
#include "core/actions/timer_fields.h"
#include "core/actions/widget_events.h"
#include "core/app_state/app_state_file.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/renaming.h"
#include "core/edits/widget_ops.h"
#include "core/flutter_cli/flutter_cli.h"
#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "platform/child_process.h"
#include "platform/detached_task.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString noPageText = u"Abra uma página para editar os fluxos dela."_s;
const QString noStateClassText =
    u"A ação ao carregar a página precisa de uma página com estado (StatefulWidget)."_s;

const QString urlLauncher = u"url_launcher"_s;
const QString noSdkForPackageText =
    u"Adicione \"url_launcher\" ao pubspec.yaml (Flutter SDK não encontrado)."_s;
const QString packageAddedText = u"url_launcher adicionado ao pubspec.yaml (flutter pub add)."_s;
const QString supabaseImport = u"package:supabase_flutter/supabase_flutter.dart"_s;
const QString instantTimerImport = u"/flutter_flow/instant_timer.dart"_s;

// Every page counts as const: a navigation step always writes a const constructor call.
bool everyPageIsConst(const QString &)
{
    return true;
}

// The held text of `path` unless it is missing or the file was deleted in the editor.
std::optional<QString> liveText(const EditorState &state, const QString &path)
{
    const QString *text = state.buffers.find(path);
    if (!text || isDeletedMarker(*text)) {
        return std::nullopt;
    }
    return *text;
}

ProjectTexts projectTexts(const OrderedMap<QString> &buffers)
{
    ProjectTexts texts;
    for (const auto &[path, text] : buffers) {
        texts.emplace_back(path, text);
    }
    return texts;
}

// Whether `closure` is what writing back the flow read from `callback` gives. The reader keeps
// every statement, so the flow is then the one the callback holds already, and leaving the
// callback's text alone keeps what the writer cannot (comments, the user's layout of the
// statements).
bool writesTheSame(const ExprFunction *callback, const QString &closure)
{
    return callback && buildFlowClosure(parseFlow(callback), everyPageIsConst) == closure;
}

// The callback of `trigger` on the node that carries the events of node `id`, or null.
std::shared_ptr<const ExprFunction> eventCallback(const ParsedFile &file, const QString &id,
                                                  ActionTrigger trigger)
{
    const TeskNode *node = file.findNode(id);
    if (!node) {
        return nullptr;
    }
    const TeskNode *owner = WidgetEvents::eventOwner(*node, trigger);
    if (!owner) {
        return nullptr;
    }
    for (const auto &[existing, callback] : WidgetEvents::actionsOf(*owner)) {
        if (existing == trigger) {
            return callback;
        }
    }
    return nullptr;
}

// The callback bound to `combo` on the page whose root is `page`, or null.
std::shared_ptr<const ExprFunction> shortcutCallback(const EditContext &context,
                                                     const QString &page, const KeyCombo &combo)
{
    const TeskNode *root = context.parsed()->findNode(page);
    const TeskNode *shortcuts = root ? ShortcutOps::findShortcutsNode(*root) : nullptr;
    if (!shortcuts) {
        return nullptr;
    }
    for (const ShortcutBinding &binding :
         ShortcutOps::readBindings(context.source(), *shortcuts).bindings) {
        if (binding.combo == combo) {
            return binding.callback;
        }
    }
    return nullptr;
}

// `text` with the imports that the steps of `flow` need.
QString withStepImports(QString text, const ActionFlow &flow)
{
    for (const QString &uri : importsFor(flowSteps(flow.nodes))) {
        text = ensureImport(text, uri);
    }
    return text;
}

// The page-load flow as it is written: async, one unnamed parameter, the redraw protocol only
// where a step stores into the page model.
ActionFlow pageLoadFlow(const ActionFlow &flow)
{
    ActionFlow written;
    written.nodes = flow.nodes;
    written.isAsync = true;
    written.params = {u"_"_s};
    // What the user wrote around the steps stays; a callback read in this form and left
    // alone is written as it was.
    written.trailing = flow.trailing;
    written.source = flow.source;
    return written;
}

} // namespace

QString FlowCommands::pageModelPath(const QString &classFile)
{
    return core::pageModelPath(classFile);
}

void FlowCommands::setActionFlow(const QString &nodeId, ActionTrigger trigger,
                                 const ActionFlow &flow)
{
    const Transaction transaction(m_editor);
    // The flow and what its code needs in other places are one undo step.
    const UndoStack::Group group(undoStack());
    const bool applied = apply(u"Fluxo "_s + label(trigger), [&](const EditContext &context) {
        const std::shared_ptr<const ExprFunction> existing =
            eventCallback(*context.parsed(), nodeId, trigger);
        if (existing) {
            // An existing callback keeps its parameters.
            ActionFlow written = flow;
            written.params = parseFlow(existing.get()).params;
            if (writesTheSame(existing.get(), buildFlowClosure(written, everyPageIsConst))) {
                return EditResult(context.withAppState(withStepImports(context.source(), flow)),
                                  nodeId);
            }
        }
        return ActionOps::setActionFlow(context, nodeId, trigger, flow, everyPageIsConst);
    });
    if (!applied) {
        throw Refusal(noPageText);
    }
    afterFlow(flow);
}

void FlowCommands::removeAction(const QString &nodeId, ActionTrigger trigger)
{
    const Transaction transaction(m_editor);
    const bool applied = apply(u"Remover ação"_s, [&](const EditContext &context) {
        return ActionOps::removeAction(context, nodeId, trigger);
    });
    if (!applied) {
        throw Refusal(noPageText);
    }
}

void FlowCommands::setShortcutFlow(const KeyCombo &combo, const ActionFlow &flow)
{
    const Transaction transaction(m_editor);
    // The flow and what its code needs in other places are one undo step.
    const UndoStack::Group group(undoStack());
    const std::optional<QString> page = state().currentClass;
    if (!page) {
        throw Refusal(noPageText);
    }
    const QString closure = buildFlowClosure(flow, everyPageIsConst);
    const bool applied = apply(u"Atalho "_s + combo.label(), [&](const EditContext &context) {
        const std::shared_ptr<const ExprFunction> existing =
            shortcutCallback(context, *page, combo);
        if (writesTheSame(existing.get(), closure)) {
            return EditResult(context.source());
        }
        return ShortcutOps::setShortcut(context, *page, combo, closure);
    });
    if (!applied) {
        throw Refusal(noPageText);
    }
    afterFlow(flow);
}

void FlowCommands::removeShortcut(const KeyCombo &combo)
{
    const Transaction transaction(m_editor);
    const std::optional<QString> page = state().currentClass;
    if (!page) {
        throw Refusal(noPageText);
    }
    const bool applied = apply(u"Remover atalho"_s, [&](const EditContext &context) {
        return ShortcutOps::removeShortcut(context, *page, combo);
    });
    if (!applied) {
        throw Refusal(noPageText);
    }
}

std::optional<PageLoad> FlowCommands::pageLoad() const
{
    const std::shared_ptr<const PageLoad> load = core::pageLoad(state());
    return load ? std::optional(*load) : std::nullopt;
}

void FlowCommands::setPageLoadFlow(const ActionFlow &flow)
{
    const Transaction transaction(m_editor);
    // The flow and what its code needs in other places are one undo step.
    const UndoStack::Group group(undoStack());
    const WidgetClassInfo *current = state().current();
    const std::optional<PageLoad> load = pageLoad();
    if (!current || !load) {
        throw Refusal(noPageText);
    }
    if (!load->stateClass()) {
        throw Refusal(noStateClassText);
    }
    const QString path = current->path;
    const QString closure = buildFlowClosure(pageLoadFlow(flow), everyPageIsConst);
    if (!writesTheSame(load->callback().get(), closure)) {
        const QString text = load->set(closure, appStateLink(path));
        const QString formatted = m_editor.formatter().tryFormat(text).value_or(text);
        if (formatted != load->source()) {
            commit(FileTexts{{path, formatted}}, CommitOptions{.selectId = state().selectedId});
        }
    }
    afterFlow(flow);
}

void FlowCommands::removePageLoad()
{
    const Transaction transaction(m_editor);
    const WidgetClassInfo *current = state().current();
    const std::optional<PageLoad> load = pageLoad();
    if (!current || !load) {
        throw Refusal(noPageText);
    }
    const QString text = load->remove();
    const QString formatted = m_editor.formatter().tryFormat(text).value_or(text);
    if (formatted != load->source()) {
        commit(FileTexts{{current->path, formatted}},
               CommitOptions{.selectId = state().selectedId});
    }
}

void FlowCommands::afterFlow(const ActionFlow &flow)
{
    const Transaction transaction(m_editor);
    afterSteps(flowSteps(flow.nodes));

    const std::vector<std::shared_ptr<FlowPeriodic>> periodics =
        TimerFields::flowPeriodics(flow.nodes);
    const std::shared_ptr<const EditorState> state = snapshot();
    const WidgetClassInfo *current = state->current();
    if (periodics.empty() || !current) {
        return;
    }
    const QString path = current->path;
    const std::optional<QString> before = liveText(*state, path);
    if (!before) {
        return;
    }

    QString text = *before;
    const auto usesTimer = [&](bool flutterFlow) {
        return std::any_of(periodics.begin(), periodics.end(), [flutterFlow](const auto &block) {
            return block->flutterFlow == flutterFlow;
        });
    };
    if (usesTimer(false)) {
        text = ensureImport(text, u"dart:async"_s);
    }
    const QString modelPath = pageModelPath(path);
    const std::optional<QString> model = liveText(*state, modelPath);
    QString modelText = model.value_or(QString());
    if (usesTimer(true)) {
        text = ensureImport(text, instantTimerImport);
        // FlutterFlow keeps a stored timer in the page model, which cancels it on dispose.
        static const QRegularExpression modelField(u"^_model\\.(\\w+)$"_s);
        for (const std::shared_ptr<FlowPeriodic> &block : periodics) {
            if (!model || !block->flutterFlow) {
                continue;
            }
            const QRegularExpressionMatch match = modelField.match(block->name.trimmed());
            if (match.hasMatch()) {
                modelText = TimerFields::ensureTimerField(modelText, match.captured(1));
            }
        }
    }
    FileTexts texts;
    if (text != *before) {
        texts.insert(path, text);
    }
    if (model && modelText != *model) {
        texts.insert(modelPath, modelText);
    }
    if (!texts.isEmpty()) {
        commit(texts, CommitOptions{.coalesceKey = u"import"_s, .selectId = state->selectedId});
    }
}

void FlowCommands::afterSteps(const std::vector<ActionStep> &steps)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const EditorState> state = snapshot();
    const WidgetClassInfo *current = state->current();
    if (!current) {
        return;
    }
    const QString path = current->path;
    const std::optional<QString> before = liveText(*state, path);
    if (!before) {
        return;
    }

    QString text = *before;
    std::optional<std::optional<SupabaseConfig>> supabase;
    bool opensUrl = false;
    const OrderedMap<const WidgetClassInfo *> classes = state->classes();
    for (const ActionStep &step : steps) {
        switch (step.kind) {
        case StepKind::navigate: {
            if (!step.page) {
                break;
            }
            const WidgetClassInfo *const *target = classes.find(*step.page);
            if (target && (*target)->path != path) {
                text = ensureImport(text, relativeImport(path, (*target)->path));
            }
            break;
        }
        case StepKind::supabase: {
            if (!supabase) {
                supabase = findSupabaseConfig(projectTexts(liveBuffers()));
            }
            const std::optional<SupabaseConfig> &config = *supabase;
            const bool tableClass = step.page && !step.page->isEmpty();
            if (!tableClass || !config || config->kind != SupabaseConfigKind::flutterFlow) {
                text = ensureImport(text, supabaseImport);
            } else if (config->file != path) {
                text = ensureImport(text, relativeImport(path, config->file));
            }
            break;
        }
        case StepKind::openUrl:
            opensUrl = true;
            break;
        default:
            break;
        }
    }
    if (text != *before) {
        commit(FileTexts{{path, text}},
               CommitOptions{.coalesceKey = u"import"_s, .selectId = state->selectedId});
    }
    if (opensUrl && (!state->pubspec || !state->pubspec->dependencies.contains(urlLauncher))) {
        platform::runDetached(
            addUrlLauncher(), "url_launcher",
            [self = QPointer<EditorController>(&m_editor)](const QString &report) {
                if (self) {
                    Q_EMIT self->reported(report);
                }
            });
    }
}

QCoro::Task<void> FlowCommands::addUrlLauncher()
{
    // One run at a time: a second flow with a URL step while the first run lasts would only add
    // the same package again.
    if (m_addingPackage) {
        co_return;
    }
    m_addingPackage = true;
    const QPointer<EditorController> self(&m_editor);
    // Clears the flag however the run ends.
    struct Busy
    {
        QPointer<EditorController> self;
        bool &flag;
        ~Busy()
        {
            if (self) {
                flag = false;
            }
        }
    } busy{self, m_addingPackage};

    QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
    const std::optional<FlutterSdk> sdk = co_await locating;
    if (!self) {
        co_return;
    }
    const std::optional<QString> root = state().root;
    if (!sdk || !root) {
        m_console.warn(noSdkForPackageText);
        co_return;
    }
    const quint64 opening = m_editor.opening();
    // In the turn of every other "pub add" of the project.
    QCoro::Task<std::optional<int>> adding =
        m_editor.assets().runPubAdd(*sdk, *root, {u"pub"_s, u"add"_s, urlLauncher});
    const std::optional<int> code = co_await adding;
    if (!self || code != 0) {
        co_return;
    }
    m_console.success(packageAddedText);
    if (m_editor.opening() != opening || state().root != root) {
        co_return;
    }
    try {
        setState(state().copyWith({.pubspec = PubspecInfo::read(*root)}));
    } catch (const std::exception &) {
        // The summary stays as it was; the next flow with a URL step tries again.
    }
}

std::vector<FlowVar> FlowCommands::flowVariables() const
{
    return core::flowVariables(state());
}

std::vector<CustomActionInfo> FlowCommands::customActions() const
{
    return *core::customActions(state());
}

} // namespace pavlune::core
