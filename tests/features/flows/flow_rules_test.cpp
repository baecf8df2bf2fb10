/*
 * Checks the rules behind the step editors: defaults for new steps and periodic blocks, conversion
 * between a step's single legacy assignment and its list of update cards, the options offered for
 * modes and screen rebuilds, navigation calls, custom action and table choices, column and filter
 * lists, timer names, the condition editor's state, how values are shown and entered in the value
 * picker, key names for recorded shortcuts, checks for missing values, and animation source text.
 * Most functions take a step or text and return a new value without changing their input. The two
 * ProjectFacts constants stand for projects with and without the flutterFlow flag and app-state
 * class.
 */
#include "features/flows/animation_rules.h"
#include "features/flows/condition_logic.h"
#include "features/flows/key_names.h"
#include "features/flows/new_steps.h"
#include "features/flows/step_rules.h"
#include "features/flows/value_display.h"

#include "support/qt_print.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;
using core::ActionStep;
using core::StateUpdate;
using core::StepKind;
using core::UpdateMode;

// With the flag set, the project also names its app-state class; the plain project has neither.
const ProjectFacts flutterFlow{.flutterFlow = true, .appStateClass = u"FFAppState"_s};
const ProjectFacts plain{.flutterFlow = false, .appStateClass = std::nullopt};

TEST(NewSteps, DefaultsPerKindFollowTheProject)
{
    // Every field not named keeps the table's default.
    const ActionStep base{.kind = StepKind::print};
    // A default step has no page, rebuilds the screen, and assumes the "FFAppState" class until
    // newStep replaces it.
    EXPECT_FALSE(base.page);
    EXPECT_TRUE(base.rebuild);
    EXPECT_EQ(base.stateClass, u"FFAppState"_s);
    // Only these navigation-like kinds copy the project flag into the step.
    for (const StepKind kind : {StepKind::navigate, StepKind::back, StepKind::rebuild}) {
        EXPECT_TRUE(newStep(kind, flutterFlow).flutterFlow);
        EXPECT_FALSE(newStep(kind, plain).flutterFlow);
    }
    EXPECT_EQ(newStep(StepKind::appState, flutterFlow).stateClass, u"FFAppState"_s);
    // Any class the project names is used. With none, the step falls back to "AppState" rather
    // than keeping the default class name.
    EXPECT_EQ(newStep(StepKind::appState, ProjectFacts{false, u"AppState"_s}).stateClass,
              u"AppState"_s);
    EXPECT_EQ(newStep(StepKind::appState, plain).stateClass, u"AppState"_s)
        << "a project without an app-state file";
    const ActionStep wait = newStep(StepKind::wait, plain);
    EXPECT_EQ(wait.title, u"milliseconds"_s);
    EXPECT_EQ(wait.value, u"1000"_s);
    // A cancel step is given the standard model timer name only in a flagged project; otherwise
    // the user must type one.
    EXPECT_EQ(newStep(StepKind::cancelTimer, flutterFlow).field, u"_model.instantTimer"_s);
    EXPECT_EQ(newStep(StepKind::cancelTimer, plain).field, QString());
    const ActionStep sheet = newStep(StepKind::bottomSheet, flutterFlow);
    EXPECT_TRUE(sheet.flutterFlow);
    // A flagged bottom sheet starts with three display options, stored in this order.
    EXPECT_EQ(sheet.options, (core::StepOptions{{u"isScrollControlled"_s, u"true"_s},
                                                {u"backgroundColor"_s, u"Colors.transparent"_s},
                                                {u"enableDrag"_s, u"false"_s}}));
    EXPECT_FALSE(newStep(StepKind::bottomSheet, plain).flutterFlow);
    // The other kinds take the plain defaults in either project.
    for (const StepKind kind : {StepKind::pageState, StepKind::snackbar, StepKind::dialog,
                                StepKind::unfocus, StepKind::customAction, StepKind::supabase,
                                StepKind::openUrl, StepKind::print, StepKind::custom}) {
        // These kinds must equal a default step of their kind, field for field, whatever the
        // project.
        ActionStep expected{.kind = kind};
        EXPECT_EQ(newStep(kind, flutterFlow), expected) << core::toString(kind).toStdString();
    }
    // A new query step's empty title reads as the select operation.
    EXPECT_EQ(core::supaOpOf(newStep(StepKind::supabase, plain).title), core::SupaOp::select);
}

