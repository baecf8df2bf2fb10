#pragma once

// The editor's screens over a real controller and a real project folder: a QApplication under
// the dark look, a project whose lib/home_page.dart the test writes, opened, with a class shown.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/run_task.h"
#include "support/widget_application.h"
#include "ui/look/editor_look.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace pavlune::testing {

/// "import 'package:flutter/material.dart';" and a StatelessWidget `name` whose build returns
/// `expression`.
inline QString pageClassSource(const QString &name, const QString &expression)
{
    return QStringLiteral("import 'package:flutter/material.dart';\n\n"
                          "class %1 extends StatelessWidget {\n"
                          "  const %1({super.key});\n\n"
                          "  @override\n"
                          "  Widget build(BuildContext context) {\n"
                          "    return %2;\n"
                          "  }\n"
                          "}\n")
        .arg(name, expression);
}

class EditorWidgetTest : public WidgetApplicationTest
{
protected:
    EditorWidgetTest() { ui::EditorLook::apply(true); }

    /// Writes `text` as lib/home_page.dart of a new project, opens the project and shows
    /// `className`. Gives the page's canonical path.
    QString openPage(const QString &text, const QString &className = QStringLiteral("HomePage"))
    {
        const QString folder = temp.filePath(QStringLiteral("project"));
        writeFile(folder + QStringLiteral("/pubspec.yaml"),
                  QByteArrayLiteral("name: demo\nenvironment:\n  sdk: ^3.4.0\n"));
        writeFile(folder + QStringLiteral("/lib/home_page.dart"), text.toUtf8());
        pagePath = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/lib/home_page.dart");
        EXPECT_TRUE(runTask(editor.openProject(folder)));
        editor.openClass(className);
        return pagePath;
    }

    /// The page's text in the editor (unsaved edits included).
    QString pageText() const
    {
        const QString *text = editor.state().buffers.find(pagePath);
        return text ? *text : QString();
    }

    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    core::Settings settings = [] {
        core::Settings s;
        s.dailyVersion = false;
        s.formatOnSave = false;
        return s;
    }();
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings; },
        .appDataDir = data.path(),
    }};
    QString pagePath;
};

} // namespace pavlune::testing
