/*
 * Adjusts the `const` keywords of Dart source around freshly edited spans. `fixConst` parses the
 * text (only the scope when that part parses cleanly on its own), and for each span a `Repairs`
 * run finds the innermost node holding it and the new expressions in it, then judges them with two
 * one-sided tests: `definitelyNonConst` and `definitelyConst`. New code that cannot be constant
 * strips `const` from enclosing nodes and pushes it down onto untouched constant siblings;
 * otherwise new code gets `const` where it is certain, or loses a redundant one under an enclosing
 * `const`. All edits are keyed by offset into the unrepaired text and applied together, and every
 * recursive walk shares one `WalkDepth` through `Level`.
 */
#include "core/edits/const_repair.h"

#include "core/edits/edit_exception.h"
#include "core/edits/source_edit.h"
#include "core/model/expression_reader.h"
#include "core/schema/widget_catalogue.h"
#include "dart/ast.h"
#include "dart/depth_guard.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

using dart::AdjacentStrings;
using dart::ArgumentList;
using dart::BinaryExpression;
using dart::cast;
using dart::ConditionalExpression;
using dart::dyn_cast;
using dart::Expression;
using dart::ExpressionFunctionBody;
using dart::FunctionBody;
using dart::FunctionExpression;
using dart::InstanceCreationExpression;
using dart::isa;
using dart::ListLiteral;
using dart::MapLiteralEntry;
using dart::MethodInvocation;
using dart::NamedExpression;
using dart::Node;
using dart::NodeKind;
using dart::ParenthesizedExpression;
using dart::PrefixedIdentifier;
using dart::PrefixExpression;
using dart::SetOrMapLiteral;
using dart::SimpleIdentifier;
using dart::SimpleStringLiteral;
using dart::Token;
using dart::TokenKind;
using dart::VariableDeclarationList;
using dart::WalkDepth;

/// One level of a repair's walks over the tree. Past the nesting limit the whole repair is
/// refused: one stopped half-way could leave `const` over code that is not constant.
class Level
{
public:
    // Every recursive step of the walks below creates a Level first, so the single WalkDepth of a
    // run counts the nesting of all of them together; the check runs on entry, before that step
    // puts any edit.
    explicit Level(WalkDepth &depth) : m_guard(depth)
    {
        if (m_guard.tooDeep()) {
            throw EditException(u"O código em volta desta alteração está aninhado demais para "
                                u"ajustar os const; edite pelo código."_s);
        }
    }

private:
    // Held for the Level's whole lifetime, so the depth it counts belongs to exactly the call that
    // made it.
    dart::DepthGuard m_guard;
};

// Built once, on first use, from `neverConstNames` so that lookups are hashed rather than a scan
// of the vector.
const QSet<QString> &neverConstSet()
{
    static const QSet<QString> names(neverConstNames().begin(), neverConstNames().end());
    return names;
}

bool isNeverConst(QStringView name)
{
    return neverConstSet().contains(name.toString());
}

// The catalogue's widget names minus the never-const ones, plus the fixed list below; a catalogue
// widget that is also in `neverConstNames`, such as "Container", is left out, so it never counts
// as certainly constant.
const QSet<QString> &knownConstCtors()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const WidgetSpec &widgetSpec : widgetSpecs()) {
            if (!isNeverConst(widgetSpec.name)) {
                set.insert(widgetSpec.name);
            }
        }
        // Value types and widgets outside the catalogue whose constructors are const in
        // Flutter. ConstrainedBox is deliberately absent: its constructor asserts
        // `constraints.debugAssertIsValid()`, a method call, so it cannot be const.
        static constexpr QStringView added[] = {
            u"Text",
            u"Icon",
            u"SizedBox.shrink",
            u"SizedBox.expand",
            u"SizedBox.square",
            u"EdgeInsets.all",
            u"EdgeInsets.symmetric",
            u"EdgeInsets.only",
            u"EdgeInsets.fromLTRB",
            u"EdgeInsetsDirectional.only",
            u"EdgeInsetsDirectional.all",
            u"Color",
            u"TextStyle",
            u"BoxDecoration",
            u"BorderRadius.all",
            u"BorderRadius.only",
            u"BorderRadius.vertical",
            u"BorderRadius.horizontal",
            u"Radius.circular",
            u"Radius.elliptical",
            u"BorderSide",
            u"BoxShadow",
            u"Offset",
            u"Size",
            u"LinearGradient",
            u"Alignment",
            u"InputDecoration",
            u"SnackBar",
            u"AlertDialog",
            u"TextSpan",
            u"SingleActivator",
            u"CircularProgressIndicator",
            u"LinearProgressIndicator",
            u"Chip",
            u"DropdownMenuItem",
            u"SwitchListTile",
            u"CheckboxListTile",
            u"Material",
            u"Tooltip",
            u"Badge",
            u"NavigationDestination",
            u"Tab",
            u"ClipRRect",
            u"ColoredBox",
            u"DecoratedBox",
            u"FittedBox",
            u"FractionallySizedBox",
            u"LimitedBox",
            u"Transform",
            u"RoundedRectangleBorder",
            u"StadiumBorder",
            u"CircleBorder",
        };
        // The added names go in without the never-const filter; the lookups use the dotted form
        // that `ctorName` and `creationName` produce, so "EdgeInsets.all" and "EdgeInsets" are
        // separate entries.
        for (QStringView name : added) {
            set.insert(name.toString());
        }
        return set;
    }();
    return names;
}

