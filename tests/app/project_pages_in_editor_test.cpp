// The project pages inside the editor page as the program composes them: the root over a real
// controller, settings in a temporary folder, a Flutter SDK whose tools are small scripts that
// really run, and the project pages made by the root's page factory. The native file and colour
// dialogs are answered by the test.

#include "app/root/app_root.h"

#include "core/assets/icon_generator.h"
#include "core/console/console_model.h"
#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "core/editor/fake_flutter_tool.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "features/canvas/canvas_state.h"
#include "features/editor_page/editor_page.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/app_state_page.h"
#include "features/project_pages/app_state_value_editors.h"
#include "features/project_pages/dependencies_page.h"
#include "features/project_pages/make_project_page.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "ui/look/editor_icons.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/snack_bar.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::app {
namespace {

using namespace Qt::StringLiterals;
using project_pages::AppSettingsPage;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

/// A PNG of `width` × `height` pixels in one colour.
QByteArray pngBytes(int width, int height, QColor color)
{
    // ARGB32 keeps the fill colour exact, which the icon test later relies on when it reads a
    // pixel of a generated icon back.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes into bytes, so the returned array holds the PNG encoding.
    image.save(&buffer, "PNG");
    return bytes;
}

// A FlutterFlow export's loading screen: the delay in lib/main.dart and the loading branch of
// lib/flutter_flow/nav/nav.dart, with an image and a colour, or with a spinner.
const QByteArray kFfMain = "import 'package:flutter/material.dart';\n\n"
                           "void main() => runApp(const MyApp());\n\n"
                           "class MyApp extends StatelessWidget {\n"
                           "  const MyApp({super.key});\n"
                           "  void start() {\n"
                           "    Future.delayed(Duration(milliseconds: 1000),\n"
                           "        () => _appStateNotifier.stopShowingSplashImage());\n"
                           "  }\n\n"
                           "  @override\n"
                           "  Widget build(BuildContext context) => const MaterialApp();\n"
                           "}\n";
// Its loading branch holds a Container with a colour and an Image.asset, unlike the spinner branch
// a later test writes in its place.
const QByteArray kFfNav = "class Nav {\n  Widget build() {\n"
                          "    final child = appStateNotifier.loading\n"
                          "        ? Container(\n"
                          "            color: const Color(0xFF102030),\n"
                          "            child: Image.asset('assets/images/splash.png'),\n"
                          "          )\n"
                          "        : page;\n    return child;\n  }\n}\n";

// Each test gets fresh temporary folders, manual timers and windows, a console, a fake Flutter
// tool, real editor and run controllers, and an AppRoot shown at 1500×900 that builds project
// pages through pageServices.
class ProjectPagesInEditorTest : public testing::WidgetApplicationTest
{
protected:
    ProjectPagesInEditorTest()
    {
        ui::EditorLook::apply(true);
        windows.setPreventClose(true);
        // The settings are changed before the root is made, so the root starts from them: the
        // welcome counts as done, and the daily version and format-on-save are off.
        settings.update([](core::Settings s) {
            s.welcomeDone = true;
            s.dailyVersion = false;
            s.formatOnSave = false;
            return s;
        });
        // Every service the root refers to is declared before root. They are therefore built
        // before it and destroyed after it.
        root = std::make_unique<AppRoot>(AppRoot::Services{
            .settings = settings,
            .editor = editor,
            .console = console,
            .windows = windows,
            .timers = &timers,
            .canvas = &canvas,
            .run = &run,
            .makeProjectPage = [this](core::EditorView view) -> QWidget * {
                // Each page the factory makes gets a new PageServices. Its lambdas read nextFiles
                // and nextColor when a dialog is asked for, not when the page was made.
                return project_pages::makeProjectPage(view, pageServices());
            },
        });
        root->resize(1500, 900);
        root->show();
    }

    project_pages::PageServices pageServices()
    {
        return project_pages::PageServices{
            .editor = editor,
            .console = console,
            .timers = timers,
            .run = &run,
            .openFiles = [this](QString title, bool, bool) -> QCoro::Task<QStringList> {
                fileDialogTitles.append(title);
                co_return nextFiles;
            },
            .pickColor = [this](QWidget *, std::optional<QColor>, bool)
                -> QCoro::Task<std::optional<QString>> { co_return nextColor; },
        };
    }

