/*
 * Decides which collection `if` and Visibility nodes the preview shows when the user has not
 * chosen. ifCondition reduces an `if` without else to a subject, a compared value and a negation
 * flag. hiddenAlternatives compares these conditions across a run of sibling `if`s, hiding one
 * node of each complementary pair and all but the first of each chain. defaultPreviewShown applies
 * that to one node within its parent's slot.
 */
#include "features/interpreter/preview_visibility.h"

#include <QRegularExpression>

namespace pavlune::interpreter {

using core::TeskNode;
using core::TeskNodeKind;
using core::TeskSlot;

// For example, the label `!(mode == 'a')` loses its spaces, its `!` sets `negated` and its
// parentheses go, leaving {true, "mode", "'a'"}. The label `x != 1` gives {true, "x", "1"}.
std::optional<IfCondition> ifCondition(const TeskNode &node)
{
    if (node.kind() != TeskNodeKind::conditional || node.type() != u"if" ||
        node.slot(u"else") != nullptr) {
        return std::nullopt;
    }
    QString s = node.label().value_or(QString());
    // All whitespace is removed, so `a==b` and `a == b` parse alike.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    auto unwrap = [&s] {
        while (s.size() >= 2 && s.startsWith(u'(') && s.endsWith(u')')) {
            s = s.mid(1, s.size() - 2);
        }
    };
    unwrap();
    bool negated = false;
    // A leading `!=` is not a negation. Each `!` flips the flag, so `!!x` is not negated.
    while (s.startsWith(u'!') && !s.startsWith(u"!=")) {
        negated = !negated;
        s.remove(0, 1);
        unwrap();
    }
    const qsizetype notEqual = s.indexOf(u"!=");
    const qsizetype equal = s.indexOf(u"==");
    // Whichever operator comes first wins. Position 0 is refused, so the subject is never empty.
    if (notEqual >= 1 && (equal < 0 || notEqual < equal)) {
        return IfCondition{!negated, s.left(notEqual), s.mid(notEqual + 2)};
    }
    if (equal >= 1) {
        return IfCondition{negated, s.left(equal), s.mid(equal + 2)};
    }
    return IfCondition{negated, s, QString()};
}

std::unordered_set<const TeskNode *>
hiddenAlternatives(const std::vector<std::unique_ptr<TeskNode>> &nodes,
                   const PreviewVisibility *choices)
{
    auto userHid = [choices](const TeskNode &node) {
        if (choices == nullptr) {
            return false;
        }
        const auto found = choices->find(node.id());
        return found != choices->end() && !found->second;
    };
    std::vector<std::optional<IfCondition>> parsed;
    parsed.reserve(nodes.size());
    for (const auto &node : nodes) {
        parsed.push_back(ifCondition(*node));
    }
    std::unordered_set<const TeskNode *> hidden;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        if (!parsed[j]) {
            continue;
        }
        // Pairs are sought only in the unbroken run of `if` siblings after `j`. Of a matching
        // pair, the non-negated node is hidden, so `if (loading)` followed by `if (!loading)`
        // hides the first.
        for (std::size_t k = j + 1; k < nodes.size() && parsed[k]; ++k) {
            if (parsed[k]->subject == parsed[j]->subject && parsed[k]->value == parsed[j]->value &&
                parsed[k]->negated != parsed[j]->negated) {
                hidden.insert(parsed[j]->negated ? nodes[k].get() : nodes[j].get());
            }
        }
    }
    std::size_t j = 0;
    while (j < nodes.size()) {
        const auto &head = parsed[j];
        // A chain starts at a shown, non-negated comparison. For example, `if (tab == 0)`, `if
        // (tab == 1)`, `if (tab == 2)` hide the second and third nodes; the compared values
        // themselves are not checked.
        if (head && !head->negated && !head->value.isEmpty() && !hidden.contains(nodes[j].get()) &&
            !userHid(*nodes[j])) {
            std::size_t k = j + 1;
            while (k < nodes.size() && parsed[k] && parsed[k]->subject == head->subject &&
                   !parsed[k]->negated && !parsed[k]->value.isEmpty()) {
                hidden.insert(nodes[k].get());
                ++k;
            }
            j = k == j + 1 ? j + 1 : k;
        } else {
            ++j;
        }
    }
    return hidden;
}

bool defaultPreviewShown(const TeskNode &node)
{
    if (node.type() == u"Visibility") {
        const core::TeskProp *visible = node.prop(u"visible");
        // Only the literal source `false` hides a Visibility by default; any other expression
        // shows it.
        return visible == nullptr || visible->source().trimmed() != u"false";
    }
    if (node.kind() != TeskNodeKind::conditional || node.type() != u"if" ||
        node.slot(u"else") != nullptr) {
        return true;
    }
    const TeskNode *parent = node.parent();
    if (parent == nullptr || !node.slotName()) {
        return true;
    }
    const TeskSlot *slot = parent->slot(*node.slotName());
    // Siblings are judged without the user's choices.
    return slot == nullptr || !hiddenAlternatives(slot->nodes).contains(&node);
}

bool hasPreviewToggle(const TeskNode &node)
{
    // Every conditional kind gets a toggle, not only the `if` nodes that defaultPreviewShown
    // judges.
    return node.kind() == TeskNodeKind::conditional || node.type() == u"Visibility";
}

} // namespace pavlune::interpreter
