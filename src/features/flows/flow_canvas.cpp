/*
 * Paints and edits a flow diagram. relayout recomputes the FlowLayout from the flow, the selection
 * and the fonts. paintEvent fills the background, sets the view transform and hands the items to
 * paintFlow. A left press is mapped through the inverse transform and hit-tested: an add button
 * opens the insert menu, a card's menu area opens the card menu, any other item is selected, and
 * empty space starts a pan. Block edits go through m_edits, whose onChanged lays the diagram out
 * again before telling the owner. The toolbar and the wheel change the FlowView, and viewChanged
 * updates the percentage label and repaints.
 */
#include "features/flows/flow_canvas.h"

#include "features/flows/step_kinds.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/tool_button.h"
#include "ui/widgets/widget_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QWidgetAction>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

// Changes the alpha of the copy it receives and returns that copy.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The icon, muted and accent tints follow the current look; every other tint comes from fixedTint.
QColor tintColor(Tint tint, const ui::TeskColors &colors)
{
    switch (tint) {
    case Tint::icon:
        return colors.icon;
    case Tint::muted:
        return colors.textMuted;
    case Tint::accent:
        return colors.accent;
    default:
        return fixedTint(tint);
    }
}

QIcon menuIcon(const QString &name, const QColor &color)
{
    return ui::glyphIcon(ui::materialOrBlank(name), color);
}

// A menu row that cannot be chosen: a group title.
void addHeader(QMenu *menu, const QString &title, const ui::TeskColors &colors)
{
    // The label sits in a disabled QWidgetAction, so the row shows as a title but cannot be
    // triggered.
    auto *label = new QLabel(title);
    label->setFixedHeight(22);
    label->setContentsMargins(12, 0, 12, 0);
    ui::setWidgetFont(label, ui::uiFont(10, QFont::Normal, 0.5));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colors.textMuted);
    label->setPalette(palette);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    menu->addAction(action);
}

} // namespace

