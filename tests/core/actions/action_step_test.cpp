/*
 * Table-driven checks of the step model: the text the flow editor shows for each step kind, the
 * short wait label, how allUpdates chooses between the update list and the single field/value/mode
 * form, copyWith on steps, state updates and query filters, the defaults of a bare step, and the
 * printed names and labels of the enums. Each parameterised suite pairs a row struct with an empty
 * TestWithParam fixture and an INSTANTIATE_TEST_SUITE_P table, whose lambda turns the row's name
 * into the gtest case name. The enum tables also assert that each enumerator's integer value
 * equals its row index and that the row count matches the matching count constant, so a new
 * enumerator needs a row in its place.
 */
#include "core/actions/action_step.h"
#include "core/actions/action_trigger.h"
#include "core/actions/query_filter.h"
#include "core/actions/step_test_support.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// ---- Labels ---------------------------------------------------------------------------------

struct LabelCase
{
    // Becomes the gtest case name through the instantiation lambda, so it must be unique in the
    // table and hold only letters, digits or underscores.
    const char *name;
    // Built with designated initialisers, so every field not named keeps the default that the
    // ActionStepDefaults test pins down.
    ActionStep step;
    // Compared exactly with label(), Portuguese wording and the parenthesised placeholders for a
    // missing page included.
    QString label;
};

// Fixture with no members; it only fixes the parameter type so TEST_P can reach the row through
// GetParam().
class StepLabel : public testing::TestWithParam<LabelCase>
{
};

TEST_P(StepLabel, ReadsAsTheFlowEditorShowsIt)
{
    // The label depends only on the step's own fields, so each row is checked in isolation.
    EXPECT_EQ(GetParam().step.label(), GetParam().label);
}

