/*
 * Tests the editor page's top bar and the pieces around it. First come the pure helpers: the
 * parser for a typed custom size, the zoom label, the loading title and the pages filter. Then
 * come the bar's right group, which drops parts and scales as it narrows, the menus its chips and
 * buttons open, and the unsaved-changes flow when leaving for the projects. The pages panel and
 * the loading view's progress animation close the file. Most tests run over EditorPageTest's real
 * editor; LiveTopBarTest adds a run controller over the fake SDK so a run stays live while the bar
 * is measured.
 */
#include "features/editor_page/top_bar.h"

#include "core/editor/page_commands.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/flutter_cli/flutter_test_support.h"
#include "core/model/widget_display_name.h"
#include "ui/widgets/scale_down_box.h"
#include "ui/widgets/scaled_row.h"
#include "ui/widgets/title_bar.h"

#include "features/editor_page/page_fixture.h"
#include "features/editor_page/page_widgets.h"
#include "features/editor_page/pages_panel.h"
#include "features/editor_page/project_loading_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

namespace pavlune::editor_page {
namespace {

using namespace Qt::StringLiterals;
using testing::EditorPageTest;
using testing::runTask;
using testing::spinUntil;

// The cases trace the parser's rules. The first pair of numbers joined by ×, x, or x with spaces
// counts, even among other words. Each side must lie in 1 to 20000, so 0x800 and 20001x10 fail. A
// number too long for its type fails. A pair joined by any other word, or an empty text, gives
// nothing.
TEST(CustomSize, TheFirstSizeWithSidesOneToTwentyThousandCountsAndNothingElse)
{
    struct Case
    {
        QString text;
        std::optional<std::pair<double, double>> size;
    };
    const Case cases[] = {
        {u"390 × 844"_s, std::pair(390.0, 844.0)},
        {u"390x844"_s, std::pair(390.0, 844.0)},
        {u"tela 390 x 844 e mais"_s, std::pair(390.0, 844.0)},
        {u"1x1"_s, std::pair(1.0, 1.0)},
        {u"20000x20000"_s, std::pair(20000.0, 20000.0)},
        {u"0x0"_s, std::nullopt},
        {u"0x800"_s, std::nullopt},
        {u"99999x99999"_s, std::nullopt},
        {u"20001x10"_s, std::nullopt},
        {u"99999999999999999999x5"_s, std::nullopt},
        {u"390 por 844"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<toolkit::Size> size = parseCustomSize(c.text);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.text.toStdString();
        if (size) {
            EXPECT_EQ(size->width, c.size->first) << c.text.toStdString();
            EXPECT_EQ(size->height, c.size->second) << c.text.toStdString();
        }
    }
}

// zoomLabel shows a whole percent: 1/1.15 is about 86.96% and shows 87%, and 0.125 is exactly
// 12.5%, which rounds up to 13%.
TEST(ZoomLabel, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(zoomLabel(1), u"100%"_s);
    EXPECT_EQ(zoomLabel(1.15), u"115%"_s);
    EXPECT_EQ(zoomLabel(1 / 1.15), u"87%"_s);
    EXPECT_EQ(zoomLabel(0.125), u"13%"_s);
}

// The title takes the last folder of the path, even with a trailing backslash; a null or empty
// path gives the generic title.
TEST(LoadingTitle, NamesTheProjectFolder)
{
    EXPECT_EQ(loadingTitle(u"/home/ana/loja"_s), u"Abrindo loja"_s);
    EXPECT_EQ(loadingTitle(u"C:\\Projetos\\loja\\"_s), u"Abrindo loja"_s);
    EXPECT_EQ(loadingTitle(std::nullopt), u"Abrindo projeto"_s);
    EXPECT_EQ(loadingTitle(u""_s), u"Abrindo projeto"_s);
}

// layoutRight is called directly with each width to pin the thresholds. At 560 the save text, the
// shortcuts button and the 180-pixel chip limit all stay. At 559 the save text and the shortcuts
// button go and the chip limit drops to 120. From 469 down the run button also loses its label.
TEST_F(EditorPageTest, TheRightGroupLosesTheSaveTextShortcutsAndThenTheRunLabelAsItNarrows)
{
    openProject();
    TopBar bar(services());
    bar.resize(1600, 48);
    bar.show();
    struct Case
    {
        int width;
        bool saveText;
        bool shortcuts;
        int chipMax;
        bool runLabel;
    };
    const Case cases[] = {
        {700, true, true, 180, true},    {560, true, true, 180, true},
        {559, false, false, 120, true},  {470, false, false, 120, true},
        {469, false, false, 120, false},
    };
    for (const Case &c : cases) {
        bar.layoutRight(c.width);
        // Whether a button shows its text is read from its width: over 30 pixels for save and over
        // 34 for run.
        EXPECT_EQ(bar.saveButton()->width() > 30, c.saveText) << c.width;
        EXPECT_EQ(bar.shortcutsButton()->isVisibleTo(&bar), c.shortcuts) << c.width;
        EXPECT_EQ(bar.deviceChipMaxWidth(), c.chipMax) << c.width;
        EXPECT_EQ(bar.runLabelShown(), c.runLabel) << c.width;
        EXPECT_EQ(bar.runButton()->width() > 34, c.runLabel) << c.width;
    }
    EXPECT_EQ(bar.runButtonText(), u"Executar"_s);
    EXPECT_EQ(bar.deviceChipText(), u"Dispositivo"_s);
    // Without a live run there are no hot-reload and stop buttons.
    EXPECT_FALSE(bar.reloadButton()->isVisibleTo(&bar));
    EXPECT_FALSE(bar.stopButton()->isVisibleTo(&bar));
}

// Hands the run controller a FlutterSdk at root, wrapped in a task because RunServices asks for
// its SDK as one.
QCoro::Task<std::optional<core::FlutterSdk>> giveSdk(QString root)
{
    co_return core::FlutterSdk(root);
}

/// The top bar over its own run controller, whose SDK is the fake one of the test fixtures with
/// one desktop device of a long name: its run holds before the app comes up, so that a started
/// run stays live (starting) until the controller goes, which ends the run's process.
class LiveTopBarTest : public EditorPageTest
{
protected:
    LiveTopBarTest()
    {
        sdk.scenario(u"run.mode"_s, "hold");
        sdk.scenario(u"devices.out"_s,
                     R"([{"name":"Linux desktop da oficina","id":"linux","isSupported":true,)"
                     R"("targetPlatform":"linux-x64","emulator":false}])"
                     "\n");
        // liveRun is built after the scenarios are set. Its sdk factory captures only the root
        // path, so each request makes a fresh FlutterSdk over the same fake.
        liveRun = std::make_unique<core::RunController>(core::RunServices{
            .editor = editor,
            .console = console,
            .timers = timers,
            .sdk = [root = sdk.root()] { return giveSdk(root); },
        });
    }
    ~LiveTopBarTest() override
    {
        // The bar goes before liveRun, which it refers to through its services.
        bar.reset();
        // The run's process ends before the clock it waits on goes with this test.
        if (liveRun->state().state != core::RunState::Idle) {
            stopRun();
        }
        liveRun.reset();
    }

    /// Stops the run, moving the clock whenever the stop waits on it.
    void stopRun()
    {
        bool done = false;
        // Each round spins the event loop until the stop task finishes or a timer is pending, then
        // advances the manual clock by a second. A stop that waits on timeouts therefore still
        // ends without real time passing. If spinUntil gives up, the assertion fails and stopRun
        // returns.
        QCoro::connect(liveRun->stop(), liveRun.get(), [&] { done = true; });
        while (!done) {
            ASSERT_TRUE(spinUntil([&] { return done || timers.pendingCount() > 0; }));
            if (!done) {
                timers.advance(std::chrono::seconds(1));
            }
        }
    }

    TopBar &makeBar(int width)
    {
        // confirmUnsaved stays empty here; the bar is built over liveRun instead of the fixture's
        // idle run controller.
        EditorPageServices s{
            .editor = editor,
            .run = *liveRun,
            .canvas = canvas,
            .settings = settings,
            .console = console,
            .windows = windows,
            .timers = &timers,
            .confirmUnsaved = {},
        };
        bar = std::make_unique<TopBar>(s);
        bar->resize(width, ui::TitleBar::editorHeight);
        bar->show();
        // Pending layout and show events are processed so the bar is laid out at its width before
        // a test measures it.
        QApplication::processEvents();
        return *bar;
    }

    /// A project that may run on the desktop device.
    void openDesktopProject() { openProject({{u"linux/.keep"_s, QString()}}); }

    void startRun()
    {
        // run() is awaited. In the fake's hold mode the run should stay Starting; if it does not,
        // the console lines are printed to show why.
        runTask(liveRun->run());
        ASSERT_EQ(liveRun->state().state, core::RunState::Starting)
            << testing::texts(console.lines()).join(u'\n').toStdString();
        QApplication::processEvents();
    }

    testing::FakeSdk sdk;
    std::unique_ptr<core::RunController> liveRun;
    std::unique_ptr<TopBar> bar;
};

/// The shown controls of the right group's row (those of the problems buttons one by one).
std::vector<QWidget *> rowControls(QWidget *row)
{
    std::vector<QWidget *> controls;
    // Only direct children are walked, with nested ScaledRows expanded in place so a group's inner
    // buttons count one by one; hidden widgets are skipped.
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) {
            continue;
        }
        if (qobject_cast<ui::ScaledRow *>(child)) {
            const std::vector<QWidget *> inner = rowControls(child);
            controls.insert(controls.end(), inner.begin(), inner.end());
        } else {
            controls.push_back(child);
        }
    }
    return controls;
}

// For each width the row keeps its natural width when it fits and otherwise shrinks to the slot,
// with scale = min(1, slot / natural). For example, a natural width of 700 in a 560 slot gives
// 0.8.
TEST_F(LiveTopBarTest, TheRightRowIsScaledDownToItsSlotAndNeverUp)
{
    struct Case
    {
        int width;
        bool live;
        bool fits;
    };
    const Case cases[] = {
        {1600, false, true}, {1200, false, true}, {800, false, false},
        {1200, true, true},  {900, true, false},
    };
    openDesktopProject();
    runTask(liveRun->refreshDevices());
    std::optional<int> idleNaturalAt1200;
    for (const Case &c : cases) {
        // The run starts at the first live case and stays live, since both live cases come after
        // the idle ones.
        if (c.live && liveRun->state().state == core::RunState::Idle) {
            startRun();
        }
        // A new bar for each case, so each one is laid out fresh at its width.
        TopBar &top = makeBar(c.width);
        const std::string where = std::to_string(c.width) + (c.live ? " live" : "");
        ASSERT_EQ(top.reloadButton()->isVisibleTo(&top), c.live) << where;
        ui::ScaledRow *row = top.rightRow();
        const QRect slot = top.rightGroup()->contentsRect();
        const int natural = row->naturalSize().width();
        const double scale = top.rightScale();
        EXPECT_EQ(natural <= slot.width(), c.fits)
            << where << ": " << natural << " in " << slot.width();
        EXPECT_DOUBLE_EQ(scale, std::min(1.0, slot.width() / double(natural))) << where;
        // A row that does not fit fills the slot's width exactly.
        EXPECT_EQ(row->width(), c.fits ? natural : slot.width()) << where;
        // At the right end of the slot, centred vertically.
        EXPECT_EQ(row->geometry().right(), slot.right()) << where;
        EXPECT_LE(std::abs(row->geometry().center().y() - slot.center().y()), 1) << where;

        // Every shown control whole inside the slot, in order, none over the next.
        const QRect slotInBar(top.rightGroup()->mapTo(&top, slot.topLeft()), slot.size());
        // lastRight starts one pixel left of the slot so the first control may begin at the slot's
        // left edge.
        int lastRight = slotInBar.left() - 1;
        std::vector<QWidget *> controls = rowControls(row);
        // Controls are sorted by their x in the bar, since child order need not follow the layout.
        std::sort(controls.begin(), controls.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(&top, QPoint()).x() < b->mapTo(&top, QPoint()).x();
        });
        ASSERT_GE(controls.size(), 6u) << where;
        for (QWidget *control : controls) {
            const QRect box(control->mapTo(&top, QPoint()), control->size());
            EXPECT_TRUE(slotInBar.contains(box))
                << where << " " << control->toolTip().toStdString();
            EXPECT_GE(box.left(), lastRight) << where << " " << control->toolTip().toStdString();
            lastRight = box.right();
            // Each Scalable control must carry the row's scale and be sized to its natural size
            // scaled by it.
            if (auto *scalable = dynamic_cast<ui::Scalable *>(control)) {
                EXPECT_DOUBLE_EQ(scalable->scale(), scale) << where;
                const QSize expected = ui::Scalable::scaled(scalable->naturalSize(), scale);
                EXPECT_EQ(control->size(), expected) << where;
            }
        }
        if (c.width == 1200 && !c.live) {
            idleNaturalAt1200 = natural;
        }
        if (c.width == 1200 && c.live) {
            ASSERT_TRUE(idleNaturalAt1200);
            // The gap, hot reload and stop; nothing else changes at this width.
            EXPECT_EQ(natural, *idleNaturalAt1200 + 4 + 28 + 28);
        }
    }
}

