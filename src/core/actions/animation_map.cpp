/*
 * Reads the animation entries of a page's Dart source and edits single effect arguments in place.
 * readAnimations parses the text, findMaps collects the map literals bound to animationsMap, and
 * readEntry, readEffects and readEffect turn each AnimationInfo entry into a key, a trigger and
 * effects whose arguments carry their source spans. setAnimationArg reads the same text again
 * before replacing one argument's span, so the spans it uses always belong to the text it edits.
 * msOf and msSource convert between millisecond numbers and Dart duration text ending in ".ms".
 */
#include "core/actions/animation_map.h"

#include "core/actions/action_shapes.h"
#include "core/edits/source_edit.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;
using S = ActionShapes;

// Gives an empty view when the argument, its name or its label is null, so callers need no checks.
QStringView argumentName(const NamedExpression *argument)
{
    return argument && argument->name() && argument->name()->label()
               ? argument->name()->label()->name()
               : QStringView();
}

// Collects, in visiting order, the map literals that hold animation entries: the initialiser
// of a variable named `animationsMap`, and the first argument of `animationsMap.addAll(...)`.
// The walk keeps its own stack, so that a file of any depth is searched whole.
void findMaps(const Node *root, std::vector<const SetOrMapLiteral *> &maps)
{
    // A pre-order depth-first walk. Children are pushed in reverse so the first child is popped
    // next, which keeps the found maps in source order.
    std::vector<const Node *> pending{root};
    std::vector<const Node *> children;
    while (!pending.empty()) {
        const Node *node = pending.back();
        pending.pop_back();
        if (const auto *variable = dyn_cast<VariableDeclaration>(node)) {
            const auto *literal = dyn_cast<SetOrMapLiteral>(variable->initializer());
            // Only a map literal used directly as the initialiser counts; a variable of that name
            // set by any other expression is not collected.
            if (literal && variable->lexeme(variable->name()) == u"animationsMap") {
                maps.push_back(literal);
            }
        } else if (const auto *call = dyn_cast<MethodInvocation>(node)) {
            const ArgumentList *arguments = call->argumentList();
            if (call->methodName() && call->methodName()->name() == u"addAll" && call->target() &&
                S::source(call->target()) == u"animationsMap" && arguments &&
                !arguments->arguments().empty()) {
                // Only the first argument is taken, and only when it is itself a set-or-map
                // literal.
                if (const auto *literal = dyn_cast<SetOrMapLiteral>(arguments->arguments()[0])) {
                    maps.push_back(literal);
                }
            }
        }
        children.clear();
        node->forEachChild([&children](const Node *child) { children.push_back(child); });
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The text after the last "." of the trigger's source.
QString triggerOf(const Expression *expression)
{
    // "AnimationTrigger.onPageLoad" gives "onPageLoad". Source without a dot is returned whole.
    const QStringView source = expression->source();
    const auto point = source.lastIndexOf(u'.');
    return (point < 0 ? source : source.mid(point + 1)).toString();
}

std::optional<AnimEffect> readEffect(const Expression *element)
{
    AnimEffect effect;
    const ArgumentList *arguments = nullptr;
    // A creation takes its name from its type and a method invocation from its method name. Any
    // other expression has no argument list and yields no effect.
    if (isa<InstanceCreationExpression>(element)) {
        effect.name = S::typeOf(element).value_or(QString());
        arguments = S::argsOf(element);
    } else if (const auto *call = dyn_cast<MethodInvocation>(element)) {
        effect.name = call->methodName() ? call->methodName()->name().toString() : QString();
        arguments = call->argumentList();
    }
    if (!arguments) {
        return std::nullopt;
    }
    for (const Expression *argument : arguments->arguments()) {
        const auto *named = dyn_cast<NamedExpression>(argument);
        // Positional arguments have no name and are skipped.
        const Expression *value = named ? named->expression() : nullptr;
        if (!value) {
            continue;
        }
        const QString name = argumentName(named).toString();
        // The span covers only the value, from its offset to its end, so replacing it leaves the
        // argument's name and colon untouched.
        AnimArg arg{.source = value->source().toString(),
                    .span = SourceSpan::fromRange(value->offset(), value->end())};
        // A repeated argument name keeps its first position but takes the later value.
        auto existing = std::find_if(effect.args.begin(), effect.args.end(),
                                     [&name](const auto &entry) { return entry.first == name; });
        if (existing != effect.args.end()) {
            existing->second = std::move(arg);
        } else {
            effect.args.emplace_back(name, std::move(arg));
        }
    }
    return effect;
}

// `() => [FadeEffect(...), ...]`: the effects of the list; anything else has none.
std::vector<AnimEffect> readEffects(const Expression *builder)
{
    std::vector<AnimEffect> effects;
    const auto *function = dyn_cast<FunctionExpression>(builder);
    // Only an arrow function whose body is a list literal is read. A block body such as `() {
    // return [...]; }` yields no effects.
    const auto *arrow = function ? dyn_cast<ExpressionFunctionBody>(function->body()) : nullptr;
    const auto *list = arrow ? dyn_cast<ListLiteral>(arrow->expression()) : nullptr;
    if (!list) {
        return effects;
    }
    for (const CollectionElement *element : list->elements()) {
        const auto *expression = dyn_cast<Expression>(element);
        // Elements that are not expressions, and expressions that readEffect rejects, are dropped.
        if (std::optional<AnimEffect> effect = expression ? readEffect(expression) : std::nullopt) {
            effects.push_back(std::move(*effect));
        }
    }
    return effects;
}

// `AnimationInfo(trigger: ..., effectsBuilder: () => [...])`, or nothing for another value.
std::optional<AnimInfo> readEntry(const QString &key, const Expression *value)
{
    const ArgumentList *arguments = nullptr;
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(value)) {
        arguments = creation->argumentList();
    } else if (const auto *call = dyn_cast<MethodInvocation>(value)) {
        // An invocation counts only when it is unqualified and named AnimationInfo; a creation is
        // accepted whatever its type.
        if (!call->target() && !call->operator_() && call->methodName() &&
            call->methodName()->name() == u"AnimationInfo") {
            arguments = call->argumentList();
        }
    }
    if (!arguments) {
        return std::nullopt;
    }
    // Trigger and effects stay empty when their arguments are absent; a later argument of the same
    // name overwrites an earlier one.
    AnimInfo info{.key = key, .trigger = {}, .effects = {}};
    for (const Expression *argument : arguments->arguments()) {
        const auto *named = dyn_cast<NamedExpression>(argument);
        if (!named || !named->expression()) {
            continue;
        }
        if (argumentName(named) == u"trigger") {
            info.trigger = triggerOf(named->expression());
        } else if (argumentName(named) == u"effectsBuilder") {
            info.effects = readEffects(named->expression());
        }
    }
    return info;
}

} // namespace

