// The dependencies, assets and app state pages over a real controller and real project
// folders, with a Flutter tool whose commands really run.

#include "features/project_pages/app_state_page.h"
#include "features/project_pages/assets_page.h"
#include "features/project_pages/dependencies_page.h"
#include "features/project_pages/page_kit.h"
#include "project_page_fixture.h"

#include "base/refusal.h"
#include "core/editor/asset_commands.h"
#include "core/editor/view_commands.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

// --- What a page's runs throw ----------------------------------------------------------------

class PageKitTest : public testing::ProjectPageTest
{
};

// A coroutine that throws a Refusal on its first resume; the unreachable co_return is what makes
// the function a coroutine, so the throw happens inside the task rather than at the call.
QCoro::Task<void> refuse()
{
    throw Refusal(u"Sem conexão com o Supabase."_s);
    co_return;
}

// Same shape as refuse but throws a plain std::runtime_error, so the test can compare how start
// reports a refusal and how it reports any other exception.
QCoro::Task<void> fail()
{
    throw std::runtime_error("socket closed");
    co_return;
}

// Runs both failing tasks through start on a bare shown widget. The two paths differ: a Refusal's
// own text reaches the snack bar and the console unchanged, while any other exception reaches the
// console prefixed with the run's label, "test run: socket closed", and the snack bar shows some
// other non-empty text.
TEST_F(PageKitTest, ThrownRunsReachTheSnackBarAndTheConsole)
{
    QWidget page;
    show(&page);
    PageServices s = services();
    start(&page, s, refuse(), "test run");
    // start returns before the task has failed, so the test spins the event loop until a snack bar
    // text appears instead of checking at once.
    ASSERT_TRUE(spinUntil([&] { return !snackText(&page).isEmpty(); }));
    EXPECT_EQ(snackText(&page), u"Sem conexão com o Supabase.");
    EXPECT_TRUE(consoleTexts().contains(u"Sem conexão com o Supabase."_s));

    start(&page, s, fail(), "test run");
    // Waits for the text to differ from the first refusal, not just to be non-empty, because the
    // earlier snack may still be showing.
    ASSERT_TRUE(spinUntil([&] { return snackText(&page) != u"Sem conexão com o Supabase."; }));
    EXPECT_FALSE(snackText(&page).isEmpty());
    EXPECT_TRUE(consoleTexts().contains(u"test run: socket closed"_s))
        << consoleTexts().join(u'\n').toStdString();
}

// --- Dependencies ----------------------------------------------------------------------------

class DependenciesPageTest : public testing::ProjectPageTest
{
protected:
    // Copies the ff_store fixture to a fresh folder, opens it in the shared editor and only then
    // builds the page, so the page reads that project's pubspec when constructed. The tests below
    // rely on this fixture listing seven packages, among them flutter, flutter_localizations,
    // provider, go_router and google_fonts.
    void openStore()
    {
        root = copyFixture(u"ff_store"_s);
        open(root);
        page = std::make_unique<DependenciesPage>(services());
        show(page.get());
    }
    // Linear search of the rows the page currently shows; nullptr when the package is absent or
    // hidden by the query, which tests use to assert removal and filtering.
    DepRow *row(const QString &name)
    {
        for (DepRow *each : page->rows()) {
            if (each->dep().name == name) {
                return each;
            }
        }
        return nullptr;
    }
    // Names of the shown rows in the page's own order, so a filter result can be compared as one
    // whole list.
    QStringList names()
    {
        QStringList all;
        for (DepRow *each : page->rows()) {
            all.append(each->dep().name);
        }
        return all;
    }
    // Reads the pubspec from disk each time, so assertions see what the page actually wrote.
    QString pubspec() const { return QString::fromUtf8(fileBytes(root + u"/pubspec.yaml"_s)); }

    QString root;
    std::unique_ptr<DependenciesPage> page;
};

// The query "  GO  " shows both trimming and lower-casing: of the seven packages it leaves only
// go_router and google_fonts. A query matching nothing empties the rows and shows the not-found
// label.
TEST_F(DependenciesPageTest, SearchIsASubstringOfTheNameAgainstTheLowerCasedQuery)
{
    openStore();
    EXPECT_EQ(names().size(), 7);
    page->setQuery(u"  GO  "_s);
    EXPECT_EQ(names(), (QStringList{u"go_router"_s, u"google_fonts"_s}));
    page->setQuery(u"nada_assim"_s);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(labelTexts(page.get()).contains(u"Nada encontrado."_s));
}

TEST_F(DependenciesPageTest, APubspecWithoutSectionsHasNoPackage)
{
    // A pubspec with only a name and no dependency sections yields no rows and the empty-project
    // label, not the not-found one.
    root = makeProject(u"empty"_s, {{u"pubspec.yaml"_s, u"name: vazio\n"_s},
                                    {u"lib/main.dart"_s, u"void main() {}\n"_s}});
    open(root);
    page = std::make_unique<DependenciesPage>(services());
    show(page.get());
    EXPECT_TRUE(labelTexts(page.get()).contains(u"Nenhum pacote no pubspec.yaml."_s));
}

