/*
 * Tests the Supabase table-schema helpers: deriving class names from table names, mapping database
 * types to Dart types, reading tables from generated FlutterFlow table files, and building tables
 * from the JSON rows of a schema query. Each column is compared as name, database type, Dart type
 * and two flags. The cases below pin down which inputs are skipped.
 */
#include "core/supabase/supa_table.h"
#include "supabase_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using namespace pavlune::core::testing;

namespace {

TEST(FlutterFlowTableClass, Names)
{
    // Underscores, hyphens and spaces split words, and each word's first letter is upper-cased
    // with the rest kept ("userID" gives "UserID"). é is dropped ("café" gives "Caf"), leading
    // digits stay, and nothing left gives just "Table".
    const std::pair<QString, QString> cases[] = {
        {u"user_profiles"_s, u"UserProfilesTable"_s},
        {u"order-items"_s, u"OrderItemsTable"_s},
        {u"userID"_s, u"UserIDTable"_s},
        {u"__a  b--c"_s, u"ABCTable"_s},
        {u"café_menu"_s, u"CafMenuTable"_s},
        {u"1st_place"_s, u"1stPlaceTable"_s},
        {u"___"_s, u"Table"_s},
    };
    for (const auto &[name, className] : cases) {
        EXPECT_EQ(flutterFlowTableClass(name), className) << name.toStdString();
    }
}

TEST(DartTypeOfDatabaseType, Rules)
{
    // Each "[]" wraps the element type in List<>, so "int4[][]" gives List<List<int>>. time maps
    // to String rather than DateTime, and jsonb maps to dynamic.
    const std::pair<QString, QString> cases[] = {
        {u"int2"_s, u"int"_s},
        {u"bigint"_s, u"int"_s},
        {u"numeric"_s, u"double"_s},
        {u"double precision"_s, u"double"_s},
        {u"bool"_s, u"bool"_s},
        {u"timestamptz"_s, u"DateTime"_s},
        {u"timestamp"_s, u"DateTime"_s},
        {u"date"_s, u"DateTime"_s},
        {u"time"_s, u"String"_s},
        {u"jsonb"_s, u"dynamic"_s},
        {u"uuid"_s, u"String"_s},
        {u"text[]"_s, u"List<String>"_s},
        {u"int4[][]"_s, u"List<List<int>>"_s},
    };
    for (const auto &[udt, dart] : cases) {
        EXPECT_EQ(dartTypeOfDatabaseType(udt), dart) << udt.toStdString();
    }
}

TEST(TablesFromFlutterFlow, ReadsTheGeneratedTableFiles)
{
    const std::vector<SupaTable> tables =
        tablesFromFlutterFlow(flutterFlowFixture(u"/home/ana/app"_s, false));
    // The extra column's Dart type Map<String, dynamic> differs from
    // dartTypeOfDatabaseType("jsonb"), so the Dart type here comes from the generated file, not
    // from the database type.
    const std::vector<SupaTable> expected = {
        {u"order_items"_s,
         u"OrderItemsTable"_s,
         {{u"id"_s, u"text"_s, u"String"_s, true, true},
          {u"quantity"_s, u"int8"_s, u"int"_s, false, false}}},
        {u"users"_s,
         u"UsersTable"_s,
         {{u"id"_s, u"int8"_s, u"int"_s, true, true},
          {u"created_at"_s, u"timestamptz"_s, u"DateTime"_s, false, true},
          {u"display_name"_s, u"text"_s, u"String"_s, false, false},
          {u"score"_s, u"float8"_s, u"double"_s, false, false},
          {u"active"_s, u"bool"_s, u"bool"_s, false, false},
          {u"settings"_s, u"jsonb"_s, u"dynamic"_s, false, false},
          {u"tags"_s, u"text[]"_s, u"List<String>"_s, false, false},
          {u"scores"_s, u"int8[]"_s, u"List<int>"_s, false, true},
          {u"extra"_s, u"jsonb"_s, u"Map<String, dynamic>"_s, false, false}}},
    };
    EXPECT_EQ(tables, expected);
}

TEST(TablesFromFlutterFlow, FilesOutsideTheTablesFolderAndWithoutATableName)
{
    const QString users = u"class UsersTable { String get tableName => 'users'; }\n"
                          u"class UsersRow { int get id => getField<int>('id')!; }\n"_s;
    // Only files under lib/backend/supabase/database/tables count. A file without a tableName
    // getter, or whose name contains "$", is skipped, and the users file outside that folder is
    // ignored, leaving one table with one column.
    const ProjectTexts files = {
        {u"/p/lib/users.dart"_s, users},
        {u"/p/lib/backend/supabase/database/tables/no_name.dart"_s,
         u"class R { int get id => getField<int>('id')!; }\n"_s},
        {u"/p/lib/backend/supabase/database/tables/interpolated.dart"_s,
         u"class T { String get tableName => 'a$b'; }\n"_s},
        {u"/p/lib/backend/supabase/database/tables/users.dart"_s, users},
    };
    const std::vector<SupaTable> tables = tablesFromFlutterFlow(files);
    ASSERT_EQ(tables.size(), 1U);
    EXPECT_EQ(tables[0].name, u"users"_s);
    ASSERT_EQ(tables[0].columns.size(), 1U);
}

TEST(TablesFromFlutterFlow, GettersThatAreNotFieldReadsAreSkipped)
{
    const QString text = u"class ATable { String get tableName => 'a'; }\n"
                         u"class ARow {\n"
                         u"  int get a => getField<int>(name)!;\n"        // not a literal name
                         u"  int get b { return getField<int>('b')!; }\n" // not an arrow body
                         u"  int get c => other<int>('c');\n"             // another call
                         u"  String get d => getField<String>('d')!.trim();\n"
                         u"  set e(int v) => setField<int>('e', v);\n"
                         u"  int get f => getField<int>('f');\n"
                         u"}\n"_s;
    const std::vector<SupaTable> tables =
        tablesFromFlutterFlow({{u"/p/lib/backend/supabase/database/tables/a.dart"_s, text}});
    ASSERT_EQ(tables.size(), 1U);
    // Only f survives: a literal name in an arrow body calling getField, with nothing after the
    // call. Without "!" its last flag is false, and Dart int maps back to int8.
    const std::vector<SupaColumn> expected = {{u"f"_s, u"int8"_s, u"int"_s, false, false}};
    EXPECT_EQ(tables[0].columns, expected);
}

TEST(TablesFromSqlRows, RowsBecomeTables)
{
    // A leading underscore in udt_name marks an array ("_text" gives "text[]"), and a null
    // udt_name gives "null" with String. Non-string column names become text (7 gives "7"). The
    // fourth flag is true only for a boolean is_pk true, the fifth only for is_nullable exactly
    // "NO", and non-object entries are dropped.
    const QString body = uR"([
      {"table_name":"users","column_name":"id","udt_name":"int8","is_nullable":"NO","is_pk":true},
      {"table_name":"users","column_name":"tags","udt_name":"_text","is_nullable":"YES","is_pk":false},
      {"table_name":"orders","column_name":"id","udt_name":"uuid","is_nullable":"NO","is_pk":true},
      {"table_name":"users","column_name":"seen","udt_name":"timestamptz","is_nullable":"YES","is_pk":"true"},
      {"table_name":"Zeta","column_name":7,"udt_name":null,"is_nullable":"no","is_pk":1},
      {"table_name":"Zeta","column_name":2.5,"udt_name":"_float8","is_nullable":"NO"},
      "not a row", 12, null
    ])"_s;
    // A class name is attached only where the given list holds the name derived from the table, so
    // users gets UsersTable and the rest get nullopt.
    const std::vector<SupaTable> tables = tablesFromSqlRows(body, {u"UsersTable"_s});
    // "Zeta" sorts before the lower-case names, as in a comparison by code unit, while columns
    // keep their row order.
    const std::vector<SupaTable> expected = {
        {u"Zeta"_s,
         std::nullopt,
         {{u"7"_s, u"null"_s, u"String"_s, false, false},
          {u"2.5"_s, u"float8[]"_s, u"List<double>"_s, false, true}}},
        {u"orders"_s, std::nullopt, {{u"id"_s, u"uuid"_s, u"String"_s, true, true}}},
        {u"users"_s,
         u"UsersTable"_s,
         {{u"id"_s, u"int8"_s, u"int"_s, true, true},
          {u"tags"_s, u"text[]"_s, u"List<String>"_s, false, false},
          {u"seen"_s, u"timestamptz"_s, u"DateTime"_s, false, false}}},
    };
    EXPECT_EQ(tables, expected);
}

TEST(TablesFromSqlRows, BodiesThatAreNotArraysOfRows)
{
    // Empty text, non-JSON, an empty array, an object, truncated JSON and a bare JSON string all
    // give no tables.
    for (const QString &body : {u""_s, u"oops"_s, u"[]"_s, u"{\"message\":\"x\"}"_s,
                                u"[{\"table_name\":"_s, u"\"text\""_s}) {
        EXPECT_TRUE(tablesFromSqlRows(body).empty()) << body.toStdString();
    }
}

} // namespace
