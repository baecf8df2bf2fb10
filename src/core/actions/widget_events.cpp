/*
 * Decides which node in a page's widget tree carries a given event callback, reads those callbacks
 * back as function expressions, and writes or removes them as source edits. Lookup starts from the
 * node's event list: its catalogue entry, or the two FlutterFlow button types. A node without the
 * needed event falls back to a GestureDetector or InkWell parent that holds it as child.
 * setActionFlow rewrites the owner's event argument or wraps the node in a new wrapper;
 * removeAction clears the argument, unwraps a wrapper left with no callbacks, or leaves onPressed
 * and onChanged as empty closures.
 */
#include "core/actions/widget_events.h"

#include "core/actions/flow_text.h"
#include "core/actions/flow_writer.h"
#include "core/edits/widget_ops.h"
#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// The triggers that actionsOf reads, in the order its result keeps; shortcut is absent, as it
// never lives on a widget.
constexpr ActionTrigger kEventTriggers[] = {ActionTrigger::tap, ActionTrigger::doubleTap,
                                            ActionTrigger::longPress};

// FlutterFlow's own buttons: no catalogue entry (they are no palette tiles), but their tap is
// their `onPressed`; a gesture wrapper around them would never see the tap.
QStringList flutterFlowEvents(const QString &type)
{
    if (type == u"FFButtonWidget" || type == u"FlutterFlowIconButton") {
        return {u"onPressed"_s};
    }
    return {};
}

// A catalogue entry takes precedence; only types without one fall back to the two FlutterFlow
// buttons.
QStringList eventsOf(const TeskNode &node)
{
    const WidgetSpec *entry = specFor(node.type());
    return entry ? entry->events : flutterFlowEvents(node.type());
}

bool isWrapperType(const TeskNode &node)
{
    return node.type() == u"GestureDetector" || node.type() == u"InkWell";
}

// A wrapper counts only when the node sits in its child slot; a node in any other slot of a
// GestureDetector has no wrapper.
const TeskNode *wrapperParent(const TeskNode &node)
{
    const TeskNode *parent = node.parent();
    return parent && isWrapperType(*parent) && node.slotName() == u"child"_s ? parent : nullptr;
}

// The node's own event for the trigger, or defaultEvent(trigger) when the node offers none, as for
// a node without a catalogue entry.
QString eventOrDefault(const TeskNode &node, ActionTrigger trigger)
{
    return WidgetEvents::eventFor(node, trigger).value_or(defaultEvent(trigger));
}

// Null when the argument is absent, has no parsed expression, or is not a function literal, such
// as a method name.
const ExprFunction *functionProp(const TeskNode &node, QStringView name)
{
    const TeskProp *prop = node.prop(name);
    return prop && prop->expr ? prop->expr->as<ExprFunction>() : nullptr;
}

// The indentation of the line where argument `name` of `owner` stands, or would stand: that of
// its first argument when it has none of that name, or of the owner itself without arguments.
QString argumentIndent(const EditContext &ctx, const TeskNode &owner, QStringView name)
{
    // Starts at the owner's own offset, which stays in use when the call has no argument list.
    int at = owner.span().offset;
    if (owner.argListSpan()) {
        const CallSite site = CallSite::ofNode(owner);
        if (const CallArg *arg = site.arg(name)) {
            at = arg->argSpan.offset;
        } else if (!site.args().empty()) {
            at = site.args().front().argSpan.offset;
        }
    }
    return ctx.layout().indentAt(at);
}

} // namespace

// Function-local static list, built on first call; isGestureWrapper checks every argument of a
// wrapper against it.
const QStringList &WidgetEvents::gestureWrapperArgs()
{
    static const QStringList names{
        u"onTap"_s,       u"onDoubleTap"_s,         u"onLongPress"_s,    u"onTapDown"_s,
        u"onTapUp"_s,     u"onTapCancel"_s,         u"onSecondaryTap"_s, u"splashColor"_s,
        u"focusColor"_s,  u"hoverColor"_s,          u"highlightColor"_s, u"behavior"_s,
        u"mouseCursor"_s, u"excludeFromSemantics"_s};
    return names;
}

const QStringList &WidgetEvents::wrapperHosts()
{
    static const QStringList hosts{u"Scaffold"_s, u"Material"_s, u"Card"_s, u"Drawer"_s,
                                   u"Dialog"_s};
    return hosts;
}

