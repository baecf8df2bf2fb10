/*
 * Turns a node tree into the outline's flat list of rows, and works out what each row says and
 * where a drop on it lands. flattenTree runs one of two depth-first passes of a private Flattener.
 * walk emits every row and stops below collapsed ids. filter pushes rows as it goes and cuts a
 * subtree's rows back off when nothing in it matches. Both passes, like shownSelection, see
 * through gesture wrappers, so a wrapper's row belongs to its innermost child. zoneFor maps a
 * pointer height on a row to a zone, and targetFor maps that zone to a DropTarget, using outerNode
 * so that before and after act on the outermost wrapper.
 */
#include "features/tree/tree_rows.h"

#include "core/actions/widget_events.h"
#include "core/editor/editor_controller.h"
#include "core/editor/editor_state.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "core/model/widget_display_name.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::tree {

using core::TeskNode;
using core::TeskNodeKind;
using core::WidgetEvents;

namespace {

// Limits handed to core::truncateText: the first for opaque-code hints, the second for Text
// literal hints.
constexpr int opaqueHint = 40;
constexpr int textHint = 30;

/// The single child of a gesture wrapper.
const TeskNode *wrappedChild(const TeskNode &wrapper)
{
    // A wrapper whose child slot is missing or empty yields null, so rowNode returns null and the
    // whole wrapped subtree gets no rows.
    const core::TeskSlot *child = wrapper.slot(u"child");
    return child && !child->nodes.empty() ? child->nodes.front().get() : nullptr;
}

/// The node that gets the row of `node`: `node`, or the node inside its gesture wrappers.
const TeskNode *rowNode(const TeskNode *node)
{
    // Wrappers can nest, so the loop unwraps until it reaches a non-wrapper or null; for example,
    // wrapper(wrapper(Text)) gives the Text.
    while (node && WidgetEvents::isGestureWrapper(*node)) {
        node = wrappedChild(*node);
    }
    return node;
}

bool hasChildNodes(const TeskNode &node)
{
    // Compares begin with end instead of counting, so only the first child is ever reached.
    const auto children = node.children();
    return children.begin() != children.end();
}

// Collects the rows for a single flattenTree call. It holds a reference to the caller's collapsed
// set, so it must not outlive that set.
class Flattener
{
public:
    // The query must already be trimmed and lower-cased, because matches compares it against
    // lower-cased text only.
    Flattener(const QSet<QString> &collapsed, QString query)
        : m_collapsed(collapsed), m_query(std::move(query))
    {
    }

    std::vector<TreeRow> rows;

    void walk(const TeskNode &node, int depth)
    {
        // The unwrapped node takes the wrapper's own depth, so the wrapper leaves no gap in the
        // indentation.
        const TeskNode *shown = rowNode(&node);
        if (!shown) {
            return;
        }
        // A collapsed node still gets its row; only its descendants are skipped, and hasChildren
        // stays true for it.
        rows.push_back({shown, depth, hasChildNodes(*shown)});
        if (m_collapsed.contains(shown->id())) {
            return;
        }
        // Recursion goes through the unwrapped node's children, so a wrapper's slots other than
        // "child" are not visited.
        for (const TeskNode &child : shown->children()) {
            walk(child, depth + 1);
        }
    }

    /// Keeps the rows of `node`'s subtree only when something in it matches.
    bool filter(const TeskNode &node, int depth)
    {
        const TeskNode *shown = rowNode(&node);
        if (!shown) {
            return false;
        }
        // Remembers where this subtree's rows begin, so they can be dropped as one block.
        const std::size_t start = rows.size();
        rows.push_back({shown, depth, hasChildNodes(*shown)});
        bool matched = matches(*shown);
        for (const TeskNode &child : shown->children()) {
            // The call is placed before the || so that every child is filtered; written the other
            // way round, the || would skip the remaining children once one of them matched.
            matched = filter(child, depth + 1) || matched;
        }
        // Example: root > A > B with only B matching. B returns true, A keeps its row and B's, and
        // root keeps all three. A sibling C with no match is resized away. Collapsed ids play no
        // part here.
        if (!matched) {
            rows.resize(start);
        }
        return matched;
    }

private:
    bool matches(const TeskNode &node) const
    {
        // The parts are joined with single spaces, and a missing hint or slot name adds an empty
        // part, so a query containing a space can span the end of one part and the start of the
        // next.
        const QString text = nodeTitle(node) + u' ' + nodeHint(node).value_or(QString()) + u' ' +
                             node.slotName().value_or(QString());
        return text.toLower().contains(m_query);
    }

    const QSet<QString> &m_collapsed;
    QString m_query;
};

} // namespace

QString nodeTitle(const TeskNode &node)
{
    switch (node.kind()) {
    case TeskNodeKind::conditional:
        // A missing label leaves only the prefix, for example "Se " with its trailing space.
        return u"Se "_s + node.label().value_or(QString()) +
               (node.type() == u"?:" ? u" ?"_s : QString());
    case TeskNodeKind::loop:
        return u"Para cada "_s + node.label().value_or(QString());
    case TeskNodeKind::opaque:
        return u"</> código"_s;
    default:
        return node.type();
    }
}

