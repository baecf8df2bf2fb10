/*
 * Walks a flow's tree of blocks recursively to count blocks, collect action steps and make
 * one-line labels. Conditions are walked then branch before else branch, timers through their
 * body, and stop blocks have no children.
 */
#include "core/actions/flow_model.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

int countOf(const FlowNodes &nodes)
{
    int count = 0;
    for (const FlowNodePtr &node : nodes) {
        // Every node counts itself, containers included: a condition with two actions in its then
        // branch counts 3.
        ++count;
        if (const auto *condition = node->as<FlowCondition>()) {
            count += countOf(condition->thenNodes) + countOf(condition->elseNodes);
        } else if (const auto *periodic = node->as<FlowPeriodic>()) {
            count += countOf(periodic->body);
        }
    }
    return count;
}

void collectSteps(const FlowNodes &nodes, std::vector<ActionStep> &out)
{
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>()) {
            // The step is copied; the nodes keep their own.
            out.push_back(action->step);
        } else if (const auto *condition = node->as<FlowCondition>()) {
            collectSteps(condition->thenNodes, out);
            collectSteps(condition->elseNodes, out);
        } else if (const auto *periodic = node->as<FlowPeriodic>()) {
            collectSteps(periodic->body, out);
        }
    }
}

} // namespace

int ActionFlow::actionCount() const
{
    return countOf(nodes);
}

QString flowLabel(const FlowNode &node)
{
    switch (node.kind()) {
    case FlowNodeKind::action:
        return node.as<FlowAction>()->step.label();
    case FlowNodeKind::condition:
        // The condition is shown as its Dart source, not shortened by prettyExpr.
        return u"Se "_s + node.as<FlowCondition>()->condition;
    case FlowNodeKind::stop:
        return u"Parar"_s;
    case FlowNodeKind::periodic:
        // The period is Dart source, so an expression shows as written, as in "A cada delay ms".
        return u"A cada "_s + node.as<FlowPeriodic>()->ms + u" ms"_s;
    }
    // Reached only by a kind value outside the enum.
    return {};
}

std::vector<ActionStep> flowSteps(const FlowNodes &nodes)
{
    std::vector<ActionStep> steps;
    collectSteps(nodes, steps);
    return steps;
}

} // namespace pavlune::core