// At 900 pixels with a live run the row is scaled below 1. A click at the chip's centre in bar
// coordinates must still hit the chip, and its menu must open at the chip's bottom-left corner on
// screen.
TEST_F(LiveTopBarTest, AClickAtAScaledChipOpensItsMenuUnderIt)
{
    openDesktopProject();
    startRun();
    TopBar &top = makeBar(900);
    ASSERT_LT(top.rightScale(), 1);
    struct Case
    {
        PaintedButton *chip;
        QString firstRow;
    };
    const Case cases[] = {
        {top.deviceChip(), u"Linux desktop da oficina  (linux)"_s},
        {top.buildChip(), u"APK (release) — sem a plataforma"_s},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.chip, nullptr);
        // The small offscreen screen pushes a menu that would leave it to the left: the bar is
        // moved so that the chip stands near the screen's left edge.
        const QPoint chipInBar = c.chip->mapTo(&top, QPoint());
        // Shifts the bar so that the chip's left edge lands 40 pixels from the screen's left.
        top.move(40 - chipInBar.x(), 0);
        QApplication::processEvents();
        const QPoint centre = c.chip->mapTo(&top, c.chip->rect().center());
        // The chip must be the widget under its own centre, so its scaled geometry and its hit
        // area agree.
        EXPECT_EQ(top.childAt(centre), c.chip);
        QTest::mouseClick(top.windowHandle(), Qt::LeftButton, {}, centre);
        // The popup opens through the event loop, so the test waits for it.
        ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->actions().first()->text(), c.firstRow);
        EXPECT_EQ(menu->pos(), c.chip->mapToGlobal(QPoint(0, c.chip->height())));
        // Closing the menu before the next case keeps the next popup check from finding this one.
        menu->close();
        QApplication::processEvents();
    }
}

