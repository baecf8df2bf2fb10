// The whole editor over a real project, driven as a user drives it: the window is a real X
// window (the test command runs this suite under Xvfb) and every click and key press comes from
// the X server through xdotool. The settings folder starts fresh with the project in the recent
// list; a click on its card on the home page opens it, a click on the canvas selects a text,
// typing into the inspector changes it, a tap flow is added to a button in the flow editor,
// Ctrl+S saves the two changes and nothing else, and after two Ctrl+Z and another Ctrl+S the
// file holds its first bytes again.

#include "app/root/app_root.h"

#include "core/actions/shortcuts.h"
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
#include "features/flows/form_parts.h"
#include "features/flows/inspector_sections.h"
#include "features/flows/key_recorder.h"
#include "features/inspector/make_inspector.h"
#include "features/inspector/prop_editors.h"
#include "features/inspector/properties_panel.h"
#include "features/start/folder_picker.h"
#include "features/start/home_page.h"
#include "features/start/start_context.h"
#include "features/tree/tree_panel.h"
#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"
#include "ui/providers/editor_services.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/qt_window_manager.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tesk_card.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/widget_application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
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

// --- The flow editor on a FlutterFlow page ----------------------------------------------------

const QByteArray ffTheme = "import 'package:flutter/material.dart';\n\n"
                           "abstract class FlutterFlowTheme {\n"
                           "  static FlutterFlowTheme of(BuildContext context) => "
                           "LightModeTheme();\n"
                           "  late Color primary;\n}\n\n"
                           "class LightModeTheme extends FlutterFlowTheme {\n"
                           "  late Color primary = const Color(0xFF4B39EF);\n}\n";

/// The app state of a shop: thirteen variables, one of them of a long list type.
QByteArray ffAppState()
{
    QByteArray text = "import 'package:flutter/material.dart';\n\n"
                      "class FFAppState extends ChangeNotifier {\n"
                      "  static FFAppState _instance = FFAppState._internal();\n\n"
                      "  factory FFAppState() {\n    return _instance;\n  }\n\n"
                      "  FFAppState._internal();\n";
    const std::pair<QByteArray, QByteArray> variables[] = {
        {"pageNumber", "int"},
        {"cartCount", "int"},
        {"userName", "String"},
        {"isOnline", "bool"},
        {"total", "double"},
        {"city", "String"},
        {"search", "String"},
        {"darkMode", "bool"},
        {"lastOrder", "String"},
        {"discount", "double"},
        {"itemsPerPage", "int"},
        {"showBanner", "bool"},
        {"filterSizesIds", "List<DocumentReference>"},
    };
    for (const auto &[name, type] : variables) {
        const QByteArray initial = type == "int"      ? "0"
                                   : type == "double" ? "0.0"
                                   : type == "bool"   ? "false"
                                   : type == "String" ? "''"
                                                      : "[]";
        text += "\n  " + type + " _" + name + " = " + initial + ";\n  " + type + " get " + name +
                " => _" + name + ";\n  set " + name + "(" + type + " value) {\n    _" + name +
                " = value;\n  }\n";
    }
    return text + "}\n";
}

const QByteArray ffModel = "import '/flutter_flow/flutter_flow_util.dart';\n"
                           "import 'home_page_widget.dart' show HomePageWidget;\n"
                           "import 'package:flutter/material.dart';\n\n"
                           "class HomePageModel extends FlutterFlowModel<HomePageWidget> {\n"
                           "  @override\n  void initState(BuildContext context) {}\n\n"
                           "  @override\n  void dispose() {}\n}\n";

/// `text` without its blanks.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(u"\\s+"_s));
    return text;
}

QByteArray ffPage(const QByteArray &name, const QByteArray &body)
{
    return "import 'package:flutter/material.dart';\n\n"
           "import '/flutter_flow/flutter_flow_theme.dart';\n"
           "import '/flutter_flow/flutter_flow_widgets.dart';\n"
           "import '" +
           name.toLower() + "_model.dart';\nexport '" + name.toLower() +
           "_model.dart';\n\n"
           "class " +
           name + "Widget extends StatefulWidget {\n  const " + name +
           "Widget({super.key});\n\n"
           "  static String routeName = '" +
           name +
           "';\n\n"
           "  @override\n  State<" +
           name + "Widget> createState() => _" + name +
           "WidgetState();\n}\n\n"
           "class _" +
           name + "WidgetState extends State<" + name +
           "Widget> {\n"
           "  late " +
           name +
           "Model _model;\n\n  @override\n  void initState() {\n    super.initState();\n"
           "    _model = createModel(context, () => " +
           name +
           "Model());\n  }\n\n"
           "  @override\n  void dispose() {\n    _model.dispose();\n    super.dispose();\n  }\n\n"
           "  @override\n  Widget build(BuildContext context) {\n    return Scaffold(\n"
           "      body: " +
           body + ",\n    );\n  }\n}\n";
}

