#pragma once

#include "platform/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace pavlune::ui {

/// The window manager of a top-level QWidget, the program's main window. It does not own the
/// widget; it watches it (an event filter) for close requests and state changes, and must not
/// outlive it in use.
///
/// While the window is maximised or in full screen, `bounds`, `setSize` and `setPosition` work
/// on its restore bounds, which the window takes back when it leaves that state. "Not
/// resizable" is kept as a flag: the window is frameless, so the system offers no resize edges,
/// and the screens offer none either while the flag is off.
class QtWindowManager final : public platform::WindowManager
{
    Q_OBJECT

public:
    explicit QtWindowManager(QWidget &window, QObject *parent = nullptr);
    ~QtWindowManager() override;

    QCoro::Task<void> waitUntilReady() override;
    void hideTitleBar() override;
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override;
    void minimize() override;
    void restore() override;
    QRect bounds() const override;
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
    QList<platform::Display> displays() const override;
    QPoint pointerPosition() const override;

    bool isResizable() const { return m_resizable; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &widget() const;
    bool isEnlarged() const;
    void setState(Qt::WindowStates state);
    void setBoundsRect(const QRect &rect);

    QPointer<QWidget> m_window;
    /// The restore bounds while the window is maximised or in full screen.
    QRect m_restoreBounds;
    bool m_preventClose = false;
    bool m_resizable = true;
    /// Set while this class changes the window's state, which it has taken the restore bounds
    /// for.
    bool m_changingState = false;
};

} // namespace pavlune::ui