TEST_F(EditorPageTest, HistoryButtonsFollowUndoAndRedoAndTheSaveTextTheDirtyFlag)
{
    openProject();
    TopBar bar(services());
    bar.show();
    EXPECT_FALSE(bar.undoButton()->isEnabled());
    EXPECT_FALSE(bar.redoButton()->isEnabled());
    EXPECT_EQ(bar.saveText()->text(), u"Salvo"_s);
    EXPECT_FALSE(bar.saveButton()->isEnabled());

    // The bar follows the editor's state with no refresh call: each check right after a command
    // reads the updated buttons and save text.
    editor.widgets().setProp(u"HomePage/body/children.0"_s, u"#0"_s, u"'um!'"_s);
    EXPECT_TRUE(bar.undoButton()->isEnabled());
    EXPECT_FALSE(bar.redoButton()->isEnabled());
    EXPECT_EQ(bar.saveText()->text(), u"Salvar"_s);
    bar.undoButton()->click();
    EXPECT_FALSE(bar.undoButton()->isEnabled());
    EXPECT_TRUE(bar.redoButton()->isEnabled());

    // The page menu lists pages only; its face names the current class.
    const QString label = core::widgetDisplayName(u"HomePage"_s, pagePath);
    EXPECT_EQ(bar.pageLabel()->text(), label);
    // The test deletes the returned menu itself.
    QMenu *menu = bar.makePageMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), label);
    delete menu;

    // Zoom buttons and label.
    EXPECT_EQ(bar.zoomText()->text(), zoomLabel(canvas.state().zoom));
    // The view's zoom is set to 1 first, so that one zoomBy of 1.15 gives exactly 115%.
    canvas.setView({}, 1);
    canvas.zoomBy(1.15);
    EXPECT_EQ(bar.zoomText()->text(), u"115%"_s);
}

