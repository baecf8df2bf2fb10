/*
 * Turns an ActionFlow into a flat list of positioned LayoutItems for the flow canvas, and answers
 * hit tests on that list. Builder walks the node lists recursively and makes each piece into a Box
 * whose items sit at the Box's own origin: the start chip, add buttons, cards, periodic frames and
 * condition branch rows. ColumnBox stacks boxes centred on one axis, and Box::place shifts a
 * child's items into its parent. Cards and add buttons keep a pointer to the node list they belong
 * to and an index into it, so the canvas can edit the flow in place. layoutFlow then shifts
 * everything by contentPadding.
 */
#include "features/flows/flow_layout.h"

#include "core/actions/condition.h"
#include "features/flows/step_kinds.h"
#include "ui/look/tesk_theme.h"

#include <QFontMetricsF>

#include <algorithm>

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::FlowNode;
using core::FlowNodes;

namespace {

// Connector lines are 2 wide. Pieces centre them with (width - lineWidth) / 2.
constexpr double lineWidth = 2;
constexpr double addDiameter = 20;
constexpr double addLine = 8;
constexpr double endDotSize = 14;
// Left, top, right and bottom padding inside a card. The right side leaves room for the menu
// button, which sits in the text area.
constexpr QMarginsF cardPadding{10, 6, 2, 7};
constexpr double cardIcon = 16;
constexpr double cardIconGap = 8;
constexpr double menuButton = 20;
constexpr double branchPadding = 18;

/// A laid-out piece with its items at its own origin.
struct Box
{
    double width = 0;
    double height = 0;
    std::vector<LayoutItem> items;

    // Moves a child's items into this box, offset by (x, y). The parent's own width and height are
    // not changed; callers set them.
    void place(Box &&child, double x, double y)
    {
        for (LayoutItem &item : child.items) {
            item.rect.translate(x, y);
            if (!item.menuRect.isNull()) {
                item.menuRect.translate(x, y);
            }
            items.push_back(std::move(item));
        }
    }
};

/// Children stacked on one vertical axis, each centred.
class ColumnBox
{
public:
    void add(Box &&box) { m_children.push_back(std::move(box)); }

    // Width is the widest child, and each child is centred on it. For example, a 20-wide add
    // button in a column 240 wide lands at x = 110. Children are stacked from y 0 with no gaps.
    Box take()
    {
        Box column;
        for (const Box &child : m_children) {
            column.width = std::max(column.width, child.width);
        }
        double y = 0;
        for (Box &child : m_children) {
            const double x = (column.width - child.width) / 2;
            // The height is read before the child is moved away.
            const double height = child.height;
            column.place(std::move(child), x, y);
            y += height;
        }
        column.height = y;
        return column;
    }

private:
    std::vector<Box> m_children;
};

// A vertical connector of the given length.
Box lineBox(double length)
{
    Box box;
    box.width = lineWidth;
    box.height = length;
    box.items.push_back(
        LayoutItem{.kind = ItemKind::line, .rect = QRectF(0, 0, lineWidth, length)});
    return box;
}

// A 2-pixel-high horizontal bar centred on y, with the ends in either order. For example,
// hline(30, 10, 5) covers x 10 to 30 and y 4 to 6.
LayoutItem hline(double x1, double x2, double y)
{
    return LayoutItem{
        .kind = ItemKind::hline,
        .rect = QRectF(QPointF(std::min(x1, x2), y - 1), QPointF(std::max(x1, x2), y + 1))};
}

class Builder
{
public:
    // Font metrics are made once per layout. The selected block is recognised by address.
    Builder(const FlowFonts &fonts, const FlowNode *selected)
        : m_fonts(fonts), m_selected(selected), m_header(fonts.header), m_title(fonts.title),
          m_detail(fonts.detail), m_detailMono(fonts.detailMono), m_chip(fonts.chip),
          m_start(fonts.startChip)
    {
    }

    // Builds one node list: an add button before each node, with its insert index, then the node's
    // block. Only the root column resets the numbering and adds the start chip and end dot, so
    // numbers run on through nested lists.
    Box column(FlowNodes &nodes, bool root)
    {
        ColumnBox column;
        if (root) {
            m_actionNo = 0;
            m_conditionNo = 0;
            column.add(startChip());
        }
        for (int i = 0; i < int(nodes.size()); ++i) {
            column.add(addButton(nodes, i));
            column.add(block(nodes, i));
        }
        // A list that ends in a stop gets no trailing add button, and at the root no end dot.
        if (continues(nodes)) {
            column.add(addButton(nodes, int(nodes.size())));
            if (root) {
                Box dot;
                dot.width = endDotSize;
                dot.height = endDotSize;
                dot.items.push_back(LayoutItem{.kind = ItemKind::endDot,
                                               .rect = QRectF(0, 0, endDotSize, endDotSize)});
                column.add(std::move(dot));
            }
        }
        return column.take();
    }

private:
    Box startChip()
    {
        const QString text = u"Início"_s;
        // The start chip is its text width plus 28 wide and its font height plus 10 tall.
        const QSizeF size(m_start.horizontalAdvance(text) + 28, m_start.height() + 10);
        Box box;
        box.width = size.width();
        box.height = size.height();
        box.items.push_back(LayoutItem{
            .kind = ItemKind::startChip, .rect = QRectF(QPointF(), size), .title = text});
        return box;
    }

