#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

/// The strip beside a resizable panel: 5 wide with a divider line in its middle. A horizontal
/// drag anywhere on it reports each movement since the previous one, and its end.
class ResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripWidth = 5;

    ResizeHandle(std::function<void(double)> onDrag, std::function<void()> onEnd,
                 QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(double)> m_onDrag;
    std::function<void()> m_onEnd;
    std::optional<double> m_lastX;
};

} // namespace pavlune::ui
