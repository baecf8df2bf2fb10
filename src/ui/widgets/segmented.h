#pragma once

#include "ui/look/tesk_colors.h"
#include "ui/widgets/control_group.h"

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace pavlune::ui {

/// One choice of a segmented control: its value, its label (a text, an icon or both) and tooltip.
struct Segment
{
    QVariant value;
    QString text;
    QIcon icon;
    QString tooltip;
};

/// A row of segments of which the one whose value equals the selected value is highlighted. A
/// tap on a segment reports its value, also when it is the selected one.
class Segmented : public ControlGroup
{
    Q_OBJECT

public:
    static constexpr int segmentHeight = 26;
    static constexpr int segmentPadding = 10;
    static constexpr int segmentRadius = 6;
    static constexpr int iconSize = 15;
    static constexpr double textPixels = 12;
    /// A segment's tooltip shows sooner than the look's others.
    static constexpr std::chrono::milliseconds toolTipDelay{400};

    Segmented(const QList<Segment> &segments, const QVariant &selected,
              std::function<void(const QVariant &)> onChanged, QWidget *parent = nullptr);

    /// The owner's new selected value.
    void setSelected(const QVariant &selected);
    QVariant selected() const { return m_selected; }
    /// The segment buttons, in order.
    QList<QAbstractButton *> buttons() const { return m_buttons; }

private:
    QVariant m_selected;
    QList<QAbstractButton *> m_buttons;
};

} // namespace pavlune::ui
