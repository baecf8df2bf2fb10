/*
 * Turns the Dart syntax of a widget's built value into a tree of TeskNode values. `node`
 * dispatches on the expression kind: parentheses are unwrapped, constructor calls and capitalised
 * calls become widget nodes, `?:` gets then/else slots, calls to the class's own methods are
 * expanded as helper nodes, `map` callbacks become loop nodes, and anything else becomes an opaque
 * node covering its source. `widget` sorts each argument into a prop or a slot, using the
 * catalogue's spec for the type or, without one, default slot names, and recurses through `node`
 * and `element` for the children. Every node takes its common fields from `fieldsFor`, and the
 * depth counter and helper stack are shared across the whole recursion to bound it.
 */
#include "core/widget_tree/tree_builder.h"

#include "core/model/expression_reader.h"
#include "core/model/node_id.h"
#include "core/schema/widget_catalogue.h"
#include "dart/ast.h"
#include "dart/depth_guard.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

using namespace pavlune::dart;

// The span is the offset and length the syntax node reports; all nodes, props and slots measure
// their positions this way.
SourceSpan spanOf(const Node *node)
{
    return SourceSpan(node->offset(), node->length());
}

// Type names that never start a widget node and never look like a widget: value types,
// namespaces of constants and the usual `X.of(context)` lookups.
const QSet<QString> &nonWidgetTypeNames()
{
    // A function-local static, built once on first use; both `looksLikeWidget` and `invocation`
    // consult it, the latter for `Type.name(...)` calls such as `Theme.of(context)`.
    static const QSet<QString> names = {
        u"EdgeInsets"_s,
        u"EdgeInsetsDirectional"_s,
        u"TextStyle"_s,
        u"Color"_s,
        u"Colors"_s,
        u"BoxDecoration"_s,
        u"BorderRadius"_s,
        u"Radius"_s,
        u"Border"_s,
        u"BorderSide"_s,
        u"BoxShadow"_s,
        u"Offset"_s,
        u"LinearGradient"_s,
        u"RadialGradient"_s,
        u"Alignment"_s,
        u"Size"_s,
        u"Duration"_s,
        u"InputDecoration"_s,
        u"ButtonStyle"_s,
        u"RoundedRectangleBorder"_s,
        u"TextSpan"_s,
        u"Theme"_s,
        u"MediaQuery"_s,
        u"Navigator"_s,
        u"ScaffoldMessenger"_s,
        u"Uri"_s,
        u"DateTime"_s,
        u"SingleActivator"_s,
        u"LogicalKeyboardKey"_s,
        u"Icons"_s,
        u"FontWeight"_s,
    };
    return names;
}

// Only used when the widget type has no catalogue spec at all (see `widget`).
bool isDefaultBuilderSlot(const QString &name)
{
    static const QSet<QString> names = {u"itemBuilder"_s, u"builder"_s, u"separatorBuilder"_s};
    return names.contains(name);
}

// Used for any argument whose slot the catalogue doesn't describe, even when the widget type
// itself has a spec.
bool isDefaultSingleSlot(const QString &name)
{
    static const QSet<QString> names = {
        u"child"_s,
        u"body"_s,
        u"appBar"_s,
        u"title"_s,
        u"leading"_s,
        u"trailing"_s,
        u"subtitle"_s,
        u"floatingActionButton"_s,
        u"bottomNavigationBar"_s,
        u"bottomSheet"_s,
        u"drawer"_s,
        u"endDrawer"_s,
        u"icon"_s,
        u"activeIcon"_s,
        u"label"_s,
        u"content"_s,
        u"flexibleSpace"_s,
        u"secondary"_s,
        u"avatar"_s,
        u"background"_s,
        u"prefixIcon"_s,
        u"suffixIcon"_s,
        u"prefix"_s,
        u"suffix"_s,
        u"selectedIcon"_s,
    };
    return names.contains(name);
}

