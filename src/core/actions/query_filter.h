#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace pavlune::core {

/// The operation of a Supabase step.
enum class SupaOp : std::uint8_t {
    select,
    insert,
    update,
    delete_, ///< named "delete" in code and texts
};

inline constexpr int kSupaOpCount = 4;

/// The operation's Portuguese label ("Consultar linhas"), used in step labels and menus.
QString label(SupaOp op);
/// The operation's name as written in a step's `title` ("select", "delete").
QString supaOpName(SupaOp op);
/// The operation named `name`; `select` when no operation has that name (an empty title is a
/// select).
SupaOp supaOpOf(QStringView name);

/// A row filter operator; its name is the name of the query method that applies it.
enum class FilterOp : std::uint8_t {
    eq,
    neq,
    gt,
    gte,
    lt,
    lte,
    ilike,
};

inline constexpr int kFilterOpCount = 7;

/// The operator's Portuguese label ("igual a"), shown in the filter rows.
QString label(FilterOp op);
/// The operator's name, which is the query method's name ("eq", "ilike").
QString filterOpName(FilterOp op);
/// The operator of that name, or nothing.
std::optional<FilterOp> filterOpOf(QStringView name);

/// One row filter of a Supabase step.
struct QueryFilter
{
    /// The column name.
    QString column;
    FilterOp op = FilterOp::eq;
    /// Dart source of the compared value.
    QString value;

    struct Changes
    {
        std::optional<QString> column;
        std::optional<FilterOp> op;
        std::optional<QString> value;
    };
    /// A copy in which each given field replaces the old one.
    QueryFilter copyWith(const Changes &changes) const;

    bool operator==(const QueryFilter &) const = default;
};

} // namespace pavlune::core
