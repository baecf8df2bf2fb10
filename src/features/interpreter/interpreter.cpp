/*
 * Turns a tree of parsed nodes into engine widgets for a preview. build() first looks in a
 * per-pass WidgetCache under a key made from several parts: the node's id, its text, the text of
 * the helper trees and project classes it reaches, and a fingerprint of the evaluation
 * environment. On a miss, buildUncached() chooses by node kind among a registered builder, a
 * project class expansion, a placeholder, a helper tree, a conditional branch, loop copies or a
 * code box. It then wraps the result in a marker that carries the node id. Partial hashes are
 * memoised in the scope's PassMemo, which also collects counts of nodes, code boxes, dashed boxes
 * and errors. children() and loopCopies() build slot lists, and PreviewScope::child() derives
 * scopes with a new environment, marking flag or depth.
 */
#include "features/interpreter/interpreter.h"

#include "base/per_thread.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "features/interpreter/node_context.h"
#include "features/interpreter/preferred_size.h"
#include "toolkit/engine/widgets.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <map>

namespace pavlune::interpreter {

using core::TeskNode;
using core::TeskNodeKind;
using core::TeskSlot;

namespace {

// Folds value into seed and returns the new seed. mix(a, b) and mix(b, a) generally differ, so the
// order in which callers feed values is part of every key.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value)
{
    // splitmix-style combination: order-sensitive and well spread.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

// Mixes the text's length with its seeded Qt hash. Two texts with the same hash but different
// lengths still get different keys.
std::uint64_t hashText(QStringView text)
{
    return mix(static_cast<std::uint64_t>(text.size()), qHash(text, 0x5eed));
}

// Types that unknown() treats as transparent when they have exactly one child: that child is
// returned with no dashed box. The set is built once, on first use.
const std::unordered_set<QStringView> &passThroughTypes()
{
    static const std::unordered_set<QStringView> names = {u"PopScope",
                                                          u"WillPopScope",
                                                          u"Provider",
                                                          u"ChangeNotifierProvider",
                                                          u"MultiProvider",
                                                          u"Consumer",
                                                          u"Selector",
                                                          u"KeyedSubtree",
                                                          u"Semantics",
                                                          u"MergeSemantics",
                                                          u"ExcludeSemantics",
                                                          u"RepaintBoundary",
                                                          u"Directionality",
                                                          u"AbsorbPointer",
                                                          u"IgnorePointer",
                                                          u"Listener",
                                                          u"MouseRegion",
                                                          u"DefaultTextStyle",
                                                          u"Theme",
                                                          u"MediaQuery",
                                                          u"FocusScope",
                                                          u"SelectionArea",
                                                          u"ScrollConfiguration",
                                                          u"Scrollbar",
                                                          u"NotificationListener",
                                                          u"AutofillGroup",
                                                          u"Form",
                                                          u"Hero",
                                                          u"Tooltip",
                                                          u"Builder",
                                                          u"StreamBuilder",
                                                          u"FutureBuilder",
                                                          u"ValueListenableBuilder",
                                                          u"AnimatedBuilder",
                                                          u"AnimatedSwitcher",
                                                          u"wrapWithModel",
                                                          u"KeyboardVisibilityBuilder",
                                                          u"Title",
                                                          u"Shortcuts",
                                                          u"Actions",
                                                          u"FocusTraversalGroup"};
    return names;
}

// A dynamic_cast check. Both mark() and unknown() return such widgets as they are, without a
// marker or a dashed box around them.
bool isParentData(const WidgetPtr &widget)
{
    return dynamic_cast<const engine::ParentDataWidget *>(widget.get()) != nullptr;
}

// Looks the node's base type up in the project's widget classes. Returns null when the scope has
// no class table or the type is not a project class.
const core::WidgetClassInfo *projectClass(const TeskNode &node, const PreviewScope &scope)
{
    if (scope.projectClasses == nullptr) {
        return nullptr;
    }
    const core::WidgetClassInfo *const *found =
        scope.projectClasses->find(node.baseType().toString());
    return found == nullptr ? nullptr : *found;
}

std::uint64_t nodeDeepKey(const TeskNode &node, const PreviewScope &scope);

// The project page that an app widget's `home` argument calls; the app draws that page.
const core::WidgetClassInfo *appHomeClass(const TeskNode &node, const PreviewScope &scope)
{
    // Only a MaterialApp can qualify, and only when the project class table is present.
    if (node.baseType() != u"MaterialApp" || scope.projectClasses == nullptr) {
        return nullptr;
    }
    const core::TeskProp *home = node.prop(u"home");
    const auto *call = home ? home->expr->as<core::ExprCall>() : nullptr;
    // The home value must be a plain call with a named type and no receiver. Any other expression,
    // or no home argument at all, yields null.
    if (call == nullptr || !call->type() || call->receiver()) {
        return nullptr;
    }
    const core::WidgetClassInfo *const *found = scope.projectClasses->find(*call->type());
    return found == nullptr ? nullptr : *found;
}

// Everything a project class's expansion depends on: its tree (with the helper trees and
// classes that tree reaches), its constants and its parameters' defaults. A class met again
// while its own key is computed (a class that uses itself) adds nothing more.
std::uint64_t classDeepKey(const core::WidgetClassInfo &info, const PreviewScope &scope)
{
    // The key is cached per class for the whole pass, so a class that is used many times is hashed
    // once.
    PassMemo &memo = *scope.memo;
    if (const auto found = memo.classKeys.find(&info); found != memo.classKeys.end()) {
        return found->second;
    }
    // Recursion guard: when the class is already being hashed further up the stack, only its name
    // is returned. This keeps a class that reaches itself from recursing without end.
    if (!memo.classesInProgress.insert(&info).second) {
        return hashText(info.name);
    }
    std::uint64_t key = hashText(info.name);
    for (const auto &[name, source] : info.constants) {
        key = mix(mix(key, hashText(name)), hashText(source));
    }
    for (const core::WidgetParam &param : info.params) {
        // The 1 or 2 separates named from positional parameters. Otherwise the same name would
        // hash the same either way.
        key = mix(mix(key, hashText(param.name)), param.isNamed ? 1 : 2);
        // A parameter without a default contributes a fixed value, so removing a default still
        // changes the key.
        key = mix(key, param.defaultSource ? hashText(*param.defaultSource) : 3);
    }
    // The class's root tree is hashed through nodeDeepKey. That call can lead back into
    // classDeepKey for classes the tree uses; those calls are stopped by the guard above.
    key = mix(key, info.root ? nodeDeepKey(*info.root, scope) : 4);
    // Leave the in-progress set before caching, so later lookups take the memo path rather than
    // the guard.
    memo.classesInProgress.erase(&info);
    memo.classKeys.emplace(&info, key);
    return key;
}

// The node's text together with what lies outside it: the helper trees below it (their text
// is the helper method's, not the node's) and the project classes it expands.
std::uint64_t nodeDeepKey(const TeskNode &node, const PreviewScope &scope)
{
    // Memoised per node address for the pass. Every build() of the same node within a pass reuses
    // this hash.
    PassMemo &memo = *scope.memo;
    if (const auto found = memo.nodeKeys.find(&node); found != memo.nodeKeys.end()) {
        return found->second;
    }
    std::uint64_t key = hashText(node.source());
    // The walk over descendants includes the node itself, which is skipped here and handled after
    // the loop.
    for (const TeskNode &inner : node.descendants()) {
        if (&inner == &node) {
            continue;
        }
        // A helper call's own text shows only the call. The helper tree's text is added
        // separately, so an edit inside the helper method changes the key.
        if (inner.kind() == TeskNodeKind::helperCall) {
            if (const TeskSlot *helper = inner.slot(u"helper"); helper && !helper->nodes.empty()) {
                key = mix(key, hashText(helper->nodes.front()->source()));
            }
        } else if (inner.kind() == TeskNodeKind::customWidget) {
            if (const core::WidgetClassInfo *info = projectClass(inner, scope)) {
                key = mix(key, classDeepKey(*info, scope));
            }
        }
    }
    // The node's own kind gets the same treatment as a descendant's.
    if (node.kind() == TeskNodeKind::customWidget) {
        if (const core::WidgetClassInfo *info = projectClass(node, scope)) {
            key = mix(key, classDeepKey(*info, scope));
        }
    }
    if (node.kind() == TeskNodeKind::helperCall) {
        if (const TeskSlot *helper = node.slot(u"helper"); helper && !helper->nodes.empty()) {
            key = mix(key, hashText(helper->nodes.front()->source()));
        }
    }
    // This loop does not skip the node itself, so a node that is a MaterialApp also mixes in its
    // home page's class.
    for (const TeskNode &inner : node.descendants()) {
        if (const core::WidgetClassInfo *home = appHomeClass(inner, scope)) {
            key = mix(key, classDeepKey(*home, scope));
        }
    }
    // The key is stored only after every part is mixed in. A repeated lookup therefore returns the
    // finished value.
    memo.nodeKeys.emplace(&node, key);
    return key;
}

// What tells colours apart: the kind, the four components and a swatch's shades (cheaper than
// their text forms, which a palette of dozens of colours would write on every pass).
std::uint64_t colorKey(const toolkit::Color &colour)
{
    // The alpha is mixed in first, then red, green and blue. The order is fixed, so swapping two
    // channels gives a different key.
    std::uint64_t key = mix(static_cast<std::uint64_t>(colour.kind()), qHash(colour.a()));
    key = mix(mix(mix(key, qHash(colour.r())), qHash(colour.g())), qHash(colour.b()));
    // Shades are hashed recursively through colorKey, together with their shade numbers.
    for (const auto &[number, shade] : colour.shades()) {
        key = mix(mix(key, static_cast<std::uint64_t>(number)), colorKey(shade));
    }
    return key;
}

// The hash of a theme's text form. Writing the text out costs more than the rest of a page's
// keys together, and the theme seldom changes from one pass to the next: the last theme seen
// is compared field by field instead.
std::uint64_t themeKey(const toolkit::ThemeData &theme)
{
    struct Last
    {
        std::optional<toolkit::ThemeData> theme;
        std::uint64_t key = 0;
    };
    // One remembered theme per thread. The cache can then be read and updated without locking when
    // several threads build at once.
    static PerThread<Last> lasts;
    Last &last = lasts.get();
    // Compares the whole ThemeData by value. Only a change re-renders the text and rehashes it; an
    // equal theme returns the stored key.
    if (last.theme != theme) {
        last.key = hashText(theme.toString());
        last.theme = theme;
    }
    return last.key;
}

// Everything of the environment that an unchanged node's look depends on: its variables
// (class constants, page arguments), the app colours, the palette, the theme and the screen.
std::uint64_t environmentFingerprint(const PreviewScope &scope)
{
    PassMemo &memo = *scope.memo;
    // Computed once per pass. Every cacheKey() in the pass reuses this fingerprint.
    if (memo.envFingerprint) {
        return *memo.envFingerprint;
    }
    std::uint64_t key = hashText(scope.environmentKey);
    // Walks the environment chain from the innermost level outwards. Each level's variables are
    // hashed through their text forms.
    for (const core::EvalEnv *env = scope.env.get(); env != nullptr; env = env->parent().get()) {
        // Copying into a std::map sorts variables by name. The key then does not depend on the
        // iteration order of the environment's own container.
        std::map<QString, QString> vars;
        for (const auto &[name, value] : env->vars()) {
            vars.emplace(name, value.toString());
        }
        for (const auto &[name, text] : vars) {
            key = mix(mix(key, hashText(name)), hashText(text));
        }
        // A fixed value is mixed in after each level. Because of it, the same variables split
        // differently across levels give different keys.
        key = mix(key, 0xA5);
    }
    const core::EvalEnv &env = *scope.env;
    // Sorted by name for the same reason as the variables above.
    std::map<QString, toolkit::Color> colours(env.appColors().begin(), env.appColors().end());
    for (const auto &[name, colour] : colours) {
        key = mix(mix(key, hashText(name)), colorKey(colour));
    }
    if (env.palette()) {
        for (const auto &[name, colour] : env.palette()->colors()) {
            key = mix(mix(key, hashText(name)), colorKey(colour));
        }
    }
    if (env.theme()) {
        key = mix(key, themeKey(*env.theme()));
    }
    // The screen's width and height are part of the fingerprint. Resizing the preview screen
    // therefore misses every cache entry.
    key = mix(key, qHash(env.screenSize().width));
    key = mix(key, qHash(env.screenSize().height));
    memo.envFingerprint = key;
    return key;
}

// Turns a caught exception into text. A std::exception gives its what() message read as UTF-8; any
// other thrown value gives a fixed message.
QString describeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("falha desconhecida");
    }
}

} // namespace

