/*
 * Builds the controllers as members in declaration order, so each one is made after the services
 * it takes by reference: the timers and console come before the editor, and the editor comes
 * before the run controller. A test calls openProject to write and open a small Flutter project,
 * then either showPage or builds a single part from services(). The confirmUnsaved hook returns
 * the answer member and counts its calls, which lets a test script the unsaved-changes prompt.
 */
#pragma once

// The editor page over a real controller, real settings in a temporary folder, a run
// controller without an SDK and a canvas state: a small project is opened and its page shown.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/canvas/canvas_state.h"
#include "features/editor_page/editor_page.h"
#include "platform/manual_folder_watcher.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "ui/look/editor_look.h"
#include "ui/providers/settings_controller.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::testing {

// Source of the project's only page: a HomePage whose Column holds two Text children, 'um' and
// 'dois', which the tests reach through paths such as HomePage/body/children.1.
inline QString homePageSource()
{
    return QStringLiteral("import 'package:flutter/material.dart';\n\n"
                          "class HomePage extends StatelessWidget {\n"
                          "  const HomePage({super.key});\n\n"
                          "  @override\n"
                          "  Widget build(BuildContext context) {\n"
                          "    return Scaffold(\n"
                          "      body: Column(\n"
                          "        children: [\n"
                          "          Text('um'),\n"
                          "          Text('dois'),\n"
                          "        ],\n"
                          "      ),\n"
                          "    );\n"
                          "  }\n"
                          "}\n");
}

class EditorPageTest : public WidgetApplicationTest
{
protected:
    // Fixes the settings the page reads so every test starts from the same state: welcome marked
    // done, dailyVersion and formatOnSave off.
    EditorPageTest()
    {
        ui::EditorLook::apply(true);
        settings.update([](core::Settings s) {
            s.welcomeDone = true;
            s.dailyVersion = false;
            s.formatOnSave = false;
            return s;
        });
    }
    ~EditorPageTest() override
    {
        // Destroys the page before the active window is cleared, while every member it refers to
        // is still alive.
        page.reset();
        // No window of this test stays the active one for the tests after it.
        QApplication::setActiveWindow(nullptr);
    }

    /// Writes the project (lib/home_page.dart and any `extra` files, relative paths), opens it
    /// and shows HomePage. Gives the project folder.
    QString openProject(const std::vector<std::pair<QString, QString>> &extra = {})
    {
        // The project folder loja sits inside the test's temporary directory; pubspec.yaml makes
        // it a Dart package, and lib/home_page.dart holds HomePage.
        folder = temp.filePath(QStringLiteral("loja"));
        writeFile(folder + QStringLiteral("/pubspec.yaml"),
                  QByteArrayLiteral("name: loja\nenvironment:\n  sdk: ^3.4.0\n"));
        writeFile(folder + QStringLiteral("/lib/home_page.dart"), homePageSource().toUtf8());
        for (const auto &[path, text] : extra) {
            writeFile(folder + QLatin1Char('/') + path, text.toUtf8());
        }
        // Opening is awaited to completion. The folder is then made canonical so that pagePath
        // matches the path under which pageText finds the buffer.
        EXPECT_TRUE(runTask(editor.openProject(folder)));
        folder = QFileInfo(folder).canonicalFilePath();
        pagePath = folder + QStringLiteral("/lib/home_page.dart");
        editor.openClass(QStringLiteral("HomePage"));
        return folder;
    }

    // Each call gives services over the same fixture members. confirmUnsaved adds one to
    // confirmations per prompt and returns answer; the tests use nullopt as the cancel answer.
    editor_page::EditorPageServices services()
    {
        return editor_page::EditorPageServices{
            .editor = editor,
            .run = run,
            .canvas = canvas,
            .settings = settings,
            .console = console,
            .windows = windows,
            .timers = &timers,
            .confirmUnsaved = [this](QWidget *) -> QCoro::Task<std::optional<bool>> {
                ++confirmations;
                co_return answer;
            },
        };
    }

    /// Makes and shows the page.
    editor_page::EditorPage &showPage()
    {
        // Assigning here destroys any earlier page. The new page is activated so that focus and
        // key tests reach it.
        page = std::make_unique<editor_page::EditorPage>(services());
        page->resize(1600, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        return *page;
    }

    QString pageText() const
    {
        // Empty when the page file has no open buffer, for example before openProject.
        const QString *text = editor.state().buffers.find(pagePath);
        return text ? *text : QString();
    }

    QTemporaryDir temp;
    // Holds the settings store and the editor's app data, apart from the project folder in temp.
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    platform::ManualWindowManager windows;
    platform::ManualFolderWatcher watcher;
    core::ConsoleModel console{timers};
    ui::SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .folderWatcher = &watcher,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
    }};
    core::RunController run{
        core::RunServices{.editor = editor, .console = console, .timers = timers}};
    canvas::CanvasController canvas;
    std::unique_ptr<editor_page::EditorPage> page;
    QString folder;
    QString pagePath;
    // The scripted reply of confirmUnsaved; empty unless a test sets it.
    std::optional<bool> answer;
    // How many times confirmUnsaved has run.
    int confirmations = 0;
};

} // namespace pavlune::testing