bool isKnownConst(QStringView name)
{
    return knownConstCtors().contains(name.toString());
}

/// Names written in the style of constants: a capital first letter, or "k" and a capital
/// (kSpacing).
bool isConstName(QStringView name)
{
    // "kSpacing" passes by the second test; "kind" fails because its second letter is lower case,
    // and a lone "k" fails the size check.
    return isUpperName(name) ||
           (name.size() >= 2 && name[0] == u'k' && name[1] >= u'A' && name[1] <= u'Z');
}

/// The constructor name of a call written without `new` or `const`: "Text" for Text('a'),
/// "EdgeInsets.all" for EdgeInsets.all(8); none for an ordinary function or method call.
std::optional<QString> ctorName(const MethodInvocation &call)
{
    // A cascade section or a call without a method name is never read as a constructor.
    // `context.read()` gives none because its target is lower case, and `a.b.C()` gives none
    // because its target is not a simple identifier.
    if (call.isCascaded() || !call.methodName()) {
        return std::nullopt;
    }
    const QStringView method = call.methodName()->name();
    const Expression *target = call.target();
    if (!target) {
        return isUpperName(method) ? std::optional<QString>(method.toString()) : std::nullopt;
    }
    if (const auto *type = dyn_cast<SimpleIdentifier>(target); type && isUpperName(type->name())) {
        return type->name().toString() + u'.' + method.toString();
    }
    return std::nullopt;
}

/// The `const` token that belongs to the node itself, or null.
const Token *constKeyword(const Node *node)
{
    // Only these four node kinds carry a `const` of their own; for a variable list the keyword may
    // also be `var` or `final`, which the final check turns into null.
    const Token *keyword = nullptr;
    switch (node->kind()) {
    case NodeKind::InstanceCreationExpression:
        keyword = cast<InstanceCreationExpression>(node)->keyword();
        break;
    case NodeKind::ListLiteral:
        keyword = cast<ListLiteral>(node)->constKeyword();
        break;
    case NodeKind::SetOrMapLiteral:
        keyword = cast<SetOrMapLiteral>(node)->constKeyword();
        break;
    case NodeKind::VariableDeclarationList:
        keyword = cast<VariableDeclarationList>(node)->keyword();
        break;
    default:
        break;
    }
    // A zero-length keyword is one the parser invented while recovering, and a `new` keyword is
    // not `const`; both give null.
    return keyword && keyword->is(TokenKind::KwConst) && keyword->length > 0 ? keyword : nullptr;
}

bool isConstCandidate(const Node *node)
{
    // A call counts only when it reads as a constructor, so `EdgeInsets.all(8)` is a candidate and
    // `build(context)` is not.
    if (const auto *call = dyn_cast<MethodInvocation>(node)) {
        return ctorName(*call).has_value();
    }
    return isa<InstanceCreationExpression>(node) || isa<ListLiteral>(node) ||
           isa<SetOrMapLiteral>(node);
}