// WidgetCache ------------------------------------------------------------------------------------

WidgetPtr WidgetCache::read(const QString &key)
{
    // Entries written or read in the current pass are found here first.
    if (const auto found = current.find(key); found != current.end()) {
        return found->second;
    }
    // A hit from the previous pass is copied into current. That lets it survive the next
    // advance(); an entry that is neither read nor written during a pass is gone after the
    // following advance().
    if (const auto found = previous.find(key); found != previous.end()) {
        current[key] = found->second;
        return found->second;
    }
    return nullptr;
}

void WidgetCache::advance()
{
    // Ends a pass: this pass's entries become the previous generation, and the older generation is
    // dropped.
    previous = std::move(current);
    // A moved-from map is valid but its contents are unspecified. Clearing it guarantees the new
    // pass starts empty.
    current.clear();
}

void WidgetCache::clear()
{
    previous.clear();
    current.clear();
}

// PreviewScope -----------------------------------------------------------------------------------

PreviewScope PreviewScope::child(std::shared_ptr<const core::EvalEnv> newEnv,
                                 std::optional<bool> newMarkIds, std::optional<int> newDepth) const
{
    // The copy keeps every other field, such as registry, memo, widgetArgs and previewVisibility.
    PreviewScope copy = *this;
    // A null environment, or the same one, keeps the current environment. A different one drops
    // the widget cache and scroll controllers, so build() in that scope skips the cache.
    if (newEnv && newEnv != env) {
        copy.env = std::move(newEnv);
        copy.widgetCache = nullptr;
        copy.scrollControllers = nullptr;
    }
    if (newMarkIds) {
        copy.markIds = *newMarkIds;
    }
    // depth is set only when asked for. custom() uses it to limit how deep project classes can
    // nest.
    if (newDepth) {
        copy.depth = *newDepth;
    }
    return copy;
}

