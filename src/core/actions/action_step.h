#pragma once

#include "core/actions/query_filter.h"
#include "core/actions/step_kind.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// Named Dart arguments in the order they are written: name to Dart source.
using StepOptions = std::vector<std::pair<QString, QString>>;

/// One assignment of an app-state or page-state step.
struct StateUpdate
{
    /// The variable's name, without the `FFAppState().` or `_model.` prefix.
    QString field;
    UpdateMode mode = UpdateMode::set;
    /// Dart source of the value; empty writes the mode's default ("null" or "1").
    QString value;

    struct Changes
    {
        std::optional<QString> field;
        std::optional<UpdateMode> mode;
        std::optional<QString> value;
    };
    StateUpdate copyWith(const Changes &changes) const;

    bool operator==(const StateUpdate &) const = default;
};

/// One block of an action flow: a statement, or a small fixed group of statements, of an event
/// callback, seen as a visual action.
///
/// A plain value. Every text field holds Dart source or a plain string exactly as it is written;
/// nothing is evaluated. What a field means depends on the kind (see each field). A statement
/// that no kind recognises becomes a `custom` step holding it verbatim, so reading and writing
/// never lose code.
///
/// Built with designated initialisers, `kind` first:
/// `ActionStep{.kind = StepKind::wait, .title = u"seconds"_s, .value = u"2"_s}`.
struct ActionStep
{
    StepKind kind;
    /// navigate: the target page class; bottomSheet: the component class; supabase: the
    /// generated table class (ending in "Table").
    std::optional<QString> page;
    /// navigate: replace the current route instead of pushing; supabase: ascending order.
    bool replace = false;
    /// snackbar and dialog: the message; openUrl: the URL; print: the text; supabase: the order
    /// column.
    QString text;
    /// dialog: the title; wait: the unit ("milliseconds", "seconds" or "minutes"; empty counts
    /// as milliseconds); supabase: the operation's name.
    QString title;
    /// custom: the statements; bottomSheet: the component's constructor arguments;
    /// customAction: the call's arguments.
    QString code;
    /// appState and pageState: the first (or only) variable; customAction: the action's name;
    /// cancelTimer: the timer expression; supabase: the table.
    QString field;
    /// appState and pageState: the value of the single update; wait: the amount; customAction
    /// and supabase: where the result is stored (an assignment target; empty: not stored).
    QString value;
    /// appState and pageState: the mode of the single update.
    UpdateMode mode = UpdateMode::set;
    /// appState and pageState: redraw after the assignments; bottomSheet: redraw when the sheet
    /// closes.
    bool rebuild = true;
    /// Written in FlutterFlow's idiom: named routes, `context.safePop()`, `safeSetState`.
    bool flutterFlow = false;
    /// navigate (FlutterFlow): further arguments of the named-route call; bottomSheet: the
    /// arguments of a `GestureDetector` around the component other than its child; wait:
    /// "const" when the duration is a constant.
    QString extra;
    /// bottomSheet: named arguments of the sheet call other than `context` and `builder`;
    /// supabase: data columns.
    StepOptions options;
    /// appState: the app-state class; its instance is written as the name followed by "()".
    QString stateClass = QStringLiteral("FFAppState");
    /// supabase: row filters.
    std::vector<QueryFilter> filters;
    /// appState and pageState: all assignments of the step (see `allUpdates`).
    std::vector<StateUpdate> updates;
    /// How the redraw of an appState or pageState step is written: empty (the kind's default),
    /// "update", "safe", "set" or "updatePage"; for a rebuild step only "updatePage" counts.
    QString rebuildCall;

    /// The fields that `copyWith` may replace; an absent one keeps the old value.
    struct Changes
    {
        std::optional<QString> page;
        std::optional<bool> replace;
        std::optional<QString> text;
        std::optional<QString> title;
        std::optional<QString> code;
        std::optional<QString> field;
        std::optional<QString> value;
        std::optional<bool> rebuild;
        std::optional<QString> extra;
        std::optional<StepOptions> options;
        std::optional<std::vector<QueryFilter>> filters;
        std::optional<std::vector<StateUpdate>> updates;
        std::optional<QString> rebuildCall;
    };

    /// A copy with the given fields replaced. `kind`, `mode`, `flutterFlow` and `stateClass`
    /// are always kept: a step never changes its kind (the flow editor replaces it instead).
    ActionStep copyWith(const Changes &changes) const;

    /// The step's assignments: `updates` when there are any, else the single form made of
    /// `field`, `mode` and `value`, else none.
    std::vector<StateUpdate> allUpdates() const;

    /// The one-line text of the step's block in the flow editor.
    QString label() const;

    /// The step as Dart statements without indentation, lines separated by line feeds; empty
    /// when the step writes nothing. `constPage` puts "const " before the page's constructor
    /// of a plain-Flutter navigation. `newStep` says that the user made the step: only then
    /// does a bottom sheet without options get the default ones.
    QString toDart(bool constPage = false, bool newStep = true) const;
    /// The redraw statement that follows an app-state or page-state step.
    QString rebuildDart() const;

    bool operator==(const ActionStep &) const = default;
};

/// The duration text of a wait step ("1000 ms", "2 min").
QString waitLabel(const ActionStep &step);

/// The import URIs that a list of steps needs in the page's file.
std::vector<QString> importsFor(const std::vector<ActionStep> &steps);

} // namespace pavlune::core
