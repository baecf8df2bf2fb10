/*
 * Tests the editor page shell on the EditorPageTest fixture. It covers the three resizable panel
 * widths, how they are clamped and stored in the settings file, and the left tab labels. It also
 * covers the code view that comes and goes with showCode, the banners for a missing SDK and for
 * files changed on disk, and the navigation rail with its fades and delayed labels. The flow
 * sections of the inspector show actions, keyboard shortcuts and page load. After each edit, undo
 * or redo, those tests compare the live sections with sections built afresh from the same editor
 * state, and they check that unrelated edits keep the same widgets.
 */
#include "features/editor_page/editor_page.h"

#include "core/editor/file_conflict.h"
#include "core/editor/flow_commands.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "features/canvas/canvas_view.h"
#include "features/code/code_view.h"
#include "features/editor_page/page_widgets.h"
#include "features/editor_page/top_bar.h"
#include "features/flows/action_panels.h"
#include "features/flows/key_recorder.h"
#include "features/inspector/properties_panel.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/sdk_provider.h"
#include "ui/widgets/text_line.h"

#include "features/editor_page/page_fixture.h"
#include "support/qt_print.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace pavlune::editor_page {
namespace {

using namespace Qt::StringLiterals;
using testing::EditorPageTest;
using testing::runTask;
using testing::spinUntil;

/// The panel sizes of the settings file as written.
QJsonObject storedSizes(const ui::SettingsController &settings)
{
    // The settings file is read from disk, so the test sees what was written rather than the
    // in-memory settings. A file that cannot be opened reads as no sizes at all.
    QFile file(settings.store().filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A missing panelSizes key also reads as an empty object.
    return QJsonDocument::fromJson(file.readAll()).object().value(u"panelSizes"_s).toObject();
}

class PanelWidthTest : public EditorPageTest
{
};

TEST_F(PanelWidthTest, DragsStopAtTheirRangesAndTheEndOfADragStoresAllThreeKeepingOtherKeys)
{
    // An unrelated outline size is stored first, so the test can check that saving the three
    // widths keeps it.
    settings.update([](core::Settings s) {
        s.panelSizes.insert(u"outline"_s, 123);
        return s;
    });
    openProject();
    EditorPage &p = showPage();
    // Nothing is stored for left, right or code yet, so the defaults of 270, 320 and 460 are
    // shown.
    EXPECT_EQ(p.leftWidth(), 270);
    EXPECT_EQ(p.rightWidth(), 320);
    EXPECT_EQ(p.codeWidth(), 460);

    // A drag of 1000 pixels to the right stops the left panel at its maximum of 480.
    p.dragLeft(1000);
    EXPECT_EQ(p.leftWidth(), 480);
    EXPECT_EQ(p.leftPanel()->width(), 480);
    // The inspector's handle dragged left widens it, up to 560.
    p.dragRight(-1000);
    EXPECT_EQ(p.rightWidth(), 560);
    // The code view's handle dragged right narrows it, down to 280.
    p.dragCode(1000);
    EXPECT_EQ(p.codeWidth(), 280);
    // During a drag the widths live only in the page, so the left key must not be in the file yet.
    EXPECT_TRUE(storedSizes(settings).isEmpty() ||
                !storedSizes(settings).contains(u"left"_s)); // nothing stored during a drag

    // saveSizes writes the widths to the settings, and flush forces them out to the file.
    p.saveSizes();
    settings.flush();
    const QJsonObject stored = storedSizes(settings);
    EXPECT_EQ(stored.value(u"left"_s).toDouble(), 480);
    EXPECT_EQ(stored.value(u"right"_s).toDouble(), 560);
    EXPECT_EQ(stored.value(u"code"_s).toDouble(), 280);
    EXPECT_EQ(stored.value(u"outline"_s).toDouble(), 123);
}

TEST_F(PanelWidthTest, StoredWidthsAreClampedIntoTheirRangesWhenRead)
{
    struct Case
    {
        const char *key;
        double stored;
        double shown;
    };
    // The expected ranges are 200 to 480 for left, 260 to 560 for right and 280 to 900 for code.
    // Values inside a range are kept as they are, fractions included, as 512.5 shows.
    const Case cases[] = {
        {"left", -40, 200},  {"left", 5000, 480}, {"left", 300, 300},   {"right", 0, 260},
        {"right", 9e9, 560}, {"code", 10, 280},   {"code", 99999, 900}, {"code", 512.5, 512.5},
    };
    openProject();
    for (const Case &c : cases) {
        settings.update([&c](core::Settings s) {
            s.panelSizes.clear();
            s.panelSizes.insert(QString::fromLatin1(c.key), c.stored);
            return s;
        });
        // A fresh page is shown for each case so that the widths are read again from the settings
        // just updated.
        EditorPage &p = showPage();
        const double width = QByteArray(c.key) == "left"    ? p.leftWidth()
                             : QByteArray(c.key) == "right" ? p.rightWidth()
                                                            : p.codeWidth();
        EXPECT_EQ(width, c.shown) << c.key << " " << c.stored;
    }
    // No stored value at all, or a NaN, falls back to the default width.
    EXPECT_EQ(EditorPage::leftRange.fromStored(std::nullopt), 270);
    EXPECT_EQ(EditorPage::codeRange.fromStored(std::numeric_limits<double>::quiet_NaN()), 460);
}

TEST_F(EditorPageTest, TheLeftTabsLabelsKeepApartAtTheNarrowestPanel)
{
    openProject();
    // The widths tried are the narrowest left panel, 200, and the default, 270.
    for (const double left : {200.0, 270.0}) {
        settings.update([left](core::Settings s) {
            s.panelSizes.clear();
            s.panelSizes.insert(u"left"_s, left);
            return s;
        });
        EditorPage &p = showPage();
        QApplication::processEvents();
        auto *strip = p.findChild<TabStrip *>(u"leftTabs"_s);
        ASSERT_NE(strip, nullptr);
        // Every label, in the bold of the chosen tab, fits its tab with a margin each side.
        const QFontMetricsF metrics(ui::uiFont(strip->labelSize(), QFont::DemiBold));
        for (const QString label : {u"Páginas"_s, u"Árvore"_s, u"Adicionar"_s}) {
            EXPECT_LE(metrics.horizontalAdvance(label) + 2 * TabStrip::labelMargin,
                      strip->tabRect(0).width())
                << left << " " << label.toStdString();
        }
        // The label size of 12 is kept only at the default width. At 200 the strip uses another
        // size so that the labels still fit.
        EXPECT_EQ(strip->labelSize() == 12, left == 270) << left;
    }
}

TEST_F(EditorPageTest, CodeViewComesAndGoesWithShowCodeAndTheCanvasTakesTheWidth)
{
    openProject();
    EditorPage &p = showPage();
    QApplication::processEvents();
    ASSERT_NE(p.canvasView(), nullptr);
    EXPECT_EQ(p.codeView(), nullptr);
    // This records the canvas width with no code view, so the later widths can be compared with
    // it.
    const int wide = p.canvasView()->width();

    editor.view().toggleCode(true);
    QApplication::processEvents();
    ASSERT_NE(p.codeView(), nullptr);
    EXPECT_EQ(p.codeView()->width(), 460);
    // The code view takes its default 460 pixels from the canvas, so the canvas shrinks by more
    // than 400.
    EXPECT_LT(p.canvasView()->width(), wide - 400);

    editor.view().toggleCode(false);
    QApplication::processEvents();
    EXPECT_EQ(p.codeView(), nullptr);
    // When the code view is removed, the canvas gets back its full width.
    EXPECT_EQ(p.canvasView()->width(), wide);
}

TEST_F(EditorPageTest, BannersStandInOrderAndEachConflictsButtonsActOnItsOwnFile)
{
    const QString other = QStringLiteral(
        "import 'package:flutter/material.dart';\n\nclass Outra extends StatelessWidget {\n"
        "  const Outra({super.key});\n  @override\n  Widget build(BuildContext context) => "
        "Text('x');\n}\n");
    openProject({{u"lib/outra.dart"_s, other}});
    const QString otherPath = folder + u"/lib/outra.dart"_s;
    // Both files hold unsaved edits and changed on disk.
    editor.commit({{pagePath, pageText() + u"// a\n"_s}, {otherPath, other + u"// b\n"_s}});
    testing::writeFile(pagePath, (testing::homePageSource() + u"// disco\n"_s).toUtf8());
    testing::writeFile(otherPath, (other + u"// disco\n"_s).toUtf8());
    watcher.report(platform::FolderEventKind::Modified, pagePath);
    watcher.report(platform::FolderEventKind::Modified, otherPath);
    editor.flushWatch();
    ASSERT_EQ(editor.state().conflicts.size(), 2u);

    // The SDK lookup always yields no SDK, so the page must show the missing-SDK banner.
    ui::SdkProvider sdk(settings,
                        [](std::optional<QString>) -> QCoro::Task<std::optional<core::FlutterSdk>> {
                            co_return std::nullopt;
                        });
    ASSERT_TRUE(spinUntil([&] { return sdk.isSettled(); }));
    auto s = services();
    s.sdk = &sdk;
    // The page is rebuilt so that it takes the services with this SDK provider.
    page = std::make_unique<EditorPage>(s);
    page->show();
    // The SDK banner comes first, followed by one banner per conflict in the order of the
    // conflicts list.
    ASSERT_TRUE(spinUntil([&] { return page->bannerTexts().size() == 3; }));
    const QStringList texts = page->bannerTexts();
    EXPECT_EQ(texts[0], u"Flutter SDK não encontrado. Indique o caminho nas configurações para "
                        u"rodar e compilar."_s);
    const QString first = QFileInfo(editor.state().conflicts[0]->path).fileName();
    const QString second = QFileInfo(editor.state().conflicts[1]->path).fileName();
    EXPECT_EQ(texts[1], first + u" foi alterado fora do Pavlune."_s);
    EXPECT_EQ(texts[2], second + u" foi alterado fora do Pavlune."_s);
    // Each button's objectName is the same as its label, which lets the test tell the buttons
    // apart.
    ASSERT_EQ(page->bannerButtons(1).size(), 2);
    EXPECT_EQ(page->bannerButtons(1)[0]->objectName(), u"Recarregar do disco"_s);
    EXPECT_EQ(page->bannerButtons(1)[1]->objectName(), u"Manter minhas edições"_s);

    // "Manter minhas edições" on the second conflict settles only that file.
    const QString secondPath = editor.state().conflicts[1]->path;
    // Banner 2 belongs to the second conflict. Keeping the user's edits drops only that conflict
    // and leaves the file dirty.
    static_cast<QAbstractButton *>(page->bannerButtons(2)[1])->click();
    ASSERT_EQ(editor.state().conflicts.size(), 1u);
    EXPECT_NE(editor.state().conflicts[0]->path, secondPath);
    EXPECT_TRUE(editor.state().dirtyFiles().contains(secondPath));
    ASSERT_EQ(page->bannerTexts().size(), 2);
    // "Recarregar do disco" on the remaining one takes the disk's text.
    const QString firstPath = editor.state().conflicts[0]->path;
    // With one conflict gone, the remaining conflict's banner moves to index 1.
    static_cast<QAbstractButton *>(page->bannerButtons(1)[0])->click();
    EXPECT_TRUE(editor.state().conflicts.empty());
    EXPECT_TRUE(editor.state().buffers.find(firstPath)->endsWith(u"// disco\n"_s));
    // Only the SDK banner remains.
    EXPECT_EQ(page->bannerTexts().size(), 1);
}

TEST_F(EditorPageTest, TheRailSwitchesOnlyTheMainAreaAndTheBuildViewComesBackOnTheTree)
{
    openProject();
    EditorPage &p = showPage();
    TopBar *bar = p.topBar();
    QWidget *rail = p.navRail();
    // The Pages tab is chosen first, so that coming back to the build view visibly switches the
    // left panel to the Tree tab.
    p.showLeftTab(u"Páginas"_s);
    EXPECT_EQ(p.leftTab(), u"Páginas"_s);

    // Each rail button is found by its view's label, used as its objectName. Every switch keeps
    // the same top bar and rail, and a left panel exists only in the build view.
    for (core::EditorView view : core::editorViews()) {
        auto *button = rail->findChild<QAbstractButton *>(core::editorViewLabel(view));
        ASSERT_NE(button, nullptr) << core::editorViewLabel(view).toStdString();
        button->click();
        EXPECT_EQ(editor.state().view, view);
        EXPECT_EQ(p.topBar(), bar);
        EXPECT_EQ(p.navRail(), rail);
        EXPECT_EQ(p.leftPanel() != nullptr, view == core::EditorView::build);
    }
    rail->findChild<QAbstractButton *>(u"Construir"_s)->click();
    EXPECT_EQ(p.leftTab(), u"Árvore"_s);
}

TEST_F(EditorPageTest, RailItemsFadeTheirBackgroundAndShowTheirLabelAboveAfterARest)
{
    openProject();
    EditorPage &p = showPage();
    const ui::TeskColors &colors = ui::TeskColors::of(p.navRail());
    auto *build = p.navRail()->findChild<RailButton *>(u"Construir"_s);
    const QString themeLabel = core::editorViewLabel(core::EditorView::theme);
    auto *theme = p.navRail()->findChild<RailButton *>(themeLabel);
    ASSERT_NE(build, nullptr);
    ASSERT_NE(theme, nullptr);
    // At rest, the active item has the selected colour and an inactive item is fully transparent.
    EXPECT_EQ(build->background(), colors.selected);
    EXPECT_EQ(theme->background().alpha(), 0);

    // A switch of view starts both fades; they end at the new colours.
    theme->click();
    ASSERT_TRUE(theme->isActive());
    EXPECT_FALSE(build->isActive());
    EXPECT_NE(theme->background(), colors.selected) << "the background fades in";
    EXPECT_GT(build->background().alpha(), 0) << "and out";
    ASSERT_TRUE(spinUntil([&] {
        return theme->background() == colors.selected && build->background().alpha() == 0;
    }));

    // The label waits for the pointer to rest, shows above the item, and goes when it leaves.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), theme->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(theme, &enter);
    // No label appears on entry; it appears only after the pointer has rested.
    EXPECT_EQ(theme->shownTooltip(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return theme->shownTooltip() != nullptr; }));
    const auto *tip = qobject_cast<const QLabel *>(theme->shownTooltip());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), themeLabel);
    // The label's bottom lies at or above the item's top in global coordinates.
    EXPECT_LE(tip->geometry().bottom(), theme->mapToGlobal(QPoint(0, 0)).y());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(theme, &leave);
    // Leaving removes the label at once, without any delay.
    EXPECT_EQ(theme->shownTooltip(), nullptr);
}

} // namespace
} // namespace pavlune::editor_page