TEST(NewSteps, PeriodicBlocks)
{
    // A flagged project gets a timer that starts at once under the standard model name. The plain
    // one starts later and has no name. Both run every 1000 ms.
    const auto ff = newPeriodic(flutterFlow);
    EXPECT_EQ(ff->ms, u"1000"_s);
    EXPECT_TRUE(ff->startImmediately);
    EXPECT_EQ(ff->name, u"_model.instantTimer"_s);
    EXPECT_TRUE(ff->flutterFlow);
    EXPECT_TRUE(ff->body.empty());
    const auto simple = newPeriodic(plain);
    EXPECT_EQ(simple->ms, u"1000"_s);
    EXPECT_FALSE(simple->startImmediately);
    EXPECT_EQ(simple->name, QString());
    EXPECT_FALSE(simple->flutterFlow);
    // Compares the shared pointers themselves, so two calls with the same facts must give distinct
    // blocks.
    EXPECT_NE(newPeriodic(plain), simple) << "a new block each time";
}

TEST(StepRules, StateUpdateCardsAndTheLegacySingleAssignment)
{
    // A new step: one blank card; the step itself is unchanged until an edit.
    const ActionStep fresh{.kind = StepKind::appState};
    ASSERT_EQ(workingUpdates(fresh).size(), 1U);
    EXPECT_EQ(workingUpdates(fresh)[0], StateUpdate{});
    // Read from code: field x, increment, 2, no updates.
    const ActionStep legacy{.kind = StepKind::pageState,
                            .field = u"x"_s,
                            .value = u"2"_s,
                            .mode = UpdateMode::increment};
    // A step with a legacy field but no updates yields one card built from its field, mode and
    // value.
    std::vector<StateUpdate> cards = workingUpdates(legacy);
    ASSERT_EQ(cards.size(), 1U);
    EXPECT_EQ(cards[0], (StateUpdate{u"x"_s, UpdateMode::increment, u"2"_s}));
    cards[0] = cards[0].copyWith({.value = u"5"_s});
    // Writing the cards back moves the assignment into updates and clears the legacy field and
    // value, keeping the kind.
    const ActionStep edited = withUpdates(legacy, cards);
    EXPECT_EQ(edited.updates, (std::vector<StateUpdate>{{u"x"_s, UpdateMode::increment, u"5"_s}}));
    EXPECT_EQ(edited.field, QString());
    EXPECT_EQ(edited.value, QString());
    EXPECT_EQ(edited.kind, StepKind::pageState);
    // Adding a card and removing either leaves one.
    for (int removed : {0, 1}) {
        std::vector<StateUpdate> two = workingUpdates(edited);
        two.push_back(StateUpdate{});
        two.erase(two.begin() + removed);
        EXPECT_EQ(workingUpdates(withUpdates(edited, two)).size(), 1U);
    }
}

TEST(StepRules, ModeOptionsFollowTheVariablesType)
{
    using M = UpdateMode;
    struct Case
    {
        QString type;
        M current;
        std::vector<M> modes;
    };
    // Bool types, with or without "?", get set and toggle. Numeric types get set, increment and
    // decrement. An unknown type gets all four. A current mode outside the list is added, but the
    // result keeps the fixed order set, increment, decrement, toggle: bool with increment gives
    // set, increment, toggle, not increment last.
    const Case cases[] = {
        {u"bool"_s, M::set, {M::set, M::toggle}},
        {u"bool?"_s, M::set, {M::set, M::toggle}},
        {u"int"_s, M::set, {M::set, M::increment, M::decrement}},
        {u"double"_s, M::decrement, {M::set, M::increment, M::decrement}},
        {QString(), M::set, {M::set, M::increment, M::decrement, M::toggle}},
        // The current mode is offered even when the type would not.
        {u"int"_s, M::toggle, {M::set, M::increment, M::decrement, M::toggle}},
        {u"bool"_s, M::increment, {M::set, M::increment, M::toggle}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modeOptions(c.type, c.current), c.modes) << c.type.toStdString();
    }
    EXPECT_EQ(modeLabel(M::toggle), u"Alternar (true/false)"_s);
}

