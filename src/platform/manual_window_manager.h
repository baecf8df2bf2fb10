#pragma once

#include "platform/window_manager.h"

#include <QStringList>

#include <coroutine>
#include <vector>

namespace pavlune::platform {

/// A window manager for tests: no window, only its state, kept as the real one keeps it, and the
/// list of operations the program asked for ("setSize(1440x900)", "maximize()", ...) in order.
/// Queries are not recorded. The test plays the system and the user through the hooks below.
class ManualWindowManager final : public WindowManager
{
    Q_OBJECT

public:
    /// A window that is ready at once, normal, hidden, resizable, at (0, 0) sized 800 × 600, on
    /// one display of 1920 × 1080 whose lowest 40 pixels are a task bar.
    explicit ManualWindowManager(QObject *parent = nullptr);
    ~ManualWindowManager() override;

    QCoro::Task<void> waitUntilReady() override;
    void hideTitleBar() override;
    bool isFullScreen() const override { return m_fullScreen; }
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override { return m_maximized; }
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override { return m_minimized; }
    void minimize() override;
    void restore() override;
    QRect bounds() const override { return m_bounds; }
    void setSize(QSize size) override;
    void setPosition(QPoint topLeft) override;
    void setMinimumSize(QSize size) override;
    void setBackgroundColor(quint32 argb) override;
    void setTitle(const QString &title) override;
    void setResizable(bool resizable) override;
    void show() override;
    void focus() override;
    void close() override;
    void setPreventClose(bool preventClose) override;
    bool isPreventClose() const override { return m_preventClose; }
    QList<Display> displays() const override { return m_displays; }
    QPoint pointerPosition() const override { return m_pointer; }

    /// The operations asked for, in order.
    const QStringList &calls() const { return m_calls; }
    bool isTitleBarHidden() const { return m_titleBarHidden; }
    QSize minimumSize() const { return m_minimumSize; }
    quint32 backgroundColor() const { return m_background; }
    const QString &title() const { return m_title; }
    bool isResizable() const { return m_resizable; }
    bool isVisible() const { return m_visible; }
    bool isFocused() const { return m_focused; }
    bool isClosed() const { return m_closed; }

    // Hooks: what the system and the user do. Not recorded.

    /// While false, `waitUntilReady` waits; setting it true resumes the waiters from within.
    void setReady(bool ready);
    void setWindowState(bool fullScreen, bool maximized, bool minimized);
    void setDisplays(QList<Display> displays) { m_displays = std::move(displays); }
    void setPointerPosition(QPoint position) { m_pointer = position; }
    /// The system un-maximises the window (a shortcut, a drag).
    void unmaximizeBySystem();
    /// The user asks the system to close the window (Alt+F4, the task bar).
    void requestCloseBySystem();
    /// Makes the operation of that name (as in `calls`, without the arguments) throw from now
    /// on; an empty name makes none fail.
    void setFailingOperation(const QString &name) { m_failing = name; }

private:
    struct ReadyWait;

    void record(const QString &name, const QString &arguments = {});
    void closeRequest();

    QStringList m_calls;
    QString m_failing;
    bool m_ready = true;
    std::vector<std::coroutine_handle<>> m_readyWaiters;
    bool m_titleBarHidden = false;
    bool m_fullScreen = false;
    bool m_maximized = false;
    bool m_minimized = false;
    QRect m_bounds{0, 0, 800, 600};
    QSize m_minimumSize;
    quint32 m_background = 0;
    QString m_title;
    bool m_resizable = true;
    bool m_visible = false;
    bool m_focused = false;
    bool m_closed = false;
    bool m_preventClose = false;
    QList<Display> m_displays{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
    QPoint m_pointer;
};

} // namespace pavlune::platform
