#include "core/widget_tree/parsed_file.h"

#include "core/model/node_id.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

std::optional<QString> WidgetClassInfo::constant(QStringView constantName) const
{
    for (const auto &[field, initializer] : constants) {
        if (field == constantName) {
            return initializer;
        }
    }
    return std::nullopt;
}

bool WidgetClassInfo::isPage() const
{
    if (!root) {
        return false;
    }
    const auto nodes = root->descendants();
    return std::any_of(nodes.begin(), nodes.end(),
                       [](const TeskNode &node) { return node.type() == u"Scaffold"_s; });
}

const WidgetClassInfo *ParsedFile::findClass(QStringView name) const
{
    for (const WidgetClassInfo &info : classes) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

const TeskNode *ParsedFile::findNode(QStringView id) const
{
    const WidgetClassInfo *info = findClass(node_id::className(id));
    if (!info || !info->root) {
        return nullptr;
    }
    return info->root->find(id);
}

} // namespace pavlune::core