namespace pavlune::editor_page {
namespace {

TEST_F(EditorPageTest, TheInspectorShowsTheFlowEditorsSectionsForTheSelection)
{
    openProject();
    EditorPage &p = showPage();
    // A child node shows an actions section, while the page class itself shows a shortcuts
    // section.
    editor.select(QStringLiteral("HomePage/body/children.0"));
    auto *panel = dynamic_cast<inspector::PropertiesPanel *>(p.inspector());
    ASSERT_NE(panel, nullptr);
    panel->refresh();
    EXPECT_NE(p.inspector()->findChild<flows::ActionsPanel *>(), nullptr);
    editor.select(QStringLiteral("HomePage"));
    panel->refresh();
    EXPECT_NE(p.inspector()->findChild<flows::ShortcutsPanel *>(), nullptr);
}

} // namespace
} // namespace pavlune::editor_page

namespace pavlune::editor_page {
namespace {

// The page has two buttons: children.0 pops the route and children.1 shows a snack bar. The first
// button also has autofocus, which serves as an argument unrelated to its flow.
const QString shopPage = QStringLiteral(
    "import 'package:flutter/material.dart';\n\n"
    "class ShopPage extends StatelessWidget {\n"
    "  const ShopPage({super.key});\n\n"
    "  @override\n"
    "  Widget build(BuildContext context) {\n"
    "    return Column(\n"
    "      children: [\n"
    "        ElevatedButton(\n"
    "          onPressed: () {\n"
    "            Navigator.pop(context);\n"
    "          },\n"
    "          autofocus: false,\n"
    "          child: Text('Voltar'),\n"
    "        ),\n"
    "        ElevatedButton(\n"
    "          onPressed: () {\n"
    "            ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Oi')));\n"
    "          },\n"
    "          child: Text('Avisar'),\n"
    "        ),\n"
    "      ],\n"
    "    );\n"
    "  }\n"
    "}\n");

/// What the tiles of `panel` show, in order.
QStringList tileTexts(const QWidget &panel)
{
    QStringList shown;
    // Each tile is read as its title, its first block and its count, found through the children's
    // objectNames.
    for (QWidget *tile : panel.findChildren<QWidget *>(u"triggerTile"_s)) {
        shown.append(tile->findChild<QLabel *>(u"tileTitle"_s)->text() + u" | "_s +
                     tile->findChild<ui::TextLine *>(u"tileFirst"_s)->text() + u" | "_s +
                     tile->findChild<QLabel *>(u"tileCount"_s)->text());
    }
    return shown;
}

/// What an actions section shows, tile by tile (title, first block, count), or its note.
QStringList shownTiles(const flows::ActionsPanel &panel)
{
    // When a section has no actions, its note line is appended, so an empty section still shows
    // one entry.
    QStringList shown = tileTexts(panel);
    for (QLabel *note : panel.findChildren<QLabel *>()) {
        if (note->text().startsWith(u"Nenhuma ação"_s)) {
            shown.append(note->text());
        }
    }
    return shown;
}

class ActionsSectionTest : public EditorPageTest
{
protected:
    void settle()
    {
        // Widgets released through deleteLater remain children until DeferredDelete is delivered.
        // Without these rounds, findChildren could return a section that is about to go. Three
        // rounds let a rebuild that schedules further work finish as well.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// The actions section of the shown selection.
    flows::ActionsPanel *section() const
    {
        // Only the section visible in the inspector counts; hidden panels are skipped.
        for (flows::ActionsPanel *panel :
             page->inspector()->findChildren<flows::ActionsPanel *>()) {
            if (panel->isVisibleTo(page->inspector())) {
                return panel;
            }
        }
        return nullptr;
    }

    /// What a section made now for the selection shows.
    QStringList freshTiles()
    {
        // A panel built now from the current state serves as the reference for what the live
        // section should show.
        const flows::ActionsPanel fresh(editor, editor.state().selectedId.value_or(QString()));
        return shownTiles(fresh);
    }

    /// The flow of the `index`th event of node `id`, as the flow editor would get it.
    core::ActionFlow flowOf(const QString &id, std::size_t index)
    {
        const flows::ActionsPanel reader(editor, id);
        // Reads the event's flow through a throwaway panel, the same way the flow editor would
        // receive it.
        return *reader.entries().at(index)->flow;
    }
};

TEST_F(ActionsSectionTest, TheActionsSectionShowsEachChangeOfTheFlowsAndStaysThroughOtherEdits)
{
    openProject({{u"lib/shop_page.dart"_s, shopPage}});
    editor.view().openClass(u"ShopPage"_s);
    showPage();
    const QString back = u"ShopPage/children.0"_s;
    const QString warn = u"ShopPage/children.1"_s;
    ASSERT_NE(editor.state().currentFile()->findNode(back), nullptr);
    editor.select(back);
    settle();
    flows::ActionsPanel *shown = section();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shownTiles(*shown).size(), 1);
    const core::ActionFlow goBack = flowOf(back, 0);
    const core::ActionFlow snack = flowOf(warn, 0);