TEST_F(DependenciesPageTest, ThePageFollowsChangesMadeElsewhereOnTheNextTurn)
{
    openStore();
    // Guards the premise: the fixture must not already list lints.
    ASSERT_EQ(row(u"lints"_s), nullptr);
    // Another screen adds a package: the page hears it through the pubspec data.
    ASSERT_TRUE(editor.assets().setDependency(core::DepSection::dev, u"lints"_s, u"^4.0.0"_s));
    // The package was added through the editor's asset commands, not the page; one event turn is
    // enough for the page to rebuild, taking the count from 7 to 8.
    QApplication::processEvents();
    ASSERT_NE(row(u"lints"_s), nullptr);
    EXPECT_EQ(names().size(), 8);
}

TEST_F(DependenciesPageTest, APubspecThatCannotBeReadIsSaidAboveTheLastPackages)
{
    // Each case breaks the file in a different way; said is only a fragment expected inside the
    // readError label, not its whole text.
    const struct
    {
        const char *name;
        QByteArray text;
        QString said;
    } rows[] = {
        {"not UTF-8", QByteArray("name: loja\ndescription: \xff\n"),
         u"O arquivo não está codificado em UTF-8"_s},
        {"not YAML", QByteArray("name: loja\ndependencies: [a\n"), u"linha"_s},
    };
    openStore();
    // The page is rebuilt per case over the same opened project. The count staying at 7 shows the
    // page keeps the packages from the last successful read and puts the read error above them.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Another program breaks the file; opening the page reads it again.
        writeFile(root + u"/pubspec.yaml"_s, r.text);
        page = std::make_unique<DependenciesPage>(services());
        show(page.get());
        // The error label is found by object name; the ASSERT stops the case if the page shows no
        // such label.
        const auto *said = page->findChild<QLabel *>(u"readError"_s);
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->text().contains(r.said)) << said->text().toStdString();
        EXPECT_EQ(names().size(), 7);
    }
}

// The flutter row has a disabled remove button with a tooltip and no version field at all.
// flutter_localizations stays removable, so the rule matches the exact name, not a prefix.
TEST_F(DependenciesPageTest, FlutterItselfCannotBeRemoved)
{
    openStore();
    DepRow *flutter = row(u"flutter"_s);
    ASSERT_NE(flutter, nullptr);
    EXPECT_FALSE(flutter->removeButton()->isEnabled());
    EXPECT_EQ(flutter->removeButton()->toolTip(), u"Necessário para o Flutter");
    EXPECT_EQ(flutter->field(), nullptr);
    EXPECT_TRUE(row(u"flutter_localizations"_s)->removeButton()->isEnabled());
    EXPECT_TRUE(row(u"provider"_s)->removeButton()->isEnabled());
}

TEST_F(DependenciesPageTest, ConstraintsApplyOnEnterAndOnFocusLoss)
{
    openStore();
    // Unchanged: nothing.
    QLineEdit *provider = row(u"provider"_s)->field();
    // Pressing Return without changing the text writes nothing, which needsFetch staying false
    // shows.
    provider->setFocus();
    QTest::keyClick(provider, Qt::Key_Return);
    EXPECT_FALSE(page->needsFetch());
    // Invalid: said under the field, nothing written.
    const QString before = pubspec();
    provider->setText(u"^1.x"_s);
    QTest::keyClick(provider, Qt::Key_Return);
    EXPECT_EQ(row(u"provider"_s)->error(), u"Versão inválida");
    EXPECT_EQ(pubspec(), before);
    // A range starts with a YAML indicator: written quoted, read back the same.
    provider->setText(u">=6.0.0 <7.0.0"_s);
    // A value starting with ">" is written single-quoted in YAML. The row, read back after one
    // event turn, holds the unquoted string, so writing and reading round-trip. The row is looked
    // up again rather than through the earlier pointer.
    QTest::keyClick(provider, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(pubspec().contains(u"provider: '>=6.0.0 <7.0.0'"_s)) << pubspec().toStdString();
    EXPECT_TRUE(page->needsFetch());
    EXPECT_TRUE(
        labelTexts(page.get())
            .contains(
                u"pubspec.yaml alterado. Rode \"flutter pub get\" para baixar os pacotes."_s));
    ASSERT_NE(row(u"provider"_s), nullptr);
    EXPECT_EQ(row(u"provider"_s)->dep().version, u">=6.0.0 <7.0.0");

    // Leaving the field applies it too.
    QLineEdit *fonts = row(u"google_fonts"_s)->field();
    // Moving focus to another row's field commits google_fonts. The write is not immediate, so the
    // test spins with a five-second limit.
    fonts->setFocus();
    fonts->setText(u"^6.2.0"_s);
    row(u"go_router"_s)->field()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return pubspec().contains(u"google_fonts: ^6.2.0"_s); }, 5s))
        << pubspec().toStdString();
}

