#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pavlune::platform {

/// One display, in logical pixels: its whole rectangle and the part that windows may use
/// (without task bars).
struct Display
{
    QRect geometry;
    QRect available;

    bool operator==(const Display &) const = default;
};

/// The main window as start-up, the root and the title bar shape and watch it. The window layer
/// gives the real one; tests use `ManualWindowManager`. Sizes and positions are logical pixels.
/// An operation that fails throws.
///
/// While prevent-close is on, a request to close the window (the system's, or `close`) is not
/// carried out but announced by `closeRequested`; the program answers it and, to close, turns
/// prevent-close off and calls `close` again.
class WindowManager : public QObject
{
    Q_OBJECT

public:
    explicit WindowManager(QObject *parent = nullptr);
    ~WindowManager() override;

    /// Completes once the window exists and can be shaped and shown.
    virtual QCoro::Task<void> waitUntilReady() = 0;

    /// Hides the system's title bar: the screens draw their own, with their own buttons.
    virtual void hideTitleBar() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    /// Takes the window out of its maximised state; announced by `unmaximized`.
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    /// Takes the window out of its minimised state.
    virtual void restore() = 0;

    /// The window's rectangle in its normal state (its restore bounds while maximised).
    virtual QRect bounds() const = 0;
    /// Sets the size of `bounds`, keeping its position.
    virtual void setSize(QSize size) = 0;
    /// Sets the position of `bounds`, keeping its size.
    virtual void setPosition(QPoint topLeft) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    /// The colour behind the content, as 0xAARRGGBB.
    virtual void setBackgroundColor(quint32 argb) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setResizable(bool resizable) = 0;

    /// Shows the window as the active one, restoring it first when minimised.
    virtual void show() = 0;
    virtual void focus() = 0;
    /// Closes the window, or with prevent-close on, only emits `closeRequested`. The window may
    /// do so on a later turn of the event loop, never inside the caller's own handler.
    virtual void close() = 0;
    virtual void setPreventClose(bool preventClose) = 0;
    virtual bool isPreventClose() const = 0;

    /// The displays, the primary one first.
    virtual QList<Display> displays() const = 0;
    /// The mouse pointer, in the displays' coordinates.
    virtual QPoint pointerPosition() const = 0;

Q_SIGNALS:
    /// Closing the window was asked for while prevent-close was on.
    void closeRequested();
    /// The window left its maximised state (by `unmaximize` or by the system).
    void unmaximized();
};

} // namespace pavlune::platform
