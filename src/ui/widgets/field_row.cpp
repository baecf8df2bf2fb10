/*
 * Builds a form row from a muted label, a field that takes the spare width, and a fixed-width slot
 * for a clear button. A second constructor puts the label line above the field. The clear button
 * lives inside the slot and is created, kept or removed by setOnClear, so the slot's width stays
 * reserved and the field keeps its place and focus when the button comes or goes.
 */
#include "ui/widgets/field_row.h"

#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

namespace {

class ClearButton : public QAbstractButton
{
public:
    explicit ClearButton(QWidget *parent) : QAbstractButton(parent)
    {
        setToolTip(QStringLiteral("Remover valor"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(FieldRow::clearSlotWidth, FieldRow::clearSlotWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(QPointF(0, 0), QSizeF(13, 13));
        drawGlyph(painter, Glyph::Close, box.translated(QRectF(rect()).center() - box.center()),
                  TeskColors::of(this).textMuted);
    }
};

} // namespace

FieldRow::FieldRow(const QString &label, QWidget *child, std::function<void()> onClear,
                   int labelWidth, QWidget *parent)
    : QWidget(parent), m_label(new TextLine(label, uiFont(11.5), &TeskColors::textMuted, 2, this)),
      m_slot(new QWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(0);
    // A fixed label width lets rows stacked on one page start their fields at the same x;
    // labelWidthFor computes one such width for a set of labels.
    m_label->setFixedWidth(labelWidth);
    layout->addWidget(m_label);
    child->setParent(this);
    // Only the horizontal policy is forced, so the field fills the width between label and slot
    // and keeps its own vertical behaviour.
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    layout->addWidget(child, 1);
    // The slot is reserved even without a button, so rows with and without a clear action give
    // their fields the same width.
    m_slot->setFixedWidth(clearSlotWidth);
    auto *slotLayout = new QHBoxLayout(m_slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);
    setOnClear(std::move(onClear));
}

FieldRow::FieldRow(Below, const QString &label, QWidget *child, std::function<void()> onClear,
                   QWidget *parent)
    : QWidget(parent), m_label(new TextLine(label, uiFont(11.5), &TeskColors::textMuted, 1, this)),
      m_slot(new QWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(m_label, 1);
    m_slot->setFixedWidth(clearSlotWidth);
    auto *slotLayout = new QHBoxLayout(m_slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_slot);
    column->addLayout(line);
    child->setParent(this);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    column->addWidget(child);
    setOnClear(std::move(onClear));
}

FieldRow *FieldRow::below(const QString &label, QWidget *child, std::function<void()> onClear,
                          QWidget *parent)
{
    return new FieldRow(Below{}, label, child, std::move(onClear), parent);
}

int FieldRow::labelWidthFor(const QStringList &labels, int minimum)
{
    const QFontMetrics metrics(uiFont(11.5));
    int width = minimum;
    for (const QString &label : labels) {
        for (const QString &word : label.split(u' ', Qt::SkipEmptyParts)) {
            // Width is measured per word, not per label, plus 2 px. For example, with minimum 56
            // and the labels "Start time" and "End", the result is the largest of 56 and the
            // advances of "Start", "time" and "End", each plus 2.
            width = std::max(width, metrics.horizontalAdvance(word) + 2);
        }
    }
    return width;
}

void FieldRow::setOnClear(std::function<void()> onClear)
{
    m_onClear = std::move(onClear);
    if (!m_onClear) {
        if (m_clear) {
            // Not at once: the click that cleared the value may still be running in it.
            m_clear->hide();
            m_clear->deleteLater();
            m_clear = nullptr;
        }
        return;
    }
    // When one action replaces another, the existing button stays: its click handler reads
    // m_onClear at click time, so the new action is the one that runs.
    if (m_clear) {
        return;
    }
    m_clear = new ClearButton(m_slot);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // The action may take the button away: it runs on a copy.
        if (const std::function<void()> action = m_onClear) {
            action();
        }
    });
    m_slot->layout()->addWidget(m_clear);
    m_clear->show();
}

} // namespace pavlune::ui