// Methods that `listWithOps` peels off a list literal; each must have a target and exactly one
// argument.
bool isListOperation(QStringView name)
{
    return name == u"divide"_s || name == u"addToStart"_s || name == u"addToEnd"_s ||
           name == u"around"_s;
}

// Calls chained onto a widget expression that `invocation` folds into that widget's node instead
// of giving them a node of their own.
bool isAnimationCall(QStringView name)
{
    return name == u"animateOnPageLoad"_s || name == u"animateOnActionTrigger"_s ||
           name == u"animate"_s;
}

// A null identifier gives an empty string, so name comparisons against it simply fail.
QString identifierName(const SimpleIdentifier *identifier)
{
    return identifier ? identifier->source().toString() : QString();
}

// Whether an argument value can stand in a single-child slot: literals other than lists and
// maps cannot, nor can calls that build one of the non-widget value types.
bool looksLikeWidget(const Expression *value)
{
    // Scalar literals stay props, so `title: 'Hello'` is never treated as a child widget.
    if (isa<StringLiteral>(value) || isa<NullLiteral>(value) || isa<IntegerLiteral>(value) ||
        isa<DoubleLiteral>(value) || isa<BooleanLiteral>(value)) {
        return false;
    }
    // Only creations written with a keyword (`const`/`new`) are checked here; a keywordless
    // `EdgeInsets.all(8)` parses as a method call and is caught below by its target name.
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(value)) {
        if (creation->keyword() && creation->constructorName() &&
            creation->constructorName()->type()) {
            const NamedType *type = creation->constructorName()->type();
            if (nonWidgetTypeNames().contains(type->lexeme(type->name()).toString())) {
                return false;
            }
        }
    }
    if (const auto *call = dyn_cast<MethodInvocation>(value)) {
        if (const auto *target = dyn_cast<SimpleIdentifier>(call->target())) {
            if (nonWidgetTypeNames().contains(identifierName(target))) {
                return false;
            }
        }
    }
    return true;
}

// The key of an animation call's first argument: animationsMap['key'] or animationsMap['key']!.
std::optional<QString> animationKey(const ArgumentList *args, const QString &text)
{
    if (!args || args->arguments().empty()) {
        return std::nullopt;
    }
    const Expression *first = args->arguments()[0];
    // A trailing `!` is stripped first, so `animationsMap['fade']!` and `animationsMap['fade']`
    // both yield "fade".
    if (const auto *bang = dyn_cast<PostfixExpression>(first)) {
        if (bang->operator_() && bang->operator_()->is(TokenKind::Bang)) {
            first = bang->operand();
        }
    }
    const auto *index = dyn_cast<IndexExpression>(first);
    // Only a plain string literal used as the index gives a key; a variable index or a bare
    // identifier gives none.
    if (!index || !index->target() || !isa<SimpleStringLiteral>(index->index())) {
        return std::nullopt;
    }
    // The literal's value is read through the expression model rather than its raw source, so the
    // quotes are not part of the key; a value that is not a string gives no key.
    const ExprPtr model = exprFromAst(*index->index(), text);
    if (const auto *literal = model->as<ExprLiteral>()) {
        if (const auto *value = std::get_if<QString>(&literal->value())) {
            return *value;
        }
    }
    return std::nullopt;
}

QStringList parameterNames(const FormalParameterList *parameters)
{
    // Keeps one entry per parameter, in order, writing "_" for a parameter with no name token or
    // an empty name so later positions stay aligned.
    QStringList names;
    if (!parameters) {
        return names;
    }
    for (const FormalParameter *parameter : parameters->parameters()) {
        const Token *name = parameter->nameToken();
        const QStringView lexeme = name ? parameter->lexeme(name) : QStringView();
        names << (lexeme.isEmpty() ? u"_"_s : lexeme.toString());
    }
    return names;
}

} // namespace

