/*
 * Connects an EditorController to a SystemClipboard and checks both directions of copy and paste
 * through the application's real clipboard. Before each test, the fixture writes a one-file
 * project into a temporary directory, loads it synchronously, installs it and opens class Home.
 * The tree path Home/body/children.0 then names the Text('a') child inside the Column.
 */
#include "ui/widgets/system_clipboard.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/project/project_loader.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// The editor's copy and paste go through the system's clipboard: what the editor copies other
// programs can paste, and what they copied the editor pastes.
class SystemClipboardTest : public testing::WidgetApplicationTest
{
protected:
    SystemClipboardTest()
    {
        // Both files go into the temporary directory, which exists because m_dir is built before
        // the constructor body runs.
        pavlune::testing::writeFile(m_dir.filePath(u"pubspec.yaml"_s), "name: demo\n");
        pavlune::testing::writeFile(m_dir.filePath(u"lib/home.dart"_s),
                                    "import 'package:flutter/material.dart';\n\n"
                                    "class Home extends StatelessWidget {\n"
                                    "  const Home({super.key});\n\n"
                                    "  @override\n"
                                    "  Widget build(BuildContext context) {\n"
                                    "    return Scaffold(body: Column(children: [Text('a')]));\n"
                                    "  }\n"
                                    "}\n");
        m_editor.installProject(core::loadProjectSync(m_dir.path()));
        m_editor.openClass(u"Home"_s);
    }

    QTemporaryDir m_dir;
    platform::ManualTimerSource m_timers;
    // The console takes the timer source by reference, so m_timers has to be declared above it.
    core::ConsoleModel m_console{m_timers};
    SystemClipboard m_clipboard;
    // Declared last because members are built in declaration order, so the timers, the console and
    // the clipboard it refers to already exist when it is built.
    core::EditorController m_editor{
        core::EditorServices{.timers = m_timers, .console = m_console, .clipboard = &m_clipboard}};
};

TEST_F(SystemClipboardTest, CopyWritesItAndPasteReadsIt)
{
    m_editor.select(u"Home/body/children.0"_s);
    m_editor.copySelected();
    // The copied node reaches the system clipboard as its source text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Text('a')"_s);

    QGuiApplication::clipboard()->setText(u"Divider()"_s);
    // Text set from outside the editor can be read through the wrapper before any paste.
    EXPECT_EQ(m_clipboard.text(), u"Divider()"_s);
    // Paste is a task, and runTask drives it to completion before the tree is inspected.
    pavlune::testing::runTask(m_editor.paste());

    const core::TeskNode *pasted =
        m_editor.state().currentFile()->findNode(u"Home/body/children.1");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->type(), u"Divider"_s);
}

} // namespace
} // namespace pavlune::ui