/// Whether `node` stands where the language requires a constant (a constant context): inside
/// a `const` creation or collection, the initializer of a `const` variable, an annotation, the
/// arguments of an enum constant, a parameter's default value or a `const` pattern. The walk
/// passes only through expressions, argument lists and collection elements, so it stops at
/// function bodies and statements.
bool inConstantContext(const Node *node)
{
    // The start node itself is tested as the first child, so a creation sitting directly in a
    // `const` list is found on the first step. In `const Padding(padding: EdgeInsets.all(8))` the
    // walk climbs from the EdgeInsets node through its named argument and the argument list and
    // reaches the `const` Padding, giving true.
    const Node *child = node;
    while (isa<dart::CollectionElement>(child) || isa<ArgumentList>(child)) {
        const Node *parent = child->parent();
        if (!parent) {
            return false;
        }
        // A list, collection or creation without `const` does not decide; the walk goes on above
        // it, since an outer `const` still covers it.
        switch (parent->kind()) {
        case NodeKind::ListLiteral:
        case NodeKind::SetOrMapLiteral:
        case NodeKind::InstanceCreationExpression:
            if (constKeyword(parent)) {
                return true;
            }
            break;
        case NodeKind::RecordLiteral: {
            const Token *keyword = cast<dart::RecordLiteral>(parent)->constKeyword();
            if (keyword && keyword->is(TokenKind::KwConst)) {
                return true;
            }
            break;
        }
        case NodeKind::Annotation:
        case NodeKind::EnumConstantArguments:
            return true;
        // The declaration's parent is its list, so `const x = Foo();` gives true and `final x =
        // Foo();` gives false; either answer ends the walk.
        case NodeKind::VariableDeclaration: {
            const auto *list = dyn_cast<VariableDeclarationList>(parent->parent());
            return list && list->isConst();
        }
        // Only the default value stands in a constant context, not the parameter itself.
        case NodeKind::DefaultFormalParameter:
            return cast<dart::DefaultFormalParameter>(parent)->defaultValue() == child;
        case NodeKind::ConstantPattern:
            return cast<dart::ConstantPattern>(parent)->constKeyword() != nullptr;
        default:
            break;
        }
        child = parent;
    }
    return false;
}

/// An instance creation that is constant: written with `const`, or without a keyword in a
/// constant context (with `new` it never is).
bool isConstantCreation(const InstanceCreationExpression &creation)
{
    // With a keyword the keyword decides: `const` gives true and `new` gives false; without one,
    // the surroundings decide.
    if (creation.keyword()) {
        return creation.isConst();
    }
    return inConstantContext(&creation);
}

/// The value of an argument: the expression of a named argument, the argument itself otherwise.
const Expression *argumentValue(const Expression *argument)
{
    if (const auto *named = dyn_cast<NamedExpression>(argument)) {
        return named->expression();
    }
    return argument;
}

// No argument list gives false: there is no argument to find.
template <class F> bool anyArgument(const ArgumentList *arguments, F &&test)
{
    if (!arguments) {
        return false;
    }
    return std::any_of(arguments->arguments().begin(), arguments->arguments().end(),
                       [&](const Expression *argument) { return test(argumentValue(argument)); });
}

// No argument list gives true, as an all-test over nothing does.
template <class F> bool allArguments(const ArgumentList *arguments, F &&test)
{
    if (!arguments) {
        return true;
    }
    return std::all_of(arguments->arguments().begin(), arguments->arguments().end(),
                       [&](const Expression *argument) { return test(argumentValue(argument)); });
}

QStringView operatorOf(const Node &node, const Token *token)
{
    return node.lexeme(token);
}