const dart::Expression *returnedExpression(const dart::FunctionBody *body)
{
    if (const auto *arrow = dyn_cast<ExpressionFunctionBody>(body)) {
        return arrow->expression();
    }
    const auto *blockBody = dyn_cast<BlockFunctionBody>(body);
    if (!blockBody || !blockBody->block()) {
        return nullptr;
    }
    const NodeList<Statement> statements = blockBody->block()->statements();
    // Scanning backwards stops at the last return among the top-level statements; for `if (x)
    // return A(); return B();` it yields `B()`, since the first return sits inside the if
    // statement.
    for (int i = statements.size() - 1; i >= 0; --i) {
        if (const auto *ret = dyn_cast<ReturnStatement>(statements[i])) {
            return ret->expression();
        }
    }
    return nullptr;
}

// What `listWithOps` returns: the list literal found under a chain of list operations, plus the
// operations it peeled off.
struct TreeBuilder::ListWithOps
{
    /// The list literal inside the operations; null when they end on something else.
    const ListLiteral *list = nullptr;
    /// Innermost first.
    std::vector<ListOp> ops;
};

// `m_held` is initialised from `m_text` after that member has received the moved text, which holds
// because `m_text` is declared first; the three references are stored, so the caller's sets, name
// callback and method table must outlive the builder.
TreeBuilder::TreeBuilder(QString path, QString text, SourceSpan held,
                         const QSet<QString> &widgetNames, const OwnNames &ownNames,
                         const QHash<QString, const dart::MethodDeclaration *> &methods)
    : m_path(std::move(path)), m_text(std::move(text)), m_held(held.of(m_text)),
      m_heldOffset(held.offset), m_widgetNames(widgetNames), m_ownNames(ownNames),
      m_methods(methods)
{
}

// Every node gets the same file path, held text slice and slice offset, so a node's file-based
// span can be located within the slice it keeps.
TeskNodeFields TreeBuilder::fieldsFor(const dart::Node *node, const QString &id, TeskNodeKind kind,
                                      QString type) const
{
    TeskNodeFields fields;
    fields.id = id;
    fields.kind = kind;
    fields.type = std::move(type);
    fields.span = spanOf(node);
    fields.file = m_path;
    fields.text = m_held;
    fields.textOffset = m_heldOffset;
    return fields;
}

// This charges the guard kLevelsPerNestedExpression levels, while `element` charges the default;
// once the limit is passed the subtree is cut off as a single opaque node instead of recursing
// further.
std::unique_ptr<TeskNode> TreeBuilder::node(const dart::Expression *expression, const QString &id)
{
    const DepthGuard guard(m_depth, kLevelsPerNestedExpression);
    if (guard.tooDeep()) {
        return opaque(expression, id, false);
    }
    // Parentheses create no node of their own: the inner expression takes the same id; empty
    // parentheses are opaque.
    if (const auto *parens = dyn_cast<ParenthesizedExpression>(expression)) {
        if (parens->expression()) {
            return node(parens->expression(), id);
        }
        return opaque(expression, id, false);
    }
    // A creation missing its keyword or constructor name cannot be named, so it stays opaque.
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(expression)) {
        if (creation->keyword() && creation->constructorName()) {
            return widget(expression, id, creationName(*creation), creation->argumentList());
        }
        return opaque(expression, id, false);
    }
    if (const auto *call = dyn_cast<MethodInvocation>(expression)) {
        return invocation(call, id);
    }
    if (const auto *choice = dyn_cast<ConditionalExpression>(expression)) {
        return conditional(choice, id);
    }
    return opaque(expression, id, false);
}

