/*
 * Reads awaited Supabase calls in the Dart syntax tree as supabase steps and writes such steps
 * back as Dart. Two shapes are read: a table class call such as `UsersTable().queryRows(queryFn:
 * ...)`, whose filters sit in a one-parameter closure, and a client chain
 * `<client>.from('t').select()` followed by filter and order calls. readChain walks filter and
 * order calls inwards to a stop expression and collects them in a Chain, while rowData reads a map
 * literal as column and value options. Step fields are reused: title holds the operation, page the
 * table class, field the table name, text the order column, replace the ascending flag, options
 * the row data and value an assignment target.
 */
#include "core/actions/supabase_query.h"

#include "core/actions/action_shapes.h"
#include "core/codec/dart_writer.h"
#include "core/model/expression_reader.h"
#include "dart/ast.h"

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;
using S = ActionShapes;

// An absent argument list reads as no arguments, so callers can test sizes without a null check.
NodeList<Expression> argumentsOf(const ArgumentList *arguments)
{
    return arguments ? arguments->arguments() : NodeList<Expression>();
}

// A method invocation written with a plain "." on a target.
const MethodInvocation *callWithTarget(const Expression *expression)
{
    // Cascades, null-aware calls and calls without a target such as `foo()` are refused, so every
    // accepted call is one link of a `target.method(...)` chain.
    const auto *call = dyn_cast<MethodInvocation>(expression);
    if (!call || !call->target() || !call->methodName() || call->isCascaded() ||
        call->isNullAware()) {
        return nullptr;
    }
    return call;
}

// What a chain of filter and order calls holds.
struct Chain
{
    // Kept in source order, innermost call first, because readChain inserts each filter at the
    // front.
    std::vector<QueryFilter> filters;
    // Empty when the chain has no order call.
    QString orderColumn;
    // True only when the order call passes `ascending:` whose source text is exactly `true`.
    bool ascending = false;
};

// Reads the calls of a chain from the outermost towards its target, until `isEnd` holds for
// the expression reached; that expression is answered with the chain. Any call that is neither
// an order nor a known filter makes the chain unreadable.
std::optional<std::pair<Chain, const Expression *>>
readChain(const Expression *expression, const std::function<bool(const Expression *)> &isEnd)
{
    Chain chain;
    // The stop test runs before each call, so a start expression that already meets it gives an
    // empty chain.
    while (!isEnd(expression)) {
        const MethodInvocation *call = callWithTarget(expression);
        if (!call) {
            return std::nullopt;
        }
        const auto arguments = argumentsOf(call->argumentList());
        const QStringView name = S::methodName(call);
        // The first argument, when S::stringArg reads it as a string, is the column for both order
        // and filter calls.
        std::optional<QString> column =
            arguments.empty() ? std::nullopt : S::stringArg(arguments.first());
        if (name == u"order" && column) {
            // Reading goes outwards in, so the innermost order call is read last and wins.
            chain.orderColumn = *column;
            // Reset so an earlier order call's flag does not carry over when this one has no
            // `ascending:`.
            chain.ascending = false;
            if (const Expression *ascending = S::named(call->argumentList(), u"ascending")) {
                chain.ascending = S::source(ascending) == u"true";
            }
        } else {
            QStringView operatorName = name;
            // Table-form filters carry the `OrNull` suffix that filtersDart writes, so it is cut
            // (six characters) and `gtOrNull` maps to the same operator as `gt`.
            if (operatorName.endsWith(u"OrNull")) {
                operatorName.chop(6);
            }
            const std::optional<FilterOp> op = filterOpOf(operatorName);
            // A filter needs exactly two arguments with a string column; `eq('id')` or a column
            // held in a variable makes the whole chain unreadable.
            if (!op || arguments.size() != 2 || !column) {
                return std::nullopt;
            }
            // For `q.eq('a', 1).gt('b', 2)` the outer gt is read first and eq is then put before
            // it, giving [eq a, gt b] in source order.
            chain.filters.insert(
                chain.filters.begin(),
                QueryFilter{.column = *column, .op = *op, .value = S::source(arguments[1])});
        }
        expression = call->target();
    }
    // The second element is the stop expression, which clientForm uses to reach the operation and
    // `from` calls.
    return std::make_pair(std::move(chain), expression);
}

