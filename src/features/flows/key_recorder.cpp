/*
 * Records one key combination while it holds the keyboard focus. Gaining focus sets m_recording
 * and asks ui::setTakesEveryKey to pass it every key; losing focus undoes both. While recording,
 * event() claims shortcut overrides and sends key presses straight to keyPressEvent, which turns a
 * press into a combination with recordedCombo and, on success, drops the focus and reports it. The
 * size hint and the painted face follow m_recording: a 24-pixel caption when idle, a 36-pixel
 * framed prompt while recording.
 */
#include "features/flows/key_recorder.h"

#include "features/flows/key_names.h"
#include "ui/kit/key_capture.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

KeyRecorder::KeyRecorder(std::function<void(const core::KeyCombo &)> onRecorded, QWidget *parent)
    : QWidget(parent), m_onRecorded(std::move(onRecorded))
{
    // Click focus only: Tab never lands here, so recording starts only from a click.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize KeyRecorder::sizeHint() const
{
    // The height grows while recording; the focus handlers call updateGeometry so layouts pick the
    // new hint up.
    return {200, m_recording ? 36 : 24};
}

bool KeyRecorder::event(QEvent *event)
{
    // While recording, every key is ours: the window's shortcuts (Esc, Delete, Ctrl+S) wait.
    if (event->type() == QEvent::ShortcutOverride && m_recording) {
        // Accepting ShortcutOverride makes Qt deliver the key to this widget as a KeyPress instead
        // of firing a window shortcut.
        event->accept();
        return true;
    }
    // Tab and Shift+Tab are recorded too, not taken for moving the focus.
    if (event->type() == QEvent::KeyPress && m_recording) {
        // Calling keyPressEvent directly skips QWidget::event, which would otherwise use Tab and
        // Backtab to move the focus.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void KeyRecorder::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are ignored so a held key records once; outside recording, ignoring lets the
    // parent handle the key.
    if (!m_recording || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    const std::optional<core::KeyCombo> combo = recordedCombo(*event);
    if (!combo) {
        // The press was already accepted, so a key outside the table, such as Ctrl pressed alone,
        // is swallowed and recording goes on; Ctrl then K then yields "keyK" with Ctrl.
        return;
    }
    // Dropping the focus ends recording through focusOutEvent, so one recording gives at most one
    // report.
    clearFocus();
    if (m_onRecorded) {
        m_onRecorded(*combo);
    }
}

void KeyRecorder::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_recording = true;
    ui::setTakesEveryKey(this, true);
    updateGeometry();
    update();
}

void KeyRecorder::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_recording = false;
    ui::setTakesEveryKey(this, false);
    updateGeometry();
    update();
}

void KeyRecorder::mousePressEvent(QMouseEvent *event)
{
    // Mouse presses set the focus explicitly and are accepted so they do not reach the parent.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void KeyRecorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    if (!m_recording) {
        painter.setFont(ui::uiFont(12.5));
        painter.setPen(colors.icon);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, u"+ Adicionar atalho"_s);
        return;
    }
    painter.setPen(QPen(colors.accent, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel border inside the widget and sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    ui::paintIcon(painter, ui::materialOrBlank(u"keyboard"), QRectF(10, height() / 2.0 - 8, 16, 16),
                  colors.icon);
    painter.setFont(ui::uiFont(12.5));
    painter.setPen(colors.text);
    // The text starts at 34, clear of the 16-pixel icon drawn from x 10.
    painter.drawText(rect().adjusted(34, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     u"Clique e pressione as teclas…"_s);
}

} // namespace pavlune::flows