    Box chip(const QString &text, Tint tint)
    {
        const QSizeF size(m_chip.horizontalAdvance(text) + 16, m_chip.height() + 4);
        Box box;
        box.width = size.width();
        box.height = size.height();
        box.items.push_back(LayoutItem{
            .kind = ItemKind::chip, .rect = QRectF(QPointF(), size), .title = text, .tint = tint});
        return box;
    }

    Box addButton(FlowNodes &nodes, int index)
    {
        Box box;
        box.width = addDiameter;
        // A circle with an 8-long line above and below, 36 in all. The lines sit at x = (20 - 2) /
        // 2 = 9, on the circle's centre.
        box.height = addLine * 2 + addDiameter;
        const double x = (addDiameter - lineWidth) / 2;
        box.items.push_back(
            LayoutItem{.kind = ItemKind::line, .rect = QRectF(x, 0, lineWidth, addLine)});
        box.items.push_back(LayoutItem{.kind = ItemKind::addButton,
                                       .rect = QRectF(0, addLine, addDiameter, addDiameter),
                                       .list = &nodes,
                                       .index = index});
        box.items.push_back(LayoutItem{
            .kind = ItemKind::line, .rect = QRectF(x, addLine + addDiameter, lineWidth, addLine)});
        return box;
    }

    Box card(FlowNodes &nodes, int i, int number)
    {
        FlowNode *node = nodes[size_t(i)].get();
        LayoutItem item{.kind = ItemKind::card, .node = node, .list = &nodes, .index = i};
        item.selected = node == m_selected;
        // Move up or down is offered only within the card's own list: not for the first node, and
        // not for the last one.
        item.canUp = i >= 1;
        item.canDown = i < int(nodes.size()) - 1;
        QString title;
        QString detail;
        if (const auto *action = node->as<core::FlowAction>()) {
            item.header = u"Ação "_s + QString::number(number);
            title = kindLabel(action->step.kind);
            item.icon = kindIconName(action->step.kind);
            // Custom steps use the muted tint and show their detail in the monospace font.
            const bool custom = action->step.kind == core::StepKind::custom;
            item.tint = custom ? Tint::muted : Tint::icon;
            item.codeDetail = custom;
            detail = stepDetail(action->step);
        } else if (const auto *condition = node->as<core::FlowCondition>()) {
            item.header = u"Ação condicional "_s + QString::number(number);
            // An empty condition shows a placeholder title instead of a formatted expression.
            title = condition->condition.trimmed().isEmpty()
                        ? u"defina a condição"_s
                        : core::prettyExpr(condition->condition);
            item.icon = u"call_split"_s;
            item.tint = Tint::warning;
        } else if (node->as<core::FlowStop>()) {
            item.header = u"Fim"_s;
            title = u"Parar fluxo"_s;
            item.icon = u"stop_circle_outlined"_s;
            item.tint = Tint::error;
        } else if (const auto *periodic = node->as<core::FlowPeriodic>()) {
            item.header = u"Ação "_s + QString::number(number);
            title = u"Ação periódica"_s;
            item.icon = u"timer_outlined"_s;
            item.tint = Tint::accent;
            detail = u"a cada "_s + periodic->ms + u" ms"_s;
        }
        // Text width is the card width less 10 + 2 padding, the 16 icon, its 8 gap and the 20 menu
        // button, which is cardWidth - 56. Title and detail are cut with an ellipsis to that
        // width.
        const double textWidth = cardWidth - cardPadding.left() - cardPadding.right() - cardIcon -
                                 cardIconGap - menuButton;
        item.title = m_title.elidedText(title.simplified(), Qt::ElideRight, textWidth);
        const QFontMetricsF &detailMetrics = item.codeDetail ? m_detailMono : m_detail;
        item.detail = detail.isEmpty() ? QString()
                                       : detailMetrics.elidedText(detail.simplified(),
                                                                  Qt::ElideRight, textWidth);
        // Padding plus the header and title lines, plus a detail line only when there is a detail.
        // The total is rounded up to whole pixels.
        double height =
            cardPadding.top() + m_header.height() + m_title.height() + cardPadding.bottom();
        if (!item.detail.isEmpty()) {
            height += detailMetrics.height();
        }
        height = std::ceil(height);
        item.rect = QRectF(0, 0, cardWidth, height);
        // The menu button sits at the card's right edge, centred vertically.
        item.menuRect = QRectF(cardWidth - cardPadding.right() - menuButton,
                               (height - menuButton) / 2, menuButton, menuButton);
        Box box;
        box.width = cardWidth;
        box.height = height;
        box.items.push_back(std::move(item));
        return box;
    }