    // An edit of another argument of the button leaves the section and its tile as they were.
    const QList<QWidget *> tiles = shown->findChildren<QWidget *>(u"triggerTile"_s);
    editor.widgets().setProp(back, u"autofocus"_s, u"true"_s);
    settle();
    ASSERT_TRUE(editor.state()
                    .buffers.find(folder + u"/lib/shop_page.dart"_s)
                    ->contains(u"autofocus: true"_s));
    ASSERT_EQ(editor.state().selectedId, back);
    EXPECT_EQ(section(), shown);
    EXPECT_EQ(shown->findChildren<QWidget *>(u"triggerTile"_s), tiles);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        qsizetype tiles;
    };
    // The expected counts trace the flows of the back button. A tap alone gives 1 tile. Adding a
    // long press gives 2, replacing the tap keeps 2, and removing the long press gives 1. Undo
    // brings back 2 and redo gives 1. Removing the tap leaves the single note line. The other
    // button then shows its own tap tile. Coming back to the back button shows the note again.
    const Step steps[] = {
        {"a long press added",
         [&] { editor.flows().setActionFlow(back, core::ActionTrigger::longPress, snack); }, 2},
        {"the tap's flow replaced",
         [&] { editor.flows().setActionFlow(back, core::ActionTrigger::tap, snack); }, 2},
        {"the long press removed",
         [&] { editor.flows().removeAction(back, core::ActionTrigger::longPress); }, 1},
        {"undone", [&] { editor.undo(); }, 2},
        {"redone", [&] { editor.redo(); }, 1},
        {"the tap removed", [&] { editor.flows().removeAction(back, core::ActionTrigger::tap); },
         1},
        {"the other button selected", [&] { editor.select(warn); }, 1},
        {"its tap given the first one's flow",
         [&] { editor.flows().setActionFlow(warn, core::ActionTrigger::tap, goBack); }, 1},
        {"another page and back",
         [&] {
             // The section must settle on the other page before the switch back, so that a real
             // rebuild happens in between.
             editor.view().openClass(u"HomePage"_s);
             settle();
             editor.view().openClass(u"ShopPage"_s);
             editor.select(back);
         },
         1},
    };
    QStringList before = shownTiles(*shown);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        ASSERT_NE(section(), nullptr);
        const QStringList now = shownTiles(*section());
        EXPECT_EQ(now.join(u"; "_s), freshTiles().join(u"; "_s));
        EXPECT_EQ(now.size(), step.tiles) << now.join(u"; "_s).toStdString();
        // Each step must change what is shown. A section that failed to refresh would repeat the
        // previous list.
        EXPECT_NE(now, before) << "each step changes what the section shows";
        before = now;
    }
}

