/*
 * Builds table descriptions in two ways: from FlutterFlow's generated Dart table files, by parsing
 * each one and reading its arrow getters, and from a JSON array of schema rows with one object per
 * column. Both paths give `SupaTable` values sorted by name. Getters carry Dart types, which are
 * mapped to database type names. Rows carry database type names, which are mapped to Dart types.
 * `flutterFlowTableClass` connects the row path to the generated classes through the `generated`
 * set.
 */
#include "core/supabase/supa_table.h"

#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "core/settings/json_text_writer.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

void sortByName(std::vector<SupaTable> &tables)
{
    // The stable sort keeps tables with equal names in their input order. The comparison is by
    // UTF-16 code units, so it is case-sensitive: "Users" sorts before "accounts".
    std::stable_sort(tables.begin(), tables.end(), [](const SupaTable &a, const SupaTable &b) {
        return QStringView(a.name).compare(QStringView(b.name)) < 0;
    });
}

// The value of a plain (not interpolated, not adjacent) string literal.
std::optional<QString> plainString(const dart::Expression *expression, const QString &source)
{
    // Only a simple literal passes this check, so an interpolated string or adjacent strings give
    // nothing rather than a partial value.
    if (!expression || !dart::isa<dart::SimpleStringLiteral>(expression)) {
        return std::nullopt;
    }
    const ExprPtr model = exprFromAst(*expression, source);
    const auto *literal = model ? model->as<ExprLiteral>() : nullptr;
    // The converted expression must be a literal that holds text. Any other literal kind is
    // rejected.
    if (!literal || !std::holds_alternative<QString>(literal->value())) {
        return std::nullopt;
    }
    return std::get<QString>(literal->value());
}

QString databaseTypeOfDart(const QString &dartType)
{
    static const QHash<QString, QString> types = {
        {u"int"_s, u"int8"_s},  {u"double"_s, u"float8"_s},        {u"String"_s, u"text"_s},
        {u"bool"_s, u"bool"_s}, {u"DateTime"_s, u"timestamptz"_s}, {u"dynamic"_s, u"jsonb"_s},
    };
    // Any Dart type not in the table, such as a class name, maps to jsonb. For example, "Foo"
    // gives jsonb.
    return types.value(dartType, u"jsonb"_s);
}

// The column a getter's arrow expression reads: `getField<T>('name')` or
// `getListField<T>('name')`, with an optional trailing "!".
std::optional<SupaColumn> columnOf(const dart::Expression *expression, const QString &source)
{
    bool notNull = false;
    if (const auto *postfix = dart::dyn_cast<dart::PostfixExpression>(expression)) {
        // Only a trailing "!" is accepted. Any other postfix operator makes the getter unusable as
        // a column.
        if (!postfix->operator_() || postfix->lexeme(postfix->operator_()) != u"!") {
            return std::nullopt;
        }
        notNull = true;
        expression = postfix->operand();
    }
    const auto *call = dart::dyn_cast<dart::MethodInvocation>(expression);
    if (!call || !call->methodName() || !call->argumentList()) {
        return std::nullopt;
    }
    const QStringView method = call->methodName()->name();
    const bool list = method == u"getListField";
    if (!list && method != u"getField") {
        return std::nullopt;
    }
    const auto &arguments = call->argumentList()->arguments();
    // The first argument must be a plain string literal, and its value becomes the column name.
    const std::optional<QString> name = plainString(arguments.first(), source);
    if (!name) {
        return std::nullopt;
    }
    // Without a type argument the column is "dynamic", so its database type is jsonb.
    QString type = u"dynamic"_s;
    if (call->typeArguments() && call->typeArguments()->arguments().first()) {
        type = call->typeArguments()->arguments().first()->source().toString();
    }
    SupaColumn column;
    column.columnName = *name;
    // Example: `getListField<String>('tags')!` gives dartType "List<String>", udtName "text[]" and
    // notNull true.
    column.dartType = list ? u"List<"_s + type + u'>' : type;
    column.udtName = databaseTypeOfDart(type) + (list ? u"[]"_s : QString());
    // The primary key is decided by the name alone: only a column called "id" is marked.
    column.isPrimaryKey = *name == u"id";
    column.notNull = notNull;
    return column;
}

std::optional<SupaTable> tableOfFile(const QString &text)
{
    const std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
    const dart::CompilationUnit *unit = tree->unit();
    if (!unit) {
        return std::nullopt;
    }
    SupaTable table;
    bool named = false;
    // Every class in the file is scanned, and the columns of all of them go into the one table.
    for (const dart::CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
        if (!declaration) {
            continue;
        }
        for (const dart::ClassMember *classMember : declaration->members()) {
            const auto *getter = dart::dyn_cast<dart::MethodDeclaration>(classMember);
            if (!getter || !getter->isGetter()) {
                continue;
            }
            const auto *body = dart::dyn_cast<dart::ExpressionFunctionBody>(getter->body());
            if (!body || !body->expression()) {
                continue;
            }
            // A `tableName` getter with a plain string sets both the table name and the class
            // name. A later class with such a getter overwrites an earlier one.
            if (getter->lexeme(getter->name()) == u"tableName") {
                if (const std::optional<QString> name = plainString(body->expression(), text)) {
                    table.name = *name;
                    table.className = declaration->lexeme(declaration->name()).toString();
                    named = true;
                }
                continue;
            }
            if (std::optional<SupaColumn> column = columnOf(body->expression(), text)) {
                table.columns.push_back(std::move(*column));
            }
        }
    }
    // A file without a usable `tableName` getter gives no table, even when it has columns.
    if (!named) {
        return std::nullopt;
    }
    return table;
}

} // namespace

