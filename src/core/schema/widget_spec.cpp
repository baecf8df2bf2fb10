/*
 * Lookups on one catalogue entry by linear search in declaration order; each returns a pointer
 * into the entry's own lists, valid for as long as that entry lives.
 */
#include "core/schema/widget_spec.h"

namespace pavlune::core {

QString PropSpec::key() const
{
    if (positionalIndex) {
        return QLatin1Char('#') + QString::number(*positionalIndex);
    }
    return name;
}

const SlotSpec *WidgetSpec::slot(const QString &slotName) const
{
    for (const SlotSpec &s : slots) {
        if (s.name == slotName) {
            return &s;
        }
    }
    return nullptr;
}

const PropSpec *WidgetSpec::prop(const QString &key) const
{
    for (const PropSpec &p : props) {
        if (p.name == key || p.key() == key) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace pavlune::core
