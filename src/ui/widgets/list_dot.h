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

/// A 6 × 6 marker of a list row: the accent when active, else the dot colour of its shape;
/// square ones have corner radius 1, round ones 3.
class ListDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 6;

    ListDot(bool active, bool square, QWidget *parent = nullptr);

    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active;
    bool m_square;
};

} // namespace pavlune::ui