std::unique_ptr<TeskNode> TreeBuilder::conditional(const dart::ConditionalExpression *choice,
                                                   const QString &id)
{
    const Expression *condition = choice->condition();
    if (!condition || !choice->thenExpression() || !choice->elseExpression()) {
        return opaque(choice, id, false);
    }
    // The node type is the literal "?:"; the label is the condition's source text verbatim, and
    // both branches must be present or the whole expression is opaque.
    TeskNodeFields fields = fieldsFor(choice, id, TeskNodeKind::conditional, u"?:"_s);
    fields.label = condition->source().toString();
    fields.conditionSpan = spanOf(condition);
    TeskSlot thenSlot;
    thenSlot.name = u"then"_s;
    thenSlot.nodes.push_back(node(choice->thenExpression(), node_id::thenBranch(id)));
    TeskSlot elseSlot;
    elseSlot.name = u"else"_s;
    elseSlot.nodes.push_back(node(choice->elseExpression(), node_id::elseBranch(id)));
    fields.slots.push_back(std::move(thenSlot));
    fields.slots.push_back(std::move(elseSlot));
    return TeskNode::make(std::move(fields));
}

std::unique_ptr<TeskNode> TreeBuilder::invocation(const dart::MethodInvocation *call,
                                                  const QString &id)
{
    // The checks below run in order and the first match wins, so an animation chain, a capitalised
    // call, `Type.name(...)`, a helper, a child-wrapping function and a `map` loop are tried in
    // that sequence.
    const QString name = identifierName(call->methodName());
    const Expression *target = call->target();

    // An animation chained on a widget: the widget's node, covering the whole chain.
    if (target && isAnimationCall(name)) {
        // The inner widget keeps this id and its node is widened to the whole chain; if it comes
        // out opaque it is discarded and the call falls through to the remaining checks.
        std::unique_ptr<TeskNode> inner = node(target, id);
        if (inner->kind() != TeskNodeKind::opaque) {
            return TeskNode::withAnimation(
                std::move(inner), spanOf(call),
                NodeAnimation{name, animationKey(call->argumentList(), m_text)});
        }
    }
    // A keywordless constructor call such as `Text('a')` becomes a widget typed by its own name.
    if (!target && isUpperName(name)) {
        return widget(call, id, name, call->argumentList());
    }
    // A named constructor such as `ListView.builder(...)` becomes the type "ListView.builder";
    // targets in the non-widget list, such as `Navigator.of(...)`, are left to the later checks.
    if (const auto *type = dyn_cast<SimpleIdentifier>(target)) {
        const QString typeName = identifierName(type);
        if (isUpperName(typeName) && !nonWidgetTypeNames().contains(typeName)) {
            return widget(call, id, typeName + u'.' + name, call->argumentList());
        }
    }
    // For a lowercase call without a target, the class's own methods are tried first; otherwise a
    // function taking a named `child` argument is shown as a widget named after the function.
    if (!target) {
        if (std::unique_ptr<TeskNode> helperNode = helper(call, id)) {
            return helperNode;
        }
        // A function that wraps a child, such as a model wrapper around a component.
        if (const ArgumentList *args = call->argumentList()) {
            for (const Expression *arg : args->arguments()) {
                const auto *named = dyn_cast<NamedExpression>(arg);
                if (named && named->name() &&
                    identifierName(named->name()->label()) == u"child"_s) {
                    return widget(call, id, name, args);
                }
            }
        }
    }
    // The call itself is the outer node, so a plain `.map(...)` loop is not flagged as a
    // collection element.
    if (std::unique_ptr<TeskNode> loop = mapLoop(call, id, call)) {
        return loop;
    }
    return opaque(call, id, false);
}