TEST(StepRules, ScreenUpdateChoices)
{
    auto keys = [](const ActionStep &step) {
        QStringList list;
        for (const RebuildOption &option : rebuildOptions(step)) {
            list << option.key;
        }
        return list;
    };
    const ActionStep page{.kind = StepKind::pageState};
    const ActionStep app{.kind = StepKind::appState};
    // Page-state steps default to "safe" and app-state steps to "update"; the first key of each
    // option list is that default.
    EXPECT_EQ(rebuildChoice(page), u"safe"_s);
    EXPECT_EQ(rebuildChoice(app), u"update"_s);
    EXPECT_EQ(keys(page), (QStringList{u"safe"_s, u"updatePage"_s, u"none"_s}));
    EXPECT_EQ(keys(app), (QStringList{u"update"_s, u"safe"_s, u"none"_s}));
    // A rebuildCall not already offered is added just before "none", so a call read from code
    // stays selectable.
    EXPECT_EQ(keys(app.copyWith({.rebuildCall = u"set"_s})),
              (QStringList{u"update"_s, u"safe"_s, u"set"_s, u"none"_s}));
    EXPECT_EQ(keys(app.copyWith({.rebuildCall = u"updatePage"_s})),
              (QStringList{u"update"_s, u"safe"_s, u"updatePage"_s, u"none"_s}));
    EXPECT_EQ(rebuildOptions(page)[1].label, u"Reconstruir a página pai (componente)"_s);
    // "none" keeps the call; choosing again restores it.
    const ActionStep setCall = withRebuildChoice(page, u"set"_s);
    // Choosing "none" only turns rebuild off. The stored call survives, so choosing again later
    // can write a call.
    const ActionStep off = withRebuildChoice(setCall, u"none"_s);
    EXPECT_FALSE(off.rebuild);
    EXPECT_EQ(off.rebuildCall, u"set"_s);
    EXPECT_EQ(rebuildChoice(off), u"none"_s);
    EXPECT_EQ(withRebuildChoice(off, u"safe"_s).rebuildDart(), u"safeSetState(() {});"_s);
}

TEST(StepRules, NavigationAndCustomActions)
{
    struct Case
    {
        bool flutterFlow;
        bool replace;
        QString call;
    };
    // The flutterFlow flag picks the call family and replace picks push or replacement, giving
    // four combinations.
    for (const Case &c :
         {Case{true, false, u"context.pushNamed"_s}, Case{true, true, u"context.goNamed"_s},
          Case{false, false, u"Navigator.push"_s},
          Case{false, true, u"Navigator.pushReplacement"_s}}) {
        ActionStep step{.kind = StepKind::navigate, .replace = c.replace};
        step.flutterFlow = c.flutterFlow;
        EXPECT_EQ(navigateCall(step), c.call);
    }
    const core::CustomActionInfo ab{u"first"_s, {u"a"_s, u"b"_s}};
    const core::CustomActionInfo other{u"second"_s, {u"z"_s}};
    const ActionStep chosen = withCustomAction(ActionStep{.kind = StepKind::customAction}, ab);
    EXPECT_EQ(chosen.field, u"first"_s);
    // Picking an action whose step has no arguments fills code with its parameter names joined by
    // ", ".
    EXPECT_EQ(chosen.code, u"a, b"_s);
    const ActionStep again = withCustomAction(chosen, other);
    EXPECT_EQ(again.field, u"second"_s);
    EXPECT_EQ(again.code, u"a, b"_s) << "existing arguments are kept";
}