const QByteArray ffHomeBody = "Column(\n"
                              "        children: [\n"
                              "          Text('Loja'),\n"
                              "          FFButtonWidget(\n"
                              "            onPressed: () async {\n"
                              "              context.safePop();\n"
                              "            },\n"
                              "            text: 'Comprar',\n"
                              "            options: FFButtonOptions(height: 40.0),\n"
                              "          ),\n"
                              "        ],\n"
                              "      )";

/// The editor over a small FlutterFlow export: a home page with a text and a button that has a
/// tap flow, a details page, the app state and the theme.
class EditorEndToEndFlows : public EditorEndToEndTest
{
protected:
    EditorEndToEndFlows()
    {
        QFile::remove(folder + u"/lib/home_page.dart"_s);
        testing::writeFile(folder + u"/lib/flutter_flow/flutter_flow_theme.dart"_s, ffTheme);
        testing::writeFile(folder + u"/lib/app_state.dart"_s, ffAppState());
        testing::writeFile(folder + u"/lib/pages/home_page/home_page_widget.dart"_s,
                           ffPage("HomePage", ffHomeBody));
        testing::writeFile(folder + u"/lib/pages/home_page/home_page_model.dart"_s, ffModel);
        testing::writeFile(folder + u"/lib/pages/profile_page/profile_page_widget.dart"_s,
                           ffPage("ProfilePage", "Text('Perfil')"));
        QByteArray detailsModel = ffModel;
        detailsModel.replace("HomePage", "ProfilePage").replace("home_page", "profile_page");
        testing::writeFile(folder + u"/lib/pages/profile_page/profile_page_model.dart"_s,
                           detailsModel);
    }

    /// Opens the project from its card and waits for the home page on the canvas.
    void openProject()
    {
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
        ASSERT_TRUE(spinUntil([&] {
            page = find<editor_page::EditorPage>();
            canvas = page ? page->canvasView() : nullptr;
            return root->page() == AppRoot::Page::Editor && !root->overlay()->isVisible() &&
                   canvas && canvas->isVisible() && editor->state().current() &&
                   editor->state().current()->name == u"HomePageWidget"_s &&
                   canvas->rectOf(buttonId);
        }));
        homeFile =
            QFileInfo(folder).canonicalFilePath() + u"/lib/pages/home_page/home_page_widget.dart"_s;
    }

    QString homeText() const { return *editor->state().buffers.find(homeFile); }