QString flutterFlowTableClass(const QString &name)
{
    // Separators are runs of underscores, hyphens and white space. Any other character that is not
    // an ASCII letter or digit is removed from each part.
    static const QRegularExpression separators(u"[_\\-\\s]+"_s);
    static const QRegularExpression other(u"[^A-Za-z0-9]"_s);
    QString result;
    for (QString part : name.split(separators, Qt::SkipEmptyParts)) {
        part.remove(other);
        if (part.isEmpty()) {
            continue;
        }
        // Only the first character of each part is upper-cased; the rest keeps its case. For
        // example, "my-2nd table" gives "My2ndTableTable", and an empty name gives "Table".
        result += part.at(0).toUpper() + part.mid(1);
    }
    return result + u"Table"_s;
}

QString dartTypeOfDatabaseType(const QString &udtName)
{
    static const QSet<QString> integers = {u"smallint"_s, u"integer"_s, u"bigint"_s,
                                           u"int2"_s,     u"int4"_s,    u"int8"_s};
    static const QSet<QString> doubles = {u"real"_s, u"double precision"_s, u"numeric"_s,
                                          u"float4"_s, u"float8"_s};
    if (integers.contains(udtName)) {
        return u"int"_s;
    }
    if (doubles.contains(udtName)) {
        return u"double"_s;
    }
    if (udtName == u"boolean" || udtName == u"bool") {
        return u"bool"_s;
    }
    // The prefix test covers both "timestamp" and "timestamptz".
    if (udtName.startsWith(u"timestamp") || udtName == u"date") {
        return u"DateTime"_s;
    }
    if (udtName == u"json" || udtName == u"jsonb") {
        return u"dynamic"_s;
    }
    // Array names recurse on the element type: "int4[]" gives "List<int>".
    if (udtName.endsWith(u"[]")) {
        return u"List<"_s + dartTypeOfDatabaseType(udtName.chopped(2)) + u'>';
    }
    // Every other name, such as text or uuid, falls back to String.
    return u"String"_s;
}

std::vector<SupaTable> tablesFromFlutterFlow(const ProjectTexts &files)
{
    std::vector<SupaTable> tables;
    for (const auto &[path, text] : files) {
        // Backslashes are turned into slashes first, so Windows paths match too. Files outside the
        // tables folder, and files that give no table, are skipped.
        if (!QString(path)
                 .replace(u'\\', u'/')
                 .contains(u"/lib/backend/supabase/database/tables/")) {
            continue;
        }
        if (std::optional<SupaTable> table = tableOfFile(text)) {
            tables.push_back(std::move(*table));
        }
    }
    sortByName(tables);
    return tables;
}

std::vector<SupaTable> tablesFromSqlRows(const QString &text, const QSet<QString> &generated)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that fails to parse or is not an array gives no tables.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return {};
    }
    std::vector<SupaTable> tables;
    QHash<QString, std::size_t> indexOf;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject row = element.toObject();
        QString udt = JsonTextWriter::valueText(row.value(u"udt_name"));
        // A leading underscore marks an array type in the rows, so "_int4" becomes "int4[]" before
        // the Dart type is derived.
        if (udt.startsWith(u'_')) {
            udt = udt.mid(1) + u"[]"_s;
        }
        const QString tableName = JsonTextWriter::valueText(row.value(u"table_name"));
        SupaColumn column;
        column.columnName = JsonTextWriter::valueText(row.value(u"column_name"));
        column.udtName = udt;
        column.dartType = dartTypeOfDatabaseType(udt);
        // Only a JSON true counts as a key, and only the exact string "NO" makes a column
        // not-null.
        column.isPrimaryKey = row.value(u"is_pk") == QJsonValue(true);
        column.notNull = row.value(u"is_nullable") == QJsonValue(u"NO"_s);
        // `indexOf` maps a table name to its position in `tables`. A table is created on its
        // name's first row, and its columns keep row order. Sorting waits until the end because
        // the stored positions would be wrong after it.
        auto found = indexOf.constFind(tableName);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(tableName, tables.size());
            SupaTable table;
            table.name = tableName;
            const QString className = flutterFlowTableClass(tableName);
            // The class name is set only when the derived name is among the generated classes.
            if (generated.contains(className)) {
                table.className = className;
            }
            tables.push_back(std::move(table));
        }
        tables[*found].columns.push_back(std::move(column));
    }
    sortByName(tables);
    return tables;
}

} // namespace pavlune::core
