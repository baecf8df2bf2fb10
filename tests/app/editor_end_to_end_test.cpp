// The whole editor over a real project, driven as a user drives it: the window is a real X
// window (the test command runs this suite under Xvfb) and every click and key press comes from
// the X server through xdotool. The settings folder starts fresh with the project in the recent
// list; a click on its card on the home page opens it, a click on the canvas selects a text,
// typing into the inspector changes it, a tap flow is added to a button in the flow editor,
// Ctrl+S saves the two changes and nothing else, and after two Ctrl+Z and another Ctrl+S the
// file holds its first bytes again.

#include "app/root/app_root.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "features/editor_page/editor_page.h"
#include "features/editor_page/project_loading_view.h"
#include "features/flows/action_panels.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/flow_editor.h"
#include "features/flows/flow_layout.h"
#include "features/flows/inspector_sections.h"
#include "features/inspector/make_inspector.h"
#include "features/inspector/prop_editors.h"
#include "features/inspector/properties_panel.h"
#include "features/start/folder_picker.h"
#include "features/start/home_page.h"
#include "features/start/start_context.h"
#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"
#include "ui/providers/editor_services.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/qt_window_manager.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/widget_application.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;
namespace {

using namespace Qt::StringLiterals;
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
                              "          ElevatedButton(\n"
                              "            onPressed: null,\n"
                              "            child: Text('ir'),\n"
                              "          ),\n"
                              "        ],\n"
                              "      ),\n"
                              "    );\n"
                              "  }\n"
                              "}\n";

/// The pointer and the keyboard of the X server, moved and pressed by xdotool: the events reach
/// the window as a user's do, through the server's focus and the window under the pointer.
class XInput
{
public:
    static bool available()
    {
        return QGuiApplication::platformName() == u"xcb"_s &&
               !QStandardPaths::findExecutable(u"xdotool"_s).isEmpty();
    }

    /// A left click at `at` in `widget`'s coordinates.
    static bool click(const QWidget *widget, QPoint at)
    {
        const QPoint global = widget->mapToGlobal(at);
        return run({u"mousemove"_s, QString::number(global.x()), QString::number(global.y()),
                    u"click"_s, u"1"_s});
    }
    static bool click(const QWidget *widget) { return click(widget, widget->rect().center()); }
    /// A key with its modifiers, in xdotool's names ("ctrl+s").
    static bool key(const QString &combo) { return run({u"key"_s, combo}); }
    static bool type(const QString &text) { return run({u"type"_s, u"--delay"_s, u"30"_s, text}); }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess xdotool;
        xdotool.start(u"xdotool"_s, arguments);
        const bool ended = xdotool.waitForFinished(10000);
        EXPECT_TRUE(ended && xdotool.exitCode() == 0)
            << "xdotool " << arguments.join(u' ').toStdString() << ": "
            << xdotool.readAllStandardError().toStdString();
        // The events are read by the next turns of the event loop.
        QApplication::processEvents();
        return ended && xdotool.exitCode() == 0;
    }
};

/// A folder picker that is never opened here: the project comes from the recent list.
class NoPicker final : public start::FolderPicker
{
public:
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override
    {
        ADD_FAILURE() << "the folder picker was opened";
        co_return std::nullopt;
    }
};

/// The program's own composition, over a fresh settings folder that lists the project among
/// the recent ones, in a frameless top-level window as the program shows it.
class EditorEndToEndTest : public testing::WidgetApplicationTest
{
protected:
    EditorEndToEndTest()
    {
        folder = temp.filePath(u"loja"_s);
        testing::writeFile(folder + u"/pubspec.yaml"_s,
                           QByteArrayLiteral("name: loja\nenvironment:\n  sdk: ^3.4.0\n"
                                             "dependencies:\n  flutter:\n    sdk: flutter\n"));
        testing::writeFile(folder + u"/lib/home_page.dart"_s, pageSource);
        testing::writeFile(
            data.filePath(u"settings.json"_s),
            QByteArrayLiteral("{\"welcomeDone\": true, \"dailyVersion\": false, "
                              "\"formatOnSave\": false, \"recent\": [{\"path\": \"") +
                folder.toUtf8() +
                QByteArrayLiteral("\", \"name\": \"loja\", "
                                  "\"openedAt\": \"2026-01-02T10:00:00.000\"}]}"));
    }

