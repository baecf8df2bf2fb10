#pragma once

#include "core/model/source_span.h"
#include "core/model/tesk_expr.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

/// What a node stands for, in this order.
enum class TeskNodeKind : std::uint8_t {
    widget,
    customWidget,
    helperCall,
    conditional,
    loop,
    opaque,
};

/// The value name of a kind: "widget", "customWidget", ...
QString teskNodeKindName(TeskNodeKind kind);

class TeskNode;

/// One animation call chained on a widget expression.
struct NodeAnimation
{
    /// "animateOnPageLoad", "animateOnActionTrigger" or "animate".
    QString method;
    /// The string index of the first argument (animationsMap['key']!), when it has one.
    std::optional<QString> key;

    friend bool operator==(const NodeAnimation &, const NodeAnimation &) = default;
};

/// One list operation called on a children list, such as [...].divide(SizedBox(height: 8)).
struct ListOp
{
    /// "divide", "addToStart", "addToEnd" or "around".
    QString op;
    /// The node of the operation's argument. It belongs to no slot and has no parent.
    std::unique_ptr<TeskNode> node;
};

/// A named child position of a node.
struct TeskSlot
{
    /// The argument name, or "then", "else", "body", "helper" for structural slots.
    QString name;
    bool isList = false;
    /// One node per list element, or exactly one node for any other slot.
    std::vector<std::unique_ptr<TeskNode>> nodes;
    /// The whole named argument, name to end of value; absent for structural slots.
    std::optional<SourceSpan> argSpan;
    /// The argument's value only; absent for structural slots.
    std::optional<SourceSpan> valueSpan;
    /// List slots: the list literal from `const` or type arguments (when written) to "]".
    std::optional<SourceSpan> listSpan;
    /// Builder slots: the function literal's parameter names, "_" for an unnamed one.
    std::optional<std::vector<QString>> builderParams;
    /// List operations around the list literal, innermost first.
    std::vector<ListOp> listOps;
};

/// A non-widget argument of a widget node.
struct TeskProp
{
    /// The argument name, or "#0", "#1", ... for positional arguments.
    QString name;
    /// A named argument from its name to the end of its value; a positional one: itself.
    SourceSpan argSpan;
    SourceSpan valueSpan;
    /// The model of the value, with its absolute offset in the file.
    ExprPtr expr;

    QStringView source() const { return expr->source(); }
};

/// The fields a node is built from; see `TeskNode::make`.
struct TeskNodeFields
{
    QString id;
    TeskNodeKind kind = TeskNodeKind::opaque;
    QString type;
    SourceSpan span;
    /// Path of the file, exactly as given to the parser.
    QString file;
    /// The text the node slices its source from, shared, not copied: the whole file, or the
    /// part of it that starts at `textOffset` (a parse gives each class's tree the lines of the
    /// class it lies in, so that a tree kept through edits elsewhere keeps no older whole text).
    QString text;
    /// The position in the file of `text`'s first character; the spans are the file's.
    int textOffset = 0;
    std::vector<TeskProp> props;
    std::vector<TeskSlot> slots;
    std::optional<SourceSpan> argListSpan;
    std::optional<QString> label;
    bool isCollectionElement = false;
    std::vector<NodeAnimation> animations;
    std::optional<SourceSpan> conditionSpan;
};

/// One node of the widget tree of a widget class. Immutable once built: the tree is owned by
/// the parse that built it, and the node's source is a slice of that parse's text (or of the
/// part of it that holds the node's class), not a copy.
/// Nodes live on the heap and never move, so the `parent` back-links stay valid.
class TeskNode
{
public:
    /// Builds a node and links every node of its slots back to it (`parent`, `slotName`).
    /// The spans must lie within `fields.text` at `fields.textOffset` (std::out_of_range
    /// otherwise).
    static std::unique_ptr<TeskNode> make(TeskNodeFields fields);

    /// The node `inner` with one more animation call chained on it: a node with all of
    /// `inner`'s parts whose span covers `outerSpan` (the whole call chain) and whose
    /// animations are `inner`'s followed by `animation`. `inner` is consumed; its children are
    /// relinked to the new node.
    static std::unique_ptr<TeskNode> withAnimation(std::unique_ptr<TeskNode> inner,
                                                   SourceSpan outerSpan, NodeAnimation animation);

    TeskNode(const TeskNode &) = delete;
    TeskNode &operator=(const TeskNode &) = delete;

