#pragma once

// The control that records one key combination for a new page keyboard shortcut. While it has
// the keyboard focus it takes every key before the window's shortcuts do; the next key of the
// table is reported with the modifiers held, and the focus is released.

#include "core/actions/shortcuts.h"

#include <QWidget>

#include <functional>

namespace pavlune::flows {

class KeyRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit KeyRecorder(std::function<void(const core::KeyCombo &)> onRecorded,
                         QWidget *parent = nullptr);

    bool isRecording() const { return m_recording; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const core::KeyCombo &)> m_onRecorded;
    bool m_recording = false;
};

} // namespace pavlune::flows
