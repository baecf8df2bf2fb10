#pragma once

// The whole editor over a real project, driven as a user drives it: the window is a real X
// window (the test command runs these suites under Xvfb) and every click and key press comes
// from the X server through xdotool. The settings folder starts fresh with the project in the
// recent list, so a click on its card on the home page opens it.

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
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;

namespace endtoend {

using namespace Qt::StringLiterals;
using testing::fileBytes;
using testing::spinUntil;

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
    /// Types `text` as a person does: one key at a time, the event loop running between keys
    /// for the next of `gaps` (in milliseconds, taken in turn), so the editor's timers (the
    /// inspector's 140 ms debounce) run between some keys and not between others. Returns
    /// right after the last key.
    static bool typeSlowly(const QString &text, const QList<int> &gaps = {90, 220, 60, 170})
    {
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (at > 0) {
                QTest::qWait(gaps.at((at - 1) % gaps.size()));
            }
            if (!run({u"type"_s, u"--delay"_s, u"0"_s, text.mid(at, 1)})) {
                return false;
            }
        }
        return true;
    }
    /// A key, then the event loop for `gap` milliseconds.
    static bool keySlowly(const QString &combo, int gap = 120)
    {
        const bool sent = key(combo);
        QTest::qWait(gap);
        return sent;
    }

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
class EditorEndToEndFixture : public testing::WidgetApplicationTest
{
protected:
    /// `page` is the project's lib/home_page.dart.
    explicit EditorEndToEndFixture(const QByteArray &page)
    {
        folder = temp.filePath(u"loja"_s);
        testing::writeFile(folder + u"/pubspec.yaml"_s,
                           QByteArrayLiteral("name: loja\nenvironment:\n  sdk: ^3.4.0\n"
                                             "dependencies:\n  flutter:\n    sdk: flutter\n"));
        testing::writeFile(folder + u"/lib/home_page.dart"_s, page);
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

    /// Opens the project with a click on its card on the home page and waits for the editor
    /// page, its canvas showing the node `shownId`. Gives the page.
    editor_page::EditorPage *openFromHome(const QString &shownId)
    {
        start::ProjectCard *card = nullptr;
        EXPECT_TRUE(spinUntil([&] {
            for (start::ProjectCard *each : window.findChildren<start::ProjectCard *>()) {
                if (each->path() == folder && each->isVisible()) {
                    card = each;
                }
            }
            return card != nullptr;
        }));
        if (!card || !XInput::click(card, QPoint(card->width() / 2, card->height() / 3))) {
            return nullptr;
        }
        editor_page::EditorPage *page = nullptr;
        const bool shown = spinUntil([&] {
            page = find<editor_page::EditorPage>();
            canvas::CanvasView *canvas = page ? page->canvasView() : nullptr;
            return root->page() == AppRoot::Page::Editor && !root->overlay()->isVisible() &&
                   canvas && canvas->isVisible() && canvas->rectOf(shownId);
        });
        EXPECT_TRUE(shown) << int(root->page()) << " " << root->overlay()->isVisible();
        return shown ? page : nullptr;
    }
    /// The project's page file, as the editor names it.
    QString pageFile() const
    {
        return QFileInfo(folder).canonicalFilePath() + u"/lib/home_page.dart"_s;
    }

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

/// Scrolls the scroll area that holds `widget` (when one does) until the widget shows, laid out
/// and still: a panel just built places its rows in later turns of the event loop, and a click
/// at where a row was before would miss it. False when it never shows.
inline bool showLaidOut(QWidget *widget, int xMargin = 50, int yMargin = 50)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *up = widget->parentWidget(); up && !scroll; up = up->parentWidget()) {
        scroll = qobject_cast<QScrollArea *>(up);
    }
    if (scroll && !scroll->isAncestorOf(widget)) {
        scroll = nullptr; // the widget is in a window of its own
    }
    QRect before;
    return spinUntil([&] {
        // The layouts and polishes asked for so far, then the scroll that shows the widget.
        QCoreApplication::sendPostedEvents();
        if (scroll) {
            scroll->ensureWidgetVisible(widget, xMargin, yMargin);
            QCoreApplication::sendPostedEvents();
        }
        const QRect now(widget->mapTo(widget->window(), QPoint()), widget->size());
        // Its middle line, from edge to edge, is where clicks land.
        const QRect middle(
            scroll ? widget->mapTo(scroll->viewport(), QPoint(0, widget->height() / 2)) : QPoint(),
            QSize(widget->width(), 1));
        const bool shown = now == before && widget->isVisible() &&
                           (!scroll || scroll->viewport()->rect().contains(middle));
        before = now;
        return shown;
    });
}

/// The push button of `parent` with the text `text`; null when none.
inline QPushButton *buttonWithText(const QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

/// Clicks the entry `text` of the open menu `menu`; false when it has none.
inline bool clickMenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return XInput::click(menu, menu->actionGeometry(action).center());
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return false;
}

} // namespace endtoend
} // namespace pavlune::app
