/*
 * Lays out a group label as a horizontal row. The upper-cased label takes all spare width. An
 * optional count follows, fixed to the width of its own text. An optional trailing widget comes
 * last, after a trailingGap spacer. When onTap is given, the pointer becomes a hand, and a
 * left-button release inside the widget calls it.
 */
#include "ui/widgets/section_label.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

SectionLabel::SectionLabel(const QString &label, std::optional<int> count, QWidget *trailing,
                           std::function<void()> onTap, QWidget *parent)
    : QWidget(parent),
      m_label(new TextLine(label.toUpper(), sectionHeaderStyle(TeskColors::dark()).font,
                           &TeskColors::textMuted, 1, this)),
      m_onTap(std::move(onTap))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label, 1);
    if (count) {
        m_count = new TextLine(QString::number(*count), monoStyle(11).font, &TeskColors::textMuted,
                               1, this);
        m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // Fixing the count's width keeps it at its text's width, so only the label (stretch 1)
        // gains or loses width.
        m_count->setFixedWidth(m_count->sizeHint().width());
        layout->addWidget(m_count);
    }
    if (trailing != nullptr) {
        layout->addSpacing(trailingGap);
        layout->addWidget(trailing);
    }
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void SectionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget, for example after dragging off it, does not count as a tap.
    if (m_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        m_onTap();
    }
}

} // namespace pavlune::ui
