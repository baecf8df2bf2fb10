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

class QHBoxLayout;

namespace pavlune::ui {

/// The frame of a segmented control and of a control group: the raised colour, a 1-px divider
/// border, corner radius 9 and padding 3 around a row only as wide as its children.
class ControlGroup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 3;
    static constexpr int cornerRadius = 9;

    explicit ControlGroup(const QList<QWidget *> &children = {}, QWidget *parent = nullptr);

    void addChild(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

} // namespace pavlune::ui
