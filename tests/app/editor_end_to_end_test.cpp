// The whole editor over a real project, driven by input events: the root shows the editor page
// for the opened project, a click on the canvas selects a text, typing into the inspector
// changes it, a tap flow is added to another text in the flow editor, Ctrl+S saves the two
// changes and nothing else, and after two Ctrl+Z and another Ctrl+S the file holds its first
// bytes again.

#include "app/root/app_root.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "features/canvas/canvas_view.h"
#include "features/editor_page/editor_page.h"
#include "features/flows/action_panels.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/flow_editor.h"
#include "features/flows/flow_layout.h"
#include "features/inspector/prop_editors.h"
#include "features/inspector/properties_panel.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "ui/look/editor_look.h"
#include "ui/providers/settings_controller.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::fileBytes;
using testing::spinUntil;

const QByteArray pageSource = "import 'package:flutter/material.dart';\n\n"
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
                              "}\n";

class EditorEndToEndTest : public testing::WidgetApplicationTest
{
protected:
    EditorEndToEndTest()
    {
        settings.update([](core::Settings s) {
            s.welcomeDone = true;
            s.dailyVersion = false;
            s.formatOnSave = false;
            return s;
        });
        folder = temp.filePath(u"loja"_s);
        testing::writeFile(folder + u"/pubspec.yaml"_s,
                           QByteArrayLiteral("name: loja\nenvironment:\n  sdk: ^3.4.0\n"));
        testing::writeFile(folder + u"/lib/home_page.dart"_s, pageSource);
        root = std::make_unique<AppRoot>(AppRoot::Services{
            .settings = settings,
            .editor = editor,
            .console = console,
            .windows = windows,
            .timers = &timers,
        });
        root->resize(1600, 900);
        root->show();
        QApplication::setActiveWindow(root.get());
    }
    ~EditorEndToEndTest() override { root.reset(); }

    template <typename T> T *find() const { return root->findChild<T *>(); }

    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    platform::ManualWindowManager windows;
    core::ConsoleModel console{timers};
    SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
    }};
    std::unique_ptr<AppRoot> root;
    QString folder;
};

TEST_F(EditorEndToEndTest, ClickTypeSaveThenUndoAndSaveGiveTheFirstBytesBack)
{
    // The home page opens a recent project with this call.
    ASSERT_TRUE(testing::runTask(editor.openProject(folder)));
    ASSERT_EQ(root->page(), AppRoot::Page::Editor);
    auto *page = find<editor_page::EditorPage>();
    ASSERT_NE(page, nullptr);
    const QString file = QFileInfo(folder).canonicalFilePath() + u"/lib/home_page.dart"_s;

    // A click on the second text of the canvas selects it.
    canvas::CanvasView *canvas = page->canvasView();
    ASSERT_NE(canvas, nullptr);
    QApplication::processEvents();
    canvas->refresh();
    const QString id = u"HomePage/body/children.1"_s;
    const std::optional<QRectF> rect = canvas->rectOf(id);
    ASSERT_TRUE(rect.has_value());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, rect->center().toPoint());
    ASSERT_EQ(editor.state().selectedId, id);

    // The inspector's text field takes the new text.
    auto *panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
    ASSERT_NE(panel, nullptr);
    panel->refresh();
    inspector::PropEditor *row = panel->propRow(id + u":#0"_s);
    ASSERT_NE(row, nullptr);
    auto *field = row->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }));
    field->selectAll();
    QTest::keyClicks(field, u"tres"_s);
    timers.advance(200ms);
    ASSERT_TRUE(editor.state().isDirty());

    // A tap flow on the first text, made in the flow editor that the inspector opens.
    editor.select(u"HomePage/body/children.0"_s);
    panel->refresh();
    auto *actions = page->inspector()->findChild<flows::ActionsPanel *>();
    ASSERT_NE(actions, nullptr);
    actions->open(0, core::ActionTrigger::tap);
    flows::FlowEditor *flow = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (flow = flows::openFlowEditor(root.get())) != nullptr; }));
    const flows::LayoutItem *add = nullptr;
    for (const flows::LayoutItem *button :
         flow->canvas()->layout().itemsOf(flows::ItemKind::addButton)) {
        if (button->list == &flow->entry()->flow->nodes) {
            add = button;
        }
    }
    ASSERT_NE(add, nullptr);
    flow->canvas()->openInsertMenu(*add, QPoint(10, 10));
    QMenu *menu = flow->canvas()->openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Voltar"_s) {
            action->trigger();
        }
    }
    menu->close();
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    QTest::mouseClick(flow->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !flow->entry()->dirty; }));
    ASSERT_TRUE(editor.state().buffers.find(file)->contains(u"onTap"_s));
    const QString withFlow = *editor.state().buffers.find(file);
    QTest::mouseClick(flow->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return flows::openFlowEditor(root.get()) == nullptr; }));
    // Ctrl+S on the page, after a click on the canvas gave it the keys, saves the project.
    QApplication::setActiveWindow(root.get());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, rect->center().toPoint());
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([&] { return !editor.state().isDirty(); }));
    // The two changes and nothing else: the second text, and the first one's tap flow.
    EXPECT_EQ(QString::fromUtf8(fileBytes(file)), withFlow);
    EXPECT_TRUE(withFlow.contains(u"Text('tres')"_s));
    QString rest = withFlow;
    rest.replace(u"Text('tres')"_s, u"Text('dois')"_s);
    EXPECT_TRUE(
        rest.startsWith(QString::fromUtf8(pageSource.left(pageSource.indexOf("Text('um')")))));
    EXPECT_TRUE(rest.endsWith(
        QString::fromUtf8(pageSource.mid(pageSource.indexOf("          Text('dois')")))));

    // Back on the canvas, Ctrl+Z twice undoes both and Ctrl+S writes the first bytes again.
    const std::optional<QRectF> second = canvas->rectOf(id);
    ASSERT_TRUE(second.has_value());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, second->center().toPoint());
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([&] { return !editor.state().isDirty(); }));
    EXPECT_EQ(fileBytes(file), pageSource);
}

} // namespace
} // namespace pavlune::app