    /// A click on the button's edge on the canvas selects it.
    void selectButton()
    {
        const QRectF rect = *canvas->rectOf(buttonId);
        ASSERT_TRUE(XInput::click(canvas, QPoint(int(rect.left()) + 4, int(rect.center().y()))));
        ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == buttonId; }));
        auto *panel = static_cast<inspector::PropertiesPanel *>(page->inspector());
        ASSERT_TRUE(spinUntil([&] { return panel->model().title == u"FFButtonWidget"_s; }));
        QApplication::processEvents();
    }

    flows::ActionsPanel *actionsPanel() const
    {
        for (flows::ActionsPanel *panel :
             page->inspector()->findChildren<flows::ActionsPanel *>()) {
            if (panel->isVisible()) {
                return panel;
            }
        }
        return nullptr;
    }

    /// Scrolls the scroll area around `widget` so that it shows, then clicks it.
    static bool clickShown(QWidget *widget)
    {
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(widget, 10, 10);
                break;
            }
        }
        QApplication::processEvents();
        return XInput::click(widget);
    }

    flows::FlowEditor *waitForFlowEditor()
    {
        flows::FlowEditor *flow = nullptr;
        EXPECT_TRUE(spinUntil([&] {
            flow = flows::openFlowEditor(&window);
            return flow != nullptr && flow->isVisible() && flow->canvas() &&
                   flow->canvas()->isVisible();
        }));
        return flow;
    }

    /// Inserts a block through the last insert button of the root list and its menu entry.
    static bool insertBlock(flows::FlowEditor *flow, const QString &label)
    {
        // A new canvas fits its view after its first frame: its buttons move once more.
        spinUntil([] { return false; }, std::chrono::milliseconds(150));
        const flows::LayoutItem *insert = nullptr;
        for (const flows::LayoutItem *item :
             flow->canvas()->layout().itemsOf(flows::ItemKind::addButton)) {
            if (item->list == &flow->entry()->flow->nodes) {
                insert = item;
            }
        }
        if (insert == nullptr) {
            ADD_FAILURE() << "no insert button";
            return false;
        }
        const QPointF at = flow->canvas()->view().transform().map(insert->rect.center());
        if (!XInput::click(flow->canvas(), at.toPoint()) ||
            !spinUntil([&] { return flow->canvas()->openMenu() != nullptr; })) {
            return false;
        }
        const size_t before = flow->entry()->flow->nodes.size();
        return clickMenuEntry(flow->canvas()->openMenu(), label) && spinUntil([&] {
                   return flow->entry()->flow->nodes.size() == before + 1 &&
                          flow->selectedBlock() == flow->entry()->flow->nodes.back().get();
               });
    }

    /// The first widget of type T after the caption `caption` in the properties column.
    template <typename T> static T *after(flows::FlowEditor *flow, const QString &caption)
    {
        bool seen = false;
        for (QWidget *widget : flow->properties()->findChildren<QWidget *>()) {
            if (!seen) {
                auto *label = qobject_cast<QLabel *>(widget);
                seen = label != nullptr && label->text() == caption && label->isVisible();
            } else if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    /// Types `text` into the text field after `caption`, a key at a time.
    static bool typeAfter(flows::FlowEditor *flow, const QString &caption, const QString &text)
    {
        ui::SyncedTextField *field = nullptr;
        if (!spinUntil([&] { return (field = after<ui::SyncedTextField>(flow, caption)); })) {
            ADD_FAILURE() << "no field after " << caption.toStdString();
            return false;
        }
        QWidget *editor = field->editor();
        return clickShown(editor) && spinUntil([&] { return editor->hasFocus(); }) &&
               XInput::key(u"ctrl+a"_s) && XInput::type(text);
    }

    /// Opens the drop-down after `caption` and clicks its item `text`; the form is then built
    /// again for the new value.
    static bool chooseAfter(flows::FlowEditor *flow, const QString &caption, const QString &text)
    {
        QComboBox *combo = nullptr;
        if (!spinUntil([&] { return (combo = after<QComboBox>(flow, caption)); })) {
            ADD_FAILURE() << "no drop-down after " << caption.toStdString();
            return false;
        }
        const int index = combo->findText(text);
        if (index < 0) {
            ADD_FAILURE() << "no item " << text.toStdString();
            return false;
        }
        const QPointer<QWidget> form = flow->properties();
        if (!clickShown(combo) || !spinUntil([&] { return combo->view()->isVisible(); })) {
            return false;
        }
        QAbstractItemView *view = combo->view();
        const QModelIndex item = view->model()->index(index, combo->modelColumn());
        view->scrollTo(item);
        QApplication::processEvents();
        return XInput::click(view->viewport(), view->visualRect(item).center()) &&
               spinUntil([&] { return flow->properties() != form.data(); });
    }

    /// Clicks a button of the form that changes its shape; the form is then built again.
    static bool clickReshaping(flows::FlowEditor *flow, QWidget *button)
    {
        const QPointer<QWidget> form = flow->properties();
        return button != nullptr && clickShown(button) &&
               spinUntil([&] { return flow->properties() != form.data(); });
    }

    /// Clicks "Salvar" and waits until the entry is clean or an error shows.
    static bool clickSave(flows::FlowEditor *flow)
    {
        return XInput::click(flow->saveButton()) &&
               spinUntil([&] { return !flow->entry()->dirty || !flow->error().isEmpty(); });
    }

    const QString buttonId = u"HomePageWidget/body/children.1"_s;
    editor_page::EditorPage *page = nullptr;
    canvas::CanvasView *canvas = nullptr;
    QString homeFile;
};

TEST_F(EditorEndToEndFlows, EveryControlOfAStepFormKeepsItsEditAndThePageTakesTheKeysAgain)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    QPushButton *add = buttonWithText(actions, u"+ Adicionar ação"_s);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(clickShown(add));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Clique longo"_s));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    const core::FileTexts before = [&] {
        core::FileTexts texts;
        for (const auto &[path, text] : editor->state().buffers) {
            texts.insert(path, text);
        }
        return texts;
    }();

    // A page to navigate to is required: "Salvar" names the block and writes nothing.
    ASSERT_TRUE(insertBlock(flow, u"Navegar para"_s));
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(), u"Ação 1 (Navegar para): escolha a página."_s);
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(homeText(), *before.find(homeFile));

    // Each form of the table gets two or more edits in a row; all of them reach the source.
    struct Row
    {
        QString kind;
        std::function<bool()> edit;
        QStringList written;
    };
    const std::vector<Row> rows = {
        {u"Navegar para"_s,
         [&] {
             return chooseAfter(flow, u"Página"_s, u"profilePage"_s) &&
                    typeAfter(flow, u"Parâmetros / transição (código, opcional)"_s,
                              u"extra: {'a': 1}"_s);
         },
         {u"context.pushNamed(ProfilePageWidget.routeName, extra: {'a': 1});"_s}},
        {u"Mostrar diálogo"_s,
         [&] {
             return typeAfter(flow, u"Título"_s, u"Aviso"_s) &&
                    typeAfter(flow, u"Mensagem"_s, u"Tudo certo"_s);
         },
         {u"title: const Text('Aviso')"_s, u"content: const Text('Tudo certo')"_s}},
        {u"Esperar (delay)"_s,
         [&] {
             return typeAfter(flow, u"Duração"_s, u"5"_s) &&
                    chooseAfter(flow, u"Duração"_s, u"segundos"_s);
         },
         {u"seconds: 5"_s}},
        {u"Consulta Supabase"_s,
         [&] {
             return typeAfter(flow, u"Tabela"_s, u"products"_s) &&
                    chooseAfter(flow, u"Operação"_s, u"Excluir linhas"_s) &&
                    clickReshaping(flow,
                                   buttonWithText(flow->properties(), u"Adicionar filtro"_s)) &&
                    typeAfter(flow, u"Quais linhas (filtros)"_s, u"id"_s);
         },
         {u"from('products')"_s, u".delete()"_s, u"'id'"_s}},
    };
    for (const Row &row : rows) {
        if (row.kind != u"Navegar para"_s) {
            ASSERT_TRUE(insertBlock(flow, row.kind)) << row.kind.toStdString();
        }
        ASSERT_TRUE(row.edit()) << row.kind.toStdString();
    }
    // A periodic block: its timer field goes into the page's model file.
    ASSERT_TRUE(insertBlock(flow, u"Ação periódica (repetir)"_s));

    // A hand-typed condition that does not parse is refused at "Salvar", not replaced by the
    // last text that parsed.
    ASSERT_TRUE(insertBlock(flow, u"Condição (se / senão)"_s));
    ASSERT_TRUE(clickShown(buttonWithText(flow->properties(), u"Código"_s)));
    ASSERT_TRUE(spinUntil([&] { return after<ui::SyncedTextField>(flow, u"Expressão Dart"_s); }));
    ASSERT_TRUE(typeAfter(flow, u"Expressão Dart"_s, u"FFAppState().pageNumber >"_s));
    ASSERT_TRUE(clickSave(flow));
    EXPECT_EQ(flow->error(),
              u"O fluxo gerou código inválido. Confira os blocos de código/condições."_s);
    EXPECT_TRUE(flow->entry()->dirty);
    EXPECT_EQ(homeText(), *before.find(homeFile));
    ASSERT_TRUE(typeAfter(flow, u"Expressão Dart"_s, u"FFAppState().pageNumber > 2"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    // Compared without blanks: the page's formatting may break the lines.
    const QString saved = squeezed(homeText());
    for (const Row &row : rows) {
        for (const QString &text : row.written) {
            EXPECT_TRUE(saved.contains(squeezed(text)))
                << row.kind.toStdString() << ": " << text.toStdString() << "\n"
                << saved.toStdString();
        }
    }
    EXPECT_TRUE(saved.contains(squeezed(u"if (FFAppState().pageNumber > 2) {"_s)))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"InstantTimer.periodic("_s)) << saved.toStdString();

    // "Fechar": the keys are the page's again at once (the panel that opened the editor was
    // built anew meanwhile): Ctrl+Z undoes there.
    const QString written = homeText();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == page; }));
    ASSERT_TRUE(XInput::key(u"ctrl+z"_s));
    EXPECT_TRUE(spinUntil([&] { return homeText() != written; }));
}

