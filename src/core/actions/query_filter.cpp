/*
 * Maps the Supabase operation and row-filter enums to and from the names written in code, and to
 * Portuguese labels, and copies filters with chosen fields replaced. Each name and label table is
 * a function-local static array indexed by the enum's underlying value, so its order must follow
 * the enum declaration. Reading a name back is a linear search over the same array, so name and
 * enum value stay in step.
 */
#include "core/actions/query_filter.h"

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

const std::array<QString, kSupaOpCount> &supaOpNames()
{
    // Position i names SupaOp value i; the enum's delete_ is written "delete" here, the word used
    // in step titles.
    static const std::array<QString, kSupaOpCount> names = {u"select"_s, u"insert"_s, u"update"_s,
                                                            u"delete"_s};
    return names;
}

const std::array<QString, kFilterOpCount> &filterOpNames()
{
    static const std::array<QString, kFilterOpCount> names = {
        u"eq"_s, u"neq"_s, u"gt"_s, u"gte"_s, u"lt"_s, u"lte"_s, u"ilike"_s};
    return names;
}

} // namespace

QString label(SupaOp op)
{
    static const std::array<QString, kSupaOpCount> labels = {
        u"Consultar linhas"_s, u"Inserir linha"_s, u"Atualizar linhas"_s, u"Excluir linhas"_s};
    // at() throws std::out_of_range for a value cast from outside the enum's four members instead
    // of reading past the array.
    return labels.at(static_cast<std::size_t>(op));
}

QString supaOpName(SupaOp op)
{
    return supaOpNames().at(static_cast<std::size_t>(op));
}

SupaOp supaOpOf(QStringView name)
{
    const auto &names = supaOpNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<SupaOp>(i);
        }
    }
    // Any unknown name, the empty one included, falls back to select; filterOpOf instead reports
    // that it found nothing.
    return SupaOp::select;
}

QString label(FilterOp op)
{
    static const std::array<QString, kFilterOpCount> labels = {u"igual a"_s,
                                                               u"diferente de"_s,
                                                               u"maior que"_s,
                                                               u"maior ou igual a"_s,
                                                               u"menor que"_s,
                                                               u"menor ou igual a"_s,
                                                               u"contém (texto, sem maiúsculas)"_s};
    return labels.at(static_cast<std::size_t>(op));
}

QString filterOpName(FilterOp op)
{
    return filterOpNames().at(static_cast<std::size_t>(op));
}

std::optional<FilterOp> filterOpOf(QStringView name)
{
    const auto &names = filterOpNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<FilterOp>(i);
        }
    }
    // No fallback operator: the caller decides what an unknown query method means.
    return std::nullopt;
}

QueryFilter QueryFilter::copyWith(const Changes &changes) const
{
    // The copy starts as this filter, so each absent change keeps the old field; for example,
    // Changes{.op = FilterOp::gt} changes only the operator.
    QueryFilter copy = *this;
    if (changes.column) {
        copy.column = *changes.column;
    }
    if (changes.op) {
        copy.op = *changes.op;
    }
    if (changes.value) {
        copy.value = *changes.value;
    }
    return copy;
}

} // namespace pavlune::core
