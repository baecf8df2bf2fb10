#pragma once

#include "core/actions/flow_model.h"

#include <QString>

#include <memory>
#include <vector>

namespace pavlune::core {

/// The periodic timers of flows, and the page-model fields that FlutterFlow's timers are stored
/// in.
class TimerFields
{
public:
    TimerFields() = delete;

    /// Every periodic block of `nodes`, nested ones included, in pre-order: a block before the
    /// blocks of its body, a condition's "then" branch before its "else" branch. Computed anew
    /// on every call.
    static std::vector<std::shared_ptr<FlowPeriodic>> flowPeriodics(const FlowNodes &nodes);

    /// `text`, a FlutterFlow page-model file, with the field "InstantTimer? name;" as the first
    /// member of its model class (the last top-level class whose name ends with "Model"), the
    /// timer cancelled first thing in each block-bodied `dispose`, and the instant-timer import.
    /// The same text when the field is there already or there is no model class.
    static QString ensureTimerField(const QString &text, const QString &name);
};

} // namespace pavlune::core
