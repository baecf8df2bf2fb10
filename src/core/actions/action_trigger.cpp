#include "core/actions/action_trigger.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString label(ActionTrigger trigger)
{
    switch (trigger) {
    case ActionTrigger::tap:
        return u"Ao clicar"_s;
    case ActionTrigger::doubleTap:
        return u"Duplo clique"_s;
    case ActionTrigger::longPress:
        return u"Clique longo"_s;
    case ActionTrigger::shortcut:
        return u"Atalho de teclado"_s;
    }
    return {};
}

QString defaultEvent(ActionTrigger trigger)
{
    switch (trigger) {
    case ActionTrigger::tap:
        return u"onTap"_s;
    case ActionTrigger::doubleTap:
        return u"onDoubleTap"_s;
    case ActionTrigger::longPress:
        return u"onLongPress"_s;
    case ActionTrigger::shortcut:
        return {};
    }
    return {};
}

QString actionTriggerName(ActionTrigger trigger)
{
    switch (trigger) {
    case ActionTrigger::tap:
        return u"tap"_s;
    case ActionTrigger::doubleTap:
        return u"doubleTap"_s;
    case ActionTrigger::longPress:
        return u"longPress"_s;
    case ActionTrigger::shortcut:
        return u"shortcut"_s;
    }
    return {};
}

QString toString(ActionTrigger trigger)
{
    return u"ActionTrigger."_s + actionTriggerName(trigger);
}

} // namespace pavlune::core