std::unique_ptr<TeskNode> TreeBuilder::widget(const dart::Expression *call, const QString &id,
                                              const QString &type, const dart::ArgumentList *args)
{
    // The spec is looked up by the full type name, so "ListView.builder" and "ListView" can have
    // different slots.
    const WidgetSpec *widgetSpec = specFor(type);
    TeskNodeFields fields = fieldsFor(call, id, TeskNodeKind::widget, type);
    const QString baseType = type.section(u'.', 0, 0);
    // Without a spec, the part before the first "." decides whether this is a project widget:
    // "MyCard.compact" checks "MyCard"; the short-circuit means `m_ownNames` is asked only when
    // `m_widgetNames` lacks the name.
    if (!widgetSpec && (m_widgetNames.contains(baseType) || m_ownNames(baseType))) {
        fields.kind = TeskNodeKind::customWidget;
    }
    if (args) {
        fields.argListSpan = spanOf(args);
    }

    // Positional arguments, and named ones missing a name or value, become props "#0", "#1", ...
    // numbered among themselves only; their arg and value spans are the same.
    int positional = 0;
    for (const Expression *arg : args ? args->arguments() : NodeList<Expression>()) {
        const auto *named = dyn_cast<NamedExpression>(arg);
        if (!named || !named->name() || !named->expression()) {
            TeskProp prop;
            prop.name = u'#' + QString::number(positional++);
            prop.argSpan = prop.valueSpan = spanOf(arg);
            prop.expr = exprFromAst(*arg, m_text, m_held, m_heldOffset);
            fields.props.push_back(std::move(prop));
            continue;
        }
        const QString argName = identifierName(named->name()->label());
        const Expression *value = named->expression();
        const SlotSpec *slotSpec = widgetSpec ? widgetSpec->slot(argName) : nullptr;
        // List and builder defaults apply only to types with no spec, so a spec that omits a slot
        // makes that argument a prop, whereas `isSingle` still falls back to the default names.
        const bool isList = slotSpec ? slotSpec->isList : !widgetSpec && isDefaultListSlot(argName);
        const bool isBuilder =
            slotSpec ? slotSpec->isBuilder : !widgetSpec && isDefaultBuilderSlot(argName);
        const bool isSingle = slotSpec ? slotSpec->isSingle() : isDefaultSingleSlot(argName);
        const QString slotId = node_id::child(id, argName);

        if (isList) {
            ListWithOps inner = listWithOps(value, slotId);
            // A list slot needs a list literal under its operations; otherwise the argument falls
            // through to the builder, single-slot and prop checks.
            if (inner.list) {
                TeskSlot slot;
                slot.name = argName;
                slot.isList = true;
                slot.argSpan = spanOf(arg);
                slot.valueSpan = spanOf(value);
                slot.listSpan = spanOf(inner.list);
                slot.listOps = std::move(inner.ops);
                int index = 0;
                for (const CollectionElement *item : inner.list->elements()) {
                    // Every element takes the next index, so ids count if- and for-elements and
                    // spreads alike.
                    slot.nodes.push_back(element(item, node_id::listElement(id, argName, index++)));
                }
                fields.slots.push_back(std::move(slot));
                continue;
            }
        }
        if (isBuilder) {
            const auto *function = dyn_cast<FunctionExpression>(value);
            const Expression *returned = function ? returnedExpression(function->body()) : nullptr;
            // A builder slot needs a function literal with a returned value; its parameter names
            // are kept with the slot and the returned value is its only node.
            if (returned) {
                TeskSlot slot;
                slot.name = argName;
                slot.argSpan = spanOf(arg);
                slot.valueSpan = spanOf(value);
                const QStringList params = parameterNames(function->parameters());
                slot.builderParams = std::vector<QString>(params.begin(), params.end());
                slot.nodes.push_back(node(returned, slotId));
                fields.slots.push_back(std::move(slot));
                continue;
            }
        }
        // The `looksLikeWidget` test keeps a value such as `title: 'Hello'` or `icon: Icons.add` a
        // prop even in a single-child slot.
        if (isSingle && looksLikeWidget(value)) {
            TeskSlot slot;
            slot.name = argName;
            slot.argSpan = spanOf(arg);
            slot.valueSpan = spanOf(value);
            slot.nodes.push_back(node(value, slotId));
            fields.slots.push_back(std::move(slot));
            continue;
        }
        // Anything not placed in a slot is a prop holding the value's expression model, built
        // against the held slice.
        TeskProp prop;
        prop.name = argName;
        prop.argSpan = spanOf(arg);
        prop.valueSpan = spanOf(value);
        prop.expr = exprFromAst(*value, m_text, m_held, m_heldOffset);
        fields.props.push_back(std::move(prop));
    }
    return TeskNode::make(std::move(fields));
}