    const QString &id() const { return m_f.id; }
    TeskNodeKind kind() const { return m_f.kind; }
    const QString &type() const { return m_f.type; }
    SourceSpan span() const { return m_f.span; }
    const QString &file() const { return m_f.file; }
    /// The exact text that `span` covers.
    QStringView source() const
    {
        return QStringView(m_f.text).mid(m_f.span.offset - m_f.textOffset, m_f.span.length);
    }
    /// The text that `source` is a slice of, and the position of its first character in the
    /// file: the whole file at 0, or the part of it that holds the node's class.
    const QString &text() const { return m_f.text; }
    int textOffset() const { return m_f.textOffset; }
    const std::vector<TeskProp> &props() const { return m_f.props; }
    const std::vector<TeskSlot> &slots() const { return m_f.slots; }
    const std::optional<SourceSpan> &argListSpan() const { return m_f.argListSpan; }
    const std::optional<QString> &label() const { return m_f.label; }
    bool isCollectionElement() const { return m_f.isCollectionElement; }
    const std::vector<NodeAnimation> &animations() const { return m_f.animations; }
    const std::optional<SourceSpan> &conditionSpan() const { return m_f.conditionSpan; }
    /// The node whose slot holds this one; null for a root and for list-operation arguments.
    const TeskNode *parent() const { return m_parent; }
    /// The name of the parent's slot that holds this node; empty without a parent.
    const std::optional<QString> &slotName() const { return m_slotName; }

    /// The property `name`, or null.
    const TeskProp *prop(QStringView name) const;
    /// The first slot named `name`, or null.
    const TeskSlot *slot(QStringView name) const;

    class ChildIterator;
    class Children;
    /// For each slot in order, its nodes in order. List-operation nodes are not included.
    Children children() const;

    class DescendantIterator;
    class Descendants;
    /// The node itself, then each child's descendants in the order of `children` (pre-order).
    Descendants descendants() const;

    /// The node with id `id` in this subtree, searching only below nodes whose id is a prefix
    /// of `id`; null when there is none.
    const TeskNode *find(QStringView id) const;

    /// The position of the node in its parent's slot; 0 without a parent, -1 when not found.
    int indexInParent() const;

    /// `type` up to its first "."; the whole type when it has none.
    QStringView baseType() const;

    /// "TeskNodeKind.widget Padding HomePage/body/child".
    QString toString() const;

private:
    explicit TeskNode(TeskNodeFields fields);
    void adoptChildren();

    TeskNodeFields m_f;
    const TeskNode *m_parent = nullptr;
    std::optional<QString> m_slotName;
};

/// The nodes of a node's slots, slot after slot. (Written out rather than as a joined view,
/// which clang 14 cannot compile against libstdc++ 12.)
class TeskNode::ChildIterator
{
public:
    using value_type = TeskNode;
    using difference_type = std::ptrdiff_t;
    using reference = const TeskNode &;
    using pointer = const TeskNode *;
    using iterator_category = std::forward_iterator_tag;

    ChildIterator() = default;
    ChildIterator(const TeskSlot *slot, const TeskSlot *end) : m_slot(slot), m_end(end)
    {
        skipEmptySlots();
    }
    reference operator*() const { return *m_slot->nodes[m_index]; }
    pointer operator->() const { return m_slot->nodes[m_index].get(); }
    ChildIterator &operator++()
    {
        ++m_index;
        skipEmptySlots();
        return *this;
    }
    ChildIterator operator++(int)
    {
        auto old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(const ChildIterator &a, const ChildIterator &b)
    {
        return a.m_slot == b.m_slot && a.m_index == b.m_index;
    }

private:
    void skipEmptySlots()
    {
        while (m_slot != m_end && m_index >= m_slot->nodes.size()) {
            ++m_slot;
            m_index = 0;
        }
    }

    const TeskSlot *m_slot = nullptr;
    const TeskSlot *m_end = nullptr;
    std::size_t m_index = 0;
};

class TeskNode::Children
{
public:
    explicit Children(const std::vector<TeskSlot> &slots) : m_slots(slots) {}
    ChildIterator begin() const
    {
        return ChildIterator(m_slots.data(), m_slots.data() + m_slots.size());
    }
    ChildIterator end() const
    {
        const TeskSlot *end = m_slots.data() + m_slots.size();
        return ChildIterator(end, end);
    }

private:
    const std::vector<TeskSlot> &m_slots;
};

inline TeskNode::Children TeskNode::children() const
{
    return Children(m_f.slots);
}

/// A lazy pre-order walk of a subtree.
class TeskNode::DescendantIterator
{
public:
    using value_type = TeskNode;
    using difference_type = std::ptrdiff_t;
    using reference = const TeskNode &;
    using pointer = const TeskNode *;
    using iterator_category = std::forward_iterator_tag;

    DescendantIterator() = default;
    explicit DescendantIterator(const TeskNode *root)
    {
        if (root) {
            m_pending.push_back(root);
        }
    }
    reference operator*() const { return *m_pending.back(); }
    pointer operator->() const { return m_pending.back(); }
    DescendantIterator &operator++();
    DescendantIterator operator++(int)
    {
        auto old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(const DescendantIterator &a, const DescendantIterator &b)
    {
        return a.m_pending == b.m_pending;
    }

private:
    // Nodes still to visit, the next one last.
    std::vector<const TeskNode *> m_pending;
};

class TeskNode::Descendants
{
public:
    explicit Descendants(const TeskNode *root) : m_root(root) {}
    DescendantIterator begin() const { return DescendantIterator(m_root); }
    DescendantIterator end() const { return {}; }

private:
    const TeskNode *m_root;
};

inline TeskNode::Descendants TeskNode::descendants() const
{
    return Descendants(this);
}

} // namespace pavlune::core
