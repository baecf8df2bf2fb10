#pragma once

#include "core/actions/flow_model.h"

namespace pavlune::core {

class ExprFunction;

/// Reads a callback closure into an action flow. Lossless: a statement that no step kind
/// recognises survives verbatim in a custom step, so that the flow written again keeps the
/// closure's behaviour. FlutterFlow's redraw protocol (`_shouldSetState`) becomes flags of the
/// flow and its blocks instead of blocks.
///
/// Each reading keeps its state to itself: readings may run on several threads at once.
class FlowReader
{
public:
    FlowReader() = delete;

    /// The flow of `fn`; an empty flow for null. A body with a syntax error becomes one custom
    /// step holding the whole body. Never fails.
    static ActionFlow parseFlow(const ExprFunction *fn);
};

/// Shorthand for `FlowReader::parseFlow`.
inline ActionFlow parseFlow(const ExprFunction *fn)
{
    return FlowReader::parseFlow(fn);
}

} // namespace pavlune::core
