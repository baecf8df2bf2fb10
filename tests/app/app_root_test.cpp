/*
 * Tests the application root widget end to end: the page it shows, the window title, the loading
 * overlay and its bar, first-frame work, the update offer, notices, the theme fade, and the close
 * flow with its unsaved-changes dialog. The main fixture wires AppRoot to a real editor controller
 * and a real settings store kept in temporary folders. It adds a manual timer source, so time only
 * moves when a test advances it, and a window manager that records requests. Several tests change
 * the controller or the settings and then spin the event loop until the root reacts. Further
 * fixtures put a root inside a real frameless window or use the real start pages, and a standalone
 * test covers writeStartupProbe.
 */
#include "app/root/app_root.h"
#include "app/root/startup_probe.h"
#include "features/editor_page/project_loading_view.h"
#include "features/start/home_page.h"
#include "features/start/start_fixture.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "platform/manual_frame_scheduler.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/qt_window_manager.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/title_bar.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;
namespace {

using namespace Qt::StringLiterals;
using platform::ManualWindowManager;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

// Used both as the page file written into each project and as the disk text that the close tests
// compare against.
const QString pageText = u"import 'package:flutter/material.dart';\n\n"
                         u"class HomePage extends StatelessWidget {\n"
                         u"  const HomePage({super.key});\n\n"
                         u"  @override\n"
                         u"  Widget build(BuildContext context) {\n"
                         u"    return Scaffold(body: Text('HomePage'));\n"
                         u"  }\n}\n"_s;

/// The root over a real controller, real settings in a temporary folder and a window manager
/// that records what the root asks of the window (prevent-close on, as after start-up).
class AppRootTest : public testing::WidgetApplicationTest
{
protected:
    AppRootTest()
    {
        // Prevent-close is on before the root exists, so each close request goes through the
        // root's handler. welcomeDone starts true, so the root opens on Home.
        windows.setPreventClose(true);
        windows.setTitle(u"Pavlune"_s);
        settings.update([](core::Settings s) {
            s.welcomeDone = true;
            s.dailyVersion = false;
            s.formatOnSave = false;
            return s;
        });
        // Each callback counts its calls in a fixture field, so tests can check how often
        // shutdown, the first frame and the update offer happen. timers points at the manual
        // source.
        root = std::make_unique<AppRoot>(AppRoot::Services{
            .settings = settings,
            .editor = editor,
            .console = console,
            .windows = windows,
            .shutdownChildren = [this]() -> QCoro::Task<void> {
                ++childShutdowns;
                co_return;
            },
            .afterFirstFrame = [this] { ++afterFirstFrameCalls; },
            .offerUpdate = [this](QWidget *over) -> QCoro::Task<void> {
                offers.push_back(over);
                co_return;
            },
            .timers = &timers,
        });
        // A fixed size gives the pixel checks at (500, 650) and the overlay and notice geometry a
        // known frame.
        root->resize(1000, 700);
        root->show();
    }

    /// A project whose pubspec names `name`, opened; gives its folder.
    QString openProject(const QString &name = u"loja"_s)
    {
        // Always the same folder, so a second call rewrites the pubspec over the same files with
        // the new name.
        const QString folder = temp.filePath(u"project"_s);
        writeFile(folder + u"/pubspec.yaml"_s,
                  (u"name: "_s + name + u"\nenvironment:\n  sdk: ^3.4.0\n"_s).toUtf8());
        writeFile(folder + u"/lib/home_page.dart"_s, pageText.toUtf8());
        // Taken after the files are written, because canonicalFilePath is empty for a path that
        // does not exist yet.
        pagePath = QFileInfo(folder).canonicalFilePath() + u"/lib/home_page.dart"_s;
        EXPECT_TRUE(runTask(editor.openProject(folder)));
        return folder;
    }

    void makeDirty(const QString &text)
    {
        // Commits new text for the page without saving, so the disk still holds pageText.
        editor.commit({{pagePath, text}});
        ASSERT_TRUE(editor.state().isDirty());
    }

