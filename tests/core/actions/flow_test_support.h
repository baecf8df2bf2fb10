#pragma once

// Readable descriptions of action flows for test expectations, and reading closures.

#include "core/actions/flow_model.h"
#include "core/actions/flow_reader.h"
#include "core/actions/step_test_support.h"
#include "core/model/expression_reader.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace pavlune::core {

inline QString describeOptionalBool(const std::optional<bool> &value)
{
    using namespace Qt::StringLiterals;
    return value ? (*value ? u"true"_s : u"false"_s) : u"absent"_s;
}

/// One line per block, nested blocks indented by two blanks: "action <step>", "if <cond>",
/// "else", "stop rebuild=<b>", "periodic ms=<ms> name=<n> start=<b> ff=<b>".
inline void describeNodes(const FlowNodes &nodes, const QString &indent, QStringList &out)
{
    using namespace Qt::StringLiterals;
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>()) {
            out << indent + u"action "_s + describe(action->step) + u" mark="_s +
                       describeOptionalBool(action->marksShouldSetState);
        } else if (const auto *condition = node->as<FlowCondition>()) {
            out << indent + u"if "_s + condition->condition;
            describeNodes(condition->thenNodes, indent + u"  "_s, out);
            out << indent + u"else"_s;
            describeNodes(condition->elseNodes, indent + u"  "_s, out);
        } else if (const auto *stop = node->as<FlowStop>()) {
            out << indent + u"stop rebuild="_s + describeOptionalBool(stop->rebuildBeforeReturn);
        } else if (const auto *timer = node->as<FlowPeriodic>()) {
            out << indent + u"periodic ms="_s + timer->ms + u" name="_s + timer->name +
                       u" start="_s + describeOptionalBool(timer->startImmediately) + u" ff="_s +
                       describeOptionalBool(timer->flutterFlow);
            describeNodes(timer->body, indent + u"  "_s, out);
        }
    }
}

inline QString describeFlow(const ActionFlow &flow)
{
    using namespace Qt::StringLiterals;
    QStringList out;
    QStringList params;
    for (const QString &param : flow.params) {
        params << param;
    }
    out << u"flow async="_s + describeOptionalBool(flow.isAsync) + u" params=("_s +
               params.join(u", "_s) + u") protocol="_s +
               describeOptionalBool(flow.usesShouldSetState) + u" trailing="_s +
               describeOptionalBool(flow.trailingRebuild);
    describeNodes(flow.nodes, u"  "_s, out);
    return out.join(u'\n');
}

/// The closure `text` read as a flow; fails the test when it is not a function literal.
inline ActionFlow flowOf(const QString &text)
{
    const ExprPtr expr = parseExpression(text);
    const auto *function = expr ? expr->as<ExprFunction>() : nullptr;
    EXPECT_NE(function, nullptr) << "not a closure: " << text.toStdString();
    return parseFlow(function);
}

} // namespace pavlune::core