    /// Copies the fixture project `name` (tests/fixtures/<from>) and gives its canonical path.
    QString copyFixture(const QString &from, const QString &name)
    {
        // Files are copied one by one, hidden ones included, keeping their paths relative to the
        // fixture. Empty folders are not recreated, since only files are iterated.
        const QString source = QStringLiteral(PAVLUNE_FIXTURES) + u'/' + from + u'/' + name;
        const QString target = temp.filePath(name);
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            writeFile(target + u'/' + QDir(source).relativeFilePath(file), fileBytes(file));
        }
        // canonicalFilePath is empty when nothing was copied, because the target folder then does
        // not exist.
        return QFileInfo(target).canonicalFilePath();
    }

    // A failing ASSERT_TRUE returns only from this helper, so the calling test goes on after a
    // failed open.
    void open(const QString &folder) { ASSERT_TRUE(runTask(editor.openProject(folder))); }

    /// Shows the view's page through the navigation, as a click on the rail does.
    template <typename Page> Page *showView(core::EditorView view)
    {
        // processEvents lets the navigation build and show the page before findChild searches for
        // it. findChild gives the first match below the root, or null.
        editor.view().setView(view);
        QApplication::processEvents();
        return root->findChild<Page *>();
    }

    /// The visible buttons below the root whose text is `text`, in creation order.
    QList<QPushButton *> buttonsNamed(const QString &text) const
    {
        QList<QPushButton *> found;
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            // Hidden buttons are skipped, so buttons of built but hidden pages or sections do not
            // count.
            if (button->text() == text && button->isVisible()) {
                found.append(button);
            }
        }
        return found;
    }
    /// The first of them; null when there is none.
    QPushButton *buttonNamed(const QString &text) const { return buttonsNamed(text).value(0); }

    /// Waits for a dialog's button `text` and clicks it.
    void answer(const QString &text)
    {
        QPushButton *button = nullptr;
        // The assignment inside the condition keeps the found button for the click. If no such
        // button appears within ten seconds, the helper returns without clicking.
        ASSERT_TRUE(spinUntil([&] { return (button = buttonNamed(text)) != nullptr; },
                              std::chrono::seconds(10)))
            << "no button " << text.toStdString();
        button->click();
    }

    QStringList consoleTexts() const
    {
        QStringList texts;
        // Lines are taken in the console's order, with only their text kept.
        for (const core::LogLine &line : console.lines()) {
            texts.append(line.text());
        }
        return texts;
    }

    /// Waits until no app settings page is busy.
    void waitIdle()
    {
        // This passes only once a settings page exists and is not busy, within 30 seconds. The
        // final processEvents handles events posted as the work ended.
        ASSERT_TRUE(spinUntil(
            [&] {
                auto *page = root->findChild<AppSettingsPage *>();
                return page && !page->busy();
            },
            std::chrono::seconds(30)));
        QApplication::processEvents();
    }

    QString snackText() const
    {
        // The result is an empty string when no snack bar is current on the root's window.
        ui::SnackBar *bar = ui::SnackBar::current(root->window());
        return bar ? bar->text() : QString();
    }

    // temp holds the project copies and the pictures a test picks; data is the application data
    // folder where settings are stored.
    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    platform::ManualWindowManager windows;
    // The declaration order is also the construction order: console takes timers, editor takes
    // console and settings, and run takes editor. Each must stay declared after what it is given.
    core::ConsoleModel console{timers};
    testing::FakeFlutterTool tool;
    ui::SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
        .sdk = [this]() -> QCoro::Task<std::optional<core::FlutterSdk>> {
            // With sdkFound false the lookup reports no SDK. Otherwise it reports whatever the
            // fake tool locates.
            if (!sdkFound) {
                co_return std::nullopt;
            }
            co_return co_await tool.locate();
        },
    }};
    core::RunController run{
        core::RunServices{.editor = editor, .console = console, .timers = timers}};
    canvas::CanvasController canvas;
    std::unique_ptr<AppRoot> root;
    // The sdk lambda reads this on each lookup, so a test sets it before opening the project.
    bool sdkFound = true;
    QStringList nextFiles;
    QStringList fileDialogTitles;
    std::optional<QString> nextColor;
};