// Interpreter ------------------------------------------------------------------------------------

QString Interpreter::cacheKey(const TeskNode &node, const PreviewScope &scope) const
{
    // Example key shape: id#length#deep#env, where the last two are written in hexadecimal. The
    // text length is also part of the deep hash, through the node's source text.
    const std::uint64_t deep = nodeDeepKey(node, scope);
    const std::uint64_t environment = environmentFingerprint(scope);
    return node.id() + u'#' + QString::number(node.source().size()) + u'#' +
           QString::number(deep, 16) + u'#' + QString::number(environment, 16);
}

WidgetPtr Interpreter::build(const TeskNode &node, const PreviewScope &scope) const
{
    // Only marked scopes with a cache use it. Class expansions, list-op widgets and scopes with a
    // new environment always rebuild.
    if (scope.widgetCache == nullptr || !scope.markIds) {
        return buildUncached(node, scope);
    }
    const QString key = cacheKey(node, scope);
    if (WidgetPtr cached = scope.widgetCache->read(key)) {
        return cached;
    }
    WidgetPtr built = buildUncached(node, scope);
    // The cache is written even when buildUncached produced an error box. The same failing node is
    // therefore not retried for the rest of the pass.
    scope.widgetCache->write(key, built);
    return built;
}

WidgetPtr Interpreter::buildUncached(const TeskNode &node, const PreviewScope &scope) const
{
    // Set when a builder marked the node itself. It stops a second marker from being added around
    // the result.
    bool marked = false;
    WidgetPtr result;
    PassMemo::Counts &counts = scope.memo->counts;
    ++counts.nodes;
    try {
        switch (node.kind()) {
        case TeskNodeKind::widget:
        case TeskNodeKind::customWidget: {
            // The exact type is tried first, then the base type. A node whose base type has a
            // builder is drawn by that builder even when it is a project class.
            const Builder *builder = findBuilder(node.type());
            if (builder == nullptr) {
                builder = findBuilder(node.baseType());
            }
            if (builder != nullptr) {
                NodeContext context(*this, node, scope);
                result = (*builder)(context);
                marked = context.marked;
                ++counts.byBuilder;
            } else if (node.kind() == TeskNodeKind::customWidget) {
                result = custom(node, scope);
            } else {
                result = unknown(node, scope);
            }
            break;
        }
        case TeskNodeKind::helperCall: {
            const TeskSlot *helper = node.slot(u"helper");
            if (helper == nullptr || helper->nodes.empty()) {
                // A helper call whose helper tree is missing or empty is shown as its source text
                // in a code box, and counted.
                result = codeBox(node.source());
                ++counts.code;
                counts.codeSources.push_back(node.source().toString());
            } else {
                result = build(*helper->nodes.front(), scope);
            }
            break;
        }
        case TeskNodeKind::conditional: {
            // Without a visibility entry the then branch is shown. A missing branch gives an empty
            // box.
            bool shown = true;
            if (scope.previewVisibility != nullptr) {
                const auto found = scope.previewVisibility->find(node.id());
                if (found != scope.previewVisibility->end()) {
                    shown = found->second;
                }
            }
            const TeskSlot *branch = node.slot(shown ? u"then" : u"else");
            if (branch == nullptr || branch->nodes.empty()) {
                result = engine::SizedBox::shrink();
            } else {
                result = build(*branch->nodes.front(), scope);
            }
            break;
        }
        case TeskNodeKind::loop: {
            std::vector<WidgetPtr> copies = loopCopies(node, scope);
            // One copy is returned as is. Several copies, or none, are stacked in a Column sized
            // to its content.
            if (copies.size() == 1) {
                result = copies.front();
            } else {
                auto column = std::make_shared<engine::Column>(std::move(copies));
                column->configuration.mainAxisSize = toolkit::MainAxisSize::min;
                result = column;
            }
            break;
        }
        case TeskNodeKind::opaque:
            result = opaque(node, scope);
            break;
        }
    } catch (...) {
        const QString failure = describeFailure(std::current_exception());
        counts.errors.push_back(node.id() + u": " + failure);
        result = errorBox(node.type(), failure);
        marked = false;
    }
    // Node kinds that produce nothing still yield a widget, so callers never receive null.
    if (!result) {
        result = engine::SizedBox::shrink();
    }
    if (!scope.markIds || marked) {
        return result;
    }
    return mark(node, std::move(result), scope);
}

