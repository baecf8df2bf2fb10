#pragma once

#include <QString>

#include <cstdint>

namespace pavlune::core {

/// What starts a flow: the first three name widget events, `shortcut` names flows that hang on
/// a page keyboard shortcut.
enum class ActionTrigger : std::uint8_t {
    tap,
    doubleTap,
    longPress,
    shortcut,
};

inline constexpr int kActionTriggerCount = 4;

/// The text the flow editor shows for the trigger ("Ao clicar").
QString label(ActionTrigger trigger);
/// The callback argument written when the widget's catalogue entry names no event for the
/// trigger ("onTap"); empty for `shortcut`, which has no widget event.
QString defaultEvent(ActionTrigger trigger);
/// The value's own name ("doubleTap").
QString actionTriggerName(ActionTrigger trigger);
/// "ActionTrigger." and the value's name.
QString toString(ActionTrigger trigger);

} // namespace pavlune::core
