#include "dart/ast_dump.h"

#include "dart/syntax_tree.h"

namespace pavlune::dart {

namespace {

void dump(const Node *node, QString &out)
{
    const std::string_view name = node->kindName();
    out += QLatin1StringView(name.data(), qsizetype(name.size()));
    bool any = false;
    node->forEachChild([&](const Node *child) {
        out += any ? u' ' : u'(';
        any = true;
        dump(child, out);
    });
    if (any) {
        out += u')';
    } else {
        out += u'[';
        out += node->source();
        out += u']';
    }
}

} // namespace

QString dumpTree(const Node *node)
{
    QString out;
    if (node)
        dump(node, out);
    return out;
}

} // namespace pavlune::dart
