#include "dart/ast_dump.h"

#include "dart/syntax_tree.h"

#include <vector>

namespace pavlune::dart {

QString dumpTree(const Node *node)
{
    QString out;
    if (!node) {
        return out;
    }
    // A tree may be deeper than any stack of calls (a long `a + b + ...` chain), so the walk
    // keeps its own: each entry writes its separator, then its node, if any.
    struct Entry
    {
        const Node *node;
        char16_t separator;
    };
    std::vector<Entry> stack{{node, 0}};
    std::vector<const Node *> children;
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        if (entry.separator) {
            out += QChar(entry.separator);
        }
        if (!entry.node) {
            continue;
        }
        const std::string_view name = entry.node->kindName();
        out += QLatin1StringView(name.data(), qsizetype(name.size()));
        children.clear();
        entry.node->forEachChild([&](const Node *child) { children.push_back(child); });
        if (children.empty()) {
            out += u'[';
            out += entry.node->source();
            out += u']';
            continue;
        }
        stack.push_back({nullptr, u')'});
        for (std::size_t i = children.size(); i-- > 0;) {
            stack.push_back({children[i], i == 0 ? u'(' : u' '});
        }
    }
    return out;
}

} // namespace pavlune::dart