/// True when the expression certainly cannot be constant.
bool definitelyNonConst(const Expression *e, WalkDepth &depth)
{
    // A missing expression is no evidence, so it gives false. An expression may be neither
    // certainly constant nor certainly not: `Foo(1)` for a class outside both name lists fails
    // both tests.
    if (!e) {
        return false;
    }
    const Level level(depth);
    const auto nonConst = [&depth](const Expression *x) {
        return definitelyNonConst(x, depth);
    };
    // These kinds can never be constant expressions in Dart.
    switch (e->kind()) {
    case NodeKind::ThisExpression:
    case NodeKind::IndexExpression:
    case NodeKind::FunctionExpression:
    case NodeKind::PropertyAccess:
    case NodeKind::CascadeExpression:
    case NodeKind::AwaitExpression:
    case NodeKind::StringInterpolation:
    case NodeKind::PostfixExpression:
    case NodeKind::AssignmentExpression:
        return true;
    case NodeKind::ParenthesizedExpression:
        return nonConst(cast<ParenthesizedExpression>(e)->expression());
    case NodeKind::InstanceCreationExpression: {
        const auto *creation = cast<InstanceCreationExpression>(e);
        if (isConstantCreation(*creation)) {
            return false;
        }
        // A never-const name decides whatever its arguments, so `Container(width: 8)` counts as
        // non-constant.
        if (isNeverConst(creationName(*creation))) {
            return true;
        }
        return anyArgument(creation->argumentList(), nonConst);
    }
    case NodeKind::MethodInvocation: {
        const auto *call = cast<MethodInvocation>(e);
        const std::optional<QString> name = ctorName(*call);
        // A call that is not a constructor, or one named in the never-const list such as
        // `Theme.of(context)`, is non-constant.
        if (!name || isNeverConst(*name)) {
            return true;
        }
        return anyArgument(call->argumentList(), nonConst);
    }
    case NodeKind::ConditionalExpression: {
        const auto *conditional = cast<ConditionalExpression>(e);
        return nonConst(conditional->condition()) || nonConst(conditional->thenExpression()) ||
               nonConst(conditional->elseExpression());
    }
    case NodeKind::SimpleIdentifier:
        // A lower-case name such as `title` is taken for a runtime value; `kSpacing` or `Colors`
        // is not.
        return !isConstName(cast<SimpleIdentifier>(e)->name());
    case NodeKind::PrefixedIdentifier: {
        const SimpleIdentifier *prefix = cast<PrefixedIdentifier>(e)->prefix();
        const QStringView a = prefix ? prefix->name() : QStringView();
        // `widget.title` reads a field of the State's widget at run time; `Colors.red` and
        // `double.infinity` pass as constant-looking, `theme.primary` does not.
        if (a == u"widget") {
            return true;
        }
        return !(isConstName(a) || a == u"double" || a == u"int");
    }
    case NodeKind::BinaryExpression: {
        const auto *binary = cast<BinaryExpression>(e);
        return nonConst(binary->leftOperand()) || nonConst(binary->rightOperand());
    }
    case NodeKind::ListLiteral:
    case NodeKind::SetOrMapLiteral: {
        if (constKeyword(e)) {
            return false;
        }
        const auto elements = isa<ListLiteral>(e) ? cast<ListLiteral>(e)->elements()
                                                  : cast<SetOrMapLiteral>(e)->elements();
        return std::any_of(elements.begin(), elements.end(),
                           [&](const dart::CollectionElement *el) {
                               if (const auto *entry = dyn_cast<MapLiteralEntry>(el)) {
                                   return nonConst(entry->key()) || nonConst(entry->value());
                               }
                               if (const auto *expression = dyn_cast<Expression>(el)) {
                                   return nonConst(expression);
                               }
                               // Collection `if`, `for` and spread elements are counted as
                               // non-constant without looking inside them.
                               return true; // if, for and spread elements
                           });
    }
    case NodeKind::PrefixExpression:
        return nonConst(cast<PrefixExpression>(e)->operand());
    default:
        return false;
    }
}

/// True when the expression is certainly constant.
bool definitelyConst(const Expression *e, WalkDepth &depth)
{
    // A missing expression is not certainly constant. This test and the one above are both
    // cautious: anything unrecognised falls to the default and gives false here.
    if (!e) {
        return false;
    }
    const Level level(depth);
    const auto isConst = [&depth](const Expression *x) {
        return definitelyConst(x, depth);
    };
    switch (e->kind()) {
    case NodeKind::ParenthesizedExpression:
        return isConst(cast<ParenthesizedExpression>(e)->expression());
    case NodeKind::InstanceCreationExpression: {
        const auto *creation = cast<InstanceCreationExpression>(e);
        if (isConstantCreation(*creation)) {
            return true;
        }
        return isKnownConst(creationName(*creation)) &&
               allArguments(creation->argumentList(), isConst);
    }
    case NodeKind::NullLiteral:
    case NodeKind::IntegerLiteral:
    case NodeKind::DoubleLiteral:
    case NodeKind::BooleanLiteral:
    case NodeKind::SimpleStringLiteral:
        return true;
    case NodeKind::MethodInvocation: {
        const auto *call = cast<MethodInvocation>(e);
        const std::optional<QString> name = ctorName(*call);
        return name && isKnownConst(*name) && allArguments(call->argumentList(), isConst);
    }
    case NodeKind::PrefixedIdentifier: {
        const SimpleIdentifier *prefix = cast<PrefixedIdentifier>(e)->prefix();
        const QStringView a = prefix ? prefix->name() : QStringView();
        // `Colors.red` and `double.infinity` count; unlike the non-constant test, an `int.` prefix
        // is not accepted here.
        return isUpperName(a) || a == u"double";
    }
    case NodeKind::BinaryExpression: {
        const auto *binary = cast<BinaryExpression>(e);
        const QStringView op = operatorOf(*binary, binary->operator_());
        // Only the four arithmetic operators qualify, so `8 * 2` is constant and `a ~/ 2` or `x ==
        // 1` is not.
        return (op == u"+" || op == u"-" || op == u"*" || op == u"/") &&
               isConst(binary->leftOperand()) && isConst(binary->rightOperand());
    }
    case NodeKind::ListLiteral: {
        const auto *list = cast<ListLiteral>(e);
        if (constKeyword(list)) {
            return true;
        }
        // An empty list literal passes the all-test, so `[]` counts as constant; an `if`, `for` or
        // spread element makes the list non-constant because it is not an Expression.
        return std::all_of(list->elements().begin(), list->elements().end(),
                           [&](const dart::CollectionElement *el) {
                               const auto *expression = dyn_cast<Expression>(el);
                               return expression && isConst(expression);
                           });
    }
    case NodeKind::AdjacentStrings: {
        const auto strings = cast<AdjacentStrings>(e)->strings();
        // `'a' 'b'` qualifies; any interpolated part fails.
        return std::all_of(strings.begin(), strings.end(), [](const dart::StringLiteral *s) {
            return isa<SimpleStringLiteral>(s);
        });
    }
    case NodeKind::PrefixExpression: {
        const auto *prefix = cast<PrefixExpression>(e);
        // Only negation qualifies, as in `-8`.
        return operatorOf(*prefix, prefix->operator_()) == u"-" && isConst(prefix->operand());
    }
    default:
        return false;
    }
}