const AnimArg *AnimEffect::arg(QStringView argName) const
{
    for (const auto &[name, value] : args) {
        if (name == argName) {
            return &value;
        }
    }
    return nullptr;
}

QString AnimInfo::triggerLabel() const
{
    if (trigger == u"onPageLoad") {
        return u"Ao carregar a página"_s;
    }
    if (trigger == u"onActionTrigger") {
        return u"Por gatilho de ação"_s;
    }
    return trigger;
}

const AnimInfo *AnimationMap::find(QStringView key) const
{
    for (const AnimInfo &info : entries) {
        if (info.key == key) {
            return &info;
        }
    }
    return nullptr;
}

AnimationMap readAnimations(const QString &text)
{
    const auto tree = parseCompilationUnit(text);
    std::vector<const SetOrMapLiteral *> maps;
    // A tree without a root yields an empty map.
    if (tree->root()) {
        findMaps(tree->root(), maps);
    }
    AnimationMap result;
    for (const SetOrMapLiteral *map : maps) {
        for (const CollectionElement *element : map->elements()) {
            const auto *entry = dyn_cast<MapLiteralEntry>(element);
            // Only simple string literal keys are read; any other key, even a string made some
            // other way, skips the entry.
            if (!entry || !isa<SimpleStringLiteral>(entry->key())) {
                continue;
            }
            const std::optional<QString> key = S::stringArg(entry->key());
            std::optional<AnimInfo> info = key ? readEntry(*key, entry->value()) : std::nullopt;
            if (!info) {
                continue;
            }
            // A key met again replaces the earlier entry in place. The map {"a": X} followed by
            // addAll({"a": Y}) gives one entry "a" holding Y at position 0.
            auto existing = std::find_if(result.entries.begin(), result.entries.end(),
                                         [&key](const AnimInfo &e) { return e.key == *key; });
            if (existing != result.entries.end()) {
                *existing = std::move(*info);
            } else {
                result.entries.push_back(std::move(*info));
            }
        }
    }
    return result;
}

QString setAnimationArg(const QString &text, QStringView key, int index, QStringView name,
                        const QString &value)
{
    const AnimationMap animations = readAnimations(text);
    const AnimInfo *info = animations.find(key);
    // A missing key, a negative index or an index past the last effect returns the text unchanged.
    if (!info || index < 0 || static_cast<std::size_t>(index) >= info->effects.size()) {
        return text;
    }
    const AnimArg *arg = info->effects[static_cast<std::size_t>(index)].arg(name);
    if (!arg) {
        return text;
    }
    // One edit replaces exactly the value's span. The rest of the text, including the argument's
    // name, is kept byte for byte.
    return applyEdits(text, {SourceEdit(arg->span.offset, arg->span.length, value)}).text;
}

std::optional<double> msOf(QStringView text)
{
    // Digits with an optional fraction, then ".ms", with blanks allowed at the ends and before the
    // dot: " 600 .ms " and "600.0.ms" both give 600.
    static const QRegularExpression duration(uR"(^\s*(\d+(?:\.\d+)?)\s*\.ms\s*$)"_s);
    const QRegularExpressionMatch match = duration.match(text.toString());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // Should the matched digits still fail to convert, nothing is returned.
    const double value = match.capturedView(1).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString msSource(double milliseconds)
{
    // to_chars without a precision writes the shortest fixed form that reads back as the same
    // double. The buffer is large enough for any finite double in fixed notation.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, milliseconds, std::chars_format::fixed);
    QString number = QString::fromLatin1(buffer, result.ptr - buffer);
    // 600 gives "600", which gains ".0" and becomes "600.0.ms"; 1.5 stays "1.5" and becomes
    // "1.5.ms".
    if (!number.contains(u'.')) {
        number += u".0"_s;
    }
    return number + u".ms"_s;
}

} // namespace pavlune::core
