#pragma once

// Whether a screen and the controller it works on still live after an await or a dialog. A
// coroutine or a dialog callback takes one before it waits and asks it afterwards:
//
//     const LifeGuard alive(this, &m_editor);
//     const std::optional<QString> name = co_await showTextInput(...);
//     if (!alive) {
//         co_return;
//     }

#include <QObject>
#include <QPointer>

namespace pavlune::ui {

class LifeGuard
{
public:
    /// Follows `screen` and, when given, `controller`.
    explicit LifeGuard(const QObject *screen, const QObject *controller = nullptr)
        : m_screen(screen), m_controller(controller), m_watchesController(controller != nullptr)
    {
    }

    /// Both still live (the controller only when one was given).
    bool alive() const
    {
        return !m_screen.isNull() && (!m_watchesController || !m_controller.isNull());
    }
    explicit operator bool() const { return alive(); }

private:
    QPointer<const QObject> m_screen;
    QPointer<const QObject> m_controller;
    bool m_watchesController;
};

} // namespace pavlune::ui