    /// The open unsaved-changes dialog's button with that text; null when none is shown.
    QPushButton *dialogButton(const QString &text) const
    {
        // Searches every descendant of the root; isVisible filters out buttons that exist but are
        // not shown.
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    /// Asks to close the window and waits until the dialog shows (true) or the close handler
    /// has ended without one.
    bool requestCloseAndWaitForDialog()
    {
        windows.close();
        // The "Salvar" button appearing marks the dialog as open; spinUntil gives false when the
        // wait ends without it.
        return spinUntil([this] { return dialogButton(u"Salvar"_s) != nullptr; });
    }

    void choose(const QString &text)
    {
        QPushButton *button = dialogButton(text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
        // The handler has ended: the window closed, or it stays open and takes requests again.
        ASSERT_TRUE(spinUntil([this] { return windows.isClosed() || !root->isClosing(); }));
    }

    QString diskText() const { return QString::fromUtf8(testing::fileBytes(pagePath)); }

    // temp holds projects, data holds settings and app data. Members are built in declaration
    // order, so timers exists before console and editor take it, and root is destroyed before
    // editor.
    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
    }};
    ManualWindowManager windows;
    std::unique_ptr<AppRoot> root;
    // Empty until openProject sets it.
    QString pagePath;
    int childShutdowns = 0;
    int afterFirstFrameCalls = 0;
    // The widget each update offer was made over, in order.
    std::vector<QWidget *> offers;
};

TEST_F(AppRootTest, PageFollowsWelcomeAndOpenProjectAndTitleNamesTheProject)
{
    // The fixture starts with the welcome done and no project, so Home shows with the bare title.
    EXPECT_EQ(root->page(), AppRoot::Page::Home);
    EXPECT_EQ(windows.title(), u"Pavlune"_s);
    QWidget *home = root->pageWidget();

    // A change that leaves the page's kind alone keeps the page.
    settings.update([](core::Settings s) {
        s.darkTheme = !s.darkTheme;
        return s;
    });
    // The same pointer shows the home widget was not rebuilt, and the look follows the setting at
    // once.
    EXPECT_EQ(root->pageWidget(), home);
    EXPECT_EQ(EditorLook::isDark(), settings.state().darkTheme);

    openProject(u"loja"_s);
    EXPECT_EQ(root->page(), AppRoot::Page::Editor);
    // Opening a project puts its pubspec name after the program name.
    EXPECT_EQ(windows.title(), u"Pavlune — loja"_s);
    QWidget *editorPage = root->pageWidget();
    makeDirty(pageText + u"// editado\n"_s);
    // Editing inside the open project keeps the same editor page widget.
    EXPECT_EQ(root->pageWidget(), editorPage);

    // Closing the project brings back Home and the bare title.
    runTask(editor.closeProject());
    EXPECT_EQ(root->page(), AppRoot::Page::Home);
    EXPECT_EQ(windows.title(), u"Pavlune"_s);

    // Before the welcome is completed only the welcome page shows, and the title is left alone.
    windows.setTitle(u"Pavlune"_s);
    settings.update([](core::Settings s) {
        s.welcomeDone = false;
        return s;
    });
    // Turning welcomeDone off switches straight to Welcome, and even opening a project keeps that
    // page and the title.
    EXPECT_EQ(root->page(), AppRoot::Page::Welcome);
    openProject(u"outra"_s);
    EXPECT_EQ(root->page(), AppRoot::Page::Welcome);
    EXPECT_EQ(windows.title(), u"Pavlune"_s);
}

TEST_F(AppRootTest, LoadingOverlayFollowsTheProgressNotifier)
{
    EXPECT_FALSE(root->overlay()->isVisible());

    editor.loadingProgress.set(core::LoadingProgress{0.5, u"Lendo arquivos (1 de 2)"_s});
    // A fraction gives a determinate bar showing the message, and the overlay covers the whole
    // root.
    ASSERT_TRUE(root->overlay()->isVisible());
    EXPECT_EQ(root->overlay()->fraction(), 0.5);
    EXPECT_FALSE(root->overlay()->indeterminate());
    EXPECT_EQ(root->overlay()->message(), u"Lendo arquivos (1 de 2)"_s);
    EXPECT_EQ(root->overlay()->geometry(), root->rect());

    // No fraction: the bar runs without an end.
    editor.loadingProgress.set(core::LoadingProgress{std::nullopt, u"Abrindo"_s});
    EXPECT_TRUE(root->overlay()->indeterminate());
    EXPECT_EQ(root->overlay()->message(), u"Abrindo"_s);

    // Clearing the progress hides the overlay.
    editor.loadingProgress.set(std::nullopt);
    EXPECT_FALSE(root->overlay()->isVisible());
}

TEST_F(AppRootTest, EachOpeningStartsItsBarAtZeroAndTheBarFollowsFrequentReports)
{
    using std::chrono::milliseconds;
    // A nullopt fraction gives an indeterminate report; the message is fixed.
    const auto report = [&](std::optional<double> fraction) {
        editor.loadingProgress.set(core::LoadingProgress{fraction, u"Lendo"_s});
    };
    const editor_page::ProjectLoadingView &bar = *root->overlay();
    // Two rounds show that the bar value from one opening does not carry into the next: the first
    // round ends at 1.0, yet the second must start again at 0.
    for (int opening = 0; opening < 2; ++opening) {
        report(std::nullopt);
        EXPECT_EQ(bar.barValue(), 0) << "opening " << opening;
        report(0.0);
        EXPECT_EQ(bar.barValue(), 0) << "opening " << opening;
        // A report every 5 ms from 0.1 to 0.95 over one second: the bar stays within 0.2 of
        // the reported fraction, always moves forwards and never passes it.
        double last = 0;
        for (int step = 0; step <= 200; ++step) {
            // The fraction runs from 0.1 at step 0 to 0.95 at step 200, rising 0.00425 per 5 ms
            // step.
            const double fraction = 0.1 + 0.85 * step / 200;
            report(fraction);
            timers.advance(milliseconds(5));
            const double value = bar.barValue();
            ASSERT_GE(value, last) << "opening " << opening << " step " << step;
            ASSERT_LE(value, fraction);
            ASSERT_GT(value, fraction - 0.2) << "opening " << opening << " step " << step;
            last = value;
        }
        // The same fraction again, or a lower one, does not move the bar back.
        report(1.0);
        timers.advance(milliseconds(100));
        // Wherever the bar stands after 100 ms, repeating 1.0 or reporting 0.5 must not lower it.
        const double midway = bar.barValue();
        report(1.0);
        report(0.5);
        EXPECT_GE(bar.barValue(), midway);
        // With 200 ms more the bar reaches the reported 1.0 exactly.
        timers.advance(milliseconds(200));
        EXPECT_EQ(bar.barValue(), 1.0);
        // Clearing ends this opening, so the next round starts a fresh one.
        editor.loadingProgress.set(std::nullopt);
    }
}

TEST_F(AppRootTest, FirstFrameWritesTheStartUpTimeOnce)
{
    // The callback needs the first paint, so the test spins the event loop for it.
    ASSERT_TRUE(spinUntil([this] { return afterFirstFrameCalls > 0; }));
    // A second paint must neither call afterFirstFrame again nor log a second startup line.
    root->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(afterFirstFrameCalls, 1);
    int lines = 0;
    // Counts lines that start with the startup prefix and end in " ms"; exactly one may exist.
    for (const core::LogLine &line : console.lines()) {
        if (line.text().startsWith(u"Inicialização até o primeiro quadro: "_s) &&
            line.text().endsWith(u" ms"_s)) {
            ++lines;
        }
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(AppRootTest, UpdateIsOfferedOnceThreeSecondsAfterTheFirstFrame)
{
    ASSERT_TRUE(spinUntil([this] { return afterFirstFrameCalls > 0; }));
    // One millisecond before updateOfferDelay nothing is offered; at the delay exactly one offer
    // is made, over the root itself.
    timers.advance(AppRoot::updateOfferDelay - std::chrono::milliseconds(1));
    EXPECT_TRUE(offers.empty());
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers.front(), root.get());
    // Later frames and a further minute of timer time bring no second offer.
    root->repaint();
    QCoreApplication::processEvents();
    timers.advance(std::chrono::seconds(60));
    EXPECT_EQ(offers.size(), 1u);
}

TEST_F(AppRootTest, FirstRunOffersNoUpdateEvenOnceTheWelcomeIsDone)
{
    // The fixture's root is destroyed and a new one is built while welcomeDone is false, as on a
    // first run.
    root.reset();
    settings.update([](core::Settings s) {
        s.welcomeDone = false;
        return s;
    });
    bool firstFrame = false;
    root = std::make_unique<AppRoot>(AppRoot::Services{
        .settings = settings,
        .editor = editor,
        .console = console,
        .windows = windows,
        .afterFirstFrame = [&firstFrame] { firstFrame = true; },
        .offerUpdate = [this](QWidget *over) -> QCoro::Task<void> {
            offers.push_back(over);
            co_return;
        },
        .timers = &timers,
    });
    root->resize(1000, 700);
    root->show();
    ASSERT_TRUE(spinUntil([&firstFrame] { return firstFrame; }));
    // Finishing the welcome after the first frame switches to Home, but even a minute later no
    // update is offered.
    settings.update([](core::Settings s) {
        s.welcomeDone = true;
        return s;
    });
    timers.advance(std::chrono::seconds(60));
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(root->page(), AppRoot::Page::Home);
}

TEST_F(AppRootTest, ControllerReportsShowAsANoticeForThreeSecondsAndAConsoleLine)
{
    // One report reaches both the console and a snack bar over the root.
    Q_EMIT editor.reported(u"A raiz da página não pode ser removida."_s);
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_EQ(console.lines().back().text(), u"A raiz da página não pode ser removida."_s);
    SnackBar *first = SnackBar::current(root.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), u"A raiz da página não pode ser removida."_s);
    EXPECT_TRUE(first->isVisible());
    // The notice is maxWidth wide, centred horizontally, and sits bottomMargin above the root's
    // bottom edge; the +1 is there because QRect::bottom is the last pixel row.
    EXPECT_EQ(first->width(), SnackBar::maxWidth);
    EXPECT_EQ(first->geometry().center().x(), root->rect().center().x());
    EXPECT_EQ(first->geometry().bottom() + 1, root->height() - SnackBar::bottomMargin);

    // A newer message replaces the one on screen and has its own three seconds.
    timers.advance(std::chrono::milliseconds(2000));
    // The QPointer turns null once the old bar is deleted, which shows the new report replaced it.
    QPointer<SnackBar> replaced(first);
    Q_EMIT editor.reported(u"Salvo."_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(replaced.isNull());
    ASSERT_NE(SnackBar::current(root.get()), nullptr);
    // The new bar counts its own three seconds from its report: it is still there at 2999 ms and
    // gone at 3000 ms.
    timers.advance(std::chrono::milliseconds(2999));
    ASSERT_NE(SnackBar::current(root.get()), nullptr);
    EXPECT_EQ(SnackBar::current(root.get())->text(), u"Salvo."_s);
    timers.advance(std::chrono::milliseconds(1));
    // Flushes pending deleteLater calls so the expired bar is really destroyed before current() is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SnackBar::current(root.get()), nullptr);
}

TEST_F(AppRootTest, ChangingTheLookFadesTheFormerOneOut)
{
    const bool dark = settings.state().darkTheme;
    ASSERT_TRUE(spinUntil([this] { return afterFirstFrameCalls > 0; }));
    const QColor before = TeskColors::of(root.get()).background;
    settings.update([dark](core::Settings s) {
        s.darkTheme = !dark;
        return s;
    });
    // The fade may appear after the settings update returns, so the test spins until the root
    // exposes it.
    ASSERT_TRUE(spinUntil([this] { return root->lookFade() != nullptr; }));
    LookFade *fade = root->lookFade();
    const QColor after = TeskColors::of(root.get()).background;
    ASSERT_NE(before, after);
    EXPECT_EQ(EditorLook::isDark(), !dark);

    // Half-way the window shows the two looks mixed; at the end only the new one.
    fade->animation()->pause();
    // The paused animation no longer follows real time. At 100 ms the former look's opacity is
    // 0.5, so the red channel at (500, 650) lies half-way between the two backgrounds, within 3.
    fade->animation()->setCurrentTime(100);
    EXPECT_NEAR(fade->formerOpacity(), 0.5, 1e-9);
    const QColor mixed = root->grab().toImage().pixelColor(500, 650);
    EXPECT_NEAR(mixed.red(), (before.red() + after.red()) / 2, 3);
    // Jumping to the full duration ends the fade; once deleted it is gone from the root and only
    // the new background shows.
    fade->animation()->setCurrentTime(AppRoot::lookFadeDuration.count());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(root->lookFade(), nullptr);
    EXPECT_EQ(root->grab().toImage().pixelColor(500, 650).rgb(), after.rgb());
}

TEST_F(AppRootTest, CloseWithoutUnsavedEditsEndsChildrenAndClosesAtOnce)
{
    // With no unsaved edits there is no dialog: children shut down once and prevent-close is
    // turned off so that the window can close.
    openProject();
    windows.close();
    ASSERT_TRUE(spinUntil([this] { return windows.isClosed(); }));
    EXPECT_EQ(childShutdowns, 1);
    EXPECT_FALSE(windows.isPreventClose());
    EXPECT_EQ(dialogButton(u"Salvar"_s), nullptr);
}

/// Each answer to the unsaved-changes dialog: whether the window closes and what the disk
/// holds afterwards.
struct CloseCase
{
    // Becomes the test-name suffix.
    const char *name;
    QString choice; // empty: the dialog is dismissed with Esc
    // When set, a regular file takes the place of a folder the save needs.
    bool blockSave;
    // Whether the window is expected to close.
    bool closes;
    // Whether the edit is expected on disk with the controller clean.
    bool saved;
};

// Runs the close flow once per CloseCase, each with a fresh fixture.
class AppRootCloseTest : public AppRootTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(AppRootCloseTest, AnswerDecidesWhetherTheWindowCloses)
{
    const CloseCase &c = GetParam();
    openProject();
    const QString edited = pageText + u"// editado\n"_s;
    makeDirty(edited);
    if (c.blockSave) {
        // A new file whose folder is taken by a regular file: its write fails, and the save
        // stops before the edited page.
        const QString lib = QFileInfo(pagePath).path();
        writeFile(lib + u"/blocker"_s, "a file\n");
        editor.commit({{lib + u"/blocker/x.dart"_s, pageText}});
    }

    ASSERT_TRUE(requestCloseAndWaitForDialog());
    // While the dialog is open the window still refuses to close.
    EXPECT_TRUE(windows.isPreventClose());
    if (c.choice.isEmpty()) {
        // Esc goes to the focused widget; dismissing the dialog must end the handler without
        // closing.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &esc);
        ASSERT_TRUE(spinUntil([this] { return !root->isClosing(); }));
    } else {
        choose(c.choice);
    }

    // Prevent-close stays on exactly when the window stayed open, children shut down only when it
    // closed, and the controller is clean only after a successful save.
    EXPECT_EQ(windows.isClosed(), c.closes);
    EXPECT_EQ(windows.isPreventClose(), !c.closes);
    EXPECT_EQ(childShutdowns, c.closes ? 1 : 0);
    EXPECT_EQ(editor.state().isDirty(), !c.saved);
    if (c.blockSave) {
        // The file under the blocker path must not exist afterwards.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(pagePath).path() + u"/blocker/x.dart"_s));
    } else {
        // Otherwise the disk holds the edit after Save, and the original text after Cancel,
        // Dismiss and Discard.
        EXPECT_EQ(diskText(), c.saved ? edited : pageText);
    }
    EXPECT_EQ(dialogButton(u"Salvar"_s), nullptr);
    // A failed save says why; the other answers write nothing to the console's error level.
    const bool saveError = std::any_of(
        console.lines().cbegin(), console.lines().cend(),
        [](const core::LogLine &line) { return line.text().startsWith(u"Erro ao salvar"_s); });
    EXPECT_EQ(saveError, c.blockSave);
    if (!c.closes) {
        // The window stays usable: asking again shows the dialog again.
        EXPECT_FALSE(root->isClosing());
        EXPECT_TRUE(requestCloseAndWaitForDialog());
        // Cancelling the second dialog leaves no close handler running at the end of the test.
        choose(u"Cancelar"_s);
    }
}

// Each case's name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, AppRootCloseTest,
    ::testing::Values(CloseCase{"Cancel", u"Cancelar"_s, false, false, false},
                      CloseCase{"Dismiss", QString(), false, false, false},
                      CloseCase{"Discard", u"Descartar"_s, false, true, false},
                      CloseCase{"Save", u"Salvar"_s, false, true, true},
                      CloseCase{"FailedSaveKeepsTheWindowOpen", u"Salvar"_s, true, false, false}),
    [](const ::testing::TestParamInfo<CloseCase> &param) { return std::string(param.param.name); });

/// The program's own window: a frameless top-level widget with the root inside, watched by the
/// real window manager, prevent-close on as after start-up. The user clicks the title bar's
/// close button once.
class AppRootWindowTest : public AppRootTest
{
protected:
    AppRootWindowTest()
    {
        // The real manager over the frameless window gets prevent-close before its root is built,
        // as the fake one does.
        realWindows.setPreventClose(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A second root, owned by window through the parent argument, shares the fixture's
        // controller and settings; it sets no afterFirstFrame or offerUpdate callback.
        windowRoot = new AppRoot(
            AppRoot::Services{
                .settings = settings,
                .editor = editor,
                .console = console,
                .windows = realWindows,
                .shutdownChildren = [this]() -> QCoro::Task<void> {
                    ++childShutdowns;
                    co_return;
                },
                .timers = &timers,
            },
            &window);
        layout->addWidget(windowRoot);
        // Only the window under test is on screen.
        root->hide();
        window.resize(1000, 700);
        window.show();
    }

    void clickClose()
    {
        // The last visible close button found is used; the test fails when none is shown.
        WindowButton *close = nullptr;
        for (WindowButton *button : windowRoot->findChildren<WindowButton *>()) {
            if (button->kind() == WindowButton::Kind::Close && button->isVisible()) {
                close = button;
            }
        }
        ASSERT_NE(close, nullptr);
        testing::click(close);
    }

    /// The unsaved-changes dialog's button with that text in the window; null when none shows.
    QPushButton *windowButton(const QString &text) const
    {
        // Searches the whole window, which holds windowRoot and its dialog.
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // window is built before realWindows, which takes it by reference.
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
    QtWindowManager realWindows{window};
    AppRoot *windowRoot = nullptr;
};

TEST_F(AppRootWindowTest, OneClickClosesACleanProject)
{
    openProject();
    ASSERT_EQ(windowRoot->page(), AppRoot::Page::Editor);
    // One click on a clean project hides the window and shuts the children down once.
    clickClose();
    EXPECT_TRUE(spinUntil([this] { return !window.isVisible(); }));
    EXPECT_EQ(childShutdowns, 1);
}

TEST_F(AppRootWindowTest, ADirtyProjectAsksAtEveryClick)
{
    openProject();
    makeDirty(pageText + u"// editado\n"_s);
    // Cancelling twice shows that the dialog comes back at each click while prevent-close stays
    // on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        clickClose();
        ASSERT_TRUE(spinUntil([this] { return windowButton(u"Salvar"_s) != nullptr; })) << attempt;
        EXPECT_TRUE(window.isVisible());
        windowButton(u"Cancelar"_s)->click();
        ASSERT_TRUE(spinUntil([this] { return !windowRoot->isClosing(); }));
        EXPECT_TRUE(realWindows.isPreventClose());
    }
    // Discard closes the window and leaves the page as it was first written.
    clickClose();
    ASSERT_TRUE(spinUntil([this] { return windowButton(u"Descartar"_s) != nullptr; }));
    windowButton(u"Descartar"_s)->click();
    EXPECT_TRUE(spinUntil([this] { return !window.isVisible(); }));
    EXPECT_EQ(diskText(), pageText);
}

} // namespace
} // namespace pavlune::app

