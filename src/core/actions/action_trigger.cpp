/*
 * Maps each ActionTrigger to its own name, its flow-editor label and its default widget callback
 * through one static table indexed by the enum's value. The table's rows must therefore follow the
 * enum's declaration order.
 */
#include "core/actions/action_trigger.h"

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

struct TriggerInfo
{
    QString name;
    QString label;
    QString defaultEvent;
};

const TriggerInfo &info(ActionTrigger trigger)
{
    static const std::array<TriggerInfo, kActionTriggerCount> table = {{
        {u"tap"_s, u"Ao clicar"_s, u"onTap"_s},
        {u"doubleTap"_s, u"Duplo clique"_s, u"onDoubleTap"_s},
        {u"longPress"_s, u"Clique longo"_s, u"onLongPress"_s},
        {u"shortcut"_s, u"Atalho de teclado"_s, QString()},
    }};
    // at() throws std::out_of_range for a value outside the four rows rather than reading past the
    // table.
    return table.at(static_cast<std::size_t>(trigger));
}

} // namespace

QString label(ActionTrigger trigger)
{
    return info(trigger).label;
}

QString defaultEvent(ActionTrigger trigger)
{
    return info(trigger).defaultEvent;
}

QString actionTriggerName(ActionTrigger trigger)
{
    return info(trigger).name;
}

QString toString(ActionTrigger trigger)
{
    return u"ActionTrigger."_s + actionTriggerName(trigger);
}

} // namespace pavlune::core