// For a tap, onPressed wins over onTap: a widget whose events list both gets onPressed.
std::optional<QString> WidgetEvents::eventFor(const TeskNode &node, ActionTrigger trigger)
{
    const QStringList events = eventsOf(node);
    switch (trigger) {
    case ActionTrigger::tap:
        if (events.contains(u"onPressed"_s)) {
            return u"onPressed"_s;
        }
        if (events.contains(u"onTap"_s)) {
            return u"onTap"_s;
        }
        return std::nullopt;
    case ActionTrigger::doubleTap:
        if (events.contains(u"onDoubleTap"_s)) {
            return u"onDoubleTap"_s;
        }
        return std::nullopt;
    case ActionTrigger::longPress:
        if (events.contains(u"onLongPress"_s)) {
            return u"onLongPress"_s;
        }
        return std::nullopt;
    case ActionTrigger::shortcut:
        return std::nullopt;
    }
    // Reached only for a trigger value outside the named cases.
    return std::nullopt;
}

const TeskNode *WidgetEvents::gestureOwner(const TeskNode &node)
{
    // A node with any events owns its own gestures even when it lacks the one asked for;
    // eventOwner deals with that case.
    if (!eventsOf(node).isEmpty()) {
        return &node;
    }
    return wrapperParent(node);
}

const TeskNode *WidgetEvents::eventOwner(const TeskNode &node, ActionTrigger trigger)
{
    if (trigger == ActionTrigger::shortcut) {
        return nullptr;
    }
    // Two cases reach gestureOwner: a node with no events, which yields its wrapper parent or
    // nothing, and a node that has this event, which yields itself.
    if (eventsOf(node).isEmpty() || eventFor(node, trigger)) {
        return gestureOwner(node);
    }
    // The widget has events, but not this one: its wrapper carries it, as for any widget
    // without events.
    return wrapperParent(node);
}

bool WidgetEvents::isGestureWrapper(const TeskNode &node)
{
    if (!isWrapperType(node) || node.kind() != TeskNodeKind::widget) {
        return false;
    }
    // Children are counted over all slots; a filled slot other than child disqualifies the node at
    // once.
    int children = 0;
    for (const TeskSlot &slot : node.slots()) {
        children += static_cast<int>(slot.nodes.size());
        if (!slot.nodes.empty() && slot.name != u"child") {
            return false;
        }
    }
    // Exactly one child: an empty wrapper is not treated as a gesture wrapper.
    if (children != 1) {
        return false;
    }
    // Any argument outside the gesture list, a `key` for instance, disqualifies the node.
    for (const TeskProp &prop : node.props()) {
        if (!gestureWrapperArgs().contains(prop.name)) {
            return false;
        }
    }
    return true;
}

NodeActions WidgetEvents::actionsOf(const TeskNode &node)
{
    NodeActions actions;
    for (const ActionTrigger trigger : kEventTriggers) {
        // The argument read is the one eventOrDefault names, so a button's tap comes from
        // onPressed and a node without events answers through the default event name.
        const TeskProp *prop = node.prop(eventOrDefault(node, trigger));
        if (!prop || !prop->expr) {
            continue;
        }
        if (prop->expr->is<ExprFunction>()) {
            actions.emplace_back(trigger, std::static_pointer_cast<const ExprFunction>(prop->expr));
            continue;
        }
        // An explicit null callback, as in `onPressed: null`, counts as no action.
        if (const auto *literal = prop->expr->as<ExprLiteral>(); literal && literal->isNull()) {
            continue;
        }
        // A handler named by reference reads as a closure that calls it; it has no place in
        // the file.
        const QString call = prop->expr->sourceText() + u"()"_s;
        // For `onTap: _save` the callback reads as the closure `() => _save()`, with no
        // parameters.
        actions.emplace_back(trigger, std::make_shared<const ExprFunction>(
                                          ExprOrigin::standalone(u"() => "_s + call, -1),
                                          std::vector<QString>(), false, call, false));
    }
    return actions;
}

QString WidgetEvents::gestureWrapperFor(const TeskNode &node)
{
    // Every ancestor up to the root is checked, so an InkWell is chosen for a node anywhere below
    // a Scaffold, not only directly under it.
    for (const TeskNode *ancestor = node.parent(); ancestor; ancestor = ancestor->parent()) {
        if (wrapperHosts().contains(ancestor->type())) {
            return u"InkWell"_s;
        }
    }
    return u"GestureDetector"_s;
}