// A command that reopens the project leaves the user where they were: the same page in the
// same section, with the outcome of what they did.
TEST_F(ProjectPagesInEditorTest, TheAppSettingsPageKeepsItsSectionAndMessageOverAReopening)
{
    // The fixture's main.dart and nav.dart are replaced with the FlutterFlow loading screen above,
    // whose delay is 1000 ms.
    const QString folder = copyFixture(u"app_config"_s, u"project"_s);
    writeFile(folder + u"/lib/main.dart"_s, kFfMain);
    writeFile(folder + u"/lib/flutter_flow/nav/nav.dart"_s, kFfNav);
    open(folder);
    auto *page = showView<AppSettingsPage>(core::EditorView::appSettings);
    ASSERT_NE(page, nullptr);
    // The QPointer turns null if the page is deleted. That lets the test tell a kept page from one
    // rebuilt by the reopening.
    const QPointer<AppSettingsPage> first(page);

    // The description, saved from the details.
    auto *description = [&]() -> QLineEdit * {
        // This finds the visible Field whose label reads "Descrição" and takes its line edit, or
        // null when none matches.
        for (auto *field : page->findChildren<project_pages::Field *>()) {
            if (field->isVisible() && field->findChild<QLabel *>()->text() == u"Descrição"_s) {
                return field->edit();
            }
        }
        return nullptr;
    }();
    ASSERT_NE(description, nullptr);
    description->setText(u"Um app de vendas"_s);
    buttonNamed(u"Salvar alterações"_s)->click();
    waitIdle();
    // The one changed file is pubspec.yaml, whose new content is checked next.
    EXPECT_EQ(snackText(), u"Salvo: 1 arquivo(s) alterado(s)."_s);
    EXPECT_TRUE(fileBytes(folder + u"/pubspec.yaml"_s).contains("Um app de vendas"));
    ASSERT_TRUE(first) << "the page was made again";
    // The page found under the root must be the same object as before, not merely one that is
    // still alive.
    EXPECT_EQ(root->findChild<AppSettingsPage *>(), first.data());

    // The loading screen's section stays after a new duration.
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    auto *duration = page->findChild<QLineEdit *>(u"duration"_s);
    ASSERT_NE(duration, nullptr);
    duration->setText(u"2500"_s);
    buttonNamed(u"Aplicar"_s)->click();
    waitIdle();
    ASSERT_TRUE(first) << "the page was made again";
    EXPECT_EQ(page->section(), AppSettingsPage::Section::splash);
    // The 1000 of kFfMain has become 2500 in main.dart.
    EXPECT_TRUE(fileBytes(folder + u"/lib/main.dart"_s).contains("milliseconds: 2500"));
    // After the reopening, the field is searched for again and still reads the value now in the
    // file.
    EXPECT_EQ(page->findChild<QLineEdit *>(u"duration"_s)->text(), u"2500"_s);
}

// The web icons are the favicon and the icons the manifest names: an export's own pictures in
// web/icons stay as they are.
TEST_F(ProjectPagesInEditorTest, TheWebIconLeavesTheOtherPicturesOfWebIconsAlone)
{
    const QString folder = copyFixture(u"app_config"_s, u"project"_s);
    // error_image.png sits in web/icons but is not named by the manifest, so its bytes must come
    // out unchanged.
    const QByteArray errorImage = pngBytes(318, 158, Qt::gray);
    writeFile(folder + u"/web/icons/error_image.png"_s, errorImage);
    writeFile(folder + u"/web/icons/Icon-192.png"_s, pngBytes(192, 192, Qt::black));
    // The manifest names only Icon-192.png. Together with the favicon, that makes the two
    // generated images the snack bar counts.
    writeFile(folder + u"/web/manifest.json"_s,
              R"({"icons": [{"src": "icons/Icon-192.png", "sizes": "192x192"}]})");
    open(folder);
    auto *page = showView<AppSettingsPage>(core::EditorView::appSettings);
    page->showSection(AppSettingsPage::Section::icons);
    QApplication::processEvents();
    const QString picture = temp.filePath(u"icone.png"_s);
    writeFile(picture, pngBytes(64, 64, Qt::red));
    // The picked picture is 64×64 red. The generated 192-pixel icon must be red at its centre (96,
    // 96), and the favicon must be 32×32.
    nextFiles = {picture};

    const QList<QPushButton *> choose = buttonsNamed(u"Escolher imagem…"_s);
    // The test relies on this order: the first button is the app's, the second the web's.
    ASSERT_EQ(choose.size(), 2); // the app's, then the web's
    choose[1]->click();
    waitIdle();

    // Exactly one file dialog was asked for, and it carried the web icon's title.
    EXPECT_EQ(fileDialogTitles, QStringList{u"Ícone da web"_s});
    EXPECT_EQ(snackText(), u"2 imagem(ns) gerada(s)."_s);
    EXPECT_EQ(fileBytes(folder + u"/web/icons/error_image.png"_s), errorImage);
    EXPECT_EQ(QImage(folder + u"/web/icons/Icon-192.png"_s).pixelColor(96, 96), QColor(Qt::red));
    EXPECT_EQ(QImage(folder + u"/web/favicon.png"_s).size(), QSize(32, 32));
}

