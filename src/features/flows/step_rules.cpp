/*
 * Holds the rules behind the step forms: which choices a field offers, how one edit becomes a new
 * step through copyWith, how the Supabase column rows and filters are edited, and how timer names
 * are shown and stored. Every editing helper leaves its input alone and returns a changed copy, so
 * a form can report the result through StepReport. Validation checks one step with missingValue.
 * firstMissingValue walks the whole flow tree, numbers the blocks the way the canvas does, and
 * stops at the first step that still lacks a required value.
 */
#include "features/flows/step_rules.h"

#include "features/flows/step_kinds.h"

#include <QRegularExpression>

#include <algorithm>

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::StepKind;
using core::UpdateMode;

// Guarantees at least one row: a step with no updates gets a blank StateUpdate, so the form always
// has one row to fill.
std::vector<core::StateUpdate> workingUpdates(const core::ActionStep &step)
{
    std::vector<core::StateUpdate> updates = step.allUpdates();
    if (updates.empty()) {
        updates.push_back(core::StateUpdate{});
    }
    return updates;
}

core::ActionStep withUpdates(const core::ActionStep &step, std::vector<core::StateUpdate> updates)
{
    // Field and value are emptied in the same copy, so after an edit the step carries its updates
    // only through the list.
    return step.copyWith({.field = QString(), .value = QString(), .updates = std::move(updates)});
}

QString modeLabel(UpdateMode mode)
{
    switch (mode) {
    case UpdateMode::set:
        return u"Definir valor"_s;
    case UpdateMode::increment:
        return u"Incrementar"_s;
    case UpdateMode::decrement:
        return u"Decrementar"_s;
    case UpdateMode::toggle:
        return u"Alternar (true/false)"_s;
    }
    return {};
}

// Set is always offered, and so is the current mode, so a stored choice never disappears from the
// list. Increment and decrement are offered only for non-bool types. Toggle is offered for bool
// types or when the type is unknown. For "bool" with set: set, toggle. For "int" with toggle: all
// four. For "": all four.
std::vector<UpdateMode> modeOptions(const QString &type, UpdateMode current)
{
    // A prefix test, so a nullable "bool?" also counts as bool.
    const bool isBool = type.startsWith(u"bool"_s);
    std::vector<UpdateMode> modes;
    for (UpdateMode mode :
         {UpdateMode::set, UpdateMode::increment, UpdateMode::decrement, UpdateMode::toggle}) {
        bool offered = mode == current || mode == UpdateMode::set;
        if (mode == UpdateMode::increment || mode == UpdateMode::decrement) {
            offered = offered || !isBool;
        }
        if (mode == UpdateMode::toggle) {
            offered = offered || isBool || type.isEmpty();
        }
        if (offered) {
            modes.push_back(mode);
        }
    }
    return modes;
}

// Reduces the step's rebuild settings to one key: "none" when rebuild is off, otherwise the stored
// call. An empty stored call falls back to "update" for app state and to "safe" for every other
// kind.
QString rebuildChoice(const core::ActionStep &step)
{
    if (!step.rebuild) {
        return u"none"_s;
    }
    if (!step.rebuildCall.isEmpty()) {
        return step.rebuildCall;
    }
    return step.kind == StepKind::appState ? u"update"_s : u"safe"_s;
}

// App state steps get "update" and lose "updatePage" unless that is their current choice. "set"
// appears only when it is already the current choice, so older steps keep showing it but new steps
// cannot pick it. "safe" and "none" are always offered.
std::vector<RebuildOption> rebuildOptions(const core::ActionStep &step)
{
    const QString current = rebuildChoice(step);
    const bool appState = step.kind == StepKind::appState;
    std::vector<RebuildOption> options;
    if (appState) {
        options.push_back({u"update"_s, u"Reconstruir todas as páginas"_s});
    }
    options.push_back({u"safe"_s, u"Reconstruir a página atual"_s});
    if (current == u"set") {
        options.push_back({u"set"_s, u"Reconstruir (setState)"_s});
    }
    if (!appState || current == u"updatePage") {
        options.push_back({u"updatePage"_s, u"Reconstruir a página pai (componente)"_s});
    }
    options.push_back({u"none"_s, u"Não reconstruir"_s});
    return options;
}

core::ActionStep withRebuildChoice(const core::ActionStep &step, const QString &key)
{
    // "none" only clears the rebuild flag. Any other key turns rebuild on and stores the key as
    // the call.
    if (key == u"none") {
        return step.copyWith({.rebuild = false});
    }
    return step.copyWith({.rebuild = true, .rebuildCall = key});
}