EditResult ActionOps::setActionFlow(const EditContext &ctx, const QString &id,
                                    ActionTrigger trigger, const ActionFlow &flow,
                                    const ConstPagePredicate &isConstPage)
{
    const TeskNode &node = ctx.node(id);
    if (trigger == ActionTrigger::shortcut) {
        // A shortcut hangs on the page's bindings map, never on a widget event.
        return EditResult(ctx.source(), id);
    }
    const TeskNode *owner = WidgetEvents::eventOwner(node, trigger);
    EditResult result(ctx.source());
    // No owner means no wrapper exists yet: the closure is indented to the node's own line and
    // goes into the default event argument of a new wrapper around the node.
    if (!owner) {
        const QString closure =
            FlowText::withLineEnding(FlowText::shifted(buildFlowClosure(flow, isConstPage),
                                                       ctx.layout().indentAt(node.span().offset)),
                                     ctx.layout().lineEnding());
        result = WidgetOps::wrap(ctx, id, WidgetEvents::gestureWrapperFor(node),
                                 defaultEvent(trigger) + u": "_s + closure);
        // After wrapping, the original widget is the wrapper's child, so the selection follows it
        // there.
        result.selectId = id + u"/child"_s;
    } else {
        const QString event = eventOrDefault(*owner, trigger);
        ActionFlow written = flow;
        QString currentText;
        // The existing callback's parameters are kept, so `onChanged: (value) {...}` still takes
        // (value); its current text is handed to placedClosure too.
        if (const ExprFunction *current = functionProp(*owner, event)) {
            written.params = current->params();
            currentText = current->sourceText();
        }
        result = WidgetOps::setProp(
            ctx, owner->id(), event,
            FlowText::withLineEnding(FlowWriter::placedClosure(written,
                                                               argumentIndent(ctx, *owner, event),
                                                               currentText, isConstPage),
                                     ctx.layout().lineEnding()));
        result.selectId = id;
    }
    // Imports are added to the text the edit produced, one ensureImport per URI that the flow's
    // steps need.
    for (const QString &uri : importsFor(flowSteps(flow.nodes))) {
        result.source = ensureImport(result.source, uri);
    }
    return result;
}

EditResult ActionOps::removeAction(const EditContext &ctx, const QString &id, ActionTrigger trigger)
{
    const TeskNode &node = ctx.node(id);
    // For a shortcut, or a node with no wrapper, there is no owner and the source is returned
    // unchanged.
    const TeskNode *owner = WidgetEvents::eventOwner(node, trigger);
    if (!owner) {
        return EditResult(ctx.source(), id);
    }
    const QString event = eventOrDefault(*owner, trigger);
    // Only a callback that sits on a wrapper can take the wrapper away with it.
    if (owner != &node) {
        const NodeActions actions = WidgetEvents::actionsOf(*owner);
        bool hasThis = false;
        bool hasOther = false;
        // Sorts the wrapper's callbacks into this trigger and the others.
        for (const auto &[held, function] : actions) {
            (held == trigger ? hasThis : hasOther) = true;
        }
        // Nothing to remove: neither a readable callback for this trigger nor an argument by that
        // name.
        if (!hasThis && !owner->prop(event)) {
            return EditResult(ctx.source(), id);
        }
        // No other callback remains on the wrapper, so the whole wrapper is removed instead of the
        // argument, and its id is selected.
        if (!hasOther) {
            EditResult result = WidgetOps::unwrap(ctx, owner->id());
            result.selectId = owner->id();
            return result;
        }
    }
    // These two become an empty block with the old parameters, such as `(value) {}` for onChanged,
    // instead of being removed.
    if (event == u"onPressed" || event == u"onChanged") {
        QStringList params;
        if (const ExprFunction *current = functionProp(*owner, event)) {
            for (const QString &param : current->params()) {
                params.append(param);
            }
        }
        return WidgetOps::setProp(ctx, owner->id(), event,
                                  u"("_s + params.join(u", "_s) + u") {}"_s);
    }
    // Any other event argument is dropped altogether.
    EditResult result = WidgetOps::setProp(ctx, owner->id(), event, std::nullopt);
    result.selectId = id;
    return result;
}

} // namespace pavlune::core
