/*
 * Checks how Supabase statements in Dart map to ActionStep values and back, in two spellings: a
 * table class such as UsersTable() with queryRows, insert, update and delete, and the client chain
 * from(...) followed by select, insert, update or delete. ReadSupabase parses a statement,
 * compares the step, writes it with toDart and reads that code again. NotSupabase lists shapes
 * that must stay custom code. WriteSupabase checks that supabaseDart and toDart give the same text
 * and that it parses; the helpers below build the expected steps.
 */
#include "core/actions/statement_reader.h"
#include "core/actions/step_test_support.h"
#include "core/actions/supabase_query.h"

#include "dart/snippet.h"

#include <gtest/gtest.h>

namespace supabase_query_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A Supabase step whose title carries the operation: select, insert, update or delete. The write
// cases show an empty title written as a select.
ActionStep query(const QString &title)
{
    return ActionStep{.kind = StepKind::supabase, .title = title};
}

// Table-class form: the class name, such as UsersTable, goes in page.
ActionStep table(const QString &title, const QString &tableClass)
{
    ActionStep step = query(title);
    step.page = tableClass;
    return step;
}

// Client form: the table name, such as posts, goes in field; when page is empty, this is the name
// that is written.
ActionStep client(const QString &title, const QString &tableName)
{
    ActionStep step = query(title);
    step.field = tableName;
    return step;
}

// Fills the remaining query parts into reused fields: data row entries go in options, the order
// column in text, ascending in replace, and the variable that takes the result in value.
ActionStep with(ActionStep step, std::vector<QueryFilter> filters, StepOptions data = {},
                QString order = {}, bool ascending = false, QString target = {})
{
    step.filters = std::move(filters);
    step.options = std::move(data);
    step.text = std::move(order);
    step.replace = ascending;
    step.value = std::move(target);
    return step;
}

// The value is Dart source text, so a string value keeps its quotes, as in '%a%'.
QueryFilter filter(const QString &column, FilterOp op, const QString &value)
{
    return QueryFilter{.column = column, .op = op, .value = value};
}

// ---- Reading statements ----------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    QString text;
    ActionStep step;
    /// The step written back; empty when it is `text` itself.
    QString written = {};
    /// The written statement read again, when it is not `step` (an order is written only for a
    /// select).
    std::optional<ActionStep> again = {};
};

// Parameterised over ReadCase; each instantiation names its tests after the case's name.
class ReadSupabase : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadSupabase, GivesTheStepAndWritesItBack)
{
    const ReadCase &c = GetParam();
    const std::optional<ActionStep> step = readBack(c.text);
    // ASSERT, because step is dereferenced below and would be empty when nothing is recognised.
    ASSERT_EQ(step, std::optional<ActionStep>(c.step)) << c.text.toStdString();
    const QString code = step->toDart();
    EXPECT_EQ(code, c.written.isEmpty() ? c.text : c.written);
    // again is set only where the written code drops something the first read kept, such as an
    // order after delete.
    EXPECT_EQ(readBack(code), c.again ? c.again : step) << code.toStdString();
}