TEST_F(EditorPageTest, WithoutAnAndroidFolderTheAndroidBuildsAreDisabledAndTheToolCommandsNot)
{
    openProject();
    TopBar bar(services());
    // The project has only lib and pubspec.yaml. The four release builds are listed but disabled,
    // each with its suffix, while the three flutter commands stay enabled. Separators are skipped
    // so only labelled rows are compared.
    QMenu *menu = bar.makeBuildMenu();
    QStringList enabled;
    QStringList disabled;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        (action->isEnabled() ? enabled : disabled) << action->text();
    }
    EXPECT_EQ(disabled, (QStringList{u"APK (release) — sem a plataforma"_s,
                                     u"App Bundle (release) — sem a plataforma"_s,
                                     u"Windows (release) — sem a plataforma"_s,
                                     u"Web (release) — sem a plataforma"_s}));
    EXPECT_EQ(enabled,
              (QStringList{u"flutter pub get"_s, u"flutter clean"_s, u"flutter analyze"_s}));
    delete menu;
}

TEST_F(EditorPageTest, BackToProjectsStaysWhenCancelledOrWhenTheChosenSaveFails)
{
    openProject();
    TopBar bar(services());
    // The buffer stays dirty throughout, so each backToProjects asks confirmUnsaved. The cancel
    // answer and a failed save both leave the project open and dirty; only a save that succeeds
    // closes it.
    editor.widgets().setProp(u"HomePage/body/children.0"_s, u"#0"_s, u"'um!'"_s);
    ASSERT_TRUE(editor.state().isDirty());

    answer = std::nullopt; // "Cancelar"
    runTask(bar.backToProjects());
    EXPECT_TRUE(editor.state().root.has_value());
    EXPECT_TRUE(editor.state().isDirty());

    // "Salvar", but the file cannot be written (its folder is now a file): the project stays
    // open, dirty.
    answer = true;
    const QString lib = QFileInfo(pagePath).path();
    ASSERT_TRUE(QDir(lib).removeRecursively());
    testing::writeFile(lib, QByteArrayLiteral("x"));
    runTask(bar.backToProjects());
    // The folder is restored with the original source on disk. The edit stays only in the buffer,
    // so the third attempt must write it.
    ASSERT_TRUE(QFile::remove(lib));
    testing::writeFile(pagePath, testing::homePageSource().toUtf8());
    EXPECT_EQ(confirmations, 2);
    ASSERT_TRUE(editor.state().root.has_value()) << "a failed save closed the project";
    EXPECT_TRUE(editor.state().isDirty());

    // "Salvar" that succeeds leaves for the projects with the file written.
    runTask(bar.backToProjects());
    EXPECT_FALSE(editor.state().root.has_value());
    // The written file holds the edit, which shows the save ran before the project closed.
    EXPECT_TRUE(QString::fromUtf8(testing::fileBytes(pagePath)).contains(u"'um!'"_s));
}