// A package added with an explicit version, or into overrides, is written straight into the
// pubspec without any pub add call to the tool. An override given no version is written as "any",
// and the overrides section heading then appears on the page.
TEST_F(DependenciesPageTest, AddingWithAVersionOrAsOverrideWritesWithoutPubAdd)
{
    openStore();
    runTask(page->addPackage({u"http"_s, u"^1.2.0"_s, core::DepSection::dependencies}));
    runTask(page->addPackage({u"meta"_s, QString(), core::DepSection::overrides}));
    EXPECT_TRUE(pubspec().contains(u"  http: ^1.2.0"_s));
    EXPECT_TRUE(pubspec().contains(u"dependency_overrides:\n  meta: any"_s))
        << pubspec().toStdString();
    EXPECT_TRUE(page->needsFetch());
    // The fake tool records each command with its arguments in brackets, so filtering for "[add]"
    // finds any pub add run.
    EXPECT_TRUE(tool.calls().filter(u"[add]"_s).isEmpty());
    EXPECT_TRUE(labelTexts(page.get()).contains(u"SUBSTITUIÇÕES (DEPENDENCY_OVERRIDES)"_s));
}

// A package with no version outside overrides goes through "flutter pub add", with --dev for the
// dev section. The scenario keys make the fake tool exit with code 1, driving the failure messages
// of both pub add and pub get.
TEST_F(DependenciesPageTest, PubAddAndPubGetRunTheToolAndSayHowItWent)
{
    openStore();
    runTask(page->addPackage({u"collection"_s, QString(), core::DepSection::dev}));
    EXPECT_TRUE(tool.calls().contains(u"flutter [pub] [add] [--dev] [collection]"_s))
        << tool.calls().join(u'\n').toStdString();
    EXPECT_EQ(snackText(page.get()), u"\"collection\" adicionado.");
    EXPECT_NE(row(u"collection"_s), nullptr);
    EXPECT_FALSE(page->busy());

    // From here pub add exits with 1; the snack bar reports that the package could not be added
    // and where to look for the tool's output.
    tool.scenario(u"pub-add.code"_s, "1");
    runTask(page->addPackage({u"nao_existe"_s, QString(), core::DepSection::dependencies}));
    EXPECT_EQ(snackText(page.get()),
              u"Não foi possível adicionar \"nao_existe\" (veja Problemas › Saída).");

    // http has a version, so it is written without the tool and sets needsFetch, giving the
    // following pub get something to clear.
    runTask(page->addPackage({u"http"_s, u"^1.0.0"_s, core::DepSection::dependencies}));
    ASSERT_TRUE(page->needsFetch());
    runTask(page->pubGet());
    EXPECT_EQ(snackText(page.get()), u"Pacotes baixados (flutter pub get).");
    // A successful pub get clears needsFetch; the failing run after it only changes the snack bar
    // text.
    EXPECT_FALSE(page->needsFetch());
    tool.scenario(u"pub-get.code"_s, "1");
    runTask(page->pubGet());
    EXPECT_EQ(snackText(page.get()), u"flutter pub get falhou. Veja Problemas › Saída.");
}

// The add dialog is looked up among page->window()'s children, not the page's; spinUntil waits
// because click returns before the dialog exists.
TEST_F(DependenciesPageTest, TheAddDialogChecksNameAndVersion)
{
    openStore();
    buttonNamed(page.get(), u"Adicionar pacote"_s)->click();
    QLineEdit *name = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] { return (name = page->window()->findChild<QLineEdit *>(u"name"_s)) != nullptr; }));
    QLabel *error = page->window()->findChild<QLabel *>(u"error"_s);
    name->setText(u"Http"_s);
    // Collects every button's text marked + or - by visibility, printed only if the Adicionar
    // button cannot be found, to show what the dialog held.
    QStringList texts;
    for (auto *each : page->window()->findChildren<QAbstractButton *>()) {
        texts.append(each->text() + (each->isVisibleTo(page->window()) ? u"+"_s : u"-"_s));
    }
    ASSERT_NE(buttonNamed(page->window(), u"Adicionar"_s), nullptr)
        << texts.join(u',').toStdString();
    buttonNamed(page->window(), u"Adicionar"_s)->click();
    // "Http" fails the name check because of its capital letter. Next, "latest" fails the version
    // check. Finally Return in the name field submits the same way the button does.
    EXPECT_EQ(error->text(), u"Nome inválido (use minúsculas, números e _).");
    name->setText(u"http"_s);
    page->window()->findChild<QLineEdit *>(u"version"_s)->setText(u"latest"_s);
    buttonNamed(page->window(), u"Adicionar"_s)->click();
    EXPECT_EQ(error->text(), u"Versão inválida (ex.: ^1.2.0).");
    page->window()->findChild<QLineEdit *>(u"version"_s)->setText(u"^1.2.0"_s);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return row(u"http"_s) != nullptr; }));
    EXPECT_TRUE(page->needsFetch());
}

// --- Assets ----------------------------------------------------------------------------------

