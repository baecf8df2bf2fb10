/*
 * Maps each step kind to the label and icon the editor shows, groups the kinds into the insert
 * menu, and writes the short detail line shown on an action block. Label and icon come from one
 * fixed table read by the kind's numeric value. The menu groups are a second fixed list, and
 * flattening it gives the order of the kind field. The detail line is chosen per kind from the
 * step's own fields, with placeholder prompts while a required choice is still empty.
 */
#include "features/flows/step_kinds.h"

#include "core/actions/condition.h"
#include "core/actions/supabase_query.h"
#include "core/model/widget_display_name.h"

#include <QStringList>

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::StepKind;

namespace {

// One row of the kind table: the text shown for a kind and the Material icon name drawn beside it.
struct KindInfo
{
    QString label;
    QString icon;
};

// Built once on first call and shared by kindLabel and kindIconName.
const std::array<KindInfo, core::kStepKindCount> &kindTable()
{
    // Rows are read by casting the kind to an index, so their order has to follow the order of
    // StepKind's values, or a kind shows another kind's label and icon.
    static const std::array<KindInfo, core::kStepKindCount> table{{
        {u"Navegar para"_s, u"open_in_new"_s},
        {u"Voltar"_s, u"arrow_back"_s},
        {u"Atualizar App State"_s, u"data_object"_s},
        {u"Atualizar estado da página"_s, u"web_asset"_s},
        {u"Atualizar tela"_s, u"refresh"_s},
        {u"Abrir Bottom Sheet"_s, u"vertical_align_top"_s},
        {u"Mostrar SnackBar"_s, u"chat_bubble_outline"_s},
        {u"Mostrar diálogo"_s, u"web_asset_outlined"_s},
        {u"Fechar teclado"_s, u"keyboard_hide_outlined"_s},
        {u"Ação personalizada"_s, u"bolt"_s},
        {u"Consulta Supabase"_s, u"storage"_s},
        {u"Parar ação periódica"_s, u"timer_off_outlined"_s},
        {u"Esperar (delay)"_s, u"hourglass_empty"_s},
        {u"Abrir URL"_s, u"link"_s},
        {u"Imprimir no console"_s, u"terminal"_s},
        {u"Código personalizado"_s, u"code"_s},
    }};
    return table;
}

// Writes one state update as a short formula for the block's detail line, with the value passed
// through prettyExpr.
QString updateText(const core::StateUpdate &update)
{
    const QString value = core::prettyExpr(update.value);
    switch (update.mode) {
    case core::UpdateMode::set:
        return update.field + u" = "_s + value;
    case core::UpdateMode::increment:
        return update.field + u" + "_s + value;
    case core::UpdateMode::decrement:
        // A true minus sign (U+2212) rather than a hyphen, so a decrement reads like arithmetic.
        return update.field + u" \u2212 "_s + value;
    case core::UpdateMode::toggle:
        return u"alternar "_s + update.field;
    }
    // Reached only for a mode outside the four handled cases; it shows just the field name.
    return update.field;
}

} // namespace

QString kindLabel(StepKind kind)
{
    return kindTable()[static_cast<size_t>(kind)].label;
}

QString kindIconName(StepKind kind)
{
    return kindTable()[static_cast<size_t>(kind)].icon;
}

const std::vector<KindGroup> &kindGroups()
{
    static const std::vector<KindGroup> groups{
        {u"NAVEGAÇÃO"_s, {StepKind::navigate, StepKind::back}},
        {u"ESTADO"_s, {StepKind::appState, StepKind::pageState, StepKind::rebuild}},
        {u"INTERFACE"_s,
         {StepKind::bottomSheet, StepKind::snackbar, StepKind::dialog, StepKind::unfocus}},
        {u"DADOS"_s, {StepKind::supabase}},
        {u"TEMPO"_s, {StepKind::wait, StepKind::cancelTimer}},
        {u"OUTROS"_s,
         {StepKind::customAction, StepKind::openUrl, StepKind::print, StepKind::custom}},
    };
    return groups;
}

// Concatenates the groups in order, so with the current groups navigate and back come first and
// custom comes last.
std::vector<StepKind> kindsInMenuOrder()
{
    std::vector<StepKind> kinds;
    for (const KindGroup &group : kindGroups()) {
        kinds.insert(kinds.end(), group.kinds.begin(), group.kinds.end());
    }
    return kinds;
}

QString stepDetail(const core::ActionStep &step)
{
    switch (step.kind) {
    case StepKind::navigate:
    case StepKind::bottomSheet:
        if (!step.page || step.page->isEmpty()) {
            return u"escolha…"_s;
        }
        // The page is passed through widgetDisplayName with the "_widget.dart" suffix rather than
        // shown raw.
        return core::widgetDisplayName(*step.page, u"_widget.dart");
    case StepKind::appState:
    case StepKind::pageState: {
        const std::vector<core::StateUpdate> updates = step.allUpdates();
        if (updates.empty()) {
            return u"escolha a variável"_s;
        }
        QStringList parts;
        for (const core::StateUpdate &update : updates) {
            parts << updateText(update);
        }
        // Several updates share one line, joined by a middle dot.
        return parts.join(u" · "_s);
    }
    case StepKind::cancelTimer:
        return core::prettyExpr(step.field);
    case StepKind::wait:
        return core::waitLabel(step);
    case StepKind::custom: {
        const QString code = step.code.trimmed();
        // Only the first line of the trimmed code is shown: "  foo();\nbar();" gives "foo();".
        return code.section(u'\n', 0, 0);
    }
    case StepKind::dialog:
        return step.title;
    case StepKind::customAction:
        return step.field.isEmpty() ? u"escolha a ação"_s : step.field;
    case StepKind::supabase: {
        // The table name is taken from field, falls back to page, and then falls back to a prompt,
        // so the line never loses its operation part.
        QString table = step.field;
        if (table.isEmpty() && step.page) {
            table = *step.page;
        }
        if (table.isEmpty()) {
            table = u"escolha a tabela"_s;
        }
        // The operation comes from supaOpOf applied to the step's title, which holds the query's
        // operation.
        return core::label(core::supaOpOf(step.title)) + u" · "_s + table;
    }
    case StepKind::back:
    case StepKind::rebuild:
    case StepKind::unfocus:
        return {};
    case StepKind::snackbar:
    case StepKind::openUrl:
    case StepKind::print:
        return step.text;
    }
    return {};
}

} // namespace pavlune::flows
