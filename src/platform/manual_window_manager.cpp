/*
 * Stands in for a window in tests. Each program operation first goes through `record`, which logs
 * its name and arguments and may throw for the operation set to fail, then updates plain state
 * fields. `waitUntilReady` parks coroutine handles in a list while the window is not ready, and
 * `setReady(true)` resumes them. A close asked by the program and a close asked by the system both
 * go through `closeRequest`. That either emits `closeRequested` while closing is prevented, or
 * marks the window closed and hidden.
 */
#include "platform/manual_window_manager.h"

#include <stdexcept>
#include <utility>

namespace pavlune::platform {

namespace {

QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

struct ManualWindowManager::ReadyWait
{
    ManualWindowManager &window;

    // While ready, `waitUntilReady` finishes without suspending, so a handle is kept only while
    // the window is not ready.
    bool await_ready() const noexcept { return window.m_ready; }
    void await_suspend(std::coroutine_handle<> handle) { window.m_readyWaiters.push_back(handle); }
    void await_resume() const noexcept {}
};

ManualWindowManager::ManualWindowManager(QObject *parent) : WindowManager(parent) {}

ManualWindowManager::~ManualWindowManager() = default;

void ManualWindowManager::record(const QString &name, const QString &arguments)
{
    // The call is logged before the failure check, so a failing operation still appears in
    // `calls`, and it throws before any state changes.
    m_calls.append(name + u'(' + arguments + u')');
    if (!m_failing.isEmpty() && name == m_failing) {
        throw std::runtime_error("window operation failed: " + name.toStdString());
    }
}

QCoro::Task<void> ManualWindowManager::waitUntilReady()
{
    record(QStringLiteral("waitUntilReady"));
    co_await ReadyWait{*this};
}

void ManualWindowManager::hideTitleBar()
{
    record(QStringLiteral("hideTitleBar"));
    m_titleBarHidden = true;
}

void ManualWindowManager::setFullScreen(bool fullScreen)
{
    record(QStringLiteral("setFullScreen"), text(fullScreen));
    m_fullScreen = fullScreen;
}

void ManualWindowManager::maximize()
{
    record(QStringLiteral("maximize"));
    m_maximized = true;
    // `minimize` leaves the maximised flag alone, so after `restore` the window is maximised
    // again; maximising always ends a minimised state.
    m_minimized = false;
}

void ManualWindowManager::unmaximize()
{
    record(QStringLiteral("unmaximize"));
    // The call is logged even when nothing changes, but `unmaximized` is emitted only for a real
    // change.
    if (!m_maximized) {
        return;
    }
    m_maximized = false;
    Q_EMIT unmaximized();
}

void ManualWindowManager::minimize()
{
    record(QStringLiteral("minimize"));
    m_minimized = true;
}

void ManualWindowManager::restore()
{
    record(QStringLiteral("restore"));
    m_minimized = false;
}

void ManualWindowManager::setSize(QSize size)
{
    record(QStringLiteral("setSize"),
           QString::number(size.width()) + u'x' + QString::number(size.height()));
    m_bounds.setSize(size);
}

void ManualWindowManager::setPosition(QPoint topLeft)
{
    record(QStringLiteral("setPosition"),
           QString::number(topLeft.x()) + u',' + QString::number(topLeft.y()));
    m_bounds.moveTopLeft(topLeft);
}

void ManualWindowManager::setMinimumSize(QSize size)
{
    record(QStringLiteral("setMinimumSize"),
           QString::number(size.width()) + u'x' + QString::number(size.height()));
    m_minimumSize = size;
}

void ManualWindowManager::setBackgroundColor(quint32 argb)
{
    record(QStringLiteral("setBackgroundColor"),
           u'#' + QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0')));
    m_background = argb;
}

void ManualWindowManager::setTitle(const QString &title)
{
    record(QStringLiteral("setTitle"), title);
    m_title = title;
}

void ManualWindowManager::setResizable(bool resizable)
{
    record(QStringLiteral("setResizable"), text(resizable));
    m_resizable = resizable;
}

void ManualWindowManager::show()
{
    record(QStringLiteral("show"));
    // Showing also brings back a minimised window and gives it focus.
    m_minimized = false;
    m_visible = true;
    m_focused = true;
}

void ManualWindowManager::focus()
{
    record(QStringLiteral("focus"));
    m_focused = true;
}

void ManualWindowManager::close()
{
    record(QStringLiteral("close"));
    // Unlike `requestCloseBySystem`, this path is logged, and it may throw before the close is
    // attempted.
    closeRequest();
}

void ManualWindowManager::setPreventClose(bool preventClose)
{
    record(QStringLiteral("setPreventClose"), text(preventClose));
    m_preventClose = preventClose;
}

void ManualWindowManager::setReady(bool ready)
{
    m_ready = ready;
    if (!ready) {
        return;
    }
    // The list is emptied before anything is resumed. A resumed coroutine may call
    // `setReady(false)` and wait again, and its new handle then lands in the fresh list rather
    // than being resumed by this loop.
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_readyWaiters, {});
    for (const std::coroutine_handle<> waiter : waiters) {
        waiter.resume();
    }
}

void ManualWindowManager::setWindowState(bool fullScreen, bool maximized, bool minimized)
{
    // Changes the state directly, with no log entry and no `unmaximized` signal.
    m_fullScreen = fullScreen;
    m_maximized = maximized;
    m_minimized = minimized;
}

void ManualWindowManager::unmaximizeBySystem()
{
    if (!m_maximized) {
        return;
    }
    m_maximized = false;
    Q_EMIT unmaximized();
}

void ManualWindowManager::requestCloseBySystem()
{
    closeRequest();
}

void ManualWindowManager::closeRequest()
{
    // Once closed, the window ignores further requests, so `closeRequested` is not emitted after
    // the close.
    if (m_closed) {
        return;
    }
    if (m_preventClose) {
        Q_EMIT closeRequested();
        return;
    }
    m_closed = true;
    m_visible = false;
}

} // namespace pavlune::platform