QByteArray pngBytes(int side)
{
    // A solid blue ARGB square encoded as PNG into memory; side sets both dimensions, so
    // pngBytes(600) lets the preview test check downscaling.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AssetsPageTest : public testing::ProjectPageTest
{
protected:
    // Adds to the fixture a 600-pixel PNG, an SVG with an upper-case extension, a .png of 1536 'x'
    // bytes that cannot decode, a 1023-byte font and a dot-file. The counts that follow (4 in all,
    // 3 images, 1 font) show the dot-file is not listed and the .SVG counts as an image.
    void openWithAssets()
    {
        root = copyFixture(u"ff_store"_s);
        writeFile(root + u"/assets/images/logo.png"_s, pngBytes(600));
        writeFile(root + u"/assets/images/icone.SVG"_s,
                  "<svg xmlns='http://www.w3.org/2000/svg'/>");
        writeFile(root + u"/assets/images/quebrada.png"_s, QByteArray(1536, 'x'));
        writeFile(root + u"/assets/fonts/Inter.ttf"_s, QByteArray(1023, 'f'));
        writeFile(root + u"/assets/.oculto"_s, "x");
        open(root);
        page = std::make_unique<AssetsPage>(services());
        show(page.get());
    }
    // Returns a pointer into the grid's current list; it is only good until that list changes, so
    // tests that remove an asset copy the item first.
    const core::AssetItem *asset(const QString &relative)
    {
        for (const core::AssetItem &each : page->grid()->assets()) {
            if (each.relativePath == relative) {
                return &each;
            }
        }
        return nullptr;
    }

    QString root;
    std::unique_ptr<AssetsPage> page;
};

// Segment labels count by kind over all assets and stay the same while the query filters. "FONTS"
// matches the path without regard to case, leaving only Inter.ttf. A kind filter plus a query with
// no match gives the not-found text.
TEST_F(AssetsPageTest, KindCountsStayWhileTheQueryFilters)
{
    openWithAssets();
    const QStringList all{u"Todos (4)"_s, u"Imagens (3)"_s, u"Fontes (1)"_s, u"Animações (0)"_s,
                          u"Outros (0)"_s};
    EXPECT_EQ(page->segmentLabels(), all);
    page->setQuery(u"FONTS"_s);
    EXPECT_EQ(page->segmentLabels(), all);
    ASSERT_EQ(page->grid()->assets().size(), 1);
    EXPECT_EQ(page->grid()->assets().front().relativePath, u"assets/fonts/Inter.ttf");
    page->setQuery(QString());
    page->setKind(core::AssetKind::image);
    EXPECT_EQ(page->grid()->assets().size(), 3);
    page->setQuery(u"zzz"_s);
    EXPECT_EQ(page->emptyText(), u"Nada encontrado.");
}

TEST_F(AssetsPageTest, PreviewsArriveAfterTheGridAndSvgHasNone)
{
    // The grid is repainted before waiting, and the previews only appear later. The 600-pixel logo
    // comes back 360 wide, the undecodable file yields a present but null image, and the SVG gets
    // no preview at all.
    openWithAssets();
    const core::AssetItem *logo = asset(u"assets/images/logo.png"_s);
    const core::AssetItem *svg = asset(u"assets/images/icone.SVG"_s);
    const core::AssetItem *broken = asset(u"assets/images/quebrada.png"_s);
    ASSERT_TRUE(logo && svg && broken);
    page->grid()->repaint();
    ASSERT_TRUE(spinUntil([&] {
        return page->grid()->preview(*logo).has_value() &&
               page->grid()->preview(*broken).has_value();
    }));
    // Decoded at a width of 360 at most.
    EXPECT_EQ(page->grid()->preview(*logo)->width(), 360);
    EXPECT_TRUE(page->grid()->preview(*broken)->isNull());
    EXPECT_FALSE(page->grid()->preview(*svg).has_value());
    // The SVG menu has only copy-path and remove; the canvas test below shows a PNG's menu starts
    // with a "Usar no canvas" entry.
    EXPECT_EQ(assetMenu(*svg), (QStringList{u"Copiar caminho"_s, u"Remover"_s}));
}

TEST_F(AssetsPageTest, CopyRemoveAndAddWithAFreeName)
{
    openWithAssets();
    page->runMenu(*asset(u"assets/fonts/Inter.ttf"_s), u"Copiar caminho"_s);
    EXPECT_EQ(clipboard.text(), u"assets/fonts/Inter.ttf");

    // A copy of the item is kept because removing it rebuilds the grid's list, which would leave
    // the pointer from asset() dangling.
    const core::AssetItem font = *asset(u"assets/fonts/Inter.ttf"_s);
    page->runMenu(font, u"Remover"_s);
    // Removal first asks for confirmation. The label checked here states the file is unused in
    // code and that a backup copy is kept, and answer then accepts with OK.
    ASSERT_TRUE(spinUntil([&] { return buttonNamed(page->window(), u"OK"_s) != nullptr; }));
    const QStringList shown = labelTexts(page->window());
    EXPECT_TRUE(shown.contains(
        u"O arquivo não é usado no código.\nUma cópia fica guardada na pasta de backups do Pavlune."_s))
        << shown.join(u" | "_s).toStdString();
    answer(page.get(), u"OK"_s);
    // The file leaves the disk first and the grid afterwards, so each is awaited in turn; the font
    // segment at index 2 then reads zero.
    ASSERT_TRUE(spinUntil([&] { return !QFileInfo::exists(root + u"/assets/fonts/Inter.ttf"_s); }));
    ASSERT_TRUE(spinUntil([&] { return asset(u"assets/fonts/Inter.ttf"_s) == nullptr; }));
    EXPECT_EQ(page->segmentLabels().value(2), u"Fontes (0)");

    const QString outside = temp.filePath(u"logo.png"_s);
    writeFile(outside, pngBytes(16));
    // nextFiles supplies what the file dialog returns to the page's add.
    nextFiles = {outside, QString()};
    runTask(page->add());
    EXPECT_EQ(fileDialogTitles, QStringList{u"Adicionar assets"_s});
    // assets/images already holds a logo.png, so the added copy gets the free name logo_1.png.
    // fileDialogTitles shows exactly one dialog was opened, with that title.
    EXPECT_TRUE(QFileInfo::exists(root + u"/assets/images/logo_1.png"_s));
    EXPECT_NE(asset(u"assets/images/logo_1.png"_s), nullptr);
}

// Galeria's Column holds an Image.asset and a Text, and Sozinha's build returns a lone Text.
// Choosing "Usar no canvas" on logo.png then replaces a selected image's path, inserts a new image
// after a selected leaf, or is refused when nothing selected can take a child.
TEST_F(AssetsPageTest, UsingAPictureOnTheCanvasReplacesAnImagesPathOrInsertsOne)
{
    // Wraps a build expression in a minimal StatelessWidget named cls. This local lambda hides the
    // fixture's page member, hence this->page below.
    const auto page = [](const QString &cls, const QString &body) -> QString {
        return u"import 'package:flutter/material.dart';\n\nclass "_s + cls +
               u" extends StatelessWidget {\n  const "_s + cls +
               u"({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"
               u"    return "_s +
               body + u";\n  }\n}\n"_s;
    };
    root = copyFixture(u"ff_store"_s);
    writeFile(root + u"/assets/images/logo.png"_s, pngBytes(16));
    writeFile(root + u"/assets/images/icone.svg"_s, "<svg xmlns='http://www.w3.org/2000/svg'/>");
    const QString galeria = root + u"/lib/pages/galeria.dart"_s;
    const QString sozinha = root + u"/lib/pages/sozinha.dart"_s;
    writeFile(galeria, page(u"Galeria"_s, u"Scaffold(\n      body: Column(\n        children: [\n"
                                          u"          Image.asset('assets/images/antiga.png'),\n"
                                          u"          Text('oi'),\n        ],\n      ),\n    )"_s)
                           .toUtf8());
    writeFile(sozinha, page(u"Sozinha"_s, u"Text('só')"_s).toUtf8());
    open(root);
    this->page = std::make_unique<AssetsPage>(services());
    show(this->page.get());
    AssetGrid *grid = this->page->grid();

    // The entries of a card's own menu, chosen as the user does.
    const auto menuOf = [&](const QString &relative) -> QMenu * {
        // Computes the card rectangles the same way the grid lays them out, clicks the menu button
        // of the card with that path, and returns the popup that opened, or nullptr.
        const QList<QRect> cards =
            AssetGrid::layoutCards(int(grid->assets().size()), grid->width());
        for (qsizetype i = 0; i < grid->assets().size(); ++i) {
            if (grid->assets()[i].relativePath == relative) {
                QTest::mouseClick(grid, Qt::LeftButton, {},
                                  AssetGrid::menuButtonRect(cards[i]).center());
            }
        }
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    const auto entries = [](QMenu *menu) {
        QStringList texts;
        for (QAction *action : menu->actions()) {
            texts.append(action->text());
        }
        return texts;
    };
    QMenu *svgMenu = menuOf(u"assets/images/icone.svg"_s);
    ASSERT_NE(svgMenu, nullptr);
    EXPECT_EQ(entries(svgMenu), (QStringList{u"Copiar caminho"_s, u"Remover"_s}));
    svgMenu->close();

    const auto source = [&](const QString &path) {
        // Reads the editor's in-memory buffer, not the disk; empty when the file has no open
        // buffer.
        const QString *text = editor.state().buffers.find(path);
        return text ? *text : QString();
    };
    struct Case
    {
        const char *name;
        QString cls;
        QString selected;
        QString file;
        QStringList images; // the Image.asset paths the file holds afterwards, in order
        QString refusal;
    };
    // The cases run in order over the same editor state, so the second starts from the first's
    // result: children.0 already holds logo.png, and selecting the Text at children.1 inserts a
    // second logo after it, giving two paths.
    const Case cases[] = {
        {"a selected image takes the path",
         u"Galeria"_s,
         u"Galeria/body/children.0"_s,
         galeria,
         {u"assets/images/logo.png"_s},
         {}},
        {"a new image goes after a selected leaf",
         u"Galeria"_s,
         u"Galeria/body/children.1"_s,
         galeria,
         {u"assets/images/logo.png"_s, u"assets/images/logo.png"_s},
         {}},
        {"no place takes it",
         u"Sozinha"_s,
         u"Sozinha"_s,
         sozinha,
         {},
         u"Selecione um widget que aceite filhos (ou uma lista)."_s},
    };
    // Captures the quoted path of each Image.asset('...') call; static so the pattern is built
    // once.
    static const QRegularExpression imagePath(u"Image\\.asset\\('([^']*)'\\)"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the class, selects the widget path and switches to the assets view, so the view
        // check afterwards tells success, which moves to build, from a refusal, which stays on
        // assets.
        editor.view().openClass(c.cls);
        editor.select(c.selected);
        editor.view().setView(core::EditorView::assets);
        const QString before = source(c.file);
        QMenu *menu = menuOf(u"assets/images/logo.png"_s);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(entries(menu).value(0), u"Usar no canvas");
        // The first entry is triggered directly and the popup closed; processEvents then lets the
        // edit reach the buffer.
        menu->actions().value(0)->trigger();
        menu->close();
        QApplication::processEvents();
        if (c.refusal.isEmpty()) {
            QStringList paths;
            for (const QRegularExpressionMatch &match : imagePath.globalMatch(source(c.file))) {
                paths.append(match.captured(1));
            }
            EXPECT_EQ(paths, c.images) << source(c.file).toStdString();
            EXPECT_EQ(editor.state().view, core::EditorView::build);
        } else {
            // A refusal leaves the buffer exactly as it was and shows its reason in the snack bar.
            EXPECT_EQ(source(c.file), before);
            EXPECT_EQ(snackText(this->page.get()), c.refusal);
            EXPECT_EQ(editor.state().view, core::EditorView::assets);
        }
    }
    // The page wrote nothing to disk: the edits wait in the editor to be saved and undone.
    EXPECT_TRUE(QString::fromUtf8(fileBytes(galeria)).contains(u"antiga.png"_s));
}

TEST_F(AssetsPageTest, AssetsAddedElsewhereAppearOnTheNextTurn)
{
    // Assets added through the editor's commands, not the page, show up after one event turn:
    // capa.png lands in assets/images and the total goes from 4 to 5.
    openWithAssets();
    const QString picture = temp.filePath(u"fora/capa.png"_s);
    writeFile(picture, pngBytes(8));
    runTask(editor.assets().addAssets({picture}));
    QApplication::processEvents();
    ASSERT_NE(asset(u"assets/images/capa.png"_s), nullptr);
    EXPECT_EQ(page->segmentLabels().front(), u"Todos (5)"_s);
}

TEST_F(AssetsPageTest, AProjectWithoutAssetsSaysHowToAdd)
{
    // This fixture has no assets, so the empty text tells the user to add files.
    root = copyFixture(u"plain_counter"_s);
    open(root);
    page = std::make_unique<AssetsPage>(services());
    show(page.get());
    EXPECT_EQ(page->emptyText(), u"Nenhum asset ainda. Clique em \"Adicionar arquivos\".");
}

// --- App state -------------------------------------------------------------------------------

QString variable(const QString &type, const QString &name, const QString &initial)
{
    // Emits one Dart field in the shape the AppState class uses: a private _name with its initial
    // value, a getter and a setter. For ("int", "count", "3") it yields "int _count = 3;", "int
    // get count => _count;" and a setter that assigns value.
    return u"  "_s + type + u" _"_s + name + u" = "_s + initial + u";\n  "_s + type + u" get "_s +
           name + u" => _"_s + name + u";\n  set "_s + name + u'(' + type + u" value) {\n    _"_s +
           name + u" = value;\n  }\n\n"_s;
}

// A singleton ChangeNotifier with seven variables of different types; ready starts from a call
// rather than a literal, and tags starts as an empty list.
QString appStateText()
{
    return u"import 'package:flutter/material.dart';\n\nclass AppState extends ChangeNotifier {\n"
           u"  static AppState _instance = AppState._internal();\n  factory AppState() => "
           u"_instance;\n"
           u"  AppState._internal();\n\n"_s +
           variable(u"String"_s, u"title"_s, u"'Início'"_s) +
           variable(u"double"_s, u"ratio"_s, u"1.5"_s) + variable(u"int"_s, u"count"_s, u"3"_s) +
           variable(u"bool"_s, u"ready"_s, u"carregar()"_s) +
           variable(u"List<int>"_s, u"items"_s, u"[1, 2, 3]"_s) +
           variable(u"List<String>"_s, u"tags"_s, u"[]"_s) +
           variable(u"Color"_s, u"cor"_s, u"Color(0xFF000000)"_s) + u"}\n"_s;
}

class AppStatePageTest : public testing::ProjectPageTest
{
protected:
    // withState adds lib/app_state.dart; without it the project has only a pubspec and main, and
    // the page shows its activation prompt.
    void openProject(bool withState)
    {
        QList<std::pair<QString, QString>> files{
            {u"pubspec.yaml"_s, u"name: demo\nenvironment:\n  sdk: ^3.4.0\n"_s},
            {u"lib/main.dart"_s, u"import 'package:flutter/material.dart';\n\nvoid main() {\n"
                                 u"  runApp(const MaterialApp(home: Scaffold()));\n}\n"_s}};
        if (withState) {
            files.append({u"lib/app_state.dart"_s, appStateText()});
        }
        root = makeProject(u"app"_s, files);
        open(root);
        page = std::make_unique<AppStatePage>(services());
        show(page.get());
    }
    // Reads the app state file from the editor's buffers; empty when the editor has no app state
    // path or no buffer for it.
    QString stateText() const
    {
        const std::optional<QString> path = editor.appStatePath();
        const QString *text = path ? editor.state().buffers.find(*path) : nullptr;
        return text ? *text : QString();
    }
    QLineEdit *lineOf(VarRow *row) { return row->editor()->findChild<QLineEdit *>(); }
    /// Replaces the field's text as the user does: select all, then type.
    static void retype(QLineEdit *line, const QString &text)
    {
        line->setFocus();
        line->selectAll();
        line->insert(text);
    }

    QString root;
    std::unique_ptr<AppStatePage> page;
};

// Clicking the activation button creates the app state; after one event turn the table header
// shows with no rows, and the editor now has an app state path.
TEST_F(AppStatePageTest, ActivatingShowsAnEmptyTable)
{
    openProject(false);
    ASSERT_TRUE(labelTexts(page.get()).contains(u"Este projeto ainda não tem App State"_s));
    buttonNamed(page.get(), u"Ativar App State"_s)->click();
    QApplication::processEvents();
    EXPECT_TRUE(labelTexts(page.get()).contains(u"Valor padrão"_s));
    EXPECT_TRUE(page->rows().isEmpty());
    EXPECT_TRUE(editor.appStatePath().has_value());
}

TEST_F(AppStatePageTest, EachTypeGetsItsEditor)
{
    // Each type maps to an editor: String to text, double and int to number, bool to a checkbox,
    // List<int> to a list and Color to code. Search "IT" matches title and items without regard to
    // case, title first, while " it" with its leading space matches nothing, so this search is not
    // trimmed.
    openProject(true);
    using K = ValueEditorChoice::Kind;
    EXPECT_EQ(page->row(u"title"_s)->editorKind(), K::text);
    EXPECT_EQ(page->row(u"ratio"_s)->editorKind(), K::number);
    EXPECT_EQ(page->row(u"count"_s)->editorKind(), K::number);
    EXPECT_EQ(page->row(u"ready"_s)->editorKind(), K::check);
    EXPECT_EQ(page->row(u"items"_s)->editorKind(), K::list);
    EXPECT_EQ(page->row(u"cor"_s)->editorKind(), K::code);
    page->setSearch(u"IT"_s);
    ASSERT_EQ(page->rows().size(), 2);
    EXPECT_EQ(page->rows()[0]->variable().name, u"title");
    page->setSearch(u" it"_s);
    EXPECT_TRUE(page->rows().isEmpty());
}

TEST_F(AppStatePageTest, TypingWritesTheLastValue400MsLater)
{
    // Fake timers are advanced instead of waiting. Nothing is written 300 ms into the typing; 400
    // ms after the last edit only its value 2.55 has landed. "2" for a double is written as 2.0,
    // "∞" as double.infinity, and "inf" in the int field leaves 3 unchanged.
    openProject(true);
    QLineEdit *ratio = lineOf(page->row(u"ratio"_s));
    ratio->setFocus();
    for (const QString &typed : {u"2"_s, u"2.5"_s, u"2.55"_s}) {
        retype(ratio, typed);
        timers.advance(100ms);
    }
    EXPECT_TRUE(stateText().contains(u"double _ratio = 1.5;"_s));
    timers.advance(300ms);
    EXPECT_TRUE(stateText().contains(u"double _ratio = 2.55;"_s)) << stateText().toStdString();
    retype(ratio, u"2"_s);
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"double _ratio = 2.0;"_s));
    // Infinity is Dart's double.infinity, and nothing for an int.
    retype(ratio, u"∞"_s);
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"double _ratio = double.infinity;"_s));
    QLineEdit *count = lineOf(page->row(u"count"_s));
    retype(count, u"inf"_s);
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"int _count = 3;"_s));

    // A typed quote or dollar is written escaped.
    QLineEdit *title = lineOf(page->row(u"title"_s));
    // The quote and the dollar come out as \' and \$ in the Dart literal, since a bare $ starts
    // interpolation in a Dart string.
    retype(title, u"it's $5"_s);
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"String _title = 'it\\'s \\$5';"_s))
        << stateText().toStdString();

    // Clicks are written at once, in place of whatever stood there.
    auto *ready = qobject_cast<QCheckBox *>(page->row(u"ready"_s)->editor());
    // The bool uses a checkbox; a call as the initial value shows unchecked, and a click writes
    // true with no timer advance, replacing the call.
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->isChecked());
    ready->click();
    EXPECT_TRUE(stateText().contains(u"bool _ready = true;"_s));
}