/// The sub-expressions that one `const` on the node covers, in text order.
std::vector<const Expression *> constChildren(const Node *node)
{
    // For a conditional only the two branches are listed, not the condition.
    std::vector<const Expression *> children;
    auto add = [&](const Expression *e) {
        if (e) {
            children.push_back(e);
        }
    };
    auto addArguments = [&](const ArgumentList *arguments) {
        if (arguments) {
            for (const Expression *argument : arguments->arguments()) {
                add(argumentValue(argument));
            }
        }
    };
    auto addElements = [&](dart::NodeList<dart::CollectionElement> elements) {
        for (const dart::CollectionElement *el : elements) {
            if (const auto *entry = dyn_cast<MapLiteralEntry>(el)) {
                add(entry->key());
                add(entry->value());
            } else if (const auto *expression = dyn_cast<Expression>(el)) {
                add(expression);
            }
        }
    };
    switch (node->kind()) {
    case NodeKind::InstanceCreationExpression:
        addArguments(cast<InstanceCreationExpression>(node)->argumentList());
        break;
    case NodeKind::MethodInvocation:
        addArguments(cast<MethodInvocation>(node)->argumentList());
        break;
    case NodeKind::ListLiteral:
        addElements(cast<ListLiteral>(node)->elements());
        break;
    case NodeKind::SetOrMapLiteral:
        addElements(cast<SetOrMapLiteral>(node)->elements());
        break;
    case NodeKind::ParenthesizedExpression:
        add(cast<ParenthesizedExpression>(node)->expression());
        break;
    case NodeKind::ConditionalExpression:
        add(cast<ConditionalExpression>(node)->thenExpression());
        add(cast<ConditionalExpression>(node)->elseExpression());
        break;
    default:
        break;
    }
    return children;
}

// Span 10..20 against nodes: 12..18 lies inside it, 5..15 only overlaps it, and 0..30 contains it.
bool liesInside(const Node *node, SourceSpan span)
{
    return node->offset() >= span.offset && node->end() <= span.end();
}

bool overlaps(const Node *node, SourceSpan span)
{
    return node->offset() < span.end() && node->end() > span.offset;
}

bool containsSpan(const Node *node, SourceSpan span)
{
    return node->offset() <= span.offset && node->end() >= span.end();
}

/// A named argument gives its value; an argument list of exactly one argument gives that
/// argument, unwrapped in turn.
const Node *unwrapArg(const Node *node)
{
    // `child: Text('a')` gives the Text node, and an argument list holding only `padding:
    // EdgeInsets.all(8)` gives the EdgeInsets node; a named argument without an expression is kept
    // as it is.
    if (const auto *named = dyn_cast<NamedExpression>(node)) {
        return named->expression() ? named->expression() : node;
    }
    if (const auto *arguments = dyn_cast<ArgumentList>(node);
        arguments && arguments->arguments().size() == 1) {
        return unwrapArg(arguments->arguments()[0]);
    }
    return node;
}