// A stateful page whose build wraps its Scaffold in CallbackShortcuts, with one key binding that
// pops the route. It has no page-load flow.
const QString cartPage =
    QStringLiteral("import 'package:flutter/material.dart';\n"
                   "import 'package:flutter/services.dart';\n\n"
                   "class CartPage extends StatefulWidget {\n"
                   "  const CartPage({super.key});\n\n"
                   "  @override\n"
                   "  State<CartPage> createState() => _CartPageState();\n"
                   "}\n\n"
                   "class _CartPageState extends State<CartPage> {\n"
                   "  @override\n"
                   "  Widget build(BuildContext context) {\n"
                   "    return CallbackShortcuts(\n"
                   "      bindings: {\n"
                   "        SingleActivator(LogicalKeyboardKey.keyS, control: true): () {\n"
                   "          Navigator.pop(context);\n"
                   "        },\n"
                   "      },\n"
                   "      child: Scaffold(body: Text('Carrinho')),\n"
                   "    );\n"
                   "  }\n"
                   "}\n");

TEST_F(ActionsSectionTest, ThePageSectionsShowEachChangeAndKeepTheKeyRecorderThroughOtherEdits)
{
    openProject({{u"lib/cart_page.dart"_s, cartPage}});
    const QString path = folder + u"/lib/cart_page.dart"_s;
    editor.view().openClass(u"CartPage"_s);
    showPage();
    editor.select(u"CartPage"_s);
    settle();
    const auto shortcuts = [&] {
        return page->inspector()->findChild<flows::ShortcutsPanel *>();
    };
    const auto pageLoad = [&] {
        return page->inspector()->findChild<flows::PageLoadPanel *>();
    };
    ASSERT_NE(shortcuts(), nullptr);
    ASSERT_NE(pageLoad(), nullptr);
    // The recorder pointer is kept so that the test can check that the unrelated text edit does
    // not rebuild it.
    flows::KeyRecorder *recorder = shortcuts()->recorder();
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(tileTexts(*shortcuts()).size(), 1);
    const core::ActionFlow goBack = *shortcuts()->entries().at(0)->flow;

    // A text edit elsewhere in the page leaves the sections and the key recorder as they were.
    editor.view().setFileText(
        path, QString(*editor.state().buffers.find(path)).replace(u"'Carrinho'"_s, u"'Sacola'"_s));
    settle();
    ASSERT_TRUE(editor.state().buffers.find(path)->contains(u"Text('Sacola')"_s));
    ASSERT_EQ(editor.state().selectedId, u"CartPage"_s);
    EXPECT_EQ(shortcuts()->recorder(), recorder);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        qsizetype shortcutTiles;
        qsizetype pageLoadTiles;
    };
    // Adding a shortcut gives 2 shortcut tiles, and adding a page load gives 1 page-load tile.
    // Each undo then takes back the latest change first.
    const Step steps[] = {
        {"a shortcut added",
         [&] {
             editor.flows().setShortcutFlow(core::KeyCombo(u"keyK"_s, true, false, false, false),
                                            goBack);
         },
         2, 0},
        {"a page load added", [&] { editor.flows().setPageLoadFlow(goBack); }, 2, 1},
        {"the page load undone", [&] { editor.undo(); }, 2, 0},
        {"the shortcut undone", [&] { editor.undo(); }, 1, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        ASSERT_NE(shortcuts(), nullptr);
        ASSERT_NE(pageLoad(), nullptr);
        // Both live sections must match sections built afresh from the same editor state.
        EXPECT_EQ(tileTexts(*shortcuts()).join(u"; "_s),
                  tileTexts(flows::ShortcutsPanel(editor)).join(u"; "_s));
        EXPECT_EQ(tileTexts(*pageLoad()).join(u"; "_s),
                  tileTexts(flows::PageLoadPanel(editor)).join(u"; "_s));
        EXPECT_EQ(tileTexts(*shortcuts()).size(), step.shortcutTiles);
        EXPECT_EQ(tileTexts(*pageLoad()).size(), step.pageLoadTiles);
    }
}

} // namespace
} // namespace pavlune::editor_page
