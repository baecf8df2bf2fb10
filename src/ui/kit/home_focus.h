#pragma once

// The widget of a window that takes the keyboard focus when nothing else holds it, the way the
// editor page holds its key map: a dialog whose opener went away while it was open gives the
// focus back to it, so the window's keys act again at once.

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace pavlune::ui {

inline constexpr char homeFocusProperty[] = "homeFocus";

/// Makes `home` the home of the focus in its window (none: clears it).
inline void setHomeFocus(QWidget *window, QWidget *home)
{
    window->setProperty(homeFocusProperty, QVariant::fromValue(QPointer<QWidget>(home)));
}

/// The home of the focus in `window`; null when none is set or it is gone or hidden.
inline QWidget *homeFocus(const QWidget *window)
{
    if (window == nullptr) {
        return nullptr;
    }
    const auto home = window->property(homeFocusProperty).value<QPointer<QWidget>>();
    return home && home->isVisible() ? home.data() : nullptr;
}

} // namespace pavlune::ui