TEST_F(EditorEndToEndFlows, SavingAndDeletingAnEventFlowKeepTheEditorAndItsOtherEntries)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    ui::TeskCard *tile = actions->findChild<ui::TeskCard *>(u"triggerTile"_s);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(clickShown(tile));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->entry()->title, u"Ao clicar"_s);
    // An unsaved change of the tap flow.
    ASSERT_TRUE(insertBlock(flow, u"Fechar teclado"_s));
    ASSERT_TRUE(flow->entry()->dirty);

    // A double tap, which the button lacks: its flow goes on a wrapper around the button.
    auto *addTrigger = flow->findChild<QToolButton *>(u"addTrigger"_s);
    ASSERT_NE(addTrigger, nullptr);
    ASSERT_TRUE(XInput::click(addTrigger));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Duplo clique"_s));
    ASSERT_TRUE(spinUntil([&] { return flow->entry()->title == u"Duplo clique"_s; }));
    ASSERT_TRUE(insertBlock(flow, u"Voltar"_s));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_TRUE(homeText().contains(u"InkWell("_s) && homeText().contains(u"onDoubleTap:"_s))
        << homeText().toStdString();

    // The editor stays, the saved entry is clean with its delete button, the tap flow's
    // change is still there.
    QApplication::processEvents();
    ASSERT_EQ(flows::openFlowEditor(&window), flow);
    ASSERT_TRUE(flow->isVisible());
    ASSERT_EQ(flow->entries().size(), 2U);
    EXPECT_TRUE(flow->entries()[0]->dirty);
    EXPECT_FALSE(flow->entries()[1]->dirty);
    EXPECT_FALSE(flow->entries()[1]->isNew);
    QList<QToolButton *> removes =
        flow->triggers()->findChildren<QToolButton *>(u"removeTrigger"_s);
    ASSERT_TRUE(spinUntil([&] {
        removes = flow->triggers()->findChildren<QToolButton *>(u"removeTrigger"_s);
        removes.removeIf([](QToolButton *button) { return !button->isVisible(); });
        return removes.size() == 2;
    }));

    // The button's panel lists the wrapper's double tap, and no longer offers it.
    ASSERT_TRUE(spinUntil([&] {
        actions = actionsPanel();
        if (actions == nullptr) {
            return false;
        }
        QStringList titles;
        for (QLabel *title : actions->findChildren<QLabel *>(u"tileTitle"_s)) {
            titles << title->text();
        }
        return titles == QStringList{u"Ao clicar"_s, u"Duplo clique"_s};
    }));
    EXPECT_EQ(actions->missingTriggers(), std::vector{core::ActionTrigger::longPress});

    // Deleting the double tap's flow with the editor open: it leaves the page at once, the
    // editor stays with the tap flow's unsaved change.
    ASSERT_TRUE(XInput::click(removes[1]));
    ASSERT_TRUE(spinUntil([&] { return flow->entries().size() == 1U; }));
    EXPECT_FALSE(homeText().contains(u"onDoubleTap:"_s)) << homeText().toStdString();
    QApplication::processEvents();
    ASSERT_EQ(flows::openFlowEditor(&window), flow);
    EXPECT_TRUE(flow->isVisible());
    EXPECT_TRUE(flow->entries()[0]->dirty);

    // "Fechar" asks before it drops that change.
    ASSERT_TRUE(XInput::click(flow->closeButton()));
    QPushButton *discard = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (discard = buttonWithText(&window, u"Descartar"_s)); }));
    ASSERT_TRUE(XInput::click(discard));
    const QPointer<flows::FlowEditor> closing(flow);
    ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
}