// A loading screen that shows a spinner has no picture and no colour: the page says so, no
// dialog opens and nothing is copied into the project.
TEST_F(ProjectPagesInEditorTest, ASpinnerLoadingScreenSaysWhyItsPictureAndColourStay)
{
    const QString folder = copyFixture(u"app_config"_s, u"project"_s);
    writeFile(folder + u"/lib/main.dart"_s, kFfMain);
    // This loading branch shows a progress indicator, with no Image.asset and no colour.
    const QByteArray spinner = "class Nav {\n  Widget build() {\n"
                               "    final child = appStateNotifier.loading\n"
                               "        ? Center(\n"
                               "            child: SizedBox(\n"
                               "              width: 50.0,\n"
                               "              height: 50.0,\n"
                               "              child: CircularProgressIndicator(),\n"
                               "            ),\n"
                               "          )\n"
                               "        : page;\n    return child;\n  }\n}\n";
    writeFile(folder + u"/lib/flutter_flow/nav/nav.dart"_s, spinner);
    open(folder);
    // The pubspec bytes are taken after opening, so the later comparison shows that the splash
    // actions changed nothing.
    const QByteArray pubspec = fileBytes(folder + u"/pubspec.yaml"_s);
    auto *page = showView<AppSettingsPage>(core::EditorView::appSettings);
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    // A file and a colour are ready, so a dialog, if one were asked for, would get an answer. The
    // checks below show neither was used.
    nextFiles = {temp.filePath(u"tela.png"_s)};
    writeFile(nextFiles.front(), pngBytes(64, 64, Qt::red));
    nextColor = u"Colors.red"_s;

    // The image button answers with the without-image notice, and fileDialogTitles stays empty
    // because no file dialog was asked for.
    buttonsNamed(u"Trocar imagem…"_s).value(0)->click();
    QApplication::processEvents();
    waitIdle();
    EXPECT_EQ(snackText(), core::ffSplashWithoutImageText());
    EXPECT_TRUE(fileDialogTitles.isEmpty());

    // The colour chip is found by its object name and clicked like a mouse would. Its answer is
    // the without-colour notice.
    auto *chip = page->findChild<QWidget *>(u"ffColor"_s);
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    QApplication::processEvents();
    waitIdle();
    EXPECT_EQ(snackText(), core::ffSplashWithoutColorText());

    // No picture was copied into assets, and pubspec.yaml and nav.dart are byte-for-byte as
    // before.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/assets/images/tela.png"_s));
    EXPECT_EQ(fileBytes(folder + u"/pubspec.yaml"_s), pubspec);
    EXPECT_EQ(fileBytes(folder + u"/lib/flutter_flow/nav/nav.dart"_s), spinner);
}