TreeBuilder::ListWithOps TreeBuilder::listWithOps(const dart::Expression *value,
                                                  const QString &slotId)
{
    // The chain is walked from the outermost call inwards, each op being inserted at the front:
    // `[a].divide(x).addToEnd(y)` visits addToEnd, then divide, and stores [divide, addToEnd]; op
    // argument ids are the slot id plus "~" and the op name.
    ListWithOps result;
    const Expression *current = value;
    while (const auto *call = dyn_cast<MethodInvocation>(current)) {
        const QString name = identifierName(call->methodName());
        const ArgumentList *args = call->argumentList();
        if (!call->target() || !isListOperation(name) || !args || args->arguments().size() != 1) {
            break;
        }
        std::unique_ptr<TeskNode> argNode = node(args->arguments()[0], slotId + u'~' + name);
        result.ops.insert(result.ops.begin(), ListOp{name, std::move(argNode)});
        current = call->target();
    }
    // Null when the walk stops on anything but a list literal; any ops already built are still
    // returned but the caller ignores them then.
    result.list = dyn_cast<ListLiteral>(current);
    return result;
}

std::unique_ptr<TeskNode> TreeBuilder::helper(const dart::MethodInvocation *call, const QString &id)
{
    const QString name = identifierName(call->methodName());
    const auto method = m_methods.constFind(name);
    // A name already on the stack gives null, so a helper reached again through itself falls
    // through to the remaining checks in `invocation` instead of expanding forever.
    if (method == m_methods.cend() || m_helperStack.contains(name)) {
        return nullptr;
    }

    // Popped again on every way out, an exception included.
    struct StackEntry
    {
        QStringList &stack;
        ~StackEntry() { stack.removeLast(); }
    };
    m_helperStack.append(name);
    StackEntry entry{m_helperStack};

    // The type is the method name followed by "()", e.g. "header()"; a method with no returned
    // value gives a helper node with no slots.
    TeskNodeFields fields = fieldsFor(call, id, TeskNodeKind::helperCall, name + u"()"_s);
    fields.label = name;
    if (const Expression *returned = returnedExpression((*method)->body())) {
        TeskSlot slot;
        slot.name = u"helper"_s;
        slot.nodes.push_back(node(returned, node_id::helperTree(id)));
        fields.slots.push_back(std::move(slot));
    }
    return TeskNode::make(std::move(fields));
}

std::unique_ptr<TeskNode> TreeBuilder::mapLoop(const dart::MethodInvocation *call,
                                               const QString &id, const dart::Node *outer)
{
    // `.toList()` is looked through, so `items.map((item) => Text(item)).toList()` is read as its
    // `map` call and labelled "item in items".
    if (identifierName(call->methodName()) == u"toList"_s) {
        if (const auto *inner = dyn_cast<MethodInvocation>(call->target())) {
            call = inner;
        }
    }
    if (identifierName(call->methodName()) != u"map"_s || !call->argumentList() ||
        call->argumentList()->arguments().size() != 1) {
        return nullptr;
    }
    const auto *function = dyn_cast<FunctionExpression>(call->argumentList()->arguments()[0]);
    const Expression *returned = function ? returnedExpression(function->body()) : nullptr;
    if (!returned) {
        return nullptr;
    }

    const QStringList params = parameterNames(function->parameters());
    // A callback with no parameters is labelled with "_", and a `map` without a target with "?" as
    // the collection.
    const QString variable = params.isEmpty() ? u"_"_s : params.first();
    const QString collection = call->target() ? call->target()->source().toString() : u"?"_s;
    // Fields are taken from `outer`, so a spread loop's node covers the whole `...` element, not
    // just the call.
    TeskNodeFields fields = fieldsFor(outer, id, TeskNodeKind::loop, u"for"_s);
    fields.label = variable + u" in "_s + collection;
    fields.isCollectionElement = isa<SpreadElement>(outer);
    TeskSlot body;
    body.name = u"body"_s;
    body.nodes.push_back(node(returned, node_id::loopBody(id)));
    fields.slots.push_back(std::move(body));
    return TeskNode::make(std::move(fields));
}

