#include "ui/widgets/qt_window_manager.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <stdexcept>

namespace pavlune::ui {

QtWindowManager::QtWindowManager(QWidget &window, QObject *parent)
    : WindowManager(parent), m_window(&window)
{
    window.installEventFilter(this);
    m_restoreBounds = window.geometry();
}

QtWindowManager::~QtWindowManager()
{
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

QWidget &QtWindowManager::widget() const
{
    if (!m_window) {
        throw std::runtime_error("the main window no longer exists");
    }
    return *m_window;
}

QCoro::Task<void> QtWindowManager::waitUntilReady()
{
    // The widget exists from construction on; shaping it needs nothing more.
    widget();
    co_return;
}

void QtWindowManager::hideTitleBar()
{
    QWidget &window = widget();
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return;
    }
    const bool visible = window.isVisible();
    // Changing the flags re-creates the native window, which hides it.
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    if (visible) {
        window.show();
    }
}

bool QtWindowManager::isFullScreen() const
{
    return widget().windowState().testFlag(Qt::WindowFullScreen);
}

bool QtWindowManager::isMaximized() const
{
    return widget().windowState().testFlag(Qt::WindowMaximized);
}

bool QtWindowManager::isMinimized() const
{
    return widget().windowState().testFlag(Qt::WindowMinimized);
}

bool QtWindowManager::isEnlarged() const
{
    return widget().windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void QtWindowManager::setState(Qt::WindowStates state)
{
    QWidget &window = widget();
    const bool wasEnlarged = isEnlarged();
    const bool enlarges = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!wasEnlarged && enlarges) {
        m_restoreBounds = window.geometry();
    }
    m_changingState = true;
    window.setWindowState(state);
    m_changingState = false;
}

void QtWindowManager::setFullScreen(bool fullScreen)
{
    Qt::WindowStates state = widget().windowState();
    state.setFlag(Qt::WindowFullScreen, fullScreen);
    setState(state);
}

void QtWindowManager::maximize()
{
    Qt::WindowStates state = widget().windowState();
    state.setFlag(Qt::WindowMinimized, false);
    state.setFlag(Qt::WindowMaximized, true);
    setState(state);
}

void QtWindowManager::unmaximize()
{
    Qt::WindowStates state = widget().windowState();
    state.setFlag(Qt::WindowMaximized, false);
    setState(state);
}

void QtWindowManager::minimize()
{
    setState(widget().windowState() | Qt::WindowMinimized);
}

void QtWindowManager::restore()
{
    Qt::WindowStates state = widget().windowState();
    state.setFlag(Qt::WindowMinimized, false);
    setState(state);
}

QRect QtWindowManager::bounds() const
{
    return isEnlarged() ? m_restoreBounds : widget().geometry();
}

void QtWindowManager::setBoundsRect(const QRect &rect)
{
    if (isEnlarged()) {
        m_restoreBounds = rect;
    } else {
        widget().setGeometry(rect);
    }
}

void QtWindowManager::setSize(QSize size)
{
    setBoundsRect(QRect(bounds().topLeft(), size));
}

void QtWindowManager::setPosition(QPoint topLeft)
{
    setBoundsRect(QRect(topLeft, bounds().size()));
}

void QtWindowManager::setMinimumSize(QSize size)
{
    widget().setMinimumSize(size);
}

void QtWindowManager::setBackgroundColor(quint32 argb)
{
    QWidget &window = widget();
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(argb));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

void QtWindowManager::setTitle(const QString &title)
{
    widget().setWindowTitle(title);
}

void QtWindowManager::setResizable(bool resizable)
{
    m_resizable = resizable;
}

void QtWindowManager::show()
{
    QWidget &window = widget();
    if (isMinimized()) {
        restore();
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void QtWindowManager::focus()
{
    QWidget &window = widget();
    window.raise();
    window.activateWindow();
}

void QtWindowManager::close()
{
    // Carried out on a later turn of the event loop, outside the handler that asked (the title
    // bar's button, the answer to a close request): a window closed from inside the delivery of
    // an event, with its close event ignored there, stays in Qt's closing state until that
    // delivery ends, and a second close in the meantime is ignored.
    widget();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_window) {
                m_window->close();
            }
        },
        Qt::QueuedConnection);
}

void QtWindowManager::setPreventClose(bool preventClose)
{
    m_preventClose = preventClose;
}

QList<platform::Display> QtWindowManager::displays() const
{
    QList<platform::Display> result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary) {
        result.append({primary->geometry(), primary->availableGeometry()});
    }
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary) {
            result.append({screen->geometry(), screen->availableGeometry()});
        }
    }
    return result;
}

QPoint QtWindowManager::pointerPosition() const
{
    return QCursor::pos();
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        if (m_preventClose) {
            // A close event arrives accepted; ignoring it keeps the window open.
            event->ignore();
            Q_EMIT closeRequested();
            return true;
        }
        break;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates now = m_window->windowState();
        const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
        // Enlarged by the system: Qt keeps the rectangle it had.
        if (!m_changingState && !(change->oldState() & enlarged) && (now & enlarged) &&
            m_window->normalGeometry().isValid()) {
            m_restoreBounds = m_window->normalGeometry();
        }
        // Back to the normal state: the window takes its restore bounds, which may have been
        // shaped while it was enlarged.
        if ((change->oldState() & enlarged) && !(now & enlarged)) {
            m_window->setGeometry(m_restoreBounds);
        }
        if (change->oldState().testFlag(Qt::WindowMaximized) &&
            !now.testFlag(Qt::WindowMaximized)) {
            Q_EMIT unmaximized();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace pavlune::ui
