#pragma once

// A control that takes every key while it has the focus, such as the recorder of a keyboard
// shortcut: the window's key map and its shortcuts leave those keys to it (Esc, Delete, Ctrl+Z
// and Tab included).

#include <QVariant>
#include <QWidget>

namespace pavlune::ui {

inline constexpr char takesEveryKeyProperty[] = "takesEveryKey";

inline void setTakesEveryKey(QWidget *widget, bool takes)
{
    widget->setProperty(takesEveryKeyProperty, takes);
}

/// `focus` is such a control and takes the keys now.
inline bool takesEveryKey(const QWidget *focus)
{
    return focus != nullptr && focus->property(takesEveryKeyProperty).toBool();
}

} // namespace pavlune::ui
