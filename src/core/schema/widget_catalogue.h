#pragma once

#include "core/schema/widget_spec.h"

#include <QList>
#include <QString>

namespace pavlune::core {

/// The built-in widget catalogue: 53 entries in a fixed order. Built once, on first use, and
/// never changed afterwards, so it may be read from any thread.
const QList<WidgetSpec> &widgetSpecs();

/// The entry whose name equals `type` exactly, or null. A named constructor without an entry of
/// its own ("ListView.separated") has none; callers that want the class's entry look up the base
/// type themselves. The entry lives as long as the program.
const WidgetSpec *specFor(const QString &type);

/// A new list, on every call, of the entries that the palette and the quick-insert dialog offer:
/// the catalogue in its order without "BottomNavigationBarItem", "FaIcon", "CallbackShortcuts",
/// "Focus", "Opacity" and "Visibility" (47 entries).
QList<const WidgetSpec *> paletteSpecs();

/// The argument names that take a list of widgets when neither the parsed node nor its
/// catalogue entry says: the last resort of the parser and of the widget operations.
bool isDefaultListSlot(QStringView name);

} // namespace pavlune::core
