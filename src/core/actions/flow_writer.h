#pragma once

#include "core/actions/flow_model.h"

#include <QString>

#include <functional>

namespace pavlune::core {

/// Answers whether the page class named by its argument has a `const` constructor.
using ConstPagePredicate = std::function<bool(const QString &)>;

/// Writes an action flow as the source text of a closure, the counterpart of `FlowReader`.
/// FlutterFlow's redraw protocol is derived from the flags of the flow and its blocks.
class FlowWriter
{
public:
    FlowWriter() = delete;

    /// The closure: "(params) async {", the body's lines (each ending with a line feed, blocks
    /// at two blanks), and "}" with no line feed after it. `isConstPage` decides "const" before
    /// the page of a plain navigation; without it every page counts as const. Never fails.
    static QString buildFlowClosure(const ActionFlow &flow,
                                    const ConstPagePredicate &isConstPage = {});

    /// The closure put in the place of the closure `current`, whose argument's line is
    /// indented by `indent`. A flow read from that very closure is written at the depth it was
    /// read at, and as it stands when nothing in it changed; any other flow at `indent`.
    static QString placedClosure(const ActionFlow &flow, QStringView indent, QStringView current,
                                 const ConstPagePredicate &isConstPage = {});
};

/// Shorthand for `FlowWriter::buildFlowClosure`.
inline QString buildFlowClosure(const ActionFlow &flow, const ConstPagePredicate &isConstPage = {})
{
    return FlowWriter::buildFlowClosure(flow, isConstPage);
}

} // namespace pavlune::core