TEST(StepRules, SupabaseTableChoiceStartsAFreshQuery)
{
    const std::vector<core::SupaTable> tables{
        {u"users"_s, u"UsersTable"_s, {{u"name"_s}, {u"id"_s}}},
        {u"posts"_s, std::nullopt, {{u"title"_s}}},
    };
    ActionStep step{.kind = StepKind::supabase,
                    .replace = true,
                    .text = u"name"_s,
                    .title = u"update"_s,
                    .field = u"ghost"_s,
                    .value = u"_model.rows"_s};
    step.filters = {core::QueryFilter{u"id"_s, core::FilterOp::eq, u"1"_s}};
    step.options = {{u"name"_s, u"'x'"_s}};
    // The step's field "ghost" names no table and it has no page, so no table is found. A matching
    // page class name does find one.
    EXPECT_EQ(stepTable(step, tables), nullptr) << "an unknown table";
    EXPECT_EQ(stepTable(ActionStep{.kind = StepKind::supabase, .page = u"UsersTable"_s}, tables),
              &tables[0]);
    // The page class is kept only when ffSetup is true. The op in title and the result target in
    // value survive. Filters, options, text and replace are reset.
    for (const bool ffSetup : {true, false}) {
        const ActionStep fresh = withTable(step, tables[0], ffSetup);
        EXPECT_EQ(fresh.field, u"users"_s);
        EXPECT_EQ(fresh.page, ffSetup ? std::optional<QString>(u"UsersTable"_s) : std::nullopt);
        EXPECT_EQ(fresh.title, u"update"_s);
        EXPECT_EQ(fresh.value, u"_model.rows"_s);
        EXPECT_TRUE(fresh.filters.empty());
        EXPECT_TRUE(fresh.options.empty());
        EXPECT_EQ(fresh.text, QString());
        EXPECT_FALSE(fresh.replace);
        ActionStep expected{.kind = StepKind::supabase,
                            .page = fresh.page,
                            .title = u"update"_s,
                            .field = u"users"_s,
                            .value = u"_model.rows"_s};
        // Comparing the whole step also proves no other field was touched.
        EXPECT_EQ(fresh, expected);
    }
}

TEST(StepRules, SupabaseColumnsFieldsAndFilters)
{
    const core::StepOptions three{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}};
    // The third takes the first's column: one entry at the first place, the later value.
    EXPECT_EQ(withColumn(three, 2, u"a"_s),
              (core::StepOptions{{u"a"_s, u"3"_s}, {u"b"_s, u"2"_s}}));
    // Renaming the first entry to the third's column merges them: the entry stays first, takes the
    // third's value 3, and the third is dropped.
    EXPECT_EQ(withColumn(three, 0, u"c"_s),
              (core::StepOptions{{u"c"_s, u"3"_s}, {u"b"_s, u"2"_s}}));
    EXPECT_EQ(withColumn(three, 1, u"z"_s),
              (core::StepOptions{{u"a"_s, u"1"_s}, {u"z"_s, u"2"_s}, {u"c"_s, u"3"_s}}));
    const QStringList columns{u"name"_s, u"id"_s};
    // The new field takes the first column not yet used, with an empty value.
    EXPECT_EQ(withNewField({}, columns), (core::StepOptions{{u"name"_s, QString()}}));
    EXPECT_EQ(withNewField({{u"name"_s, u"x"_s}}, columns),
              (core::StepOptions{{u"name"_s, u"x"_s}, {u"id"_s, QString()}}));
    // Once every column is used, the placeholder column "coluna" is added, even if it is already
    // present.
    EXPECT_EQ(withNewField({{u"name"_s, u"x"_s}, {u"id"_s, u"1"_s}}, columns).back(),
              (std::pair{u"coluna"_s, QString()}));
    EXPECT_EQ(withNewField({{u"coluna"_s, u"v"_s}}, {}),
              (core::StepOptions{{u"coluna"_s, u"v"_s}, {u"coluna"_s, QString()}}))
        << "a second entry, the first keeps its value";
    // A typed column changes its own field only, even on its way through another's name.
    EXPECT_EQ(withTypedColumn(three, 2, u"a"_s),
              (core::StepOptions{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"a"_s, u"3"_s}}));
    // An index past the end leaves the options unchanged.
    EXPECT_EQ(withTypedColumn(three, 3, u"a"_s), three);
    // A new filter prefers the "id" column, falls back to the first column, and uses eq.
    EXPECT_EQ(newFilter(columns).column, u"id"_s);
    EXPECT_EQ(newFilter({u"title"_s, u"body"_s}).column, u"title"_s);
    EXPECT_EQ(newFilter({}).column, QString());
    EXPECT_EQ(newFilter({}).op, core::FilterOp::eq);
    // The warning only for update and delete without a filter.
    struct Case
    {
        QString op;
        bool filtered;
        bool warns;
    };
    for (const Case &c : {Case{u"update"_s, false, true}, Case{u"delete"_s, false, true},
                          Case{u"select"_s, false, false}, Case{u"insert"_s, false, false},
                          Case{u"update"_s, true, false}, Case{u"delete"_s, true, false}}) {
        ActionStep step{.kind = StepKind::supabase, .title = c.op};
        if (c.filtered) {
            step.filters.push_back(newFilter({u"id"_s}));
        }
        EXPECT_EQ(filterWarning(step).has_value(), c.warns) << c.op.toStdString() << c.filtered;
    }
}