TEST_F(EditorEndToEndFlows, TheKeyRecorderTakesEveryKey)
{
    openProject();
    // The page's root, by its row at the top of the outline.
    const QString rootId = u"HomePageWidget"_s;
    auto *tree = page->findChild<tree::TreePanel *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(spinUntil([&] { return tree->isVisible() && !tree->rows().empty(); }));
    ASSERT_TRUE(XInput::click(tree->list()->viewport(), tree->rowParts(0).label.center()));
    ASSERT_TRUE(spinUntil([&] { return editor->state().selectedId == rootId; }));
    const QString text = homeText();
    struct Row
    {
        QString keys;
        QString title;
    };
    const Row rows[] = {
        {u"Escape"_s, u"⌨ "_s + core::KeyCombo(u"escape"_s, false, false, false, false).label()},
        {u"Delete"_s, u"⌨ "_s + core::KeyCombo(u"delete"_s, false, false, false, false).label()},
        {u"ctrl+z"_s, u"⌨ "_s + core::KeyCombo(u"keyZ"_s, true, false, false, false).label()},
        {u"shift+1"_s, u"⌨ "_s + core::KeyCombo(u"digit1"_s, false, true, false, false).label()},
    };
    for (const Row &row : rows) {
        flows::KeyRecorder *recorder = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            recorder = page->inspector()->findChild<flows::KeyRecorder *>();
            return recorder != nullptr && recorder->isVisible();
        }));
        ASSERT_TRUE(clickShown(recorder));
        ASSERT_TRUE(spinUntil([&] { return recorder->isRecording(); }));
        ASSERT_TRUE(XInput::key(row.keys));
        flows::FlowEditor *flow = waitForFlowEditor();
        ASSERT_NE(flow, nullptr) << row.keys.toStdString();
        EXPECT_EQ(flow->entry()->title, row.title) << row.keys.toStdString();
        EXPECT_EQ(editor->state().selectedId, rootId) << row.keys.toStdString();
        EXPECT_EQ(homeText(), text) << row.keys.toStdString();
        ASSERT_TRUE(XInput::click(flow->closeButton()));
        const QPointer<flows::FlowEditor> closing(flow);
        ASSERT_TRUE(spinUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    }
}