    void SetUp() override
    {
        if (!XInput::available()) {
            GTEST_SKIP() << "needs an X display and xdotool; scripts/test runs it under Xvfb";
        }
        settings = std::make_unique<SettingsController>(core::SettingsStore(data.path()));
        sdk = std::make_unique<SdkProvider>(*settings);
        editor = std::make_unique<core::EditorController>(
            editorServicesFrom(*settings, *sdk, data.path(), timers, console, nullptr, &frames));
        run = std::make_unique<core::RunController>(core::RunServices{
            .editor = *editor,
            .console = console,
            .timers = timers,
            .sdk = [this] { return sdk->current(); },
        });
        projects = start::makeProjectsCache(*settings);
        latest = start::makeReleaseCache();
        context = std::make_unique<start::StartContext>(start::StartContext{
            .settings = *settings,
            .sdk = *sdk,
            .editor = *editor,
            .console = console,
            .windows = *windows,
            .picker = picker,
            .projects = *projects,
            .latestRelease = *latest,
            .update = {},
            .timers = &timers,
        });
        root = new AppRoot(AppRoot::Services{
            .settings = *settings,
            .editor = *editor,
            .console = console,
            .windows = *windows,
            .timers = &timers,
            .canvas = &canvasState,
            .run = run.get(),
            .sdk = sdk.get(),
            .makeInspector = [this]() -> QWidget * {
                inspector::PropertiesPanel *panel =
                    inspector::makeInspector(*editor, timers, sdk.get());
                flows::installInspectorSections(*panel);
                return panel;
            },
            .makeStartPage = [this](AppRoot::Page kind, QWidget *parent) -> QWidget * {
                EXPECT_EQ(kind, AppRoot::Page::Home);
                return new start::HomePage(*context, parent);
            },
        });
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.setGeometry(0, 0, 1600, 900);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(spinUntil([this] { return QApplication::activeWindow() == &window; }));
    }

    void TearDown() override
    {
        window.hide();
        delete root;
        context.reset();
        run.reset();
        editor.reset();
    }

    template <typename T> T *find() const { return window.findChild<T *>(); }

    QTemporaryDir temp;
    QTemporaryDir data;
    platform::QtTimerSource timers;
    platform::QueuedFrameScheduler frames;
    core::ConsoleModel console{timers};
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
    std::unique_ptr<QtWindowManager> windows = std::make_unique<QtWindowManager>(window);
    NoPicker picker;
    canvas::CanvasController canvasState;
    std::unique_ptr<SettingsController> settings;
    std::unique_ptr<SdkProvider> sdk;
    std::unique_ptr<core::EditorController> editor;
    std::unique_ptr<core::RunController> run;
    std::unique_ptr<start::ProjectsCache> projects;
    std::unique_ptr<start::ReleaseCache> latest;
    std::unique_ptr<start::StartContext> context;
    AppRoot *root = nullptr;
    QString folder;
};

/// The push button of `parent` with the text `text`; null when none.
QPushButton *buttonWithText(const QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

/// Clicks the entry `text` of the open menu `menu`; false when it has none.
bool clickMenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return XInput::click(menu, menu->actionGeometry(action).center());
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return false;
}