// A map literal whose keys are all plain strings: the row data, in order.
std::optional<StepOptions> rowData(const Expression *expression)
{
    // A set element is not a MapLiteralEntry and fails below, while an empty `{}` gives empty row
    // data.
    const auto *literal = dyn_cast<SetOrMapLiteral>(expression);
    if (!literal) {
        return std::nullopt;
    }
    StepOptions data;
    for (const CollectionElement *element : literal->elements()) {
        const auto *entry = dyn_cast<MapLiteralEntry>(element);
        // A null-aware entry ("?key: value") would lose its meaning when written back.
        if (!entry || entry->keyQuestion() || entry->valueQuestion()) {
            return std::nullopt;
        }
        // A key that S::stringArg does not read as a string, such as a bare identifier, rejects
        // the whole map.
        const std::optional<QString> key = S::stringArg(entry->key());
        if (!key) {
            return std::nullopt;
        }
        // Values are kept as source text, so any expression is carried through unchanged.
        data.emplace_back(*key, S::source(entry->value()));
    }
    return data;
}

// `(q) => q.eqOrNull(...).order(...)`: the chain of the closure's body, which must end at the
// closure's own parameter.
std::optional<Chain> closureChain(const Expression *expression)
{
    const auto *function = dyn_cast<FunctionExpression>(expression);
    const auto *arrow = function ? dyn_cast<ExpressionFunctionBody>(function->body()) : nullptr;
    const FormalParameterList *parameters = function ? function->parameters() : nullptr;
    // Only an arrow function with exactly one parameter is read; a block body such as `{ return q;
    // }` fails.
    if (!arrow || !arrow->expression() || !parameters || parameters->parameters().size() != 1) {
        return std::nullopt;
    }
    const FormalParameter *parameter = parameters->parameters()[0];
    const QStringView parameterName = parameter->lexeme(parameter->nameToken());
    if (parameterName.isEmpty()) {
        return std::nullopt;
    }
    // The chain must end at the parameter itself: `(q) => q.eq('a', 1)` reads, while `(q) =>
    // other.eq('a', 1)` fails when `other` is reached.
    auto read = readChain(arrow->expression(), [parameterName](const Expression *e) {
        const auto *identifier = dyn_cast<SimpleIdentifier>(e);
        return identifier && identifier->name() == parameterName;
    });
    if (!read) {
        return std::nullopt;
    }
    return std::move(read->first);
}