// Table-class spelling. Written code renames the closure parameter to q for queryRows and to rows
// for update and delete, puts data before matchingRows, and leaves out ascending when it is false.
// Comparison filters gain the OrNull suffix on writing, while ilike keeps its plain name. With two
// chained order calls, the innermost one, order('a', ascending: true), is kept, and the outer
// order('b') is dropped when written.
INSTANTIATE_TEST_SUITE_P(
    TableForm, ReadSupabase,
    ::testing::Values(
        ReadCase{"SelectWithFilterAndAscendingOrder",
                 u"await UsersTable().queryRows(queryFn: (q) => q.eqOrNull('id', "
                 u"widget.id).order('created_at', ascending: true));"_s,
                 with(table(u"select"_s, u"UsersTable"_s),
                      {filter(u"id"_s, FilterOp::eq, u"widget.id"_s)}, {}, u"created_at"_s, true)},
        ReadCase{"OrderNotAscending",
                 u"await UsersTable().queryRows(queryFn: (q) => q.eqOrNull('id', "
                 u"widget.id).order('created_at', ascending: false));"_s,
                 with(table(u"select"_s, u"UsersTable"_s),
                      {filter(u"id"_s, FilterOp::eq, u"widget.id"_s)}, {}, u"created_at"_s, false),
                 u"await UsersTable().queryRows(queryFn: (q) => q.eqOrNull('id', "
                 u"widget.id).order('created_at'));"_s},
        ReadCase{"ResultKept", u"_model.rows = await UsersTable().queryRows(queryFn: (q) => q);"_s,
                 with(table(u"select"_s, u"UsersTable"_s), {}, {}, {}, false, u"_model.rows"_s)},
        ReadCase{"FiltersInSourceOrderIlikeWithoutSuffix",
                 u"await PostsTable().queryRows(queryFn: (row) => row.gtOrNull('n', 1).ilike("
                 u"'title', '%a%').lteOrNull('n', 9));"_s,
                 with(table(u"select"_s, u"PostsTable"_s),
                      {filter(u"n"_s, FilterOp::gt, u"1"_s),
                       filter(u"title"_s, FilterOp::ilike, u"'%a%'"_s),
                       filter(u"n"_s, FilterOp::lte, u"9"_s)}),
                 u"await PostsTable().queryRows(queryFn: (q) => q.gtOrNull('n', 1).ilike("
                 u"'title', '%a%').lteOrNull('n', 9));"_s},
        ReadCase{
            "PlainFilterNameGainsSuffix",
            u"await PostsTable().queryRows(queryFn: (q) => q.neq('a', null));"_s,
            with(table(u"select"_s, u"PostsTable"_s), {filter(u"a"_s, FilterOp::neq, u"null"_s)}),
            u"await PostsTable().queryRows(queryFn: (q) => q.neqOrNull('a', null));"_s},
        ReadCase{"InnermostOrderWins",
                 u"await PostsTable().queryRows(queryFn: (q) => q.order('a', ascending: "
                 u"true).order('b'));"_s,
                 with(table(u"select"_s, u"PostsTable"_s), {}, {}, u"a"_s, true),
                 u"await PostsTable().queryRows(queryFn: (q) => q.order('a', ascending: "
                 u"true));"_s},
        ReadCase{"Insert", u"await PostsTable().insert({'title': 'Olá', 'n': _model.n + 1});"_s,
                 with(table(u"insert"_s, u"PostsTable"_s), {},
                      {{u"title"_s, u"'Olá'"_s}, {u"n"_s, u"_model.n + 1"_s}})},
        ReadCase{"InsertEmptyRow", u"await PostsTable().insert({});"_s,
                 table(u"insert"_s, u"PostsTable"_s)},
        ReadCase{"UpdateFiltersInsideTheClosure",
                 u"await PostsTable().update(data: {'done': true}, matchingRows: (rows) => "
                 u"rows.eqOrNull('id', widget.id));"_s,
                 with(table(u"update"_s, u"PostsTable"_s),
                      {filter(u"id"_s, FilterOp::eq, u"widget.id"_s)}, {{u"done"_s, u"true"_s}})},
        ReadCase{"UpdateArgumentsInOtherOrder",
                 u"await PostsTable().update(matchingRows: (r) => r.ltOrNull('n', 2), data: "
                 u"{'n': 0});"_s,
                 with(table(u"update"_s, u"PostsTable"_s), {filter(u"n"_s, FilterOp::lt, u"2"_s)},
                      {{u"n"_s, u"0"_s}}),
                 u"await PostsTable().update(data: {'n': 0}, matchingRows: (rows) => "
                 u"rows.ltOrNull('n', 2));"_s},
        ReadCase{
            "Delete",
            u"await PostsTable().delete(matchingRows: (rows) => rows.gteOrNull('n', 5));"_s,
            with(table(u"delete"_s, u"PostsTable"_s), {filter(u"n"_s, FilterOp::gte, u"5"_s)})}),
    [](const ::testing::TestParamInfo<ReadCase> &p) { return std::string(p.param.name); });