// Items are drawn in layout order, so later items cover earlier ones. The caller sets any view
// transform beforehand.
void paintFlow(QPainter &painter, const FlowLayout &layout, const FlowFonts &fonts,
               const QWidget *widget)
{
    const ui::TeskColors &colors = ui::TeskColors::of(widget);
    const QColor line = lineColor();
    const QColor grey = fixedTint(Tint::grey);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const LayoutItem &item : layout.items) {
        switch (item.kind) {
        case ItemKind::line:
        case ItemKind::hline:
            painter.fillRect(item.rect, line);
            break;
        case ItemKind::startChip:
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(grey, 0.2));
            painter.drawRoundedRect(item.rect, 12, 12);
            painter.setPen(grey);
            painter.setFont(fonts.startChip);
            painter.drawText(item.rect, Qt::AlignCenter, item.title);
            break;
        case ItemKind::endDot:
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(fixedTint(Tint::error), 0.85));
            painter.drawEllipse(item.rect);
            ui::paintIcon(painter, ui::materialOrBlank(u"close"),
                          QRectF(item.rect.center() - QPointF(5, 5), QSizeF(10, 10)), Qt::white);
            break;
        case ItemKind::addButton:
            painter.setPen(QPen(grey, 1));
            painter.setBrush(colors.raised);
            // Shrinking by half a pixel keeps the one-pixel antialiased outline inside item.rect.
            painter.drawEllipse(item.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            ui::paintIcon(painter, ui::materialOrBlank(u"add"),
                          QRectF(item.rect.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), grey);
            break;
        case ItemKind::chip: {
            const QColor color = tintColor(item.tint, colors);
            painter.setPen(Qt::NoPen);
            // Accent chips get a lighter fill, 0.18, than the other tints, 0.25.
            painter.setBrush(withAlpha(color, item.tint == Tint::accent ? 0.18 : 0.25));
            painter.drawRoundedRect(item.rect, 4, 4);
            painter.setPen(color);
            painter.setFont(fonts.chip);
            painter.drawText(item.rect, Qt::AlignCenter, item.title);
            break;
        }
        case ItemKind::frame:
            painter.setPen(QPen(withAlpha(colors.accent, 0.35), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(item.rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            break;
        case ItemKind::card: {
            painter.setPen(QPen(item.selected ? colors.accent : colors.border, 1));
            painter.setBrush(colors.surface);
            painter.drawRoundedRect(item.rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            // The icon is 16 by 16, centred vertically at the box's left edge, and text starts 8
            // pixels after it. Example: box.left() 110 puts textLeft at 134. Text width stops at
            // menuRect.left() so the text does not run under the menu glyph.
            const QRectF box = item.rect.adjusted(10, 6, -2, -7);
            ui::paintIcon(painter, ui::materialOrBlank(item.icon),
                          QRectF(box.left(), box.center().y() - 8, 16, 16),
                          tintColor(item.tint, colors));
            const double textLeft = box.left() + 16 + 8;
            const double textWidth = item.menuRect.left() - textLeft;
            double y = box.top();
            // Each call draws one line at y and moves y down by that font's height, stacking
            // header, title and optional detail. The detail is monospace and muted for code,
            // otherwise accent.
            auto drawLine = [&](const QString &text, const QFont &font, const QColor &color) {
                const double height = QFontMetricsF(font).height();
                painter.setFont(font);
                painter.setPen(color);
                painter.drawText(QRectF(textLeft, y, textWidth, height),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
                y += height;
            };
            drawLine(item.header, fonts.header, colors.textMuted);
            drawLine(item.title, fonts.title, colors.text);
            if (!item.detail.isEmpty()) {
                drawLine(item.detail, item.codeDetail ? fonts.detailMono : fonts.detail,
                         item.codeDetail ? colors.textMuted : colors.accent);
            }
            ui::paintIcon(painter, ui::materialOrBlank(u"more_vert"),
                          QRectF(item.menuRect.center() - QPointF(7.5, 7.5), QSizeF(15, 15)),
                          colors.icon);
            break;
        }
        }
    }
}

// Mouse tracking is off, so move events arrive only while a button is held, which is all panning
// needs.
FlowCanvas::FlowCanvas(core::ActionFlow &flow, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_flow(flow), m_hooks(std::move(hooks))
{
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    m_edits.onSelect = [this](core::FlowNode *node) {
        m_selected = node;
        if (m_hooks.onSelect) {
            m_hooks.onSelect(node);
        }
    };
    // The layout is rebuilt before the owner's hook runs, so the owner sees the new layout.
    m_edits.onChanged = [this] {
        relayout();
        if (m_hooks.onChanged) {
            m_hooks.onChanged();
        }
    };

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(u"flowZoomBar"_s);
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    const QColor iconColor = ui::TeskColors::of(this).icon;
    // Zooming out by 1/1.2 exactly undoes one zoom in by 1.2.
    row->addWidget(new ui::ToolButton(menuIcon(u"remove"_s, iconColor), u"Diminuir zoom"_s,
                                      [this] { zoomBy(1 / 1.2); }));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setFixedWidth(44);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    ui::setWidgetFont(m_zoomLabel, ui::uiFont(12));
    row->addWidget(m_zoomLabel);
    row->addWidget(new ui::ToolButton(menuIcon(u"add"_s, iconColor), u"Aumentar zoom"_s,
                                      [this] { zoomBy(1.2); }));
    row->addWidget(new ui::ToolButton(menuIcon(u"center_focus_strong_outlined"_s, iconColor),
                                      u"Centralizar"_s, [this] { fitView(); }));
    // The style sheet is applied before adjustSize so the toolbar's size includes it. The first
    // fit waits for resizeEvent, since the widget has no size yet.
    applyLook();
    m_toolbar->adjustSize();
    relayout();
    viewChanged();
}

void FlowCanvas::applyLook()
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    m_toolbar->setStyleSheet(
        u"#flowZoomBar { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
            colors.surface.name(), colors.divider.name()));
    update();
}

void FlowCanvas::setSelected(const core::FlowNode *node)
{
    m_selected = node;
    relayout();
}

void FlowCanvas::relayout()
{
    // The layout depends on the selection, so selecting a block lays out again to move the accent
    // border.
    m_layout = layoutFlow(m_flow, m_selected, m_fonts);
    update();
}

// Step and periodic blocks come from the owner's hooks when they are set, and from built-in
// defaults otherwise. kind is used only for InsertChoice::step.
core::FlowNodePtr FlowCanvas::nodeFor(InsertChoice choice, core::StepKind kind) const
{
    switch (choice) {
    case InsertChoice::step:
        return core::makeAction(m_hooks.newStep ? m_hooks.newStep(kind)
                                                : core::ActionStep{.kind = kind});
    case InsertChoice::condition:
        return std::make_shared<core::FlowCondition>(QString());
    case InsertChoice::periodic:
        return m_hooks.newPeriodic
                   ? m_hooks.newPeriodic()
                   : std::make_shared<core::FlowPeriodic>(u"1000"_s, false, QString(), false);
    case InsertChoice::stop:
        return std::make_shared<core::FlowStop>();
    }
    return nullptr;
}

// The menu deletes itself on close, and m_menu, a QPointer, becomes null then. The button's list
// and index are copied into the handlers, so insert still targets the same place after the menu is
// gone.
void FlowCanvas::openInsertMenu(const LayoutItem &button, QPoint at)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    core::FlowNodes *list = button.list;
    const int index = button.index;
    auto insert = [this, list, index](core::FlowNodePtr node) {
        m_edits.insert(*list, index, std::move(node));
    };
    // Each group gets a disabled title row followed by one action per step kind.
    for (const KindGroup &group : kindGroups()) {
        addHeader(menu, group.title, colors);
        for (const core::StepKind kind : group.kinds) {
            QAction *action =
                menu->addAction(menuIcon(kindIconName(kind), colors.icon), kindLabel(kind));
            connect(action, &QAction::triggered, this,
                    [this, insert, kind] { insert(nodeFor(InsertChoice::step, kind)); });
        }
    }
    menu->addSeparator();
    const std::pair<InsertChoice, std::tuple<QString, QString, QColor>> tail[] = {
        {InsertChoice::condition,
         {u"Condição (se / senão)"_s, u"call_split"_s, fixedTint(Tint::warning)}},
        {InsertChoice::periodic, {u"Ação periódica (repetir)"_s, u"timer_outlined"_s, colors.icon}},
        {InsertChoice::stop, {u"Parar fluxo"_s, u"stop_circle_outlined"_s, fixedTint(Tint::error)}},
    };
    for (const auto &[choice, look] : tail) {
        const auto &[label, icon, color] = look;
        QAction *action = menu->addAction(menuIcon(icon, color), label);
        // StepKind::custom is passed only because nodeFor needs a kind; it ignores it for these
        // choices.
        connect(action, &QAction::triggered, this,
                [this, insert, choice] { insert(nodeFor(choice, core::StepKind::custom)); });
    }
    m_menu = menu;
    menu->popup(at);
}

void FlowCanvas::openCardMenu(const LayoutItem &card, QPoint at)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    core::FlowNodes *list = card.list;
    const int index = card.index;
    QAction *up = menu->addAction(u"Mover para cima"_s);
    up->setEnabled(card.canUp);
    // Moves shift the block by one place; the actions are disabled where the layout says the block
    // cannot move that way.
    connect(up, &QAction::triggered, this, [this, list, index] { m_edits.move(*list, index, -1); });
    QAction *down = menu->addAction(u"Mover para baixo"_s);
    down->setEnabled(card.canDown);
    connect(down, &QAction::triggered, this,
            [this, list, index] { m_edits.move(*list, index, +1); });
    QAction *remove = menu->addAction(u"Remover"_s);
    connect(remove, &QAction::triggered, this,
            [this, list, index] { m_edits.remove(*list, index); });
    m_menu = menu;
    menu->popup(at);
}