TEST_F(AppStatePageTest, CodeFieldRefusesWhatDoesNotParse)
{
    // Typing "+" makes the code unparseable: the row shows the error and nothing is written even
    // after the delay. Backspace clears the error, and the padded Color value is trimmed before
    // being written.
    openProject(true);
    VarRow *cor = page->row(u"cor"_s);
    QLineEdit *code = lineOf(cor);
    code->setFocus();
    QTest::keyClicks(code, u"+"_s);
    EXPECT_EQ(cor->error(), u"Código Dart inválido");
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"Color _cor = Color(0xFF000000);"_s));
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_TRUE(cor->error().isEmpty());
    code->setText(u" Color(0xFF112233) "_s);
    QTest::keyClick(code, Qt::Key_End);
    QTest::keyClicks(code, u" "_s);
    timers.advance(400ms);
    EXPECT_TRUE(stateText().contains(u"Color _cor = Color(0xFF112233);"_s))
        << stateText().toStdString();
}

TEST_F(AppStatePageTest, ListEditorsWriteTheWholeLiteral)
{
    // openNames is reached through the class, not a row, and cleared first so no earlier test
    // leaves the items list open. Adding to the empty tags writes [''].
    openProject(true);
    ListValueEditor::openNames().clear();
    auto *tags = qobject_cast<ListValueEditor *>(page->row(u"tags"_s)->editor());
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->countText(), u"0 itens"_s);
    tags->addItem();
    EXPECT_TRUE(stateText().contains(u"List<String> _tags = [''];"_s)) << stateText().toStdString();

    auto *items = qobject_cast<ListValueEditor *>(page->row(u"items"_s)->editor());
    EXPECT_EQ(items->findChild<QWidget *>(u"item0"_s), nullptr) << "closed: no item fields";
    // Toggling records the name as open; with four items the literal is written one per line, and
    // after three removals the single remaining item goes back on one line.
    items->toggle();
    EXPECT_TRUE(ListValueEditor::openNames().contains(u"items"_s));
    // Opening a shown editor shows a field per item at once.
    ASSERT_NE(items->findChild<QWidget *>(u"item2"_s), nullptr);
    EXPECT_TRUE(items->findChild<QWidget *>(u"item2"_s)->isVisible());
    items->addItem();
    EXPECT_TRUE(
        stateText().contains(u"List<int> _items = [\n    1,\n    2,\n    3,\n    0\n  ];"_s))
        << stateText().toStdString();
    items->removeItem(0);
    items->removeItem(0);
    items->removeItem(0);
    EXPECT_TRUE(stateText().contains(u"List<int> _items = [0];"_s));
    // Whether it is open belongs to the name: a new page opens it expanded.
    page = std::make_unique<AppStatePage>(services());
    // The new page opens items expanded because its name is still in openNames.
    show(page.get());
    EXPECT_TRUE(qobject_cast<ListValueEditor *>(page->row(u"items"_s)->editor())->isOpen());
}