// Client spelling. SupaFlow.client is read like Supabase.instance.client and written as the
// latter. An OrNull suffix is read as the plain filter and written without it. Filters may follow
// update and delete. An order after delete is read into text but not written, so reading the
// written code gives the step with no order column, which is what again holds.
INSTANTIATE_TEST_SUITE_P(
    ClientForm, ReadSupabase,
    ::testing::Values(
        ReadCase{"SelectOnSupaFlowWrittenOnTheClient",
                 u"_model.posts = await SupaFlow.client.from('posts').select().eq('author', "
                 u"currentUserUid).order('created_at', ascending: true);"_s,
                 with(client(u"select"_s, u"posts"_s),
                      {filter(u"author"_s, FilterOp::eq, u"currentUserUid"_s)}, {}, u"created_at"_s,
                      true, u"_model.posts"_s),
                 u"_model.posts = await Supabase.instance.client.from('posts').select().eq("
                 u"'author', currentUserUid).order('created_at', ascending: true);"_s},
        ReadCase{"FilterWithSuffixReadAsPlain",
                 u"await Supabase.instance.client.from('posts').select().eqOrNull('id', 1);"_s,
                 with(client(u"select"_s, u"posts"_s), {filter(u"id"_s, FilterOp::eq, u"1"_s)}),
                 u"await Supabase.instance.client.from('posts').select().eq('id', 1);"_s},
        ReadCase{"Insert",
                 u"await Supabase.instance.client.from('posts').insert({'title': "
                 u"_model.title, 'body': 'a\\'b'});"_s,
                 with(client(u"insert"_s, u"posts"_s), {},
                      {{u"title"_s, u"_model.title"_s}, {u"body"_s, u"'a\\'b'"_s}})},
        ReadCase{
            "UpdateFiltersAfterTheCall",
            u"await Supabase.instance.client.from('posts').update({'done': true}).eq("
            u"'id', 3).neq('n', 0);"_s,
            with(client(u"update"_s, u"posts"_s),
                 {filter(u"id"_s, FilterOp::eq, u"3"_s), filter(u"n"_s, FilterOp::neq, u"0"_s)},
                 {{u"done"_s, u"true"_s}})},
        ReadCase{
            "DeleteOrderReadNotWritten",
            u"await Supabase.instance.client.from('posts').delete().ilike('t', 'x%').order("
            u"'t');"_s,
            with(client(u"delete"_s, u"posts"_s), {filter(u"t"_s, FilterOp::ilike, u"'x%'"_s)}, {},
                 u"t"_s),
            u"await Supabase.instance.client.from('posts').delete().ilike('t', 'x%');"_s,
            with(client(u"delete"_s, u"posts"_s), {filter(u"t"_s, FilterOp::ilike, u"'x%'"_s)})}),
    [](const ::testing::TestParamInfo<ReadCase> &p) { return std::string(p.param.name); });

// ---- Statements left as custom code ----------------------------------------------------------

class NotSupabase : public ::testing::TestWithParam<QString>
{
};

// Every shape here must come back as a custom step holding the statement text unchanged.
TEST_P(NotSupabase, StaysCustomCode)
{
    const QString &text = GetParam();
    EXPECT_EQ(StatementReader::readStatement(text),
              (ActionStep{.kind = StepKind::custom, .code = text}));
}

// Each string breaks one rule the reader needs: like is not a recognised filter, a filter is
// called on a name other than the closure parameter, a column is not a string literal, a call has
// an extra argument, a closure has a block body, queryRows has an extra named argument,
// querySingleRow is used, or the constructor takes an argument. Others use a map key that is not a
// plain literal or holds $, a spread, update without matchingRows, select with columns, a second
// or non-literal from argument, insert without a row or followed by select, a different client,
// limit, ?. or no await.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NotSupabase,
    ::testing::Values(u"await UsersTable().queryRows(queryFn: (q) => q.like('name', 'a'));"_s,
                      u"await UsersTable().queryRows(queryFn: (q) => r.eq('name', 'a'));"_s,
                      u"await UsersTable().queryRows(queryFn: (q) => q.eq(name, 'a'));"_s,
                      u"await UsersTable().queryRows(queryFn: (q) => q.eq('name', 'a', 1));"_s,
                      u"await UsersTable().queryRows(queryFn: (q) {\n  return q;\n});"_s,
                      u"await UsersTable().queryRows(queryFn: (q) => q, limit: 1);"_s,
                      u"await UsersTable().querySingleRow(queryFn: (q) => q);"_s,
                      u"await UsersTable(db).queryRows(queryFn: (q) => q);"_s,
                      u"await UsersTable().insert({name: 1});"_s,
                      u"await UsersTable().insert({'a$b': 1});"_s,
                      u"await UsersTable().insert({'a': 1, ...more});"_s,
                      u"await UsersTable().update(data: {'a': 1});"_s,
                      u"await Supabase.instance.client.from('posts').select('id, name');"_s,
                      u"await Supabase.instance.client.from('posts', 1).select();"_s,
                      u"await Supabase.instance.client.from(table).select();"_s,
                      u"await Supabase.instance.client.from('posts').insert();"_s,
                      u"await Supabase.instance.client.from('posts').insert({'a': 1}).select();"_s,
                      u"await client.from('posts').select();"_s,
                      u"await Supabase.instance.client.from('posts').select().limit(1);"_s,
                      u"await Supabase.instance.client.from('posts')?.select();"_s,
                      u"Supabase.instance.client.from('posts').delete();"_s));