std::optional<QString> nodeHint(const TeskNode &node)
{
    if (const TeskNode *parent = node.parent();
        parent && parent->kind() == TeskNodeKind::conditional) {
        // Only the "then" slot gives "(então)"; any other slot name, or none, gives "(senão)".
        return node.slotName() == u"then" ? u"(então)"_s : u"(senão)"_s;
    }
    if (node.kind() == TeskNodeKind::opaque) {
        // Static, so the pattern is built once. Runs of whitespace, newlines included, collapse to
        // one space, so multi-line code fits on a single row.
        static const QRegularExpression blanks(u"\\s+"_s);
        const QString flat = node.source().toString().replace(blanks, u" "_s);
        return core::truncateText(flat, opaqueHint, opaqueHint);
    }
    if (node.type() == u"Text") {
        // A Text without a "#0" prop has no hint.
        const core::TeskProp *first = node.prop(u"#0");
        if (!first) {
            return std::nullopt;
        }
        // Only a string literal is quoted and truncated; any other literal or expression falls
        // through to its raw source text.
        if (const auto *literal = first->expr->as<core::ExprLiteral>()) {
            if (const auto *text = std::get_if<QString>(&literal->value())) {
                return u'"' + core::truncateText(*text, textHint, textHint) + u'"';
            }
        }
        return first->source().toString();
    }
    if (node.type() == u"Icon") {
        if (const core::TeskProp *first = node.prop(u"#0")) {
            // Only a reference expression gives an Icon a hint, namely ref->last(); anything else
            // falls through to none.
            if (const auto *ref = first->expr->as<core::ExprRef>()) {
                return ref->last();
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> slotPrefix(const TeskNode &node)
{
    const std::optional<QString> &slot = node.slotName();
    // An empty name counts as absent. For example, slot "then" gives "then: " and slot "children"
    // gives none.
    if (!slot || slot->isEmpty() || *slot == u"child" || *slot == u"children" ||
        *slot == u"helper") {
        return std::nullopt;
    }
    return *slot + u": "_s;
}

std::vector<TreeRow> flattenTree(const TeskNode &root, const QSet<QString> &collapsed,
                                 const QString &query)
{
    // The query is trimmed and lower-cased once, here. The blank test below trims the same way, so
    // a query of only spaces takes the walk path.
    Flattener flattener(collapsed, query.trimmed().toLower());
    if (query.trimmed().isEmpty()) {
        flattener.walk(root, 0);
    } else {
        flattener.filter(root, 0);
    }
    return std::move(flattener.rows);
}

const TeskNode &outerNode(const TeskNode &node)
{
    const TeskNode *outer = &node;
    // Climbs while the parent is a wrapper, the reverse of rowNode; for wrapper(wrapper(Text)),
    // passing the Text returns the outer wrapper.
    while (outer->parent() && WidgetEvents::isGestureWrapper(*outer->parent())) {
        outer = outer->parent();
    }
    return *outer;
}

std::optional<QString> shownSelection(const core::EditorState &state)
{
    if (!state.selectedId) {
        return std::nullopt;
    }
    // A selected wrapper is reported as its child's id, because only the child has a row. A
    // wrapper without a child, or an id that selected() cannot resolve, falls back to the stored
    // id.
    if (const TeskNode *selected = state.selected();
        selected && WidgetEvents::isGestureWrapper(*selected)) {
        if (const TeskNode *child = wrappedChild(*selected)) {
            return child->id();
        }
    }
    return state.selectedId;
}

DropZone zoneFor(const TeskNode &node, double y)
{
    // Clamping puts coordinates outside the row on its nearest edge; for example, y = -3 counts as
    // 0 and y = 30 as 24.
    y = std::clamp(y, 0.0, double(rowHeight));
    if (!core::WidgetCommands::acceptsChild(node)) {
        // With rowHeight 24, y below 12 is before and 12 or more is after.
        return y < rowHeight / 2.0 ? DropZone::before : DropZone::after;
    }
    // For a node that takes a child: y below 6 is before, y above 18 is after, and 6 to 18
    // inclusive is inside.
    if (y < rowHeight / 4.0) {
        return DropZone::before;
    }
    if (y > rowHeight * 3 / 4.0) {
        return DropZone::after;
    }
    return DropZone::inside;
}

std::optional<core::DropTarget> targetFor(const TeskNode &node, DropZone zone)
{
    if (zone == DropZone::inside) {
        // Returns whatever acceptsChild gives for the node itself, which may be none.
        return core::WidgetCommands::acceptsChild(node);
    }
    // Before and after are placed relative to the outermost wrapper, so the new widget lands
    // beside the whole wrapped unit, not inside a wrapper.
    const TeskNode &outer = outerNode(node);
    if (const TeskNode *parent = outer.parent(); parent && outer.slotName()) {
        const core::TeskSlot *slot = parent->slot(*outer.slotName());
        if (slot && slot->isList && slot->listSpan) {
            // Example: an outer node at index 2 gives index 2 for before and 3 for after.
            return core::DropTarget{parent->id(), slot->name,
                                    outer.indexInParent() + (zone == DropZone::after ? 1 : 0)};
        }
    }
    // Any other case, such as a single-child slot or a node without a parent, ignores before and
    // after and drops into the outer node when acceptsChild allows it.
    return core::WidgetCommands::acceptsChild(outer);
}

} // namespace pavlune::tree