TEST(StepRules, TimerNames)
{
    // Only the "_model." prefix is hidden; other qualified names are shown whole.
    EXPECT_EQ(shownTimerName(u"_model.instantTimer"_s), u"instantTimer"_s);
    EXPECT_EQ(shownTimerName(u"widget.timer"_s), u"widget.timer"_s);
    // Stored names are trimmed. A bare name gets the "_model." prefix, a dotted name is kept, and
    // a blank name becomes empty.
    EXPECT_EQ(storedTimerName(u" tick "_s), u"_model.tick"_s);
    EXPECT_EQ(storedTimerName(u" a.b "_s), u"a.b"_s);
    EXPECT_EQ(storedTimerName(u"  "_s), QString());
}

TEST(ConditionLogic, LoadsSwitchesAndReports)
{
    ConditionLogic logic;
    // An empty stored condition: one clause, visual mode, preview "true".
    logic.load(QString());
    ASSERT_TRUE(logic.model());
    EXPECT_FALSE(logic.codeMode());
    ASSERT_EQ(logic.model()->clauses.size(), 1U);
    EXPECT_EQ(logic.model()->clauses[0].op, core::CondOp::isTrue);
    EXPECT_EQ(logic.model()->clauses[0].left, QString());
    EXPECT_EQ(logic.generated(QString()), u"true"_s);
    // A clause that checks for a value writes "!= null".
    logic.model()->clauses[0].left = u"FFAppState().user"_s;
    logic.model()->clauses[0].op = core::CondOp::isSet;
    EXPECT_EQ(logic.commit(), u"FFAppState().user != null"_s);
    EXPECT_EQ(logic.codeText(), u"FFAppState().user != null"_s);
    // Mixed && and ||: code mode, and the visual mode refuses it.
    const QString mixed = u"a && b || c"_s;
    logic.load(mixed);
    EXPECT_TRUE(logic.codeMode());
    // commit returns no value while the expression cannot be modelled.
    EXPECT_FALSE(logic.commit());
    // Switching to visual mode fails here: the mode stays code and the reason is kept in error().
    logic.toggleMode(mixed);
    EXPECT_TRUE(logic.codeMode());
    EXPECT_EQ(logic.error(), u"Esta expressão não cabe no editor visual."_s);
    // In code mode, generated passes the given text through.
    EXPECT_EQ(logic.generated(mixed), mixed);
    // Typed code: invalid text reports nothing, blank and valid texts are reported as typed.
    EXPECT_FALSE(logic.setCode(u"a && (b"_s));
    EXPECT_EQ(logic.error(), u"Código Dart inválido"_s);
    // Blank code is accepted as an empty condition and clears the earlier error.
    EXPECT_EQ(logic.setCode(QString()), QString());
    EXPECT_FALSE(logic.error());
    EXPECT_EQ(logic.setCode(u"x > 1 "_s), u"x > 1 "_s);
    // Leaving code mode parses the current code text, so the argument is not used; "x > 1" becomes
    // one gt clause.
    logic.toggleMode(u"ignored"_s);
    EXPECT_FALSE(logic.codeMode());
    ASSERT_TRUE(logic.model());
    EXPECT_EQ(logic.model()->clauses[0].op, core::CondOp::gt);
    // Back to code: the code text becomes the stored text.
    logic.toggleMode(u"stored > 2"_s);
    EXPECT_TRUE(logic.codeMode());
    EXPECT_EQ(logic.codeText(), u"stored > 2"_s);
}

