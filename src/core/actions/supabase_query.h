#pragma once

#include "core/actions/action_step.h"

#include <QString>

#include <optional>

namespace pavlune::dart {
class Expression;
} // namespace pavlune::dart

namespace pavlune::core {

/// Supabase query steps (kind `supabase`) in the user's code, in two forms:
///
/// - the table form of FlutterFlow projects, on a generated table class:
///   `await UsersTable().queryRows(queryFn: (q) => q.eqOrNull('id', id).order('name'))`,
///   `insert({...})`, `update(data: {...}, matchingRows: (rows) => rows...)`,
///   `delete(matchingRows: (rows) => rows...)`;
/// - the client form: `await Supabase.instance.client.from('users').select().eq('id', id)`,
///   `.insert({...})`, `.update({...}).eq(...)`, `.delete().eq(...)`.
///
/// A step's `title` is the operation's name, `page` the table class (table form), `field` the
/// table name (client form), `options` the row data, `filters` the row filters, `text` the order
/// column, `replace` an ascending order and `value` where the result is stored.
///
/// The step that an awaited expression (the expression after `await`) is, or nothing. `value`
/// is left empty: the statement reader fills it from an assignment.
std::optional<ActionStep> recogniseSupabase(const dart::Expression *awaited);

/// The step as one statement ending in ";" with its `await`, or the empty text when it names no
/// table. Column names, the table name and data keys are written as string literals; filter
/// values and data values are Dart source and are written as they are.
QString supabaseDart(const ActionStep &step);

} // namespace pavlune::core