// Worth noting: replace changes the navigate wording, and a missing page falls back to a
// placeholder for navigate and bottom sheet. A supabase step takes its operation from title, and
// an unknown title such as upsert reads as select. When field is set the label names it rather
// than page, so the UsersTable/users row shows users. The cancelTimer and custom labels ignore
// their field and code, and a wait step with no unit is labelled in ms.
INSTANTIATE_TEST_SUITE_P(
    Table, StepLabel,
    testing::Values(
        LabelCase{"Navigate",
                  {.kind = StepKind::navigate, .page = u"HomeWidget"_s},
                  u"Navegar para HomeWidget"_s},
        LabelCase{"NavigateReplacing",
                  {.kind = StepKind::navigate, .page = u"LoginWidget"_s, .replace = true},
                  u"Substituir por LoginWidget"_s},
        LabelCase{"NavigateWithoutPage",
                  {.kind = StepKind::navigate},
                  u"Navegar para (nenhuma página)"_s},
        LabelCase{"Back", {.kind = StepKind::back}, u"Voltar"_s},
        LabelCase{
            "AppState", {.kind = StepKind::appState, .field = u"user"_s}, u"App State: user"_s},
        // Two merged assignments: the label names the first field only.
        LabelCase{
            "PageStateWithTwoUpdates",
            {.kind = StepKind::pageState,
             .field = u"a"_s,
             .updates = {{u"a"_s, UpdateMode::set, u"1"_s}, {u"b"_s, UpdateMode::toggle, {}}}},
            u"Estado da página: a"_s},
        LabelCase{"Rebuild", {.kind = StepKind::rebuild}, u"Atualizar tela"_s},
        LabelCase{"BottomSheet",
                  {.kind = StepKind::bottomSheet, .page = u"FilterSheet"_s},
                  u"Bottom Sheet: FilterSheet"_s},
        LabelCase{"BottomSheetWithoutPage",
                  {.kind = StepKind::bottomSheet},
                  u"Bottom Sheet: (nenhum componente)"_s},
        LabelCase{
            "Snackbar", {.kind = StepKind::snackbar, .text = u"Salvo!"_s}, u"SnackBar: Salvo!"_s},
        LabelCase{"Dialog",
                  {.kind = StepKind::dialog, .text = u"msg"_s, .title = u"Erro"_s},
                  u"Diálogo: Erro"_s},
        LabelCase{"Unfocus", {.kind = StepKind::unfocus}, u"Fechar teclado"_s},
        LabelCase{"CustomAction",
                  {.kind = StepKind::customAction, .field = u"loadData"_s},
                  u"Ação personalizada: loadData"_s},
        LabelCase{"SupabaseTableForm",
                  {.kind = StepKind::supabase, .page = u"UsersTable"_s, .title = u"insert"_s},
                  u"Supabase: Inserir linha UsersTable"_s},
        LabelCase{"SupabaseClientFormUnknownOperation",
                  {.kind = StepKind::supabase,
                   .page = u"UsersTable"_s,
                   .title = u"upsert"_s,
                   .field = u"users"_s},
                  u"Supabase: Consultar linhas users"_s},
        LabelCase{"SupabaseDelete",
                  {.kind = StepKind::supabase, .title = u"delete"_s, .field = u"posts"_s},
                  u"Supabase: Excluir linhas posts"_s},
        LabelCase{"CancelTimer",
                  {.kind = StepKind::cancelTimer, .field = u"_model.timer"_s},
                  u"Parar ação periódica"_s},
        LabelCase{
            "WaitDefaultUnit", {.kind = StepKind::wait, .value = u"1000"_s}, u"Esperar 1000 ms"_s},
        LabelCase{"OpenUrl",
                  {.kind = StepKind::openUrl, .text = u"https://a.b"_s},
                  u"Abrir URL: https://a.b"_s},
        LabelCase{"Print", {.kind = StepKind::print, .text = u"ok"_s}, u"Console: ok"_s},
        LabelCase{
            "Custom", {.kind = StepKind::custom, .code = u"foo();"_s}, u"Código personalizado"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Wait labels ----------------------------------------------------------------------------

struct WaitCase
{
    // Gtest case name for the row; same rules as in the label table.
    const char *name;
    // Amount as typed: blank reads as 0 and surrounding spaces are trimmed, while an expression
    // such as _model.delay is passed through.
    QString value;
    // Unit name: milliseconds, seconds and minutes shorten to ms, s and min, and an empty unit
    // shows as ms, as the blank row gives 0 ms.
    QString title;
    // Expected waitLabel text, amount and unit separated by one space.
    QString label;
};

// Fixture with no members; it only fixes the parameter type for the wait rows.
class WaitLabel : public testing::TestWithParam<WaitCase>
{
};

TEST_P(WaitLabel, AmountAndShortUnit)
{
    const WaitCase &c = GetParam();
    // Calls the free waitLabel function rather than step.label(), so only the amount and unit are
    // checked, without the prefix label() adds in the WaitDefaultUnit row.
    EXPECT_EQ(waitLabel({.kind = StepKind::wait, .title = c.title, .value = c.value}), c.label);
}

// Rows cover the three known units, a blank amount with no unit, a padded amount, an expression
// amount and a unit outside the three.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitLabel,
    testing::Values(WaitCase{"BlankIsZeroMilliseconds", u"  "_s, u""_s, u"0 ms"_s},
                    WaitCase{"Milliseconds", u"1000"_s, u"milliseconds"_s, u"1000 ms"_s},
                    WaitCase{"SecondsTrimmed", u" 3 "_s, u"seconds"_s, u"3 s"_s},
                    WaitCase{"Minutes", u"2"_s, u"minutes"_s, u"2 min"_s},
                    WaitCase{"ExpressionAmount", u"_model.delay"_s, u"seconds"_s,
                             u"_model.delay s"_s},
                    // A unit that is none of the three is shown as written.
                    WaitCase{"OtherUnit", u"1"_s, u"hours"_s, u"1 hours"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- allUpdates -----------------------------------------------------------------------------

struct UpdatesCase
{
    // Gtest case name for the row.
    const char *name;
    // Step whose update list and single field/value/mode form are both possible sources.
    ActionStep step;
    // Expected allUpdates() result, compared element by element, order included.
    std::vector<StateUpdate> expected;
};

// Fixture with no members; it only fixes the parameter type for the update rows.
class AllUpdates : public testing::TestWithParam<UpdatesCase>
{
};

TEST_P(AllUpdates, HidesTheSingleForm)
{
    // The rows show the three outcomes: the list when it is non-empty, else one update built from
    // field, mode and value, else nothing when field is empty.
    EXPECT_EQ(GetParam().step.allUpdates(), GetParam().expected);
}

// StateUpdate rows are written in the order field, mode, value; a toggle carries no value.
INSTANTIATE_TEST_SUITE_P(
    Table, AllUpdates,
    testing::Values(UpdatesCase{"NoneWithoutField", {.kind = StepKind::appState}, {}},
                    UpdatesCase{"SingleForm",
                                {.kind = StepKind::pageState,
                                 .field = u"count"_s,
                                 .value = u"2"_s,
                                 .mode = UpdateMode::increment},
                                {{u"count"_s, UpdateMode::increment, u"2"_s}}},
                    // The list wins over the single form, which then only feeds the label.
                    UpdatesCase{
                        "ListWins",
                        {.kind = StepKind::pageState,
                         .field = u"a"_s,
                         .value = u"9"_s,
                         .updates = {{u"a"_s, UpdateMode::set, u"1"_s},
                                     {u"b"_s, UpdateMode::toggle, {}}}},
                        {{u"a"_s, UpdateMode::set, u"1"_s}, {u"b"_s, UpdateMode::toggle, {}}}}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- copyWith -------------------------------------------------------------------------------

TEST(ActionStepCopyWith, ReplacesOnlyTheGivenFields)
{
    // Sets flutterFlow, extra and stateClass besides title and value, so the copy must carry
    // fields that the replacement leaves out.
    const ActionStep wait{.kind = StepKind::wait,
                          .title = u"milliseconds"_s,
                          .value = u"500"_s,
                          .flutterFlow = true,
                          .extra = u"const"_s,
                          .stateClass = u"AppState"_s};
    // Only title is given to copyWith, so every other field must come through unchanged from wait.
    const ActionStep copy = wait.copyWith({.title = u"seconds"_s});
    // Starts from a copy of the original and changes one field, instead of restating every member.
    ActionStep expected = wait;
    expected.title = u"seconds"_s;
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(wait.title, u"milliseconds"_s); // the original is untouched
}

TEST(ActionStepCopyWith, EveryReplaceableField)
{
    // kind and mode are set here and not passed to copyWith below, so they must survive; every
    // other field starts at its default and is replaced.
    const ActionStep original{.kind = StepKind::bottomSheet, .mode = UpdateMode::toggle};
    // One option name and its value, both as Dart source text.
    const StepOptions options = {{u"isDismissible"_s, u"false"_s}};
    // Filter fields in the order column, op, value, the same order the QueryFilter test uses.
    const std::vector<QueryFilter> filters = {{u"id"_s, FilterOp::gte, u"1"_s}};
    const std::vector<StateUpdate> updates = {{u"x"_s, UpdateMode::set, u"1"_s}};
    // rebuild is passed as false, against its true default, and page goes from unset to a value,
    // so a copyWith that dropped either would fail.
    const ActionStep copy = original.copyWith({.page = u"P"_s,
                                               .replace = true,
                                               .text = u"t"_s,
                                               .title = u"ti"_s,
                                               .code = u"c"_s,
                                               .field = u"f"_s,
                                               .value = u"v"_s,
                                               .rebuild = false,
                                               .extra = u"e"_s,
                                               .options = options,
                                               .filters = filters,
                                               .updates = updates,
                                               .rebuildCall = u"set"_s});
    // The given replacements plus the kind and mode kept from the original.
    const ActionStep expected{.kind = StepKind::bottomSheet,
                              .page = u"P"_s,
                              .replace = true,
                              .text = u"t"_s,
                              .title = u"ti"_s,
                              .code = u"c"_s,
                              .field = u"f"_s,
                              .value = u"v"_s,
                              .mode = UpdateMode::toggle,
                              .rebuild = false,
                              .extra = u"e"_s,
                              .options = options,
                              .filters = filters,
                              .updates = updates,
                              .rebuildCall = u"set"_s};
    EXPECT_EQ(copy, expected);
}

TEST(ActionStepDefaults, AsTheConstructorGivesThem)
{
    // Only kind is given; every other member comes from its default.
    const ActionStep step{.kind = StepKind::custom};
    // page is an optional and starts unset, not as an empty string.
    EXPECT_FALSE(step.page.has_value());
    EXPECT_FALSE(step.replace);
    // rebuild is the only boolean here that defaults to true.
    EXPECT_TRUE(step.rebuild);
    EXPECT_FALSE(step.flutterFlow);
    EXPECT_EQ(step.mode, UpdateMode::set);
    // stateClass is the only string that is not empty by default.
    EXPECT_EQ(step.stateClass, u"FFAppState"_s);
    EXPECT_TRUE(step.options.empty() && step.filters.empty() && step.updates.empty());
    EXPECT_TRUE(step.text.isEmpty() && step.title.isEmpty() && step.code.isEmpty() &&
                step.field.isEmpty() && step.value.isEmpty() && step.extra.isEmpty() &&
                step.rebuildCall.isEmpty());
}

TEST(StateUpdateCopyWith, ReplacesTheGivenFields)
{
    // Aggregate order is field, mode, value.
    const StateUpdate update{u"a"_s, UpdateMode::set, u"1"_s};
    // Replacing one member keeps the other two; the extra parentheses keep the macro from
    // splitting the braced value at its commas.
    EXPECT_EQ(update.copyWith({.mode = UpdateMode::increment}),
              (StateUpdate{u"a"_s, UpdateMode::increment, u"1"_s}));
    EXPECT_EQ(update.copyWith({.field = u"b"_s, .value = u"2"_s}),
              (StateUpdate{u"b"_s, UpdateMode::set, u"2"_s}));
}

TEST(QueryFilterCopyWith, ReplacesTheGivenFields)
{
    // The filter value is Dart source text: here an expression, below a quoted literal.
    const QueryFilter filter{u"id"_s, FilterOp::eq, u"widget.id"_s};
    EXPECT_EQ(filter.copyWith({.op = FilterOp::ilike}),
              (QueryFilter{u"id"_s, FilterOp::ilike, u"widget.id"_s}));
    EXPECT_EQ(filter.copyWith({.column = u"name"_s, .value = u"'a'"_s}),
              (QueryFilter{u"name"_s, FilterOp::eq, u"'a'"_s}));
}

// ---- Enums ----------------------------------------------------------------------------------

TEST(StepKindNames, PrintAsTypeAndValue)
{
    // Listed in enumerator order, since the loop checks each position against the enumerator's
    // integer value.
    const std::vector<std::pair<StepKind, QString>> kinds = {
        {StepKind::navigate, u"StepKind.navigate"_s},
        {StepKind::back, u"StepKind.back"_s},
        {StepKind::appState, u"StepKind.appState"_s},
        {StepKind::pageState, u"StepKind.pageState"_s},
        {StepKind::rebuild, u"StepKind.rebuild"_s},
        {StepKind::bottomSheet, u"StepKind.bottomSheet"_s},
        {StepKind::snackbar, u"StepKind.snackbar"_s},
        {StepKind::dialog, u"StepKind.dialog"_s},
        {StepKind::unfocus, u"StepKind.unfocus"_s},
        {StepKind::customAction, u"StepKind.customAction"_s},
        {StepKind::supabase, u"StepKind.supabase"_s},
        {StepKind::cancelTimer, u"StepKind.cancelTimer"_s},
        {StepKind::wait, u"StepKind.wait"_s},
        {StepKind::openUrl, u"StepKind.openUrl"_s},
        {StepKind::print, u"StepKind.print"_s},
        {StepKind::custom, u"StepKind.custom"_s},
    };
    // Stops the test when the table and kStepKindCount disagree, so the loop below never checks a
    // partial list.
    ASSERT_EQ(kinds.size(), static_cast<std::size_t>(kStepKindCount));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kinds[i].first), i); // the index order
        // Printed in the Type.value form used by Dart enums.
        EXPECT_EQ(toString(kinds[i].first), kinds[i].second);
    }
    // UpdateMode is checked name by name, with no count or order check.
    EXPECT_EQ(toString(UpdateMode::set), u"UpdateMode.set"_s);
    EXPECT_EQ(toString(UpdateMode::increment), u"UpdateMode.increment"_s);
    EXPECT_EQ(toString(UpdateMode::decrement), u"UpdateMode.decrement"_s);
    EXPECT_EQ(toString(UpdateMode::toggle), u"UpdateMode.toggle"_s);
}

// One row per ActionTrigger: the editor label, the default event name and the printed name.
struct TriggerCase
{
    ActionTrigger trigger;
    QString label;
    // Name of the widget callback the trigger maps to; empty for shortcut.
    QString defaultEvent;
    QString printed;
};

TEST(ActionTriggers, LabelsAndDefaultEvents)
{
    // Rows follow the enumerator values, which the loop checks by index.
    const std::vector<TriggerCase> cases = {
        {ActionTrigger::tap, u"Ao clicar"_s, u"onTap"_s, u"ActionTrigger.tap"_s},
        {ActionTrigger::doubleTap, u"Duplo clique"_s, u"onDoubleTap"_s,
         u"ActionTrigger.doubleTap"_s},
        {ActionTrigger::longPress, u"Clique longo"_s, u"onLongPress"_s,
         u"ActionTrigger.longPress"_s},
        {ActionTrigger::shortcut, u"Atalho de teclado"_s, u""_s, u"ActionTrigger.shortcut"_s},
    };
    // Stops the test when the table and kActionTriggerCount disagree.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(kActionTriggerCount));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TriggerCase &c = cases[i];
        EXPECT_EQ(static_cast<std::size_t>(c.trigger), i);
        EXPECT_EQ(label(c.trigger), c.label);
        EXPECT_EQ(defaultEvent(c.trigger), c.defaultEvent);
        EXPECT_EQ(toString(c.trigger), c.printed);
    }
}

TEST(SupabaseVocabulary, OperationsByName)
{
    // Each tuple holds the name a step stores in title, the operation, and its label.
    const std::vector<std::tuple<QString, SupaOp, QString>> cases = {
        {u"select"_s, SupaOp::select, u"Consultar linhas"_s},
        {u"insert"_s, SupaOp::insert, u"Inserir linha"_s},
        {u"update"_s, SupaOp::update, u"Atualizar linhas"_s},
        {u"delete"_s, SupaOp::delete_, u"Excluir linhas"_s},
    };
    // supaOpOf and supaOpName must invert each other for every known name.
    for (const auto &[name, op, text] : cases) {
        EXPECT_EQ(supaOpOf(name), op);
        EXPECT_EQ(supaOpName(op), name);
        EXPECT_EQ(label(op), text);
    }
    // An empty or unknown name is a select.
    EXPECT_EQ(supaOpOf(u""), SupaOp::select);
    // An unknown name falls back to select rather than failing, which is why the upsert row in the
    // label table reads as a select.
    EXPECT_EQ(supaOpOf(u"upsert"), SupaOp::select);
    // Names are matched case-sensitively, so Delete does not match delete.
    EXPECT_EQ(supaOpOf(u"Delete"), SupaOp::select);
}

TEST(SupabaseVocabulary, FilterOperators)
{
    // Each tuple holds the operator's name, the enumerator and its label.
    const std::vector<std::tuple<QString, FilterOp, QString>> cases = {
        {u"eq"_s, FilterOp::eq, u"igual a"_s},
        {u"neq"_s, FilterOp::neq, u"diferente de"_s},
        {u"gt"_s, FilterOp::gt, u"maior que"_s},
        {u"gte"_s, FilterOp::gte, u"maior ou igual a"_s},
        {u"lt"_s, FilterOp::lt, u"menor que"_s},
        {u"lte"_s, FilterOp::lte, u"menor ou igual a"_s},
        {u"ilike"_s, FilterOp::ilike, u"contém (texto, sem maiúsculas)"_s},
    };
    // Stops the test when the table and kFilterOpCount disagree.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(kFilterOpCount));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto &[name, op, text] = cases[i];
        EXPECT_EQ(static_cast<std::size_t>(op), i);
        // Unlike supaOpOf, filterOpOf returns an optional, so an unknown operator gives no value
        // instead of a fallback.
        EXPECT_EQ(filterOpOf(name), op);
        EXPECT_EQ(filterOpName(op), name);
        EXPECT_EQ(label(op), text);
    }
    // Neither name is in the vocabulary, so each gives nullopt.
    EXPECT_EQ(filterOpOf(u"like"), std::nullopt);
    EXPECT_EQ(filterOpOf(u"eqOrNull"), std::nullopt);
}

} // namespace