TEST(ValuePicker, FacesOfValues)
{
    const std::vector<core::FlowVar> vars{
        {core::VarGroup::appState, u"count"_s, u"int"_s, u"FFAppState().count"_s},
        {core::VarGroup::page, u"name"_s, u"String"_s, u"_model.name"_s},
    };
    struct Case
    {
        QString value;
        QString icon;
        QString text;
        bool empty;
    };
    // Values are trimmed first. A known variable path shows its group label and name. Numbers,
    // quoted strings, true and null are literals shown as typed. An expression using a variable is
    // shown with that variable shortened. A blank value shows the placeholder and is flagged
    // empty.
    const Case cases[] = {
        {u" FFAppState().count "_s, u"data_object"_s, u"App State › count"_s, false},
        {u"_model.name"_s, u"web_asset"_s, u"Estado da página › name"_s, false},
        {u"42"_s, u"edit_outlined"_s, u"42"_s, false},
        {u"-3.5"_s, u"edit_outlined"_s, u"-3.5"_s, false},
        {u"'texto'"_s, u"edit_outlined"_s, u"'texto'"_s, false},
        {u"\"dq\""_s, u"edit_outlined"_s, u"\"dq\""_s, false},
        {u"true"_s, u"edit_outlined"_s, u"true"_s, false},
        {u"null"_s, u"edit_outlined"_s, u"null"_s, false},
        {u"FFAppState().count + 1"_s, u"code"_s, u"count + 1"_s, false},
        {u"  "_s, u"add"_s, u"Escolher valor"_s, true},
    };
    for (const Case &c : cases) {
        const ValueFace face = valueFace(c.value, vars, u"Escolher valor"_s);
        EXPECT_EQ(face.icon, c.icon) << c.value.toStdString();
        EXPECT_EQ(face.text, c.text) << c.value.toStdString();
        EXPECT_EQ(face.empty, c.empty) << c.value.toStdString();
        // The tooltip is the full trimmed value, or the placeholder when the value is blank.
        EXPECT_EQ(face.tooltip, c.empty ? u"Escolher valor"_s : c.value.trimmed());
    }
}

TEST(ValuePicker, EntriesOfTheValueDialog)
{
    struct Case
    {
        QString text;
        bool textMode;
        std::optional<QString> entry;
    };
    // Text mode wraps the text in single quotes and escapes quotes and "$". Code mode trims and
    // rejects code that does not parse. Blank code gives an empty entry rather than none.
    const Case cases[] = {
        {u"Olá"_s, true, u"'Olá'"_s},      {u"it's $x"_s, true, u"'it\\'s \\$x'"_s},
        {u" 3 + 1 "_s, false, u"3 + 1"_s}, {u"foo("_s, false, std::nullopt},
        {u"a b"_s, false, std::nullopt},   {u""_s, false, u""_s},
        {u"   "_s, false, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueEntry(c.text, c.textMode), c.entry) << c.text.toStdString();
    }
}

