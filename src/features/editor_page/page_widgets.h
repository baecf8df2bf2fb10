#pragma once

// Small painted pieces of the editor page: a one-line label whose text can change, and a button
// that draws itself with a paint function. Both read their colours from the applied look when
// drawn, so a switch between dark and light needs no rebuild.

#include "ui/look/tesk_colors.h"
#include "ui/widgets/scaled_row.h"

#include <QAbstractButton>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;

namespace pavlune::editor_page {

/// One line of text cut with an ellipsis, in a colour role of the look (or a fixed colour).
class Label final : public QWidget
{
    Q_OBJECT

public:
    Label(const QString &text, const QFont &font, QColor ui::TeskColors::*role,
          QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setRole(QColor ui::TeskColors::*role);
    void setColor(std::optional<QColor> color);
    void setAlignment(Qt::Alignment alignment);
    /// The text as drawn now (cut when it does not fit).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor ui::TeskColors::*m_role;
    std::optional<QColor> m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

/// A button of a fixed size drawn by `paint` (given whether the pointer is over it); a click
/// runs its action. At a scale below 1 it is that much smaller and `paint` still draws into the
/// rectangle of its natural size, through a painter scaled to fit.
class PaintedButton final : public QAbstractButton, public ui::Scalable
{
    Q_OBJECT

public:
    using Paint =
        std::function<void(QPainter &, const QRect &, const ui::TeskColors &, bool hover)>;

    PaintedButton(QSize size, Paint paint, std::function<void()> action, QWidget *parent = nullptr);

    void setPaint(Paint paint);
    QSize sizeHint() const override { return m_size; }
    /// Changes the width at scale 1.
    void setNaturalWidth(int width);
    QSize naturalSize() const override { return m_size; }
    void setScale(double scale) override;
    double scale() const override { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QSize m_size;
    double m_scale = 1;
    Paint m_paint;
    bool m_hover = false;
};

/// An item of the navigation rail, 56 × 42: a 38 × 38 button with the item's icon, whose
/// background fades over `fadeDuration` between transparent, hovered and selected, with a bar
/// at the item's left edge while it is active. Its label shows above the item once the pointer
/// has rested on it for `tooltipDelay`.
class RailButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int itemWidth = 56;
    static constexpr int itemHeight = 42;
    static constexpr std::chrono::milliseconds fadeDuration{200};
    static constexpr std::chrono::milliseconds tooltipDelay{300};

    RailButton(QString icon, QString label, std::function<bool()> active,
               std::function<void()> action, QWidget *parent = nullptr);
    ~RailButton() override;

    QSize sizeHint() const override { return {itemWidth, itemHeight}; }
    /// Reads whether the item is active again and fades to its background.
    void refresh();
    bool isActive() const { return m_active; }
    /// The background painted now (transparent when none).
    QColor background() const;
    /// The label above the item while it is shown; null otherwise.
    QWidget *shownTooltip() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor targetBackground() const;
    void fadeToTarget();
    void showTooltip();
    void hideTooltip();

    QString m_icon;
    QString m_label;
    std::function<bool()> m_activeNow;
    bool m_active = false;
    bool m_hover = false;
    QColor m_background;
    QVariantAnimation m_fade;
    QTimer m_tooltipTimer;
    QPointer<QLabel> m_tooltip;
};

/// Three or more equal tabs in a raised strip 34 high; a click on a tab shows it.
class TabStrip final : public QWidget
{
    Q_OBJECT

public:
    TabStrip(QStringList tabs, int current, std::function<void(int)> onChanged,
             QWidget *parent = nullptr);

    /// The least space between a label and its tab's sides; below it the labels shrink.
    static constexpr double labelMargin = 3;
    static constexpr double minLabelSize = 8;
    /// The size of the labels' font at the strip's width.
    double labelSize() const;

    int current() const { return m_current; }
    void setCurrent(int index);
    /// The rectangle of tab `index`.
    QRectF tabRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_tabs;
    int m_current;
    std::function<void(int)> m_onChanged;
};

/// Draws the Material icon `name` centred in `box` at `size`.
void drawIcon(QPainter &painter, const QString &name, const QRectF &box, double size,
              const QColor &color);

} // namespace pavlune::editor_page
