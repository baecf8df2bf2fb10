/*
 * Finds the project's first MaterialApp node by walking each widget class's tree in pre-order.
 * From that node it copies the raw source of its theme, the type of its home call, the file path
 * and the node id.
 */
#include "core/project/project_app_entry.h"

#include "core/model/tesk_expr.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

bool isMaterialApp(const TeskNode &node)
{
    return node.type() == u"MaterialApp"_s || node.type() == u"MaterialApp.router"_s;
}

AppEntryInfo entryOf(const ParsedFile &file, const TeskNode &app)
{
    AppEntryInfo entry;
    if (const TeskProp *theme = app.prop(u"theme")) {
        // Kept as source text, not evaluated.
        entry.themeSource = theme->source().toString();
    }
    if (const TeskProp *home = app.prop(u"home")) {
        if (const auto *call = home->expr->as<ExprCall>()) {
            entry.homeClass = call->type();
        }
    }
    entry.file = file.path;
    entry.nodeId = app.id();
    return entry;
}

} // namespace

std::optional<AppEntryInfo> findAppEntryInFile(const ParsedFile &file)
{
    for (const WidgetClassInfo &widgetClass : file.classes) {
        // Known without reading the tree: a file of thousands of classes is asked after each edit.
        if (!widgetClass.root.holdsMaterialApp()) {
            continue;
        }
        // Returns at the first match, so any later MaterialApp in the same tree, in a later class
        // or in a later file is ignored.
        for (const TeskNode &node : widgetClass.root->descendants()) {
            if (isMaterialApp(node)) {
                return entryOf(file, node);
            }
        }
    }
    return std::nullopt;
}

AppEntryInfo findAppEntry(std::span<const std::shared_ptr<const ParsedFile>> files)
{
    for (const auto &file : files) {
        if (!file) {
            continue;
        }
        if (std::optional<AppEntryInfo> entry = findAppEntryInFile(*file)) {
            return std::move(*entry);
        }
    }
    return {};
}

} // namespace pavlune::core