WidgetPtr Interpreter::mark(const TeskNode &node, WidgetPtr widget, const PreviewScope &scope) const
{
    if (isParentData(widget)) {
        return widget;
    }
    // Widgets with a preferred size get the marker variant that carries that size along.
    if (const std::optional<engine::Size> preferred = preferredSizeOf(*widget)) {
        return engine::make<PreferredNodeMarker>(node.id(), scope.registry, std::move(widget),
                                                 *preferred);
    }
    return engine::make<NodeMarker>(node.id(), scope.registry, std::move(widget));
}

WidgetPtr Interpreter::custom(const TeskNode &node, const PreviewScope &scope) const
{
    const core::WidgetClassInfo *info = projectClass(node, scope);
    // A node that is not a project class, a class without a tree, or nesting depth five or more
    // falls back to a placeholder box.
    if (info == nullptr || !info->root || scope.depth >= 5) {
        return unknown(node, scope);
    }
    core::EvalVars vars = classConstants(*info, *scope.env);
    auto widgetArgs = std::make_shared<std::unordered_map<QString, WidgetPtr>>();
    int position = 0;
    for (const core::WidgetParam &param : info->params) {
        // Named parameters match arguments by name. Positional ones use '#0', '#1' and so on,
        // counting only positional parameters; for example, a class with parameters (a, {b}, c)
        // gives keys '#0', 'b' and '#1'.
        const QString key = param.isNamed ? param.name : u'#' + QString::number(position++);
        core::EvalValue value;
        const TeskSlot *slot = param.isNamed ? node.slot(param.name) : nullptr;
        if (slot != nullptr && !slot->nodes.empty()) {
            // A widget argument is built in the caller's scope, keeping its marker; inside the
            // class the parameter's name shows it (expressions themselves hold no widgets).
            (*widgetArgs)[param.name] = build(*slot->nodes.front(), scope);
            value = core::EvalValue::unknown();
        } else if (const core::TeskProp *prop = node.prop(key)) {
            // Arguments and defaults are evaluated in the caller's environment, not in the class's
            // own variables.
            value = core::evalExpr(prop->expr, *scope.env);
        } else if (param.defaultSource) {
            value = core::evalExpr(core::parseExpression(*param.defaultSource), *scope.env);
        }
        // Parameters override class constants of the same name. A parameter with no argument and
        // no default still gets a default-constructed value.
        vars.insert_or_assign(param.name, std::move(value));
    }
    auto env = std::make_shared<const core::EvalEnv>(scope.env->fresh(std::move(vars)));
    // Inside the class, markIds is off and depth grows by one. The class's inner nodes therefore
    // carry no markers of their own, and they also bypass the widget cache.
    PreviewScope inner = scope.child(env, false, scope.depth + 1);
    // Set after child(), replacing the caller's widget arguments that the copy inherited.
    inner.widgetArgs = std::move(widgetArgs);
    return build(*info->root, inner);
}

