#pragma once

// The diagram of one action flow, laid out without a window: where each card, connector,
// insert button, label chip, periodic frame and join line stands, with the cards' texts
// already cut to their width. The flow canvas paints this under its view transform and
// hit-tests through it; the tests check it directly.
//
// The diagram runs top-down on one axis: the start chip "Início", then for every block an
// insert button and the block, one more insert button when the list does not end with a stop,
// and at the root the end dot. A condition's card is followed by its two branches side by side
// ("VERDADEIRO" at the left, "FALSO" at the right), joined again by a line below them; a
// periodic block's card by the chip "REPETE A CADA … ms" and a frame around its body.

#include "core/actions/flow_model.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

namespace pavlune::flows {

/// The fonts of the diagram's texts.
struct FlowFonts
{
    QFont startChip;  ///< "Início": 11.5, weight 600
    QFont header;     ///< a card's header: 10
    QFont title;      ///< a card's title: 12, weight 700
    QFont detail;     ///< a card's detail: 11
    QFont detailMono; ///< a custom-code step's detail: 11, "Cascadia Mono"
    QFont chip;       ///< branch and periodic chips: 10, weight 700

    /// The fonts in the application's family.
    static FlowFonts standard();
};

/// A colour of the diagram: a role of the editor's colour set, or one of the fixed colours.
enum class Tint : std::uint8_t {
    icon,
    muted,
    accent,
    success, ///< 0xFF61D19A
    warning, ///< 0xFFE3B341
    error,   ///< 0xFFE5675F
    grey,    ///< 0xFF6B7079
};

/// The fixed colours of the diagram.
QColor fixedTint(Tint tint);

/// The stroke of the connectors: 0xFF6B7079 at alpha 0.8.
QColor lineColor();

enum class ItemKind : std::uint8_t {
    startChip, ///< "Início"
    endDot,    ///< the red dot with a cross at the end of the root list
    line,      ///< a vertical connector, 2 wide
    hline,     ///< a horizontal connector (a branch bar or a join line), 2 high
    addButton, ///< the round insert button (its circle; the lines around it are `line`s)
    card,      ///< a block's card
    chip,      ///< a label chip: "VERDADEIRO", "FALSO", "REPETE A CADA … ms"
    frame,     ///< the frame around a periodic block's body
};

/// One painted piece of the diagram, in content coordinates (the 32-pixel padding included).
struct LayoutItem
{
    ItemKind kind = ItemKind::line;
    QRectF rect;

    /// card: the block, the list that holds it and its place there; addButton: the list and
    /// the place where a chosen block goes.
    core::FlowNode *node = nullptr;
    core::FlowNodes *list = nullptr;
    int index = 0;

    /// card: the header ("Ação 3"), the title and the detail, cut to the card's width; chip and
    /// startChip: the text in `title`.
    QString header;
    QString title;
    QString detail;
    /// card: the Material icon name.
    QString icon;
    /// card: the icon's colour; chip: the text colour.
    Tint tint = Tint::icon;
    /// card: the detail is code (monospace, muted).
    bool codeDetail = false;
    bool selected = false;
    /// card: the block can move up / down within its list.
    bool canUp = false;
    bool canDown = false;
    /// card: the menu button at its right.
    QRectF menuRect;
};

/// The laid-out diagram.
struct FlowLayout
{
    /// The content's size, with 32 pixels of padding on every side.
    QSizeF size;
    std::vector<LayoutItem> items;

    /// What lies under a content position: a card's menu button counts as the card's
    /// `menuHit`.
    struct Hit
    {
        const LayoutItem *item = nullptr;
        bool menu = false;
    };
    Hit hitTest(QPointF at) const;

    /// The card of `node`, or null.
    const LayoutItem *cardOf(const core::FlowNode *node) const;
    /// Every item of a kind, in painting order.
    std::vector<const LayoutItem *> itemsOf(ItemKind kind) const;
};

inline constexpr double contentPadding = 32;
inline constexpr double cardWidth = 230;

/// Lays out `flow` with `selected` marked. The numbers of the cards run in reading order
/// (a block before its contents, the true branch before the false one): actions and periodic
/// blocks count "Ação n", conditions "Ação condicional n".
FlowLayout layoutFlow(const core::ActionFlow &flow, const core::FlowNode *selected,
                      const FlowFonts &fonts);

/// A list continues below its last block: it is empty or does not end with a stop.
bool continues(const core::FlowNodes &nodes);

} // namespace pavlune::flows
