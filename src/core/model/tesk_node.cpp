/*
 * Builds the immutable widget-tree nodes and answers queries on them. `make` runs the constructor,
 * which checks every span against the node's text slice and then merges repeated property names,
 * and only then links each child back to the new node. `withAnimation` moves an existing node's
 * fields into a fresh node through `make`, so the children end up linked to the new node. Lookups
 * are linear scans. `find` skips subtrees whose id is not a prefix of the target, and the
 * descendant iterator walks the tree with an explicit stack.
 */
#include "core/model/tesk_node.h"

#include <algorithm>
#include <ranges>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

/// Throws std::out_of_range unless `span` lies within `text`, which starts at `textOffset`.
void checkSpan(SourceSpan span, const QString &text, int textOffset)
{
    // The span is in file positions, so it is first made relative to `text`. For example, offset
    // 120 with `textOffset` 100 checks characters 20 to 24 of `text`.
    SourceSpan(span.offset - textOffset, span.length).view(text);
}

// An absent span, such as a structural slot's `argSpan` or a node without an argument list, is not
// checked.
void checkSpan(const std::optional<SourceSpan> &span, const QString &text, int textOffset)
{
    if (span) {
        checkSpan(*span, text, textOffset);
    }
}

// Argument names are unique within one call; should a broken text repeat one, the later value
// takes the earlier one's place, as in a map.
void mergeDuplicateProps(std::vector<TeskProp> &props)
{
    // The first occurrence keeps its position and the last one keeps its value. For [a=1, b=2,
    // a=3] the result is [a=3, b=2].
    std::vector<TeskProp> merged;
    merged.reserve(props.size());
    for (auto &prop : props) {
        auto same = std::ranges::find(merged, prop.name, &TeskProp::name);
        if (same != merged.end()) {
            *same = std::move(prop);
        } else {
            merged.push_back(std::move(prop));
        }
    }
    props = std::move(merged);
}

} // namespace

QString teskNodeKindName(TeskNodeKind kind)
{
    switch (kind) {
    case TeskNodeKind::widget:
        return u"widget"_s;
    case TeskNodeKind::customWidget:
        return u"customWidget"_s;
    case TeskNodeKind::helperCall:
        return u"helperCall"_s;
    case TeskNodeKind::conditional:
        return u"conditional"_s;
    case TeskNodeKind::loop:
        return u"loop"_s;
    case TeskNodeKind::opaque:
        return u"opaque"_s;
    }
    // Only reached for a value outside the enumerators, which then gives an empty name.
    return {};
}

TeskNode::TeskNode(TeskNodeFields fields) : m_f(std::move(fields))
{
    const int at = m_f.textOffset;
    // The checks run before the merge, so the spans of a property that the merge drops must also
    // be in range.
    checkSpan(m_f.span, m_f.text, at);
    checkSpan(m_f.argListSpan, m_f.text, at);
    checkSpan(m_f.conditionSpan, m_f.text, at);
    for (const auto &prop : m_f.props) {
        checkSpan(prop.argSpan, m_f.text, at);
        checkSpan(prop.valueSpan, m_f.text, at);
    }
    for (const auto &slot : m_f.slots) {
        checkSpan(slot.argSpan, m_f.text, at);
        checkSpan(slot.valueSpan, m_f.text, at);
        checkSpan(slot.listSpan, m_f.text, at);
    }
    mergeDuplicateProps(m_f.props);
}

// Gives each slot node this node's address and slot name. Nodes held in `listOps` are not touched,
// so they keep no parent.
void TeskNode::adoptChildren()
{
    for (auto &slot : m_f.slots) {
        for (auto &child : slot.nodes) {
            child->m_parent = this;
            child->m_slotName = slot.name;
        }
    }
}

std::unique_ptr<TeskNode> TeskNode::make(TeskNodeFields fields)
{
    std::unique_ptr<TeskNode> node(new TeskNode(std::move(fields)));
    node->adoptChildren();
    return node;
}

std::unique_ptr<TeskNode> TeskNode::withAnimation(std::unique_ptr<TeskNode> inner,
                                                  SourceSpan outerSpan, NodeAnimation animation)
{
    // Moving the fields out leaves `inner` empty, and `inner` is destroyed when this returns. Its
    // children survive through their moved owners, and `make` relinks them from `inner` to the new
    // node.
    TeskNodeFields fields = std::move(inner->m_f);
    fields.span = outerSpan;
    // Appended, so the animations chained closer to the widget stay first.
    fields.animations.push_back(std::move(animation));
    return make(std::move(fields));
}

const TeskProp *TeskNode::prop(QStringView name) const
{
    auto it = std::ranges::find(m_f.props, name, &TeskProp::name);
    return it == m_f.props.end() ? nullptr : &*it;
}

const TeskSlot *TeskNode::slot(QStringView name) const
{
    // Slot names can repeat, so only the first slot with the name is found.
    auto it = std::ranges::find(m_f.slots, name, &TeskSlot::name);
    return it == m_f.slots.end() ? nullptr : &*it;
}

// Must not be called at the end, since `back` on an empty stack is undefined. For slots s1 = [A,
// B] and s2 = [C], the pushes go C, B, A, so A comes next. The walk ends when the stack is empty,
// which compares equal to the default-constructed end iterator.
TeskNode::DescendantIterator &TeskNode::DescendantIterator::operator++()
{
    const TeskNode *current = m_pending.back();
    m_pending.pop_back();
    // Children go on in reverse so that the first child is visited next.
    const std::vector<TeskSlot> &slots = current->slots();
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
        for (auto child = slot->nodes.rbegin(); child != slot->nodes.rend(); ++child) {
            m_pending.push_back(child->get());
        }
    }
    return *this;
}

const TeskNode *TeskNode::find(QStringView id) const
{
    if (m_f.id == id) {
        return this;
    }
    // The prefix test is on characters: a search for ".../children.1" also enters
    // ".../children.10", which finds nothing there.
    if (!id.startsWith(m_f.id)) {
        return nullptr;
    }
    for (const TeskNode &child : children()) {
        if (const TeskNode *found = child.find(id)) {
            return found;
        }
    }
    return nullptr;
}

int TeskNode::indexInParent() const
{
    if (!m_parent) {
        return 0;
    }
    // The slot is found by name and the node by address. Because `slot` returns the first slot
    // with that name, a node held in a later slot of the same name gives -1.
    const TeskSlot *holder = m_parent->slot(*m_slotName);
    if (!holder) {
        return -1;
    }
    for (size_t i = 0; i < holder->nodes.size(); ++i) {
        if (holder->nodes[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QStringView TeskNode::baseType() const
{
    QStringView type(m_f.type);
    const auto dot = type.indexOf(u'.');
    // For example, "ListView.builder" gives "ListView".
    return dot < 0 ? type : type.first(dot);
}

QString TeskNode::toString() const
{
    return u"TeskNodeKind."_s + teskNodeKindName(m_f.kind) + u' ' + m_f.type + u' ' + m_f.id;
}

} // namespace pavlune::core