    Box block(FlowNodes &nodes, int i)
    {
        FlowNode *node = nodes[size_t(i)].get();
        int number = 0;
        // Actions and periodic blocks share one counter, and conditions have their own. Stops get
        // no number. A block is numbered before the blocks nested inside it.
        if (node->as<core::FlowAction>() || node->as<core::FlowPeriodic>()) {
            number = ++m_actionNo;
        } else if (node->as<core::FlowCondition>()) {
            number = ++m_conditionNo;
        }
        Box cardBox = card(nodes, i, number);
        if (auto *periodic = node->as<core::FlowPeriodic>()) {
            ColumnBox column;
            column.add(std::move(cardBox));
            column.add(lineBox(10));
            column.add(chip(u"REPETE A CADA "_s + periodic->ms + u" ms"_s, Tint::accent));
            // The body is laid out as a nested column: its add buttons edit periodic->body, and it
            // has no start chip or end dot.
            Box body = this->column(periodic->body, false);
            Box frame;
            // The body is inset 16 on each side. The frame rect starts 4 below the top and extends
            // 8 past the body's height, so the box is 4 + body + 8 tall.
            frame.width = body.width + 32;
            frame.height = 4 + body.height + 8;
            frame.items.push_back(LayoutItem{.kind = ItemKind::frame,
                                             .rect = QRectF(0, 4, frame.width, body.height + 8)});
            frame.place(std::move(body), 16, 4);
            column.add(std::move(frame));
            return column.take();
        }
        if (auto *condition = node->as<core::FlowCondition>()) {
            ColumnBox column;
            column.add(std::move(cardBox));
            column.add(lineBox(10));
            column.add(branchRow(*condition));
            return column.take();
        }
        return cardBox;
    }

    struct Branch
    {
        Box inner;
        double naturalHeight = 0;
        bool continues = false;
    };

    // A branch is a short line, a labelled chip, then the branch's nodes. naturalHeight leaves 12
    // below them.
    Branch branch(const QString &label, Tint tint, FlowNodes &nodes)
    {
        Branch branch;
        branch.continues = continues(nodes);
        ColumnBox column;
        column.add(lineBox(12));
        column.add(chip(label, tint));
        column.add(this->column(nodes, false));
        branch.inner = column.take();
        branch.naturalHeight = branch.inner.height + 12;
        return branch;
    }

    // The branch box at its padded width, as tall as the row, with its bar at the top.
    Box branchBox(Branch &&branch, double rowHeight, bool isLeft)
    {
        Box box;
        box.width = branch.inner.width + 2 * branchPadding;
        box.height = rowHeight;
        // The branch's centre line, which its inner column is centred on, since the padding is
        // equal on both sides.
        const double axis = box.width / 2;
        // The top bar runs from the branch's axis toward the seam between the two branches: to the
        // right edge for the left branch, from the left edge for the right one.
        box.items.push_back(isLeft ? hline(axis - 1, box.width, 1) : hline(0, axis + 1, 1));
        const double innerHeight = branch.inner.height;
        box.place(std::move(branch.inner), branchPadding, 0);
        // A branch that does not end in a stop gets a line from the bottom of its content down to
        // the row's bottom, where the joining bar is drawn.
        if (branch.continues) {
            box.items.push_back(LayoutItem{.kind = ItemKind::line,
                                           .rect = QRectF(axis - lineWidth / 2, innerHeight,
                                                          lineWidth, rowHeight - innerHeight)});
        }
        return box;
    }

    Box branchRow(core::FlowCondition &condition)
    {
        Branch left = branch(u"VERDADEIRO"_s, Tint::success, condition.thenNodes);
        Branch right = branch(u"FALSO"_s, Tint::muted, condition.elseNodes);
        // Both branches are made as tall as the taller one, so their continuing lines end at the
        // same height.
        const double height = std::max(left.naturalHeight, right.naturalHeight);
        const bool leftContinues = left.continues;
        const bool rightContinues = right.continues;
        Box leftBox = branchBox(std::move(left), height, true);
        Box rightBox = branchBox(std::move(right), height, false);
        Box row;
        const double leftWidth = leftBox.width;
        row.width = leftBox.width + rightBox.width;
        row.height = height;
        // The bottom bar joins the axes of the continuing branches. A branch that ends in a stop
        // is replaced by the row's middle; for example, if only the left one continues, the bar
        // runs from the left axis to row.width / 2 + 1.
        if (leftContinues || rightContinues) {
            const double x1 = leftContinues ? leftWidth / 2 - 1 : row.width / 2 - 1;
            const double x2 =
                rightContinues ? leftWidth + (row.width - leftWidth) / 2 + 1 : row.width / 2 + 1;
            row.items.push_back(hline(x1, x2, height - 1));
        }
        row.place(std::move(leftBox), 0, 0);
        row.place(std::move(rightBox), leftWidth, 0);
        return row;
    }

