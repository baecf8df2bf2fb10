#pragma once

// The editor's dialogs are modal layers inside the main window, never separate windows and
// never a nested event loop: a scrim covers the whole window and a panel in its centre holds
// the dialog's content. Esc or a click on the scrim outside the panel rejects; the content's own
// buttons accept or reject. Whoever opened the dialog awaits its end as a coroutine.
//
// A layer closes safely on its own when its opener (the widget it was opened from) is deleted
// or the window goes away: the awaiting coroutine then sees a rejection. A dialog opened while
// another is open stacks above it. Keyboard focus moves into the panel on opening, Tab cycles
// inside the panel, and focus returns to the widget that had it when the dialog closes. While
// the focus is in a dialog the window's keyboard shortcuts stay quiet: keys go to the dialog.
// UI thread only.

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

class QFrame;
class QPushButton;
class QGridLayout;
class QVBoxLayout;

namespace pavlune::ui {

struct TeskColors;

template <typename T> class DialogResultAwaiter;

/// How a dialog ended, shared between the layer and whoever awaits it so that the awaiting
/// side outlives the layer.
struct DialogOutcome
{
    bool finished = false;
    bool accepted = false;
    std::coroutine_handle<> waiter;
};

/// Awaits the end of a dialog; true when it was accepted. The coroutine resumes on a later turn
/// of the event loop, never inside the click or key press that closed the dialog.
class DialogClosed
{
public:
    explicit DialogClosed(std::shared_ptr<DialogOutcome> outcome) : m_outcome(std::move(outcome)) {}
    DialogClosed(DialogClosed &&other) noexcept
        : m_outcome(other.m_outcome), m_suspended(std::exchange(other.m_suspended, false))
    {
    }
    DialogClosed &operator=(DialogClosed &&) = delete;
    ~DialogClosed()
    {
        // A coroutine destroyed while it waits must not be resumed later.
        if (m_suspended) {
            m_outcome->waiter = {};
        }
    }

    bool await_ready() const noexcept { return m_outcome->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept
    {
        m_outcome->waiter = handle;
        m_suspended = true;
    }
    bool await_resume() noexcept
    {
        m_suspended = false;
        return m_outcome->accepted;
    }

private:
    std::shared_ptr<DialogOutcome> m_outcome;
    bool m_suspended = false;
};

/// The scrim and the panel of one open dialog. It deletes itself after it closes.
class ModalLayer final : public QWidget
{
    Q_OBJECT

public:
    /// Opens a layer over the window of `opener` (which must be a widget in a window) and
    /// shows it at once. The layer belongs to that window.
    explicit ModalLayer(QWidget *opener);
    ~ModalLayer() override;

    /// The panel in the centre: the dialog's content goes into its layout.
    QFrame *panel() const { return m_panel; }
    QVBoxLayout *content() const { return m_content; }

    /// Places the panel by an alignment inside the room left free around it, as the toolkit's
    /// Align does: (-1, -1) the top left, (0, 0) the centre (the default), (0, -0.5) a quarter
    /// of the free height from the top. The panel keeps its size hint, within that room.
    void setPanelAlignment(QPointF alignment);
    QPointF panelAlignment() const { return m_alignment; }

    /// Gives the keyboard focus to the main button (`defaultButton`), or else to the first widget
    /// of the panel that takes it (the panel itself when none does). Called on opening; call it
    /// again after filling the panel, or focus a particular widget of the content directly.
    void focusContent();

    /// The main button of the content (a push button marked default), which takes the focus on
    /// opening and which Enter presses unless another button has the focus; null when none.
    QPushButton *defaultButton() const;

    /// Ends the dialog; the first call counts, later ones do nothing.
    void accept() { finish(true); }
    void reject() { finish(false); }
    bool isFinished() const { return m_outcome->finished; }

    /// The end of this dialog, to co_await (also after the layer is gone).
    std::shared_ptr<DialogOutcome> outcome() const { return m_outcome; }

    /// The scrim's colour: the toolkit's standard barrier, black at 54 %.
    static QColor scrimColor();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openerDestroyed(QObject *opener);
    void finish(bool accepted);
    void settle(bool accepted);
    void applyColours();
    void placePanel();

    QFrame *m_panel = nullptr;
    QVBoxLayout *m_content = nullptr;
    QGridLayout *m_centre = nullptr;
    QPointF m_alignment;
    const TeskColors *m_colors = nullptr;
    QPointer<QWidget> m_focusBefore;
    std::shared_ptr<DialogOutcome> m_outcome = std::make_shared<DialogOutcome>();
};

/// One dialog with a result of type T: build its content in panel(), connect its buttons to
/// accept(value) and reject(), and co_await result(). Destroying the Dialog (the awaiting
/// coroutine was dropped) closes a dialog still open.
///
///     Dialog<bool> dialog(opener);
///     auto *ok = new QPushButton(QStringLiteral("OK"));
///     dialog.content()->addWidget(ok);
///     QObject::connect(ok, &QPushButton::clicked, ok, [&dialog] { dialog.accept(true); });
///     const std::optional<bool> answer = co_await dialog.result();
template <typename T> class Dialog
{
public:
    explicit Dialog(QWidget *opener)
        : m_layer(new ModalLayer(opener)), m_outcome(m_layer->outcome())
    {
    }
    Dialog(const Dialog &) = delete;
    Dialog &operator=(const Dialog &) = delete;
    ~Dialog()
    {
        if (m_layer) {
            m_layer->reject();
        }
    }

    /// Null once the layer is gone.
    ModalLayer *layer() const { return m_layer; }
    QFrame *panel() const { return m_layer->panel(); }
    QVBoxLayout *content() const { return m_layer->content(); }

    void accept(T value)
    {
        if (m_layer && !m_layer->isFinished()) {
            m_value = std::move(value);
            m_layer->accept();
        }
    }
    void reject()
    {
        if (m_layer) {
            m_layer->reject();
        }
    }

    /// The value given to accept, or none when the dialog was rejected, dismissed or lost its
    /// opener. Await it once.
    DialogResultAwaiter<T> result();

private:
    QPointer<ModalLayer> m_layer;
    std::shared_ptr<DialogOutcome> m_outcome;
    std::optional<T> m_value;

    template <typename> friend class DialogResultAwaiter;
};

/// Awaits a Dialog<T>'s end and gives its value (none unless accepted).
template <typename T> class DialogResultAwaiter
{
public:
    explicit DialogResultAwaiter(Dialog<T> &dialog) : m_dialog(dialog), m_closed(dialog.m_outcome)
    {
    }

    bool await_ready() const noexcept { return m_closed.await_ready(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_closed.await_suspend(handle); }
    std::optional<T> await_resume()
    {
        if (!m_closed.await_resume()) {
            return std::nullopt;
        }
        return std::move(m_dialog.m_value);
    }

private:
    Dialog<T> &m_dialog;
    DialogClosed m_closed;
};

template <typename T> DialogResultAwaiter<T> Dialog<T>::result()
{
    return DialogResultAwaiter<T>(*this);
}

} // namespace pavlune::ui
