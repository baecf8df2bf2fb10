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

/// A vertical line 1 wide in the border colour, with a margin on each side.
class VDivider : public QWidget
{
    Q_OBJECT

public:
    VDivider(int height, int margin, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_margin;
};

} // namespace pavlune::ui
