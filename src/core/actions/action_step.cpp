/*
 * Copies, labels and normalises the steps of an action flow. The copyWith methods start from a
 * copy and overwrite each field whose change is given. allUpdates turns a step's single field,
 * mode and value into a list when no explicit list exists. label builds the Portuguese line shown
 * for a step from its kind, using waitLabel and shortUnit for waits and a placeholder for pages
 * not chosen yet.
 */
#include "core/actions/action_step.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// An empty optional keeps the field; a given value, even an empty string, replaces it.
template <class T> void replaceIfGiven(T &field, const std::optional<T> &given)
{
    if (given) {
        field = *given;
    }
}

// The short name of a wait unit; a unit that is none of the three is shown as written.
QString shortUnit(const QString &unit)
{
    // An empty unit shows as ms, the same as milliseconds.
    if (unit.isEmpty() || unit == u"milliseconds") {
        return u"ms"_s;
    }
    if (unit == u"seconds") {
        return u"s"_s;
    }
    if (unit == u"minutes") {
        return u"min"_s;
    }
    return unit;
}

// A page the flow editor has not chosen yet.
QString pageOrPlaceholder(const std::optional<QString> &page, const QString &placeholder)
{
    // Both a missing page and an empty name show the placeholder.
    return page && !page->isEmpty() ? *page : placeholder;
}

} // namespace

StateUpdate StateUpdate::copyWith(const Changes &changes) const
{
    StateUpdate copy = *this;
    replaceIfGiven(copy.field, changes.field);
    replaceIfGiven(copy.mode, changes.mode);
    replaceIfGiven(copy.value, changes.value);
    return copy;
}

ActionStep ActionStep::copyWith(const Changes &changes) const
{
    ActionStep copy = *this;
    if (changes.page) {
        copy.page = *changes.page;
    }
    replaceIfGiven(copy.replace, changes.replace);
    replaceIfGiven(copy.text, changes.text);
    replaceIfGiven(copy.title, changes.title);
    replaceIfGiven(copy.code, changes.code);
    replaceIfGiven(copy.field, changes.field);
    replaceIfGiven(copy.value, changes.value);
    replaceIfGiven(copy.rebuild, changes.rebuild);
    replaceIfGiven(copy.extra, changes.extra);
    replaceIfGiven(copy.options, changes.options);
    replaceIfGiven(copy.filters, changes.filters);
    replaceIfGiven(copy.updates, changes.updates);
    replaceIfGiven(copy.rebuildCall, changes.rebuildCall);
    return copy;
}

std::vector<StateUpdate> ActionStep::allUpdates() const
{
    // An explicit list takes precedence; the single field is used only without one, and an empty
    // field gives no update.
    if (!updates.empty()) {
        return updates;
    }
    if (field.isEmpty()) {
        return {};
    }
    return {StateUpdate{field, mode, value}};
}

QString ActionStep::label() const
{
    switch (kind) {
    case StepKind::navigate:
        return (replace ? u"Substituir por "_s : u"Navegar para "_s) +
               pageOrPlaceholder(page, u"(nenhuma página)"_s);
    case StepKind::back:
        return u"Voltar"_s;
    case StepKind::appState:
        return u"App State: "_s + field;
    case StepKind::pageState:
        return u"Estado da página: "_s + field;
    case StepKind::rebuild:
        return u"Atualizar tela"_s;
    case StepKind::bottomSheet:
        return u"Bottom Sheet: "_s + pageOrPlaceholder(page, u"(nenhum componente)"_s);
    case StepKind::snackbar:
        return u"SnackBar: "_s + text;
    case StepKind::dialog:
        return u"Diálogo: "_s + title;
    case StepKind::unfocus:
        return u"Fechar teclado"_s;
    case StepKind::customAction:
        return u"Ação personalizada: "_s + field;
    case StepKind::supabase:
        // The operation is read from title; the target is field, or page when field is empty.
        return u"Supabase: "_s + core::label(supaOpOf(title)) + u' ' +
               (field.isEmpty() ? page.value_or(QString()) : field);
    case StepKind::cancelTimer:
        return u"Parar ação periódica"_s;
    case StepKind::wait:
        return u"Esperar "_s + waitLabel(*this);
    case StepKind::openUrl:
        return u"Abrir URL: "_s + text;
    case StepKind::print:
        return u"Console: "_s + text;
    case StepKind::custom:
        return u"Código personalizado"_s;
    }
    // Reached only for a kind that no case matches, which gets an empty label.
    return {};
}

QString waitLabel(const ActionStep &step)
{
    // A blank amount shows as 0: value "  " with title "seconds" gives "0 s".
    const QString amount = step.value.trimmed();
    return (amount.isEmpty() ? u"0"_s : amount) + u' ' + shortUnit(step.title);
}

} // namespace pavlune::core