TEST_F(EditorPageTest, TheCustomSizePromptChangesTheDeviceOnlyForASoundSize)
{
    openProject();
    TopBar bar(services());
    bar.resize(1400, 48);
    bar.show();
    // Starts the prompt, finds its visible field by the current custom size 600x800 shown in it,
    // enters the text and emits returnPressed, then awaits the prompt's task.
    const auto enter = [&](const QString &text) {
        auto task = bar.promptCustomSize();
        QLineEdit *field = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            for (QLineEdit *edit : bar.window()->findChildren<QLineEdit *>()) {
                if (edit->isVisible() && edit->text() == u"600x800"_s) {
                    field = edit;
                }
            }
            return field != nullptr;
        }));
        field->setText(text);
        Q_EMIT field->returnPressed();
        runTask(std::move(task));
    };
    // 0x0 is refused: the device stays phone and the stored custom width stays 600.
    enter(u"0x0"_s);
    EXPECT_EQ(canvas.state().device, canvas::DeviceKind::phone);
    EXPECT_EQ(canvas.state().customSize.width, 600);
    // A valid size switches the device to custom with exactly that width and height.
    enter(u"390 × 844"_s);
    EXPECT_EQ(canvas.state().device, canvas::DeviceKind::custom);
    EXPECT_EQ(canvas.state().customSize.width, 390);
    EXPECT_EQ(canvas.state().customSize.height, 844);
}

TEST(PageFilter, MatchesTheLabelThenTheClassNameAfterTrimming)
{
    struct Case
    {
        const char *query;
        const char *label;
        const char *name;
        bool match;
    };
    // The query is trimmed and matched without regard to case, first against the label and then
    // against the class name. Blank queries match everything, HOM matches Home, page is found only
    // in HomePage, and card only in ProductCardWidget.
    const Case cases[] = {
        {"", "Home", "HomePage", true},        {"   ", "Home", "HomePage", true},
        {" HOM ", "Home", "HomePage", true},   {"page", "Home", "HomePage", true},
        {"perfil", "Home", "HomePage", false}, {"card", "Produto", "ProductCardWidget", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pageMatches(QString::fromUtf8(c.query), QString::fromUtf8(c.label),
                              QString::fromUtf8(c.name)),
                  c.match)
            << c.query << " / " << c.label;
    }
}