TEST_F(AppStatePageTest, TheDialogAddsAndRefusesNamesTheClassCannotTake)
{
    // A fresh dialog starts on a type whose default is '' with persistence disabled; switching to
    // Color fills in its default. "update" is refused with the malformed-name message even though
    // it is only letters. The padded name " destaque " is accepted, an empty initial value is
    // refused as invalid Dart, and the padded Color is trimmed when written.
    openProject(true);
    buttonNamed(page.get(), u"Adicionar variável"_s)->click();
    QLineEdit *name = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] { return (name = page->window()->findChild<QLineEdit *>(u"name"_s)) != nullptr; }));
    auto *type = page->window()->findChild<QComboBox *>(u"type"_s);
    auto *initial = page->window()->findChild<QLineEdit *>(u"initial"_s);
    auto *persist = page->window()->findChild<QCheckBox *>(u"persist"_s);
    auto *error = page->window()->findChild<QLabel *>(u"error"_s);
    EXPECT_EQ(initial->text(), u"''");
    EXPECT_FALSE(persist->isEnabled());
    EXPECT_EQ(persist->text(), u"Persistir (não disponível para este tipo)");
    type->setCurrentText(u"Color"_s);
    EXPECT_EQ(initial->text(), u"Color(0xFF000000)");
    name->setText(u"update"_s);
    buttonNamed(page->window(), u"Criar"_s)->click();
    EXPECT_EQ(error->text(), u"Nome inválido: use letras e números, começando por letra.");
    name->setText(u" destaque "_s);
    initial->setText(QString());
    buttonNamed(page->window(), u"Criar"_s)->click();
    EXPECT_EQ(error->text(), u"Valor padrão: Código Dart inválido.");
    initial->setText(u"  Color(0xFF00FF00)  "_s);
    buttonNamed(page->window(), u"Criar"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return page->row(u"destaque"_s) != nullptr; }));
    EXPECT_TRUE(stateText().contains(u"Color _destaque = Color(0xFF00FF00);"_s))
        << stateText().toStdString();
}

