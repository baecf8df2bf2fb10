#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace pavlune::ui {

/// A 6 × 6 circle in a colour of the owner's choice.
class StatusDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 6;

    explicit StatusDot(const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace pavlune::ui