void FlowCanvas::zoomBy(double factor)
{
    m_view.zoom(factor);
    viewChanged();
}

void FlowCanvas::fitView()
{
    // While hidden, this does nothing; resizeEvent performs the first fit once the widget has a
    // real size.
    if (!isVisible()) {
        return;
    }
    m_view.fit(m_layout.size);
    viewChanged();
}

void FlowCanvas::viewChanged()
{
    m_zoomLabel->setText(m_view.percentText());
    update();
}

void FlowCanvas::placeToolbar()
{
    m_toolbar->adjustSize();
    // Keeps the toolbar 12 pixels from the bottom-right corner. Example: width 800 and a toolbar
    // 150 wide give x = 638. raise keeps it above the other children.
    m_toolbar->move(width() - 12 - m_toolbar->width(), height() - 12 - m_toolbar->height());
    m_toolbar->raise();
}

void FlowCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::TeskColors::of(this).background);
    // The transform maps content coordinates to widget coordinates for everything paintFlow draws.
    painter.setTransform(m_view.transform());
    paintFlow(painter, m_layout, m_fonts, this);
}

void FlowCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view.setViewport(size());
    placeToolbar();
    // Fits only once, on the first non-empty size, so later resizes keep the user's zoom and pan.
    if (!m_fitted && width() > 0 && height() > 0) {
        m_fitted = true;
        m_view.fit(m_layout.size);
        viewChanged();
    }
}

void FlowCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Example: at zoom 2 with no offset, a click at (200, 100) maps to content point (100, 50).
    const QPointF at = m_view.transform().inverted().map(event->position());
    const FlowLayout::Hit hit = m_layout.hitTest(at);
    const QPoint global = event->globalPosition().toPoint();
    // The checks run in order: add button, then a card's menu area, then any other item, then
    // empty space.
    if (hit.item && hit.item->kind == ItemKind::addButton) {
        openInsertMenu(*hit.item, global);
    } else if (hit.item && hit.menu) {
        openCardMenu(*hit.item, global);
    } else if (hit.item) {
        // Goes through m_edits.onSelect so the owner's hook sees the selection, then lays out
        // again for the highlight.
        m_edits.onSelect(hit.item->node);
        relayout();
    } else {
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void FlowCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom) {
        // Pans by the distance since the last move, then moves the start point. Example: a press
        // at x 100 and a move to 110 pans 10 pixels.
        m_view.pan(event->position() - *m_dragFrom);
        m_dragFrom = event->position();
        viewChanged();
    }
}

void FlowCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragFrom) {
        m_dragFrom.reset();
        unsetCursor();
    }
}

void FlowCanvas::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Uses the vertical delta, or the horizontal one when there is no vertical delta, negated. One
    // standard notch of 120 becomes -120. The Shift and Ctrl flags go to the view as well.
    const double dy = -(delta.y() != 0 ? delta.y() : delta.x());
    m_view.wheel(dy, event->modifiers().testFlag(Qt::ShiftModifier),
                 event->modifiers().testFlag(Qt::ControlModifier), event->position());
    viewChanged();
    event->accept();
}

} // namespace pavlune::flows