    const FlowFonts &m_fonts;
    const FlowNode *m_selected;
    QFontMetricsF m_header;
    QFontMetricsF m_title;
    QFontMetricsF m_detail;
    QFontMetricsF m_detailMono;
    QFontMetricsF m_chip;
    QFontMetricsF m_start;
    int m_actionNo = 0;
    int m_conditionNo = 0;
};

} // namespace

FlowFonts FlowFonts::standard()
{
    FlowFonts fonts;
    fonts.startChip = ui::uiFont(11.5, QFont::DemiBold);
    fonts.header = ui::uiFont(10);
    fonts.title = ui::uiFont(12, QFont::Bold);
    fonts.detail = ui::uiFont(11);
    fonts.detailMono = ui::monoStyle(11).font;
    fonts.chip = ui::uiFont(10, QFont::Bold);
    return fonts;
}

// Returns a default-constructed QColor for any tint not listed here.
QColor fixedTint(Tint tint)
{
    switch (tint) {
    case Tint::success:
        return QColor::fromRgba(0xFF61D19A);
    case Tint::warning:
        return QColor::fromRgba(0xFFE3B341);
    case Tint::error:
        return QColor::fromRgba(0xFFE5675F);
    case Tint::grey:
        return QColor::fromRgba(0xFF6B7079);
    default:
        return {};
    }
}

QColor lineColor()
{
    QColor color = QColor::fromRgba(0xFF6B7079);
    // The connector colour is drawn at 80% opacity.
    color.setAlphaF(0.8F);
    return color;
}

bool continues(const FlowNodes &nodes)
{
    // An empty list counts as continuing, so it still gets an add button after it.
    return nodes.empty() || !nodes.back()->as<core::FlowStop>();
}

FlowLayout layoutFlow(const core::ActionFlow &flow, const FlowNode *selected,
                      const FlowFonts &fonts)
{
    Builder builder(fonts, selected);
    // The layout addresses the flow's lists to edit them in place.
    auto &nodes = const_cast<FlowNodes &>(flow.nodes);
    Box root = builder.column(nodes, true);
    FlowLayout layout;
    // The size adds contentPadding on both sides of the root column.
    layout.size = QSizeF(root.width + 2 * contentPadding, root.height + 2 * contentPadding);
    for (LayoutItem &item : root.items) {
        item.rect.translate(contentPadding, contentPadding);
        if (!item.menuRect.isNull()) {
            item.menuRect.translate(contentPadding, contentPadding);
        }
    }
    layout.items = std::move(root.items);
    return layout;
}

FlowLayout::Hit FlowLayout::hitTest(QPointF at) const
{
    // Items are searched from last to first, so nested items, which are placed after their frame,
    // are found first. Only cards and add buttons can be hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind == ItemKind::card && it->rect.contains(at)) {
            return Hit{&*it, it->menuRect.contains(at)};
        }
        if (it->kind == ItemKind::addButton) {
            // The circle, not its bounding square.
            const QPointF d = at - it->rect.center();
            // A point is inside when its distance from the centre is at most the radius. For a
            // 20-wide button, an offset of (7, 7) gives 98 ≤ 100 and hits; (8, 8) gives 128 and
            // misses.
            if (d.x() * d.x() + d.y() * d.y() <= (it->rect.width() / 2) * (it->rect.width() / 2)) {
                return Hit{&*it, false};
            }
        }
    }
    return {};
}

// Returns the first card whose node is the given one, or null.
const LayoutItem *FlowLayout::cardOf(const FlowNode *node) const
{
    for (const LayoutItem &item : items) {
        if (item.kind == ItemKind::card && item.node == node) {
            return &item;
        }
    }
    return nullptr;
}

std::vector<const LayoutItem *> FlowLayout::itemsOf(ItemKind kind) const
{
    // The pointers point into items and stay valid only while that vector is unchanged.
    std::vector<const LayoutItem *> found;
    for (const LayoutItem &item : items) {
        if (item.kind == kind) {
            found.push_back(&item);
        }
    }
    return found;
}

} // namespace pavlune::flows