namespace pavlune::app {
namespace {

TEST(StartupProbe, ReplacesTheFileWithEpochAndElapsedOrFailsWithoutAFolder)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(u"probe"_s);
    // The longer old content shows the file is replaced: afterwards it holds exactly the two
    // numbers separated by a space.
    testing::writeFile(path, "an older and longer content\n");
    ASSERT_TRUE(writeStartupProbe(path, 1797298148585, 412));
    EXPECT_EQ(testing::fileBytes(path), QByteArray("1797298148585 412"));

    // A missing parent folder makes the write fail, and the folder is not created.
    EXPECT_FALSE(writeStartupProbe(temp.filePath(u"missing/probe"_s), 1, 2));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"missing"_s)));
}

/// The root with the program's real start pages.
class AppRootStartTest : public start::testing::StartTest
{
protected:
    AppRootStartTest()
    {
        // Both settings are set before the root is built.
        changeSettings([](core::Settings &s) {
            s.welcomeDone = true;
            s.dailyVersion = false;
        });
        // makeStartPage builds the real HomePage for whichever start page is asked for, with the
        // fixture's context.
        root = std::make_unique<AppRoot>(AppRoot::Services{
            .settings = settings,
            .editor = editor,
            .console = console,
            .windows = windows,
            .timers = &timers,
            .makeStartPage = [this](AppRoot::Page, QWidget *parent) -> QWidget * {
                return new start::HomePage(context(), parent);
            },
        });
        root->resize(1000, 700);
        root->show();
    }