WidgetPtr Interpreter::unknown(const TeskNode &node, const PreviewScope &scope) const
{
    std::vector<WidgetPtr> kids;
    // Children of every slot are gathered in slot order into one list.
    for (const TeskSlot &slot : node.slots()) {
        std::vector<WidgetPtr> built = children(&slot, scope);
        kids.insert(kids.end(), built.begin(), built.end());
    }
    const QString caption =
        node.kind() == TeskNodeKind::customWidget ? node.type() : node.type() + u'?';
    // A lone parent-data child is passed through, never boxed.
    if (kids.size() == 1 && isParentData(kids.front())) {
        return kids.front();
    }
    if (kids.size() == 1 && passThroughTypes().contains(node.baseType())) {
        return kids.front();
    }
    ++scope.memo->counts.dashed;
    scope.memo->counts.dashedCaptions.push_back(caption);
    // A childless unknown node gets a fixed 80 by 32 placeholder inside its dashed box.
    if (kids.empty()) {
        return dashedBox(caption, engine::make<engine::SizedBox>(80.0, 32.0));
    }
    if (kids.size() == 1) {
        return dashedBox(caption, kids.front());
    }
    auto column = std::make_shared<engine::Column>(std::move(kids));
    column->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return dashedBox(caption, column);
}

WidgetPtr Interpreter::opaque(const TeskNode &node, const PreviewScope &scope) const
{
    // The evaluator knows no widget values; the one widget an expression can name is a widget
    // argument of the enclosing project widget (`child`, `widget.child`, `widget.child!`).
    if (scope.widgetArgs) {
        // Example: "widget.child!" becomes "child" once the 7-character prefix and the trailing
        // '!' are removed. The name is then looked up among the widget arguments.
        QStringView name = node.source().trimmed();
        if (name.startsWith(u"widget.")) {
            name = name.mid(7);
        }
        if (name.endsWith(u'!')) {
            name.chop(1);
        }
        const auto found = scope.widgetArgs->find(name.toString());
        // An argument found with a null widget falls through to the checks below.
        if (found != scope.widgetArgs->end() && found->second) {
            return found->second;
        }
    }
    // `cond ? null : widget`: Flutter draws nothing where a child slot holds null.
    if (node.source().trimmed() == u"null") {
        return engine::SizedBox::shrink();
    }
    ++scope.memo->counts.code;
    scope.memo->counts.codeSources.push_back(node.source().toString());
    return codeBox(node.source());
}