// The named arguments of a call when it has exactly those names (in any order), else nothing.
std::optional<std::vector<const Expression *>>
namedArguments(const MethodInvocation &call, std::initializer_list<QStringView> names)
{
    // The count test rejects any extra argument, positional or named, that the lookups by name
    // below would not see.
    const auto arguments = argumentsOf(call.argumentList());
    if (static_cast<std::size_t>(arguments.size()) != names.size()) {
        return std::nullopt;
    }
    std::vector<const Expression *> values;
    // Values come back in the order of `names`, not of the source, so callers index them by
    // position.
    for (const QStringView name : names) {
        const Expression *value = S::named(call.argumentList(), name);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

// The class name of a table call without arguments (`UsersTable()`), or nothing.
std::optional<QString> tableClass(const Expression *target)
{
    const auto *creation = dyn_cast<InstanceCreationExpression>(target);
    // A creation with a dotted name, such as a named constructor, is refused; apart from creations
    // only a method invocation is accepted as the table call.
    if (creation ? creationName(*creation).contains(u'.') : !isa<MethodInvocation>(target)) {
        return std::nullopt;
    }
    const std::optional<QString> name = S::typeOf(target);
    const ArgumentList *arguments = S::argsOf(target);
    // The name must end in `Table` and the call take no arguments: `UsersTable()` gives
    // "UsersTable", while `UsersTable(x)` and `Users()` give nothing.
    if (!name || !name->endsWith(u"Table") || !arguments || !arguments->arguments().empty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<ActionStep> tableForm(const MethodInvocation &call, const QString &table)
{
    // page holds the table class, which is what makes supabaseDart write this step back in the
    // table form.
    ActionStep step{.kind = StepKind::supabase, .page = table};
    const QStringView method = S::methodName(&call);
    if (method == u"queryRows") {
        const auto values = namedArguments(call, {u"queryFn"});
        const std::optional<Chain> chain = values ? closureChain(values->at(0)) : std::nullopt;
        if (!chain) {
            return std::nullopt;
        }
        step.title = supaOpName(SupaOp::select);
        step.filters = chain->filters;
        // Order column and direction go to text and replace, the fields orderDart reads when
        // writing back.
        step.text = chain->orderColumn;
        step.replace = chain->ascending;
        return step;
    }
    if (method == u"insert") {
        const auto arguments = argumentsOf(call.argumentList());
        const std::optional<StepOptions> data =
            arguments.size() == 1 ? rowData(arguments[0]) : std::nullopt;
        if (!data) {
            return std::nullopt;
        }
        step.title = supaOpName(SupaOp::insert);
        step.options = *data;
        return step;
    }
    if (method == u"update") {
        // The source may give data and matchingRows in either order; values arrive as data first,
        // then the closure.
        const auto values = namedArguments(call, {u"data", u"matchingRows"});
        const std::optional<StepOptions> data = values ? rowData(values->at(0)) : std::nullopt;
        const std::optional<Chain> chain = values ? closureChain(values->at(1)) : std::nullopt;
        if (!data || !chain) {
            return std::nullopt;
        }
        step.title = supaOpName(SupaOp::update);
        step.options = *data;
        step.filters = chain->filters;
        return step;
    }
    if (method == u"delete") {
        const auto values = namedArguments(call, {u"matchingRows"});
        const std::optional<Chain> chain = values ? closureChain(values->at(0)) : std::nullopt;
        if (!chain) {
            return std::nullopt;
        }
        step.title = supaOpName(SupaOp::delete_);
        step.filters = chain->filters;
        return step;
    }
    // Any other method on a table class is not a supabase step.
    return std::nullopt;
}

bool isOperationName(QStringView name)
{
    return name == u"select" || name == u"insert" || name == u"update" || name == u"delete";
}

// `<client>.from('table').select()` and the other operations, with their filters and order.
std::optional<ActionStep> clientForm(const Expression *expression)
{
    // The walk stops at an operation call whose target is a `.from(...)` call, so
    // `client.from('t').select().eq('a', 1)` reads the eq and then stops at `.select()`.
    auto read = readChain(expression, [](const Expression *e) {
        const MethodInvocation *call = callWithTarget(e);
        return call && isOperationName(S::methodName(call)) &&
               S::methodName(callWithTarget(call->target())) == u"from";
    });
    if (!read) {
        return std::nullopt;
    }
    // The stop test already proved that both calls are method invocations, so these casts hold.
    const auto *operation = cast<MethodInvocation>(read->second);
    const auto *from = cast<MethodInvocation>(operation->target());
    const QString client = S::source(from->target());
    const auto fromArguments = argumentsOf(from->argumentList());
    // Only these two receiver spellings are recognised, compared as source text.
    if ((client != u"Supabase.instance.client" && client != u"SupaFlow.client") ||
        fromArguments.size() != 1) {
        return std::nullopt;
    }
    const std::optional<QString> table = S::stringArg(fromArguments[0]);
    if (!table) {
        return std::nullopt;
    }
    // The operation name is one of the four that isOperationName accepted.
    const SupaOp op = supaOpOf(S::methodName(operation));
    const auto arguments = argumentsOf(operation->argumentList());
    // page stays empty, so the step is written back in the client form.
    ActionStep step{.kind = StepKind::supabase,
                    .replace = read->first.ascending,
                    .text = read->first.orderColumn,
                    .title = supaOpName(op),
                    .field = *table,
                    .filters = read->first.filters};
    // Insert and update take exactly one map; select and delete must have no arguments, so a
    // `select('id, name')` column list is not read.
    if (op == SupaOp::insert || op == SupaOp::update) {
        const std::optional<StepOptions> data =
            arguments.size() == 1 ? rowData(arguments[0]) : std::nullopt;
        if (!data) {
            return std::nullopt;
        }
        step.options = *data;
    } else if (!arguments.empty()) {
        return std::nullopt;
    }
    return step;
}

// ".eqOrNull('id', widget.id)" for each filter with a column, in order.
QString filtersDart(const ActionStep &step, bool tableForm)
{
    QString code;
    for (const QueryFilter &filter : step.filters) {
        // Filters without a column are skipped rather than written with an empty column.
        if (filter.column.isEmpty()) {
            continue;
        }
        const QString value = filter.value.trimmed();
        // The table form appends `OrNull` to every operator except ilike, and a blank value
        // becomes `null`, so a filter with column "id", operator eq and value " " is written as
        // `.eqOrNull('id', null)` in the table form.
        code += u'.' + filterOpName(filter.op) +
                (tableForm && filter.op != FilterOp::ilike ? u"OrNull"_s : QString()) + u'(' +
                DartWriter::string(filter.column) + u", "_s +
                (value.isEmpty() ? u"null"_s : value) + u')';
    }
    return code;
}

QString orderDart(const ActionStep &step)
{
    // No order column means no order call; ascending is written only when true, matching
    // readChain's default of false.
    if (step.text.isEmpty()) {
        return {};
    }
    return u".order("_s + DartWriter::string(step.text) +
           (step.replace ? u", ascending: true"_s : QString()) + u')';
}

QString dataDart(const ActionStep &step)
{
    QStringList entries;
    for (const auto &[column, value] : step.options) {
        const QString trimmed = value.trimmed();
        // A blank value becomes `null` and any other value is trimmed, so an option ("age", " 3 ")
        // is written with the value `3`.
        entries.append(DartWriter::string(column) + u": "_s +
                       (trimmed.isEmpty() ? u"null"_s : trimmed));
    }
    return u'{' + entries.join(u", "_s) + u'}';
}

} // namespace

// Expects the expression under `await`; the outermost call must be a plain method call, and a
// table class target chooses the table form before the client chain is tried.
std::optional<ActionStep> recogniseSupabase(const Expression *awaited)
{
    const MethodInvocation *call = callWithTarget(awaited);
    if (!call) {
        return std::nullopt;
    }
    if (const std::optional<QString> table = tableClass(call->target())) {
        return tableForm(*call, *table);
    }
    return clientForm(awaited);
}

QString supabaseDart(const ActionStep &step)
{
    // title holds the operation name stored at recognition.
    const SupaOp op = supaOpOf(step.title);
    // A non-blank page chooses the table form; otherwise the step is written against
    // Supabase.instance.client, so a step read from `SupaFlow.client` comes back with that
    // spelling.
    const bool tableForm = step.page && !step.page->isEmpty();
    QString expression;
    if (tableForm) {
        // The closure parameter is `q` for select and `rows` for update and delete; closureChain
        // accepts either because it matches the parameter's own name.
        const QString table = u"await "_s + *step.page + u"()"_s;
        switch (op) {
        case SupaOp::select:
            // Only select writes the order call; in the table form the order of an update or
            // delete step is dropped.
            expression = table + u".queryRows(queryFn: (q) => q"_s + filtersDart(step, true) +
                         orderDart(step) + u')';
            break;
        case SupaOp::insert:
            expression = table + u".insert("_s + dataDart(step) + u')';
            break;
        case SupaOp::update:
            expression = table + u".update(data: "_s + dataDart(step) +
                         u", matchingRows: (rows) => rows"_s + filtersDart(step, true) + u')';
            break;
        case SupaOp::delete_:
            expression =
                table + u".delete(matchingRows: (rows) => rows"_s + filtersDart(step, true) + u')';
            break;
        }
    } else {
        // Without a table name the client form has nothing to write, so the whole step becomes
        // empty text.
        if (step.field.isEmpty()) {
            return {};
        }
        const QString from =
            u"await Supabase.instance.client.from("_s + DartWriter::string(step.field) + u')';
        switch (op) {
        case SupaOp::select:
            expression = from + u".select()"_s + filtersDart(step, false) + orderDart(step);
            break;
        case SupaOp::insert:
            expression = from + u".insert("_s + dataDart(step) + u')';
            break;
        case SupaOp::update:
            // Filters follow the data map, the shape clientForm reads back for update.
            expression = from + u".update("_s + dataDart(step) + u')' + filtersDart(step, false);
            break;
        case SupaOp::delete_:
            expression = from + u".delete()"_s + filtersDart(step, false);
            break;
        }
    }
    const QString target = step.value.trimmed();
    // A non-blank value is the assignment target, so value "rows" gives `rows = await ...;`.
    return (target.isEmpty() ? QString() : target + u" = "_s) + expression + u';';
}

} // namespace pavlune::core