TEST_F(EditorPageTest, PagesPanelCountsFollowTheFilterAndCollapsingSurvivesASearch)
{
    const QString card = QStringLiteral(
        "import 'package:flutter/material.dart';\n\nclass ProductCardWidget extends "
        "StatelessWidget {\n  const ProductCardWidget({super.key});\n  @override\n  Widget "
        "build(BuildContext context) => Text('c');\n}\n");
    openProject({{u"lib/components/product_card_widget.dart"_s, card}});
    PagesPanel panel(editor);
    // shownRows lists rows as header:group:count, tile:class or empty. A filter with no match
    // leaves only the first header, at 0, and one empty row.
    EXPECT_EQ(panel.shownRows(),
              (QStringList{u"header:Páginas:1"_s, u"tile:HomePage"_s, u"header:Componentes:1"_s,
                           u"tile:ProductCardWidget"_s}));

    panel.setQuery(u"zzz"_s);
    EXPECT_EQ(panel.shownRows(), (QStringList{u"header:Páginas:0"_s, u"empty"_s}));
    panel.setQuery(u"   "_s);
    EXPECT_EQ(panel.shownRows().size(), 4);
    // Found by the class name only: the label says otherwise.
    panel.setQuery(u"cardwidget"_s);
    EXPECT_EQ(panel.shownRows(), (QStringList{u"header:Páginas:0"_s, u"header:Componentes:1"_s,
                                              u"tile:ProductCardWidget"_s}));

    panel.setQuery(QString());
    // A collapsed group keeps its count but hides its tiles. The collapse survives a later search:
    // home leaves only the collapsed Páginas header, and the Componentes group, which has no
    // match, is hidden.
    panel.toggleGroup(u"Páginas"_s);
    EXPECT_EQ(panel.shownRows(), (QStringList{u"header:Páginas:1"_s, u"header:Componentes:1"_s,
                                              u"tile:ProductCardWidget"_s}));
    panel.setQuery(u"home"_s);
    EXPECT_EQ(panel.shownRows(), (QStringList{u"header:Páginas:1"_s}));

    // A component's menu has no home-page row.
    QMenu *menu = panel.makeMenu(u"ProductCardWidget"_s, false);
    QStringList rows;
    for (QAction *action : menu->actions()) {
        rows << action->text();
    }
    EXPECT_EQ(rows, (QStringList{u"Renomear"_s, u"Excluir"_s}));
    delete menu;
    // The caller deletes each menu; HomePage's menu, built with true, has three rows against the
    // component's two.
    menu = panel.makeMenu(u"HomePage"_s, true);
    EXPECT_EQ(menu->actions().size(), 3);
    delete menu;
}