// Slots, loops and conditionals ------------------------------------------------------------------

std::vector<WidgetPtr> Interpreter::children(const TeskSlot *slot, const PreviewScope &scope) const
{
    std::vector<WidgetPtr> list;
    if (slot == nullptr) {
        return list;
    }
    // hiddenAlternatives is computed from the slot's nodes and the visibility map. An explicit
    // visibility entry for a node then overrides it.
    const std::unordered_set<const TeskNode *> hidden =
        hiddenAlternatives(slot->nodes, scope.previewVisibility);
    for (const std::unique_ptr<TeskNode> &owned : slot->nodes) {
        const TeskNode &node = *owned;
        bool isHidden = hidden.contains(&node);
        if (scope.previewVisibility != nullptr) {
            const auto found = scope.previewVisibility->find(node.id());
            if (found != scope.previewVisibility->end()) {
                isHidden = !found->second;
            }
        }
        // Only a hidden conditional without an else slot is dropped. Other hidden nodes are still
        // built; for a conditional, build() picks its branch from the visibility map.
        if (isHidden && node.kind() == TeskNodeKind::conditional && node.slot(u"else") == nullptr) {
            continue;
        }
        // A loop adds its copies directly to the list instead of wrapping them in a Column.
        if (node.kind() == TeskNodeKind::loop) {
            std::vector<WidgetPtr> copies = loopCopies(node, scope);
            list.insert(list.end(), copies.begin(), copies.end());
        } else {
            list.push_back(build(node, scope));
        }
    }
    // Widgets added by list operations are built without markers. They belong to no single node in
    // the slot.
    const PreviewScope unmarked = scope.child({}, false);
    // Operations apply in slot order. Each one works on the list produced by the previous one.
    for (const core::ListOp &op : slot->listOps) {
        if (!op.node) {
            continue;
        }
        // Each call builds a new widget. Every separator or added widget is therefore its own
        // instance.
        auto made = [&] {
            return build(*op.node, unmarked);
        };
        // Example: three items become five, with a separator between each pair. An empty or
        // one-item list is left unchanged.
        if (op.op == u"divide") {
            std::vector<WidgetPtr> divided;
            for (std::size_t at = 0; at < list.size(); ++at) {
                if (at > 0) {
                    divided.push_back(made());
                }
                divided.push_back(list[at]);
            }
            list = std::move(divided);
        } else if (op.op == u"addToStart") {
            list.insert(list.begin(), made());
        } else if (op.op == u"addToEnd") {
            list.push_back(made());
        } else if (op.op == u"around") {
            list.insert(list.begin(), made());
            list.push_back(made());
        }
    }
    return list;
}