// A recent export's loading screen (tested with `showSplashImage`, its delay ended inside
// safeSetState) shows and takes a new duration; without a delay in lib/main.dart, "Aplicar"
// says why and writes nothing.
TEST_F(ProjectPagesInEditorTest, ARecentExportsLoadingScreenTakesItsDurationOrSaysWhyNot)
{
    const QString folder = copyFixture(u"app_config"_s, u"project"_s);
    // This is the newer router form, where the loading branch tests showSplashImage inside a
    // GoRouter route.
    const QByteArray nav = "GoRouter createRouter(AppStateNotifier appStateNotifier) => GoRouter(\n"
                           "      routes: [\n        FFRoute(\n"
                           "          builder: (context, _) => appStateNotifier.showSplashImage\n"
                           "              ? Builder(\n"
                           "                  builder: (context) => Container(\n"
                           "                    color: Colors.white,\n"
                           "                    child: Image.asset('assets/images/logo.png'),\n"
                           "                  ),\n"
                           "                )\n"
                           "              : LoginPageWidget(),\n        ),\n      ]);\n";
    writeFile(folder + u"/lib/flutter_flow/nav/nav.dart"_s, nav);
    // Both cases share this nav.dart. In the first, main.dart has the delay inside safeSetState;
    // in the second, it has no delay at all.
    const struct
    {
        const char *label;
        QByteArray main;
        QString shown;
        QString said; // in a notice or on the console
        QByteArray written;
    } cases[] = {
        {"with the delay",
         "void start() {\n  Future.delayed(Duration(milliseconds: 1000),\n"
         "      () => safeSetState(() => _appStateNotifier.stopShowingSplashImage()));\n}\n",
         u"1000"_s, u"Tela de carregamento: 1 arquivo(s) alterado(s)."_s,
         "void start() {\n  Future.delayed(Duration(milliseconds: 2500),\n"
         "      () => safeSetState(() => _appStateNotifier.stopShowingSplashImage()));\n}\n"},
        {"without it", "void main() => runApp(const MyApp());\n", QString(),
         core::ffSplashWithoutDurationText(), "void main() => runApp(const MyApp());\n"},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the case's label to any failure inside this iteration.
        SCOPED_TRACE(c.label);
        writeFile(folder + u"/lib/main.dart"_s, c.main);
        // Each case reopens the same folder after rewriting main.dart, so the page reads that
        // case's file.
        open(folder);
        auto *page = showView<AppSettingsPage>(core::EditorView::appSettings);
        ASSERT_NE(page, nullptr);
        page->showSection(AppSettingsPage::Section::splash);
        QApplication::processEvents();
        auto *duration = page->findChild<QLineEdit *>(u"duration"_s);
        ASSERT_NE(duration, nullptr) << "no loading screen group";
        EXPECT_EQ(duration->text(), c.shown);
        duration->setText(u"2500"_s);
        buttonNamed(u"Aplicar"_s)->click();
        // The reply can land in the snack bar or on the console, so both are polled. On failure,
        // the current snack text is printed.
        EXPECT_TRUE(
            spinUntil([&] { return snackText() == c.said || consoleTexts().contains(c.said); },
                      std::chrono::seconds(30)))
            << snackText().toStdString();
        waitIdle();
        EXPECT_EQ(fileBytes(folder + u"/lib/main.dart"_s), c.written);
        // In neither case is nav.dart touched.
        EXPECT_EQ(fileBytes(folder + u"/lib/flutter_flow/nav/nav.dart"_s), nav);
    }
}

// Adding a platform without the SDK points to the console, which names the SDK.
TEST_F(ProjectPagesInEditorTest, APlatformWithoutTheSdkPointsToTheConsole)
{
    const QString folder = copyFixture(u"app_config"_s, u"project"_s);
    // The linux folder is removed so that Linux is a platform the page can add.
    ASSERT_TRUE(QDir(folder + u"/linux"_s).removeRecursively());
    // This is set before opening, so the project opens without an SDK.
    sdkFound = false;
    open(folder);
    auto *page = showView<AppSettingsPage>(core::EditorView::appSettings);
    page->showSection(AppSettingsPage::Section::platforms);
    QApplication::processEvents();
    auto *linux = page->findChild<QCheckBox *>(u"platform:linux"_s);
    ASSERT_NE(linux, nullptr);
    linux->click();
    // Ticking the box brings up a confirmation, which is answered with OK.
    answer(u"OK"_s);
    // The test first waits for any snack text, then for the page to be idle, and only then checks
    // the exact text.
    ASSERT_TRUE(spinUntil([&] { return !snackText().isEmpty(); }, std::chrono::seconds(30)));
    waitIdle();
    EXPECT_EQ(snackText(), u"Não deu certo — veja a Saída no console."_s);
    EXPECT_TRUE(consoleTexts().contains(u"Flutter SDK não encontrado. Indique o caminho nas "
                                        u"configurações para rodar e compilar."_s));
    // The failed add created no linux folder.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/linux"_s));
}