    std::unique_ptr<AppRoot> root;
};

TEST_F(AppRootStartTest, AProjectThatFailsToOpenShowsItsReasonOnTheHomePage)
{
    // A Dart file that is not UTF-8 stops the reading of the project.
    const QString project = temp.filePath(u"latin1"_s);
    writeFile(project + u"/pubspec.yaml"_s,
              "name: latin1\ndependencies:\n  flutter:\n    sdk: flutter\n");
    writeFile(project + u"/lib/main.dart"_s, "// ol\xe1\nvoid main() {}\n");
    // The folder the picker returns when the home page's open button asks for one.
    picker.answers = {project};
    auto *first = qobject_cast<start::HomePage *>(root->pageWidget());
    ASSERT_NE(first, nullptr);
    first->openButton()->click();
    // Waits for the load error, the return to Home, and a snack on that page. The snack must then
    // quote the error after the fixed prefix, with the overlay hidden.
    ASSERT_TRUE(spinUntil([&] {
        return editor.state().loadError.has_value() && root->page() == AppRoot::Page::Home &&
               root->pageWidget() != nullptr && !snackText(root->pageWidget()).isEmpty();
    }));
    const QString text = snackText(root->pageWidget());
    EXPECT_TRUE(text.startsWith(u"Não foi possível abrir o projeto: "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(*editor.state().loadError)) << text.toStdString();
    EXPECT_FALSE(root->overlay()->isVisible());
}

} // namespace
} // namespace pavlune::app