TEST_F(EditorEndToEndFlows, AStateFormFitsItsColumnAndTheValueMenuReachesItsLastEntry)
{
    openProject();
    selectButton();
    flows::ActionsPanel *actions = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (actions = actionsPanel()) != nullptr; }));
    ASSERT_TRUE(clickShown(buttonWithText(actions, u"+ Adicionar ação"_s)));
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    ASSERT_TRUE(clickMenuEntry(menu, u"Clique longo"_s));
    flows::FlowEditor *flow = waitForFlowEditor();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(insertBlock(flow, u"Atualizar App State"_s));
    ASSERT_TRUE(chooseAfter(flow, u"Campos"_s, u"filterSizesIds  (List<DocumentReference>)"_s));

    // Nothing of the form is wider than the column: no side scrolling, every control inside.
    ASSERT_TRUE(spinUntil([&] {
        auto *picker = after<flows::ValuePicker>(flow, u"Valor para definir"_s);
        return picker != nullptr && picker->isVisible();
    }));
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(flow->properties()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const int room = scroll->viewport()->width();
    EXPECT_LE(flow->properties()->width(), room);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (QWidget *control : flow->properties()->findChildren<QWidget *>()) {
        if (control->isVisible() &&
            (qobject_cast<QComboBox *>(control) || qobject_cast<QPushButton *>(control))) {
            const QRect inView(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            EXPECT_LE(inView.right(), room) << control->metaObject()->className();
        }
    }

    // The value menu lists the thirteen variables and shows its last entry.
    auto *picker = after<flows::ValuePicker>(flow, u"Valor para definir"_s);
    ASSERT_TRUE(clickShown(picker));
    ASSERT_TRUE(spinUntil([&] {
        return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
    }));
    QAction *free = nullptr;
    for (QAction *action : menu->actions()) {
        free = action->text() == u"Valor fixo / código…"_s ? action : free;
    }
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(spinUntil([&] { return menu->rect().contains(menu->actionGeometry(free)); }))
        << menu->actionGeometry(free).y() << " in " << menu->height();
    ASSERT_TRUE(XInput::click(menu, menu->actionGeometry(free).center()));
    QWidget *valueField = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        valueField = window.findChild<QWidget *>(u"valueField"_s);
        return valueField != nullptr && valueField->isVisible();
    }));
    ASSERT_TRUE(XInput::type(u"[]"_s));
    ASSERT_TRUE(XInput::click(buttonWithText(&window, u"OK"_s)));
    ASSERT_TRUE(spinUntil([&] { return flow->saveButton()->isVisible(); }));
    ASSERT_TRUE(clickSave(flow));
    ASSERT_FALSE(flow->entry()->dirty) << flow->error().toStdString();
    EXPECT_TRUE(homeText().contains(u"FFAppState().filterSizesIds = [];"_s))
        << homeText().toStdString();
    ASSERT_TRUE(XInput::click(flow->closeButton()));
}

} // namespace
} // namespace pavlune::app
