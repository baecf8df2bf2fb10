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

class TextLine;

/// The strip at the top of a panel: an optional icon, the title, and the panel's actions.
class PanelHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 40;
    static constexpr int horizontalPadding = 14;
    static constexpr int iconGap = 6;

    PanelHeader(const QString &title, const QList<QWidget *> &actions, QWidget *icon = nullptr,
                QWidget *parent = nullptr);

    TextLine *title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextLine *m_title;
};

} // namespace pavlune::ui