/// The innermost node, starting at the unit, whose range holds the whole span.
const Node *covering(const Node *unit, SourceSpan span)
{
    // Each level takes the first child that holds the whole span; when the span straddles two
    // children, the walk stops at their common parent.
    const Node *node = unit;
    for (;;) {
        const Node *next = nullptr;
        node->forEachChild([&](const Node *child) {
            if (!next && containsSpan(child, span)) {
                next = child;
            }
        });
        if (!next) {
            return node;
        }
        node = next;
    }
}

void collectInside(const Node *node, SourceSpan span, std::vector<const Node *> &out,
                   WalkDepth &depth)
{
    const Level level(depth);
    node->forEachChild([&](const Node *child) {
        if (child->length() == 0) {
            return; // a token the parser made up while recovering is no new code
        }
        // A child wholly inside the span is new code and is taken whole; one that only overlaps it
        // is searched deeper; one outside it is ignored.
        if (liesInside(child, span)) {
            out.push_back(unwrapArg(child));
        } else if (overlaps(child, span)) {
            collectInside(child, span, out, depth);
        }
    });
}

/// The expressions that the edit put into the span.
std::vector<const Expression *> nodesInside(const Node *cover, SourceSpan span, WalkDepth &depth)
{
    // When the edit replaced the whole covering node, that node is the only new code.
    // Non-expressions such as statements are dropped from the result.
    std::vector<const Node *> nodes;
    if (liesInside(cover, span)) {
        nodes.push_back(unwrapArg(cover));
    } else {
        collectInside(cover, span, nodes, depth);
    }
    std::vector<const Expression *> expressions;
    for (const Node *node : nodes) {
        if (const auto *expression = dyn_cast<Expression>(node)) {
            expressions.push_back(expression);
        }
    }
    return expressions;
}

/// The repair edits of one run, one per offset; a later edit at an offset replaces an earlier.
class Repairs
{
public:
    // Only a reference to the text is kept, so the text must outlive this object; it is used only
    // to measure the spaces after a keyword.
    explicit Repairs(const QString &text) : m_text(text) {}

    void repairSpan(const Node *unit, SourceSpan span)
    {
        const Node *cover = covering(unit, span);
        const std::vector<const Expression *> added = nodesInside(cover, span, m_depth);
        if (added.empty()) {
            return;
        }
        // One certainly non-constant new expression is enough to break every enclosing `const`.
        const bool nonConst = std::any_of(added.begin(), added.end(), [this](const Expression *e) {
            return definitelyNonConst(e, m_depth);
        });

        // The nodes with a `const` of their own that reach beyond the new code, innermost
        // first, up to the enclosing function: a function literal starts a new world.
        std::vector<const Node *> constAncestors;
        // The cover itself counts when it reaches beyond the span. A function literal or body that
        // is itself new code does not stop the climb.
        for (const Node *node = cover; node; node = node->parent()) {
            if ((isa<FunctionExpression>(node) || isa<FunctionBody>(node)) &&
                !liesInside(node, span)) {
                break;
            }
            if (constKeyword(node) && (node->offset() < span.offset || node->end() > span.end())) {
                constAncestors.push_back(node);
            }
        }

        // All tests read the tree of the unrepaired text, so context checks still see the old
        // keywords. With `const Padding(padding: EdgeInsets.all(8), child: Text('a'))` and `'a'`
        // replaced by `widget.title`, Padding loses its `const`, pushDown gives
        // `EdgeInsets.all(8)` its own, and the Text call, which contains the new code, gets none.
        if (nonConst) {
            for (const Node *ancestor : constAncestors) {
                const Token *keyword = constKeyword(ancestor);
                if (isa<VariableDeclarationList>(ancestor)) {
                    // Removing `const` from `const x = ...;` would leave a bare assignment, so the
                    // keyword becomes `final` to keep a declaration.
                    put(SourceEdit(keyword->offset, keyword->length, u"final"_s));
                } else {
                    removeKeyword(keyword);
                }
            }
            if (!constAncestors.empty()) {
                // The list runs innermost first, so the last entry is the outermost `const`;
                // pushing down from it reaches each path to the span once.
                pushDown(constAncestors.back(), span);
            }
            for (const Expression *node : added) {
                constifyDeep(node);
            }
        } else if (!constAncestors.empty()) {
            // The new code already stands in a constant context, so its own `const` keywords are
            // redundant.
            for (const Expression *node : added) {
                removeInnerConst(node);
            }
        } else {
            for (const Expression *node : added) {
                constifyDeep(node);
            }
        }
    }