std::unique_ptr<TeskNode> TreeBuilder::element(const dart::CollectionElement *item,
                                               const QString &id)
{
    // An expression element is charged here and again in `node`, so list elements count more
    // levels than the expressions they contain.
    const DepthGuard guard(m_depth);
    if (guard.tooDeep()) {
        return opaque(item, id, true);
    }
    if (const auto *expression = dyn_cast<Expression>(item)) {
        return node(expression, id);
    }
    if (const auto *choice = dyn_cast<IfElement>(item)) {
        return ifElement(choice, id);
    }
    if (const auto *loop = dyn_cast<ForElement>(item)) {
        return forElement(loop, id);
    }
    // Only a spread of a `map` call becomes a loop; any other spread, and any unrecognised
    // element, is opaque with the collection-element flag set.
    if (const auto *spread = dyn_cast<SpreadElement>(item)) {
        if (const auto *call = dyn_cast<MethodInvocation>(spread->expression())) {
            if (std::unique_ptr<TeskNode> loop = mapLoop(call, id, spread)) {
                return loop;
            }
        }
    }
    return opaque(item, id, true);
}

std::unique_ptr<TeskNode> TreeBuilder::ifElement(const dart::IfElement *choice, const QString &id)
{
    const Expression *condition = choice->expression();
    // The condition and then-branch are required; the else-branch is optional and its slot is
    // added only when present.
    if (!condition || !choice->thenElement()) {
        return opaque(choice, id, true);
    }
    TeskNodeFields fields = fieldsFor(choice, id, TeskNodeKind::conditional, u"if"_s);
    fields.label = condition->source().toString();
    fields.conditionSpan = spanOf(condition);
    fields.isCollectionElement = true;
    TeskSlot thenSlot;
    thenSlot.name = u"then"_s;
    thenSlot.nodes.push_back(element(choice->thenElement(), node_id::thenBranch(id)));
    fields.slots.push_back(std::move(thenSlot));
    if (choice->elseElement()) {
        TeskSlot elseSlot;
        elseSlot.name = u"else"_s;
        elseSlot.nodes.push_back(element(choice->elseElement(), node_id::elseBranch(id)));
        fields.slots.push_back(std::move(elseSlot));
    }
    return TeskNode::make(std::move(fields));
}

std::unique_ptr<TeskNode> TreeBuilder::forElement(const dart::ForElement *loop, const QString &id)
{
    if (!loop->forLoopParts() || !loop->body()) {
        return opaque(loop, id, true);
    }
    TeskNodeFields fields = fieldsFor(loop, id, TeskNodeKind::loop, u"for"_s);
    // The label is the loop header's source verbatim, e.g. "final x in xs".
    fields.label = loop->forLoopParts()->source().toString();
    fields.isCollectionElement = true;
    TeskSlot body;
    body.name = u"body"_s;
    body.nodes.push_back(element(loop->body(), node_id::loopBody(id)));
    fields.slots.push_back(std::move(body));
    return TeskNode::make(std::move(fields));
}

std::unique_ptr<TeskNode> TreeBuilder::opaque(const dart::Node *node, const QString &id,
                                              bool isCollectionElement)
{
    // An opaque node has the type "</>", no props and no slots; it only records the span of the
    // source it covers.
    TeskNodeFields fields = fieldsFor(node, id, TeskNodeKind::opaque, u"</>"_s);
    fields.isCollectionElement = isCollectionElement;
    return TeskNode::make(std::move(fields));
}

} // namespace pavlune::core