TEST_F(EditorEndToEndTest, ClickTypeSaveThenUndoAndSaveGiveTheFirstBytesBack)
{
    // The home page lists the project among the recent ones; a click on its card opens it.
    start::ProjectCard *card = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (start::ProjectCard *each : window.findChildren<start::ProjectCard *>()) {
            if (each->path() == folder && each->isVisible()) {
                card = each;
            }
        }
        return card != nullptr;
    }));
    ASSERT_TRUE(XInput::click(card, QPoint(card->width() / 2, card->height() / 3)));
    editor_page::EditorPage *page = nullptr;
    canvas::CanvasView *canvas = nullptr;
    const QString textId = u"HomePage/body/children.0"_s;
    const QString buttonId = u"HomePage/body/children.1"_s;
    ASSERT_TRUE(spinUntil([&] {
        page = find<editor_page::EditorPage>();
        canvas = page ? page->canvasView() : nullptr;
        return root->page() == AppRoot::Page::Editor && !root->overlay()->isVisible() && canvas &&
               canvas->isVisible() && canvas->rectOf(textId) && canvas->rectOf(buttonId);
    })) << int(root->page())
        << " " << root->overlay()->isVisible() << " " << (canvas != nullptr) << " "
        << (canvas ? canvas->isVisible() : 0) << " " << (canvas ? bool(canvas->rectOf(textId)) : 0);
    const QString file = QFileInfo(folder).canonicalFilePath() + u"/lib/home_page.dart"_s;

    // A click on the first text of the canvas selects it.
    ASSERT_TRUE(XInput::click(canvas, canvas->rectOf(textId)->center().toPoint()));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == textId; }));

    // A click into the inspector's text field, Ctrl+A and typing give the text a new value.
    auto *panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
    ASSERT_NE(panel, nullptr);
    inspector::PropEditor *row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = panel->propRow(textId + u":#0"_s)) != nullptr; }));
    auto *field = row->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(XInput::click(field));
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    ASSERT_TRUE(XInput::key(u"ctrl+a"_s));
    ASSERT_TRUE(XInput::type(u"tres"_s));
    ASSERT_TRUE(spinUntil([&] {
        const auto buffer = editor->state().buffers.find(file);
        return buffer && buffer->contains(u"Text('tres')"_s);
    }));

    // A click on the button's edge (its text is a widget of its own) selects the button; its
    // "Adicionar ação" offers "Ao clicar", which opens the flow editor on a new tap flow.
    const QRectF buttonRect = *canvas->rectOf(buttonId);
    ASSERT_TRUE(
        XInput::click(canvas, QPoint(int(buttonRect.left()) + 4, int(buttonRect.center().y()))));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == buttonId; }));
    QPushButton *add = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        if (panel->model().title != u"ElevatedButton"_s) {
            return false;
        }
        for (const flows::ActionsPanel *actions :
             page->inspector()->findChildren<flows::ActionsPanel *>()) {
            add = actions->isVisible() ? buttonWithText(actions, u"+ Adicionar ação"_s) : add;
        }
        return add != nullptr;
    }));
    for (QWidget *up = add->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(add);
            break;
        }
    }
    QApplication::processEvents();
    ASSERT_TRUE(XInput::click(add));
    QMenu *triggers = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        triggers = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return triggers != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(triggers, u"Ao clicar"_s));
    flows::FlowEditor *flow = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        flow = flows::openFlowEditor(&window);
        return flow != nullptr && flow->isVisible() && flow->canvas()->isVisible();
    }));

    // The flow's insert button, then "Voltar" in its menu, then "Salvar" and the close button.
    const flows::LayoutItem *insert = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (const flows::LayoutItem *item :
             flow->canvas()->layout().itemsOf(flows::ItemKind::addButton)) {
            if (item->list == &flow->entry()->flow->nodes) {
                insert = item;
            }
        }
        return insert != nullptr;
    }));
    const QPointF insertAt = flow->canvas()->view().transform().map(insert->rect.center());
    ASSERT_TRUE(XInput::click(flow->canvas(), insertAt.toPoint()));
    ASSERT_TRUE(spinUntil([&] { return flow->canvas()->openMenu() != nullptr; }));
    ASSERT_TRUE(clickMenuEntry(flow->canvas()->openMenu(), u"Voltar"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(XInput::click(flow->saveButton()));
    ASSERT_TRUE(spinUntil([&] { return !flow->entry()->dirty; }));
    const QString withFlow = *editor->state().buffers.find(file);
    ASSERT_TRUE(withFlow.contains(u"onPressed: () {"_s)) << withFlow.toStdString();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));

    // Ctrl+S on the page, after a click on the canvas gave it the keys, saves the project.
    ASSERT_TRUE(XInput::click(canvas, canvas->rectOf(textId)->center().toPoint()));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    ASSERT_TRUE(XInput::key(u"ctrl+s"_s));
    ASSERT_TRUE(spinUntil([&] { return !editor->state().isDirty(); }));
    // The two changes and nothing else: the text's new value and the button's tap flow.
    const QString saved = QString::fromUtf8(fileBytes(file));
    EXPECT_EQ(saved, withFlow);
    const QString source = QString::fromUtf8(pageSource);
    const qsizetype textAt = source.indexOf(u"Text('um')"_s);
    const qsizetype handlerAt = source.indexOf(u"null,"_s);
    const qsizetype afterHandler = handlerAt + 5;
    EXPECT_EQ(saved.left(textAt), source.left(textAt));
    const QString middle = source.mid(textAt + 10, handlerAt - textAt - 10);
    EXPECT_EQ(saved.mid(textAt, 12 + middle.size()), u"Text('tres')"_s + middle);
    const QString tail = source.mid(afterHandler);
    EXPECT_TRUE(saved.endsWith(tail)) << saved.toStdString();
    const QString handler = saved.mid(textAt + 12 + middle.size(),
                                      saved.size() - tail.size() - (textAt + 12 + middle.size()));
    EXPECT_TRUE(handler.startsWith(u"() {"_s) && handler.contains(u"Navigator"_s) &&
                handler.endsWith(u"},"_s))
        << handler.toStdString();

    // The keys stay with the page (another click on the text now would be a double click, which
    // edits it in place): Ctrl+Z twice undoes both and Ctrl+S writes the first bytes again.
    ASSERT_EQ(QApplication::focusWidget(), page);
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    ASSERT_TRUE(spinUntil([&] {
        const auto buffer = editor->state().buffers.find(file);
        return buffer && buffer->toUtf8() == pageSource;
    }));
    ASSERT_TRUE(XInput::key(u"ctrl+s"_s));
    ASSERT_TRUE(spinUntil([&] { return !editor->state().isDirty(); }));
    EXPECT_EQ(fileBytes(file), pageSource);
}

} // namespace
} // namespace pavlune::app