std::vector<WidgetPtr> Interpreter::loopCopies(const TeskNode &loop,
                                               const PreviewScope &scope) const
{
    std::vector<WidgetPtr> copies;
    const TeskSlot *body = loop.slot(u"body");
    if (body == nullptr || body->nodes.empty()) {
        return copies;
    }
    // Reads a header such as "item in items": the first capture is the loop variable and the
    // second is the expression to evaluate.
    static const QRegularExpression header(QStringLiteral("(\\w+)\\s+in\\s+(.+)$"));
    const QRegularExpressionMatch match = header.match(loop.label().value_or(QString()));
    std::vector<core::EvalValue> items;
    if (match.hasMatch()) {
        const core::EvalValue value =
            core::evalExpr(core::parseExpression(match.captured(2).trimmed()), *scope.env);
        if (const auto *list = value.as<core::EvalList>(); list && !list->empty()) {
            // At most 8 items are drawn, even when the list is longer.
            items.assign(list->begin(), list->begin() + std::min<std::ptrdiff_t>(8, list->size()));
        }
    }
    if (items.empty()) {
        // When the header does not match, or its expression is not a non-empty list, three
        // placeholder strings are used.
        items = {QStringLiteral("item 1"), QStringLiteral("item 2"), QStringLiteral("item 3")};
    }
    for (const core::EvalValue &item : items) {
        core::EvalVars vars;
        if (match.hasMatch()) {
            // The loop variable is bound only when the header matched. With an unreadable label
            // the body sees no loop variable.
            vars.emplace(match.captured(1), item);
        }
        auto env = std::make_shared<const core::EvalEnv>(core::EvalEnv::nested(scope.env, vars));
        // Each copy gets a new environment, so child() drops the widget cache and copies are
        // always rebuilt.
        WidgetPtr copy = build(*body->nodes.front(), scope.child(env));
        // Every copy carries the loop's id. Selecting any copy in the preview therefore points at
        // the loop.
        if (scope.markIds) {
            copy = engine::make<NodeMarker>(loop.id(), scope.registry, std::move(copy));
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

core::EvalVars classConstants(const core::WidgetClassInfo &info, const core::EvalEnv &env)
{
    core::EvalVars result;
    for (const auto &[name, source] : info.constants) {
        // Constants are evaluated in declaration order. Each one sees the constants already
        // resolved before it.
        core::EvalValue value = core::evalExpr(core::parseExpression(source), env.fresh(result));
        // Constants that evaluate to unknown are left out, so they are not bound in the class
        // environment.
        if (!value.isUnknown()) {
            result.insert_or_assign(name, std::move(value));
        }
    }
    return result;
}

} // namespace pavlune::interpreter
