#pragma once

// Pages of Dart source interpreted into a view: the parse, the project's classes, one pass of
// the interpreter with markers, and the laid-out view.

#include "core/widget_tree/dart_file_parser.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "support/gui_application.h"
#include "toolkit/engine/view.h"

#include <QSet>

namespace pavlune::testing {

class PreviewTest : public GuiApplicationTest
{
protected:
    /// Parses `source` (one file) and keeps its classes as the project's.
    void load(const QString &source)
    {
        QSet<QString> names;
        for (const QString &name : core::collectWidgetClassNames(source)) {
            names.insert(name);
        }
        file = core::parseDartFile(QStringLiteral("/p/lib/page.dart"), source, names);
        classes = {};
        for (const core::WidgetClassInfo &info : file->classes) {
            if (!classes.contains(info.name)) {
                classes.insert(info.name, &info);
            }
        }
    }

    interpreter::PreviewScope pageScope(bool cached = true)
    {
        interpreter::PreviewScope scope;
        scope.widgetCache = cached ? &cache : nullptr;
        scope.previewVisibility = &visibility;
        scope.projectClasses = &classes;
        scope.registry = &registry;
        return scope;
    }

    const core::TeskNode &root(const QString &className)
    {
        const core::WidgetClassInfo *info = file->findClass(className);
        EXPECT_NE(info, nullptr) << className.toStdString();
        EXPECT_TRUE(info && info->root);
        return *info->root;
    }

    /// One pass over the class's tree; the cache advances afterwards.
    engine::WidgetPtr pass(const QString &className)
    {
        engine::WidgetPtr built = interpreter.build(root(className), pageScope());
        cache.advance();
        return built;
    }

    /// Shows `widget` in the view, lays it out and dumps the markers' boxes (with the nodes'
    /// types when the tree they come from is given).
    QString show(engine::WidgetPtr widget, const core::TeskNode *tree = nullptr)
    {
        view.setRoot(std::move(widget));
        view.layoutFrame();
        return interpreter::layoutDump(registry, view.renderView(), tree);
    }

    std::shared_ptr<const core::ParsedFile> file;
    interpreter::ProjectClasses classes;
    interpreter::PreviewVisibility visibility;
    interpreter::MarkerRegistry registry;
    interpreter::WidgetCache cache;
    interpreter::Interpreter interpreter;
    engine::View view{engine::Size{400, 600}};
};

inline QString page(const QString &className, const QString &body)
{
    return QStringLiteral("import 'package:flutter/material.dart';\n\nclass ") + className +
           QStringLiteral(" extends StatelessWidget {\n  const ") + className +
           QStringLiteral("({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n "
                          "   return ") +
           body + QStringLiteral(";\n  }\n}\n");
}

} // namespace pavlune::testing