// A new version of a package keeps its row: the field keeps the focus and the list its place,
// also when the banner above it appears.
TEST_F(ProjectPagesInEditorTest, TheDependenciesListStaysOnTheEditedRow)
{
    // Thirty packages make the list taller than the 700-pixel root below, so it has to scroll.
    QByteArray pubspec = "name: loja\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n"
                         "  flutter:\n    sdk: flutter\n";
    for (int i = 0; i < 30; ++i) {
        pubspec += "  pacote_" + QByteArray::number(i) + ": ^1.0.0\n";
    }
    const QString folder = temp.filePath(u"loja"_s);
    writeFile(folder + u"/pubspec.yaml"_s, pubspec);
    writeFile(folder + u"/lib/main.dart"_s, "void main() {}\n");
    open(folder);
    root->resize(1300, 700);
    auto *page = showView<project_pages::DependenciesPage>(core::EditorView::dependencies);
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    project_pages::DepRow *row = nullptr;
    // The whole list is walked and the last row named pacote_25 is kept.
    for (project_pages::DepRow *each : page->rows()) {
        if (each->dep().name == u"pacote_25"_s) {
            row = each;
        }
    }
    ASSERT_NE(row, nullptr);
    auto *area = page->findChild<QScrollArea *>();
    // A 200-pixel vertical margin scrolls the row well into view. The scroll bar check then proves
    // the list really moved, so keeping its place is actually tested.
    area->ensureWidgetVisible(row, 0, 200);
    QApplication::processEvents();
    ASSERT_GT(area->verticalScrollBar()->value(), 0);
    const QPointer<project_pages::DepRow> edited(row);
    // This is the row's top in viewport coordinates before the edit, compared at the end.
    const int before = row->mapTo(area->viewport(), QPoint()).y();

    QLineEdit *field = row->field();
    // setFocus gives keyboard focus only inside the active window, and hasFocus is checked at the
    // end.
    QApplication::setActiveWindow(root.get());
    field->setFocus();
    field->selectAll();
    // After selectAll, the typed text replaces the old version, and Return commits it.
    QTest::keyClicks(field, u"^2.0.0"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    // Posted deleteLater calls are run here, so a row replaced during the edit would really be
    // gone and the QPointer would show it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // After the version change the page needs a fetch, and that is when the banner appears above
    // the list.
    ASSERT_TRUE(page->needsFetch());
    EXPECT_TRUE(fileBytes(folder + u"/pubspec.yaml"_s).contains("pacote_25: ^2.0.0"));
    ASSERT_TRUE(edited) << "the row was made again";
    EXPECT_EQ(edited->dep().version, u"^2.0.0"_s);
    EXPECT_TRUE(edited->field()->hasFocus());
    // The banner came above the list: the row stays exactly where it was on screen.
    EXPECT_EQ(edited->mapTo(area->viewport(), QPoint()).y(), before);
}

// The file "Ativar App State" makes compiles with a colour of Material's names.
TEST_F(ProjectPagesInEditorTest, AnAppStateColourOfMaterialsNamesIsImported)
{
    const QString folder = temp.filePath(u"loja"_s);
    // The pubspec has no dependencies, so the app state is started from nothing.
    writeFile(folder + u"/pubspec.yaml"_s, "name: loja\nenvironment:\n  sdk: ^3.4.0\n");
    writeFile(folder + u"/lib/main.dart"_s, "void main() {}\n");
    open(folder);
    auto *page = showView<project_pages::AppStatePage>(core::EditorView::appState);
    ASSERT_NE(page, nullptr);
    // "Ativar App State" comes first, then "Adicionar variável" opens the dialog, found by its
    // "name" field.
    buttonNamed(u"Ativar App State"_s)->click();
    QApplication::processEvents();
    buttonNamed(u"Adicionar variável"_s)->click();
    QLineEdit *name = nullptr;
    ASSERT_TRUE(
        spinUntil([&] { return (name = root->findChild<QLineEdit *>(u"name"_s)) != nullptr; }));
    // The type is Color and the initial value is Colors.red, one of Material's names.
    root->findChild<QComboBox *>(u"type"_s)->setCurrentText(u"Color"_s);
    name->setText(u"destaque"_s);
    root->findChild<QLineEdit *>(u"initial"_s)->setText(u"Colors.red"_s);
    buttonNamed(u"Criar"_s)->click();
    // The variable's row appears on the page once the dialog's work is done.
    ASSERT_TRUE(spinUntil([&] { return page->row(u"destaque"_s) != nullptr; }));
    // After saving, the app state file must declare the field and import material.dart, which
    // Colors needs to compile.
    ASSERT_TRUE(runTask(editor.save()));

    const QString text = QString::fromUtf8(fileBytes(*editor.appStatePath()));
    EXPECT_TRUE(text.contains(u"Color _destaque = Colors.red;"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"import 'package:flutter/material.dart';"_s));
}

// While "pub add" runs the dependencies page shows the turning progress ring beside its title;
// the app state's list editor removes an item with the delete icon.
TEST_F(ProjectPagesInEditorTest, TheBusyRingTurnsAndTheListEditorRemovesWithTheDeleteIcon)
{
    const QString folder = temp.filePath(u"loja"_s);
    writeFile(folder + u"/pubspec.yaml"_s, "name: loja\nenvironment:\n  sdk: ^3.4.0\n"
                                           "dependencies:\n  flutter:\n    sdk: flutter\n");
    writeFile(folder + u"/lib/main.dart"_s, "void main() {}\n");
    // An existing app state with a list of two names gives the list editor items to remove.
    writeFile(folder + u"/lib/app_state.dart"_s,
              "import 'package:flutter/material.dart';\n\n"
              "class AppState extends ChangeNotifier {\n"
              "  List<String> _nomes = ['a', 'b'];\n"
              "  List<String> get nomes => _nomes;\n"
              "  set nomes(List<String> value) {\n    _nomes = value;\n  }\n}\n");
    // The scenario is set before opening, so it applies to the pub add started below.
    tool.scenario(u"pub-add.sleep"_s, "1");
    open(folder);

    auto *deps = showView<project_pages::DependenciesPage>(core::EditorView::dependencies);
    ASSERT_NE(deps, nullptr);
    auto *ring = deps->findChild<project_pages::BusyRing *>();
    ASSERT_NE(ring, nullptr);
    // While nothing runs, the ring stays hidden.
    EXPECT_FALSE(ring->isVisible());
    buttonNamed(u"Adicionar pacote"_s)->click();
    QLineEdit *name = nullptr;
    ASSERT_TRUE(
        spinUntil([&] { return (name = root->findChild<QLineEdit *>(u"name"_s)) != nullptr; }));
    name->setText(u"http"_s);
    buttonNamed(u"Adicionar"_s)->click();
    // Once the page is busy, the ring must be shown at 16×16 and turning. When the work ends, it
    // is hidden and stopped.
    ASSERT_TRUE(spinUntil([&] { return deps->busy(); }));
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->size(), QSize(16, 16));
    EXPECT_TRUE(ring->turning());
    ASSERT_TRUE(spinUntil([&] { return !deps->busy(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ring->turning());

    auto *state = showView<project_pages::AppStatePage>(core::EditorView::appState);
    ASSERT_NE(state, nullptr);
    auto *list = state->findChild<project_pages::ListValueEditor *>();
    ASSERT_NE(list, nullptr);
    // toggle is called only when the editor is closed, so it ends open either way.
    if (!list->isOpen()) {
        list->toggle();
    }
    QApplication::processEvents();
    QToolButton *remove = nullptr;
    // This keeps the last visible button whose tooltip is "Remover item".
    for (QToolButton *each : list->findChildren<QToolButton *>()) {
        if (each->toolTip() == u"Remover item"_s && each->isVisible()) {
            remove = each;
        }
    }
    ASSERT_NE(remove, nullptr);
    // The icon must match the delete glyph drawn in the hint colour of the button's own palette,
    // both rendered at 16×16.
    const QColor hint = ui::TeskColors::of(remove).hint;
    EXPECT_EQ(remove->icon().pixmap(16, 16).toImage(),
              ui::glyphIcon(ui::materialOrBlank(u"delete"), hint).pixmap(16, 16).toImage());
}
} // namespace
} // namespace pavlune::app