TEST(KeyNames, TheTableHoldsEverythingItLists)
{
    // Pins the size of the recordable key list.
    EXPECT_EQ(recordableKeys().size(), 63U);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> name;
    };
    // Letters, digits and named keys map to lowercase names. Backtab with Shift records as tab.
    // Modifier keys on their own, F13 and keypad keys give no name.
    const Case cases[] = {
        {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, u"keyK"_s},
        {Qt::Key_A, Qt::NoModifier, u"keyA"_s},
        {Qt::Key_7, Qt::NoModifier, u"digit7"_s},
        {Qt::Key_F12, Qt::NoModifier, u"f12"_s},
        {Qt::Key_Return, Qt::NoModifier, u"enter"_s},
        {Qt::Key_Escape, Qt::NoModifier, u"escape"_s},
        {Qt::Key_PageDown, Qt::NoModifier, u"pageDown"_s},
        {Qt::Key_Left, Qt::NoModifier, u"arrowLeft"_s},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"tab"_s},
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_F13, Qt::NoModifier, std::nullopt},
        {Qt::Key_5, Qt::KeypadModifier, std::nullopt},
        {Qt::Key_Enter, Qt::KeypadModifier, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(logicalKeyName(c.key, c.modifiers), c.name) << c.key;
    }
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    const std::optional<core::KeyCombo> combo = recordedCombo(press);
    ASSERT_TRUE(combo);
    // The combo keeps the key name and one flag per modifier; here only Ctrl and Shift are set.
    EXPECT_EQ(*combo, core::KeyCombo(u"keyK"_s, true, true, false, false));
    EXPECT_EQ(combo->label(), u"Ctrl+Shift+K"_s);
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::AltModifier | Qt::MetaModifier);
    // Meta is labelled "Win" and Escape is shortened to "Esc".
    EXPECT_EQ(recordedCombo(escape)->label(), u"Alt+Win+Esc"_s);
}

TEST(KeyNames, ShiftWithADigitRecordsTheDigit)
{
    // Shift turns the digit row into symbols; the key's own code, or the US symbols without
    // one, give the digit back. Other keys stay as they are.
    struct Case
    {
        int key;
        quint32 scanCode;
        quint32 virtualKey;
        std::optional<QString> name;
    };
    // With zero scan and virtual codes, the US shifted symbols map back to digits. Where a code is
    // given, it is consulted first. A symbol with no digit gives no combo, and letters ignore
    // their codes.
    const Case cases[] = {
        {Qt::Key_Exclam, 0, 0, u"digit1"_s},
        {Qt::Key_ParenRight, 0, 0, u"digit0"_s},
        {Qt::Key_At, 0, 0, u"digit2"_s},
#ifdef Q_OS_WIN
        {Qt::Key_Dead_Diaeresis, 0, 0x36, u"digit6"_s},
#else
        {Qt::Key_Dead_Diaeresis, 15, 0, u"digit6"_s},
        {Qt::Key_QuoteDbl, 11, 0, u"digit2"_s},
#endif
        {Qt::Key_Question, 0, 0, std::nullopt},
        {Qt::Key_K, 45, 0x4B, u"keyK"_s},
    };
    for (const Case &c : cases) {
        const QKeyEvent press(QEvent::KeyPress, c.key, Qt::ShiftModifier, c.scanCode, c.virtualKey,
                              0);
        const std::optional<core::KeyCombo> combo = recordedCombo(press);
        // Compares only the key name, and checks that the recorded combo still carries Shift.
        EXPECT_EQ(combo ? std::optional(combo->key()) : std::nullopt, c.name) << c.key;
        if (combo) {
            EXPECT_TRUE(combo->shift());
        }
    }
}

