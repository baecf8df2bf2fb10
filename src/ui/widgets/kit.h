#pragma once

// The small pieces of the editor's kit: the segmented control and its frame, dividers, dots,
// cards and section labels. They keep no state beyond what their owner gives them.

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

class TextLine;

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

/// A child on a raised card: 1-px card border, corner radius 8, padding 12 × 10. With a tap
/// action the whole card is tappable.
class TeskCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;
    static constexpr QMargins padding{12, 10, 12, 10};

    explicit TeskCard(QWidget *child, std::function<void()> onTap = {}, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onTap;
};

/// The label of a group in a list: upper-cased, then an optional count and trailing widget.
class SectionLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int trailingGap = 6;

    SectionLabel(const QString &label, std::optional<int> count = std::nullopt,
                 QWidget *trailing = nullptr, std::function<void()> onTap = {},
                 QWidget *parent = nullptr);

    TextLine *label() const { return m_label; }
    /// The count's text, or null without a count.
    TextLine *count() const { return m_count; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TextLine *m_label;
    TextLine *m_count = nullptr;
    std::function<void()> m_onTap;
};

} // namespace pavlune::ui