// ---- Writing steps ---------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    ActionStep step;
    QString code;
};

class WriteSupabase : public ::testing::TestWithParam<WriteCase>
{
};

// Both writing entry points must agree; an empty result means the step cannot be written, so the
// parse check runs only for non-empty code.
TEST_P(WriteSupabase, GivesTheStatement)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(supabaseDart(c.step), c.code);
    EXPECT_EQ(c.step.toDart(), c.code);
    if (!c.code.isEmpty()) {
        const pavlune::dart::Snippet snippet = pavlune::dart::Snippet::functionBody(c.code);
        EXPECT_TRUE(snippet.isWellFormed()) << c.code.toStdString();
    }
}

// Without a table class or table name, nothing is written. An empty page falls back to the client
// form with the table name in field, and an empty title writes a select. Filters with an empty
// column are left out, and a blank value becomes null, in filters and data alike. Table, column
// and key names are written as single-quoted Dart literals with quote, backslash and $ escaped,
// and the target is trimmed. The order column is escaped too and, in table form, written only for
// a select.
INSTANTIATE_TEST_SUITE_P(
    Steps, WriteSupabase,
    ::testing::Values(
        WriteCase{"NoTable", query(u"select"_s), QString()},
        WriteCase{"EmptyPageAndField", table(u"delete"_s, QString()), QString()},
        WriteCase{"EmptyPageUsesTheTableName",
                  [] {
                      ActionStep step = client(u"delete"_s, u"posts"_s);
                      // A page that is present but empty still selects the client form, using the
                      // table name held in field.
                      step.page = QString();
                      return step;
                  }(),
                  u"await Supabase.instance.client.from('posts').delete();"_s},
        WriteCase{"EmptyTitleIsASelect", client(QString(), u"posts"_s),
                  u"await Supabase.instance.client.from('posts').select();"_s},
        WriteCase{
            "EmptyColumnLeftOutBlankValueNull",
            with(table(u"delete"_s, u"PostsTable"_s),
                 {filter(QString(), FilterOp::eq, u"1"_s), filter(u"a"_s, FilterOp::gt, u"  "_s)}),
            u"await PostsTable().delete(matchingRows: (rows) => rows.gtOrNull('a', "
            u"null));"_s},
        WriteCase{"NamesWrittenAsStringLiterals",
                  with(client(u"update"_s, u"it's $x"_s), {filter(u"a'b"_s, FilterOp::eq, u"1"_s)},
                       {{u"c\\d"_s, u" "_s}}, u"ignored"_s, true, u"  _model.result "_s),
                  u"_model.result = await Supabase.instance.client.from('it\\'s \\$x').update({"
                  u"'c\\\\d': null}).eq('a\\'b', 1);"_s},
        WriteCase{"OrderColumnEscaped", with(client(u"select"_s, u"t"_s), {}, {}, u"a'b"_s, false),
                  u"await Supabase.instance.client.from('t').select().order('a\\'b');"_s},
        WriteCase{"TableOrderOnlyForSelect",
                  with(table(u"update"_s, u"TTable"_s), {}, {}, u"a"_s, true),
                  u"await TTable().update(data: {}, matchingRows: (rows) => rows);"_s}),
    [](const ::testing::TestParamInfo<WriteCase> &p) { return std::string(p.param.name); });

} // namespace

} // namespace supabase_query_test
