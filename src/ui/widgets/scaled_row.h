#pragma once

// A row of controls that shrinks as one piece when its place is too narrow. Qt has no scaling of
// widgets, and drawing the row into a graphics view or a picture would leave the real widgets
// where the pointer, the pop-up menus, the tooltips and the focus chain do not see what is
// drawn. So every control of the row takes the scale itself: it becomes a real widget of its
// natural size times the scale and draws its natural picture through a scaled painter (text and
// icons stay vectors, so they stay sharp). Clicks, menus opened under a control, tooltips and
// focus then work on the scaled row as on any other.

#include <QWidget>

#include <vector>

namespace pavlune::ui {

/// A control that can be drawn at a scale: it then takes its natural size times the scale and
/// draws the picture of its natural size scaled to it.
class Scalable
{
public:
    virtual ~Scalable() = default;
    /// The size at scale 1.
    virtual QSize naturalSize() const = 0;
    /// The scale it is drawn at, in (0, 1]; it sets its own size to match.
    virtual void setScale(double scale) = 0;
    virtual double scale() const = 0;

    /// `natural` times `scale`, rounded.
    static QSize scaled(QSize natural, double scale);
};

/// Scalable controls left to right, each after its own gap (counted only while the control is
/// shown) and centred vertically; at a scale the gaps and the controls shrink alike. The row's
/// size is its natural size times its scale. A row can hold rows.
///
/// Whoever changes a control's natural size calls `relayout`; showing or hiding a control
/// relays the row by itself. Either way the holder of the row hears of it (a layout request).
class ScaledRow : public QWidget, public Scalable
{
    Q_OBJECT

public:
    explicit ScaledRow(QWidget *parent = nullptr);

    /// Adds `control` (a `Scalable`) after a gap of `gapBefore` at scale 1.
    void addControl(QWidget *control, int gapBefore = 0);
    /// Takes the natural sizes of the controls again and places them.
    void relayout();

    QSize naturalSize() const override;
    void setScale(double scale) override;
    double scale() const override { return m_scale; }
    QSize sizeHint() const override { return naturalSize(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QWidget *widget;
        Scalable *scalable;
        int gapBefore;
    };

    std::vector<Item> m_items;
    double m_scale = 1;
    bool m_placing = false;
};

} // namespace pavlune::ui