QString navigateCall(const core::ActionStep &step)
{
    // Replacing the page means the user cannot go back, which picks goNamed or pushReplacement
    // instead of a push.
    const bool allowBack = !step.replace;
    if (step.flutterFlow) {
        return allowBack ? u"context.pushNamed"_s : u"context.goNamed"_s;
    }
    return allowBack ? u"Navigator.push"_s : u"Navigator.pushReplacement"_s;
}

core::ActionStep withCustomAction(const core::ActionStep &step,
                                  const core::CustomActionInfo &action)
{
    core::ActionStep::Changes changes{.field = action.name};
    // Arguments are prefilled only when the code is empty, so switching actions never overwrites
    // arguments the user typed. Params {"a","b"} give "a, b".
    if (step.code.isEmpty()) {
        changes.code = action.params.join(u", "_s);
    }
    return step.copyWith(changes);
}

const core::SupaTable *stepTable(const core::ActionStep &step,
                                 const std::vector<core::SupaTable> &tables)
{
    // The first table matching either by name (field) or by class name (page) wins. With no
    // tables, or no match, the result is null.
    for (const core::SupaTable &table : tables) {
        if (!step.field.isEmpty() && table.name == step.field) {
            return &table;
        }
        if (step.page && table.className && *table.className == *step.page) {
            return &table;
        }
    }
    return nullptr;
}

core::ActionStep withTable(const core::ActionStep &step, const core::SupaTable &table,
                           bool flutterFlowSetup)
{
    // A fresh step, so filters and column options that belonged to the previous table are dropped.
    // Only the operation (title) and value carry over. page is set only for the FlutterFlow setup.
    core::ActionStep fresh{.kind = StepKind::supabase};
    fresh.field = table.name;
    if (flutterFlowSetup) {
        fresh.page = table.className;
    }
    fresh.title = step.title;
    fresh.value = step.value;
    return fresh;
}

core::StepOptions withValue(const core::StepOptions &options, const QString &column,
                            const QString &value)
{
    core::StepOptions result = options;
    // Updates the column's value if the column is already present, and otherwise appends it,
    // keeping the existing order.
    auto found = std::find_if(result.begin(), result.end(),
                              [&](const auto &entry) { return entry.first == column; });
    if (found != result.end()) {
        found->second = value;
    } else {
        result.emplace_back(column, value);
    }
    return result;
}

core::StepOptions withColumn(const core::StepOptions &options, int index, const QString &column)
{
    core::StepOptions result;
    // Rebuilt through withValue, so renaming onto a column already present merges the two.
    // [(a,1),(b,2)] with index 1 renamed to "a" gives [(a,2)]. An index outside the range just
    // copies the list.
    for (int i = 0; i < int(options.size()); ++i) {
        const QString &key = i == index ? column : options[size_t(i)].first;
        result = withValue(result, key, options[size_t(i)].second);
    }
    return result;
}

// Renames in place without merging, so while the user types, a name equal to another row keeps
// both rows. missingValue then reports the duplicate column.
core::StepOptions withTypedColumn(const core::StepOptions &options, int index,
                                  const QString &column)
{
    core::StepOptions result = options;
    if (index >= 0 && index < int(result.size())) {
        result[size_t(index)].first = column;
    }
    return result;
}

core::StepOptions withNewField(const core::StepOptions &options, const QStringList &columns)
{
    // Picks the first column not already used by a row. If every column is used, or the list is
    // empty, the new row is named "coluna". With columns {id,name} and id used, the new row is
    // "name".
    QString column = u"coluna"_s;
    for (const QString &candidate : columns) {
        const bool held = std::any_of(options.begin(), options.end(),
                                      [&](const auto &entry) { return entry.first == candidate; });
        if (!held) {
            column = candidate;
            break;
        }
    }
    core::StepOptions result = options;
    result.emplace_back(column, QString());
    return result;
}

core::QueryFilter newFilter(const QStringList &columns)
{
    QString column;
    // Prefers an "id" column, then the first column, then an empty name. The operator starts as eq
    // and the value starts empty.
    if (columns.contains(u"id"_s)) {
        column = u"id"_s;
    } else if (!columns.isEmpty()) {
        column = columns.first();
    }
    return core::QueryFilter{.column = column, .op = core::FilterOp::eq, .value = QString()};
}