TEST(StepRules, ValuesAStepCannotDoWithout)
{
    using core::ActionStep;
    using core::StepKind;
    auto step = [](StepKind kind, ActionStep::Changes changes) {
        return ActionStep{.kind = kind}.copyWith(changes);
    };
    struct Case
    {
        ActionStep step;
        std::optional<QString> missing;
    };
    // An empty page counts as no page. One update card without a field is enough to report a
    // missing variable. A query needs a field even when an op is set. An insert or update that
    // names the same column twice reports that column. Wait and dialog steps need nothing.
    const Case cases[] = {
        {step(StepKind::navigate, {}), u"escolha a página"_s},
        {step(StepKind::navigate, {.page = u"DetailsPageWidget"_s}), std::nullopt},
        {step(StepKind::bottomSheet, {.page = u""_s}), u"escolha o componente"_s},
        {step(StepKind::customAction, {}), u"escolha a ação"_s},
        {step(StepKind::appState, {}), u"escolha a variável"_s},
        {step(StepKind::pageState,
              {.updates = std::vector<core::StateUpdate>{{.field = u"x"_s}, {}}}),
         u"escolha a variável"_s},
        {step(StepKind::appState, {.field = u"count"_s}), std::nullopt},
        {step(StepKind::supabase, {.title = u"delete"_s}), u"escolha a tabela"_s},
        {step(StepKind::supabase, {.field = u"products"_s}), std::nullopt},
        {step(StepKind::supabase,
              {.title = u"insert"_s,
               .field = u"products"_s,
               .options = core::StepOptions{{u"nome"_s, u"1"_s}, {u"nome"_s, u"2"_s}}}),
         u"a coluna \"nome\" está em dois campos"_s},
        {step(StepKind::supabase,
              {.title = u"update"_s,
               .field = u"products"_s,
               .options = core::StepOptions{{u"nome"_s, u"1"_s}, {u"preco"_s, u"2"_s}}}),
         std::nullopt},
        {step(StepKind::cancelTimer, {}), u"informe o timer"_s},
        {step(StepKind::wait, {}), std::nullopt},
        {step(StepKind::dialog, {}), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(missingValue(c.step), c.missing) << int(c.step.kind);
    }
    // The block is named as the canvas numbers it: actions and periodic blocks in reading
    // order, the true branch before the false one.
    core::FlowNodes nodes;
    nodes.push_back(std::make_shared<core::FlowAction>(step(StepKind::rebuild, {})));
    core::FlowNodes otherwise;
    otherwise.push_back(std::make_shared<core::FlowAction>(step(StepKind::navigate, {})));
    core::FlowNodes then;
    then.push_back(std::make_shared<core::FlowPeriodic>(
        u"1000"_s, false, QString(), false,
        core::FlowNodes{std::make_shared<core::FlowAction>(step(StepKind::back, {}))}));
    nodes.push_back(std::make_shared<core::FlowCondition>(u"true"_s, then, otherwise));
    const std::optional<MissingValue> missing = firstMissingValue(nodes);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->node, otherwise.front().get());
    EXPECT_EQ(missing->message, u"Ação 4 (Navegar para): escolha a página."_s);
}

TEST(AnimationRules, LabelsCurvesAndWrites)
{
    // Known effects get descriptive labels; other names just lose the "Effect" suffix.
    EXPECT_EQ(effectLabel(u"FadeEffect"_s), u"Fade (opacidade)"_s);
    EXPECT_EQ(effectLabel(u"ShakeEffect"_s), u"Tremer"_s);
    EXPECT_EQ(effectLabel(u"CustomEffect"_s), u"Custom"_s);
    // Curve names lose the "Curves." prefix, and the camel-case words are split and capitalised.
    EXPECT_EQ(curveName(u"Curves.fastOutSlowIn"_s), u"Fast Out Slow In"_s);
    EXPECT_EQ(curveName(u"Curves.easeInOut"_s), u"Ease In Out"_s);
    struct Case
    {
        QString text;
        std::optional<QString> written;
    };
    // Source text is trimmed. Blank, unbalanced and two-token texts are rejected; a single
    // expression is written as is.
    for (const Case &c :
         {Case{u"  "_s, std::nullopt}, Case{u" Offset(0, 20) "_s, u"Offset(0, 20)"_s},
          Case{u"Offset(0,"_s, std::nullopt}, Case{u"0.5"_s, u"0.5"_s},
          Case{u"1 2"_s, std::nullopt}}) {
        EXPECT_EQ(beginEndSource(c.text), c.written) << c.text.toStdString();
    }
    // A finite, non-negative millisecond count is written as a double with ".ms". Zero is allowed,
    // while negative, infinite, NaN and missing values give nothing.
    EXPECT_EQ(durationSource(750), u"750.0.ms"_s);
    EXPECT_EQ(durationSource(0), u"0.0.ms"_s);
    EXPECT_EQ(durationSource(std::nullopt), std::nullopt);
    EXPECT_EQ(durationSource(-1), std::nullopt);
    EXPECT_EQ(durationSource(INFINITY), std::nullopt);
    EXPECT_EQ(durationSource(NAN), std::nullopt);
}

} // namespace
} // namespace pavlune::flows