TEST_F(EditorPageTest, PagesPanelFollowsEachChangeOfThePagesAndKeepsItsPlaceThroughAnEdit)
{
    const QString card = QStringLiteral(
        "import 'package:flutter/material.dart';\n\nclass ProductCardWidget extends "
        "StatelessWidget {\n  const ProductCardWidget({super.key});\n  @override\n  Widget "
        "build(BuildContext context) => Text('c');\n}\n");
    openProject({{u"lib/components/product_card_widget.dart"_s, card}});
    PagesPanel panel(editor);
    // Short enough to scroll.
    panel.resize(280, 120);
    panel.show();
    QApplication::setActiveWindow(&panel);
    // Expected rows for a list of page names: the Páginas header counts them, then come their
    // tiles, then the unchanged components group.
    const auto rowsWith = [](const QStringList &pages) {
        QStringList rows{u"header:Páginas:%1"_s.arg(pages.size())};
        for (const QString &name : pages) {
            rows << u"tile:"_s + name;
        }
        return rows << u"header:Componentes:1"_s << u"tile:ProductCardWidget"_s;
    };
    struct Step
    {
        const char *what;
        std::function<void()> change;
        QStringList pages;
    };
    // Each step changes the pages by a different path, and the panel must show the new list with
    // no refresh call. Creating Perfil gives PerfilPage, and renaming it to Conta gives ContaPage,
    // which is listed before HomePage.
    const Step steps[] = {
        {"created",
         [&] { editor.pages().createPage(u"Perfil"_s); },
         {u"HomePage"_s, u"PerfilPage"_s}},
        {"renamed",
         [&] { editor.pages().renamePage(u"PerfilPage"_s, u"Conta"_s); },
         {u"ContaPage"_s, u"HomePage"_s}},
        {"opened",
         [&] { editor.view().openClass(u"HomePage"_s); },
         {u"ContaPage"_s, u"HomePage"_s}},
        {"edited",
         [&] { editor.widgets().setProp(u"HomePage/body/children.0"_s, u"#0"_s, u"'um!'"_s); },
         {u"ContaPage"_s, u"HomePage"_s}},
        {"deleted", [&] { editor.pages().deletePage(u"ContaPage"_s); }, {u"HomePage"_s}},
        {"undone", [&] { editor.undo(); }, {u"ContaPage"_s, u"HomePage"_s}},
    };
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(panel.shownRows(), rowsWith(step.pages)) << step.what;
        // The current class's tile alone is the taller one, with its file's path.
        for (const QString &name : step.pages) {
            EXPECT_EQ(panel.tileRect(name).height() >
                          panel.tileRect(u"ProductCardWidget"_s).height(),
                      editor.state().currentClass == name)
                << step.what << " " << name.toStdString();
        }
    }

    // An edit that changes no class keeps the scroll position and the search field's focus.
    QScrollBar *bar = panel.list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The scroll bar is pushed to its end and the search field is focused first, so a rebuild that
    // reset either one would show.
    bar->setValue(bar->maximum());
    auto *field = panel.findChild<QLineEdit *>();
    field->setFocus();
    editor.widgets().setProp(u"HomePage/body/children.0"_s, u"#0"_s, u"'um!!'"_s);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(field->hasFocus());

    // A click on a tile opens its class; a click on a header collapses its group.
    bar->setValue(0);
    // The panel is enlarged so every row fits before the test clicks at tile positions.
    panel.resize(280, 600);
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {},
                      panel.tileRect(u"ProductCardWidget"_s).center());
    EXPECT_EQ(editor.state().currentClass, u"ProductCardWidget"_s);
    EXPECT_GT(panel.tileRect(u"ProductCardWidget"_s).height(),
              panel.tileRect(u"HomePage"_s).height());
    // Row 0 is the Páginas header.
    const QRect header = panel.list()->rowRect(0);
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_TRUE(panel.isCollapsed(u"Páginas"_s));
    // Even when collapsed, Páginas still counts its two pages.
    EXPECT_EQ(panel.shownRows(), (QStringList{u"header:Páginas:2"_s, u"header:Componentes:1"_s,
                                              u"tile:ProductCardWidget"_s}));
}

TEST_F(EditorPageTest, LoadingViewStartsAtTheFirstFractionThenMovesTowardsEachNext)
{
    ProjectLoadingView view;
    // A progress update with no fraction gives an indeterminate bar at 0, and any fraction
    // switches to a determinate bar. Each new fraction starts a move from the bar's current value,
    // so barFrom is at most the previous 0.01 target; midway the value lies strictly between that
    // start and 0.97, and it reaches 0.97 at moveMs.
    view.showProgress(u"/p/loja"_s, u"Lendo o projeto…"_s, std::nullopt);
    EXPECT_EQ(view.title(), u"Abrindo loja"_s);
    EXPECT_TRUE(view.indeterminate());
    EXPECT_EQ(view.barValue(), 0);
    view.showProgress(u"/p/loja"_s, u"Lendo arquivos (1 de 10)"_s, 0.01);
    EXPECT_FALSE(view.indeterminate());
    EXPECT_EQ(view.barTo(), 0.01);
    view.showProgress(u"/p/loja"_s, u"Preparando o editor…"_s, 0.97);
    EXPECT_EQ(view.barTo(), 0.97);
    // From where it stood, without a jump, to the new fraction over 200 ms.
    EXPECT_LE(view.barFrom(), 0.01);
    EXPECT_EQ(view.barValueAt(0), view.barFrom());
    EXPECT_GT(view.barValueAt(100), view.barFrom());
    EXPECT_LT(view.barValueAt(100), 0.97);
    EXPECT_EQ(view.barValueAt(ProjectLoadingView::moveMs), 0.97);
}

} // namespace
} // namespace pavlune::editor_page