TEST_F(AppStatePageTest, RemovingShowsWhereTheVariableIsUsed)
{
    // home.dart uses AppState().count three times over two lines. The project is opened again so
    // the editor sees the new file before the page is built.
    openProject(true);
    writeFile(root + u"/lib/home.dart"_s,
              "import 'app_state.dart';\nvoid f() {\n  print(AppState().count);\n"
              "  print(AppState().count + AppState().count);\n}\n");
    open(root);
    page = std::make_unique<AppStatePage>(services());
    show(page.get());
    // The confirmation counts every use, 3, and names the file. After OK the row disappears and
    // _count is gone from the buffer.
    page->row(u"count"_s)->findChild<QToolButton *>(u"remove"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return buttonNamed(page->window(), u"OK"_s) != nullptr; }));
    EXPECT_TRUE(
        labelTexts(page->window())
            .contains(
                u"Ela é usada 3 vez(es) em: lib/home.dart.\nEsses usos vão deixar de compilar."_s))
        << labelTexts(page->window()).join(u" | "_s).toStdString();
    answer(page.get(), u"OK"_s);
    ASSERT_TRUE(spinUntil([&] { return page->row(u"count"_s) == nullptr; }));
    EXPECT_FALSE(stateText().contains(u"_count"_s));
}

} // namespace
} // namespace pavlune::project_pages