    // The map is ordered by offset, so the edits come out in text order.
    std::vector<SourceEdit> edits() const
    {
        std::vector<SourceEdit> out;
        out.reserve(m_edits.size());
        for (const auto &[offset, edit] : m_edits) {
            out.push_back(edit);
        }
        return out;
    }

private:
    // A later edit at the same offset replaces the earlier one; spans repaired in one run may
    // touch the same keyword.
    void put(SourceEdit edit)
    {
        const int offset = edit.offset;
        m_edits.insert_or_assign(offset, std::move(edit));
    }

    /// The keyword's length plus the spaces and tabs right after it.
    int kwLengthWithSpace(const Token *keyword) const
    {
        // For `const  Text` the removal takes the keyword and both spaces; a line break is never
        // taken, so the layout of the lines stays.
        int end = keyword->end();
        while (end < m_text.size() && (m_text[end] == u' ' || m_text[end] == u'\t')) {
            ++end;
        }
        return end - keyword->offset;
    }

    void removeKeyword(const Token *keyword)
    {
        put(SourceEdit(keyword->offset, kwLengthWithSpace(keyword), QString()));
    }

    /// Makes the node `const`. A creation written with `new` has its keyword replaced, since
    /// "const new" does not parse.
    void addConst(const Node *node)
    {
        // `new Foo()` becomes `const Foo()`; anything else gets "const " inserted at its start
        // with nothing removed.
        if (const auto *creation = dyn_cast<InstanceCreationExpression>(node)) {
            const Token *keyword = creation->keyword();
            if (keyword && keyword->is(TokenKind::KwNew)) {
                put(SourceEdit(keyword->offset, keyword->length, u"const"_s));
                return;
            }
        }
        put(SourceEdit(node->offset(), 0, u"const "_s));
    }

    /// Makes the constant parts of new code `const`, from the outside in.
    void constifyDeep(const Node *node)
    {
        // A node that already has its own `const` covers everything inside it, so there is nothing
        // to add.
        if (constKeyword(node)) {
            return;
        }
        const Level level(m_depth);
        const bool candidate = isConstCandidate(node);
        // Once the outer node gets `const`, any `const` written inside it is redundant and is
        // dropped.
        if (candidate && definitelyConst(cast<Expression>(node), m_depth)) {
            addConst(node);
            for (const Expression *child : constChildren(node)) {
                removeInnerConst(child);
            }
            return;
        }
        // Only an arrow body is entered: `() => Text('a')` makes the Text constant; a block body
        // is left alone.
        if (const auto *function = dyn_cast<FunctionExpression>(node)) {
            if (const auto *body = dyn_cast<ExpressionFunctionBody>(function->body());
                body && body->expression()) {
                constifyDeep(body->expression());
            }
            return;
        }
        // A node that is neither a candidate nor a parenthesis or conditional, such as a binary
        // expression or an identifier, is not searched further.
        if (!candidate && !isa<ParenthesizedExpression>(node) &&
            !isa<ConditionalExpression>(node)) {
            return;
        }
        // A candidate that is not certainly constant is still searched: in `Foo(child: Text('a'))`
        // with Foo unknown, Foo stays bare and the Text gets `const`.
        for (const Expression *child : constChildren(node)) {
            constifyDeep(child);
        }
    }

    /// Drops the `const` keywords that an enclosing constant context makes redundant.
    void removeInnerConst(const Node *node)
    {
        const Level level(m_depth);
        // A `const` variable list keeps its keyword: it declares the variable, and removing it
        // would break the declaration.
        if (const Token *keyword = constKeyword(node);
            keyword && !isa<VariableDeclarationList>(node)) {
            removeKeyword(keyword);
        }
        for (const Expression *child : constChildren(node)) {
            removeInnerConst(child);
        }
    }

    /// After `node` lost its `const`, gives the untouched constant parts their own.
    void pushDown(const Node *node, SourceSpan span)
    {
        const Level level(m_depth);
        // A child on the way to the span is followed down; a child that only overlaps it, or lies
        // inside it, is new code handled by `constifyDeep`; any other child is untouched old code
        // and gets `const` when it is certainly constant.
        for (const Expression *child : constChildren(node)) {
            if (containsSpan(child, span) && !liesInside(child, span)) {
                pushDown(child, span);
            } else if (overlaps(child, span)) {
                continue;
            } else if (isConstCandidate(child) && !constKeyword(child) &&
                       definitelyConst(child, m_depth)) {
                addConst(child);
            }
        }
    }