std::optional<QString> filterWarning(const core::ActionStep &step)
{
    const core::SupaOp op = core::supaOpOf(step.title);
    if ((op == core::SupaOp::update || op == core::SupaOp::delete_) && step.filters.empty()) {
        return u"Sem filtro o Supabase recusa (ou afeta todas as linhas). Adicione pelo menos um."_s;
    }
    return std::nullopt;
}

// The inverse of storedTimerName: "_model.timer" is shown as "timer". Any other text is returned
// as given, untrimmed.
QString shownTimerName(const QString &name)
{
    static const QRegularExpression modelField(u"^_model\\.(\\w+)$"_s);
    const QRegularExpressionMatch match = modelField.match(name.trimmed());
    return match.hasMatch() ? match.captured(1) : name;
}

QString storedTimerName(const QString &typed)
{
    static const QRegularExpression word(u"^\\w+$"_s);
    const QString text = typed.trimmed();
    // A bare word is stored under "_model.": "timer" becomes "_model.timer". Text with a dot or
    // spaces inside, such as "a.b", is kept as typed after trimming.
    return word.match(text).hasMatch() ? u"_model."_s + text : text;
}

// Returns the prompt for the first required value the step lacks, or nullopt when the step is
// complete. Kinds not listed here have no required value.
std::optional<QString> missingValue(const core::ActionStep &step)
{
    switch (step.kind) {
    case StepKind::navigate:
        if (!step.page || step.page->trimmed().isEmpty()) {
            return u"escolha a página"_s;
        }
        break;
    case StepKind::bottomSheet:
        if (!step.page || step.page->trimmed().isEmpty()) {
            return u"escolha o componente"_s;
        }
        break;
    case StepKind::customAction:
        if (step.field.trimmed().isEmpty()) {
            return u"escolha a ação"_s;
        }
        break;
    case StepKind::appState:
    case StepKind::pageState: {
        const std::vector<core::StateUpdate> updates = step.allUpdates();
        if (updates.empty() ||
            std::any_of(updates.begin(), updates.end(), [](const core::StateUpdate &update) {
                return update.field.trimmed().isEmpty();
            })) {
            return u"escolha a variável"_s;
        }
        break;
    }
    case StepKind::supabase:
        // Either a table name (field) or a class name (page) is enough to count as a chosen table.
        if (step.field.trimmed().isEmpty() && (!step.page || step.page->trimmed().isEmpty())) {
            return u"escolha a tabela"_s;
        }
        if (const core::SupaOp op = core::supaOpOf(step.title);
            op == core::SupaOp::insert || op == core::SupaOp::update) {
            // A row written with one column twice does not compile.
            QStringList seen;
            // Only insert and update write a row, so only they check the column rows for
            // duplicates.
            for (const auto &[column, value] : step.options) {
                if (seen.contains(column)) {
                    return u"a coluna \"%1\" está em dois campos"_s.arg(column);
                }
                seen << column;
            }
        }
        break;
    case StepKind::cancelTimer:
        if (step.field.trimmed().isEmpty()) {
            return u"informe o timer"_s;
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

namespace {

// Walks the blocks as the canvas numbers them: actions and periodic blocks share one count, a
// block before what it holds, the true branch before the false one.
std::optional<MissingValue> missingIn(const core::FlowNodes &nodes, int &number)
{
    // A condition takes no number of its own. Its branches continue the count passed by reference,
    // so numbers run across the whole tree.
    for (const core::FlowNodePtr &node : nodes) {
        if (auto *action = node->as<core::FlowAction>()) {
            ++number;
            if (const std::optional<QString> missing = missingValue(action->step)) {
                // A message such as "Ação 2 (Navegar para): escolha a página.", carrying the node
                // so the caller can point at the block.
                return MissingValue{node.get(), u"Ação %1 (%2): %3."_s.arg(number).arg(
                                                    kindLabel(action->step.kind), *missing)};
            }
        } else if (auto *periodic = node->as<core::FlowPeriodic>()) {
            ++number;
            if (std::optional<MissingValue> found = missingIn(periodic->body, number)) {
                return found;
            }
        } else if (auto *condition = node->as<core::FlowCondition>()) {
            if (std::optional<MissingValue> found = missingIn(condition->thenNodes, number)) {
                return found;
            }
            if (std::optional<MissingValue> found = missingIn(condition->elseNodes, number)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MissingValue> firstMissingValue(const core::FlowNodes &nodes)
{
    // Starts at zero, so the first numbered block is 1.
    int number = 0;
    return missingIn(nodes, number);
}

} // namespace pavlune::flows
