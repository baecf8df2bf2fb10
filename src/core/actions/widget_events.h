#pragma once

#include "core/actions/action_trigger.h"
#include "core/actions/flow_model.h"
#include "core/actions/flow_writer.h"
#include "core/edits/edit_context.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

class ExprFunction;
class TeskNode;

/// The callbacks of a node's events, in the order tap, doubleTap, longPress, holding only the
/// triggers that have one.
using NodeActions = std::vector<std::pair<ActionTrigger, std::shared_ptr<const ExprFunction>>>;

/// Where the flows of widget events hang in a page's node tree: on an event argument of a
/// widget whose catalogue entry lists events, or on a gesture wrapper (`InkWell` or
/// `GestureDetector`) around any other widget.
class WidgetEvents
{
public:
    WidgetEvents() = delete;

    /// The 14 arguments a gesture wrapper may carry besides its child.
    static const QStringList &gestureWrapperArgs();
    /// The types under which a new wrapper is an `InkWell`: Scaffold, Material, Card, Drawer,
    /// Dialog.
    static const QStringList &wrapperHosts();

    /// The event argument that the node's catalogue entry offers for `trigger`: "onPressed"
    /// before "onTap" for a tap; nothing without an entry or for a shortcut. FlutterFlow's
    /// `FFButtonWidget` and `FlutterFlowIconButton` have no entry but offer "onPressed".
    static std::optional<QString> eventFor(const TeskNode &node, ActionTrigger trigger);
    /// The node that carries the events of `node`: itself when its entry lists events, else a
    /// `GestureDetector` or `InkWell` parent holding it as "child"; else nothing.
    static const TeskNode *gestureOwner(const TeskNode &node);
    /// The node that carries `trigger` for `node`: the node itself when it has that event,
    /// else its wrapper (also for a widget whose events lack this one, such as a double tap
    /// on a button); nothing when a wrapper must be put around it, or for a shortcut.
    static const TeskNode *eventOwner(const TeskNode &node, ActionTrigger trigger);
    /// Whether `node` is an `InkWell` or `GestureDetector` that only carries events: one child
    /// in "child" and no argument outside `gestureWrapperArgs`.
    static bool isGestureWrapper(const TeskNode &node);
    /// The callbacks of the node's events. An argument that is not a function literal (a
    /// method's name) reads as "() => name()"; the literal null as none.
    static NodeActions actionsOf(const TeskNode &node);
    /// "InkWell" under one of the `wrapperHosts`, else "GestureDetector".
    static QString gestureWrapperFor(const TeskNode &node);
};

/// The edits that hang a flow on a widget event or take it off.
class ActionOps
{
public:
    ActionOps() = delete;

    /// Writes `flow` as the callback of `trigger` on node `id`: on its own event argument, on
    /// its wrapper's, or on a new wrapper around it (then "id/child" is selected). A callback
    /// already there keeps its parameters. The imports that the flow's steps need are added.
    static EditResult setActionFlow(const EditContext &ctx, const QString &id,
                                    ActionTrigger trigger, const ActionFlow &flow,
                                    const ConstPagePredicate &isConstPage = {});

    /// Takes the callback of `trigger` off node `id`. A wrapper left without callbacks goes
    /// away; the required `onPressed` and `onChanged` become empty closures.
    static EditResult removeAction(const EditContext &ctx, const QString &id,
                                   ActionTrigger trigger);
};

} // namespace pavlune::core