    // Borrowed from the caller; see the constructor.
    const QString &m_text;
    // Keyed by offset so that edits of several spans meet at one place per offset.
    std::map<int, SourceEdit> m_edits;
    // One counter for every walk of the run, so depth is limited across all spans together.
    WalkDepth m_depth;
};

} // namespace

// Constructors and calls whose use is never constant. A name here marks a creation or call as
// non-constant whatever its arguments, and keeps the same name out of the known-const set even
// when the catalogue lists it.
const std::vector<QString> &neverConstNames()
{
    static const std::vector<QString> names = {
        u"Container"_s,
        u"AppBar"_s,
        u"RichText"_s,
        u"DropdownButton"_s,
        u"BottomNavigationBar"_s,
        u"NavigationBar"_s,
        u"GestureDetector"_s,
        u"ListView"_s,
        u"ListView.builder"_s,
        u"ListView.separated"_s,
        u"GridView"_s,
        u"GridView.builder"_s,
        u"GridView.count"_s,
        u"PageView"_s,
        u"PageView.builder"_s,
        u"Image.network"_s,
        u"Image.asset"_s,
        u"Image.file"_s,
        u"Image.memory"_s,
        u"BorderRadius.circular"_s,
        u"Border.all"_s,
        u"MaterialPageRoute"_s,
        u"TextEditingController"_s,
        u"ThemeData"_s,
        u"ColorScheme.fromSeed"_s,
        u"Theme.of"_s,
        u"MediaQuery.of"_s,
        u"Navigator.of"_s,
        u"ScaffoldMessenger.of"_s,
        u"Uri.parse"_s,
        u"DateTime.now"_s,
        u"Color.fromARGB"_s,
        u"Color.fromRGBO"_s,
        u"TextStyle.lerp"_s,
    };
    return names;
}

bool isKnownConstConstructor(QStringView name)
{
    return isKnownConst(name);
}

// The scope is the whole text, so the whole compilation unit is parsed.
QString fixConst(const QString &text, const std::vector<SourceSpan> &spans)
{
    return fixConst(text, spans, SourceSpan(0, static_cast<int>(text.size())));
}

QString fixConst(const QString &text, const std::vector<SourceSpan> &spans, SourceSpan scope)
{
    // Nothing was inserted, so the text comes back unchanged and nothing is parsed.
    if (spans.empty()) {
        return text;
    }
    std::shared_ptr<const dart::SyntaxTree> tree;
    // A scope narrower than the text, such as one class declaration, is parsed alone; node offsets
    // stay in whole-text coordinates, as the comparison with `scope.offset` shows.
    if (scope.offset > 0 || scope.end() < text.size()) {
        tree = dart::parseCompilationUnit(text, scope.offset, scope.end());
        // The part read alone must hold exactly its declarations, cleanly.
        const auto *part = tree->unit();
        const bool whole = part && !part->scriptTag() && part->directives().empty() &&
                           !part->declarations().empty() &&
                           part->declarations().first()->offset() == scope.offset &&
                           part->declarations().last()->end() == scope.end() &&
                           std::none_of(tree->diagnostics().begin(), tree->diagnostics().end(),
                                        [](const dart::Diagnostic &d) {
                                            return d.severity == dart::Severity::Error;
                                        });
        // Any doubt about the part falls back to parsing the whole text rather than repairing on a
        // partial tree.
        if (!whole) {
            tree.reset();
        }
    }
    if (!tree) {
        tree = dart::parseCompilationUnit(text);
    }
    const Node *unit = tree ? tree->root() : nullptr;
    if (!unit) {
        return text;
    }
    Repairs repairs(text);
    // Every span is judged against the same tree of the unrepaired text; edits from all spans
    // collect in one `Repairs`.
    for (const SourceSpan span : spans) {
        // A span of length 0 is the trace of a pure deletion: nothing new to repair.
        if (span.length <= 0 || span.offset < 0 || span.end() > text.size()) {
            continue;
        }
        repairs.repairSpan(unit, span);
    }
    const std::vector<SourceEdit> edits = repairs.edits();
    // With no edits the caller's text is returned as it is.
    if (edits.empty()) {
        return text;
    }
    // All edits refer to offsets of the unrepaired text and are applied in one pass.
    return applyEdits(text, edits).text;
}

} // namespace pavlune::core
