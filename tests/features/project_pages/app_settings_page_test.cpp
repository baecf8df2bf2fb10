// The app settings page over a real controller: loading and its failure, the details' save, the
// platform switches against a Flutter tool that really runs, the icons and the loading screen.

#include "features/pickers/color_picker.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/page_layout.h"
#include "project_page_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

#include <gtest/gtest.h>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

// Navigation source whose loading branch is a Container with a constant ARGB colour and a splash
// image. The splash section reads its colour chip from this constant.
const QString kNav =
    u"class Nav {\n  Widget build() {\n"
    u"    final child = appStateNotifier.loading\n"
    u"        ? Container(\n"
    u"            color: const Color(0xFF102030),\n"
    u"            child: Image.asset('assets/images/splash.png', fit: BoxFit.cover),\n"
    u"          )\n"
    u"        : page;\n    return child;\n  }\n}\n"_s;

// Builds a small main.dart whose start method holds the given text. This lets a test place the
// delayed call that sets how long the loading screen stays.
QString ffMain(const QString &delay)
{
    return u"import 'package:flutter/material.dart';\n\nvoid main() {\n  runApp(const "
           u"MyApp());\n}\n\n"
           u"class MyApp extends StatelessWidget {\n  const MyApp({super.key});\n"
           u"  void start() {\n"_s +
           delay +
           u"  }\n\n  @override\n  Widget build(BuildContext context) {\n"
           u"    return MaterialApp(home: Scaffold(body: Text('oi')));\n  }\n}\n"_s;
}

/// A PNG of `width` × `height` pixels in one colour.
QByteArray pngBytes(int width, int height, QColor color)
{
    // Format_ARGB32 has an alpha channel, which lets the tests check the transparent bands of
    // generated icons.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into bytes and must be open for writing before save is called.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The images of a Windows icon file, read from its header and directory: the size its entry
/// gives and the PNG it points at, decoded. Empty when the header is not that of an icon.
QList<std::pair<int, QImage>> icoImages(const QByteArray &ico)
{
    // Reads little-endian fields at a byte offset, the byte order the ICO format uses.
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(ico.constData() + at);
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(ico.constData() + at);
    };
    QList<std::pair<int, QImage>> images;
    // An icon file begins with a reserved 0, then type 1, then the image count at offset 4.
    // Anything shorter than 6 bytes, or with other values, gives an empty list.
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) {
        return images;
    }
    for (int i = 0; i < u16(4); ++i) {
        // Directory entries are 16 bytes each and follow the 6-byte header, so entry 0 starts at 6
        // and entry 1 at 22.
        const qsizetype entry = 6 + 16 * qsizetype(i);
        // A width byte of 0 stands for 256 pixels, which one byte cannot hold.
        const int side = quint8(ico[entry]) == 0 ? 256 : quint8(ico[entry]);
        // Bytes 8 and 12 of an entry give the image's length and its offset in the file; that
        // slice is decoded as PNG.
        images.append({side, QImage::fromData(ico.mid(u32(entry + 12), u32(entry + 8)), "PNG")});
    }
    return images;
}

class AppSettingsPageTest : public testing::ProjectPageTest
{
protected:
    AppSettingsPage *makePage()
    {
        // Builds the page over the fixture's services and shows it. The fixture keeps the page, so
        // the helpers below can reach it.
        page = std::make_unique<AppSettingsPage>(services());
        return show(page.get());
    }

    QLineEdit *fieldLabelled(const QString &label)
    {
        // Handles pending events first, so that visibility and layout changes from the last action
        // are applied before the search.
        QApplication::processEvents();
        for (Field *field : page->findChildren<Field *>()) {
            // Only fields visible within the page count, so a field in a hidden section is never
            // matched. The field's first label text must equal the label exactly.
            if (field->isVisibleTo(page.get()) && labelTexts(field).value(0) == label) {
                return field->edit();
            }
        }
        return nullptr;
    }

    void waitIdle()
    {
        // Waits up to 30 seconds for background work to finish, then handles queued events once
        // more so that the widgets the work updates are current before the checks.
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }, std::chrono::seconds(30)));
        QApplication::processEvents();
    }

    std::unique_ptr<AppSettingsPage> page;
};

TEST_F(AppSettingsPageTest, WithoutProjectTheAreaIsEmpty)
{
    makePage();
    // With no open project there is no config, no read error and no label at all.
    EXPECT_FALSE(page->config().has_value());
    EXPECT_TRUE(page->readError().isEmpty());
    EXPECT_TRUE(labelTexts(page.get()).isEmpty());
}

TEST_F(AppSettingsPageTest, AnUnreadablePubspecIsNamedWithTheParsersPlace)
{
    // The pubspec breaks while the project is open (another program wrote it).
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
    // The unclosed list makes the YAML unreadable. The page shows a fixed message together with
    // the parser's own error, which names the line.
    writeFile(root + u"/pubspec.yaml"_s, "name: demo\nflutter: [a, b\n");
    makePage();
    EXPECT_FALSE(page->config().has_value());
    EXPECT_TRUE(page->readError().contains(u"linha"_s)) << page->readError().toStdString();
    const QStringList texts = labelTexts(page.get());
    EXPECT_TRUE(texts.contains(u"O pubspec.yaml do projeto não pôde ser lido."_s));
    EXPECT_TRUE(texts.contains(page->readError()));
}

TEST_F(AppSettingsPageTest, ADescriptionChangeIsOnePubspecEditWithoutConfirmation)
{
    const QString root = copyFixture(u"project"_s, u"app_config"_s);
    open(root);
    makePage();
    ASSERT_TRUE(page->config().has_value());
    const QByteArray pubspecBefore = fileBytes(root + u"/pubspec.yaml"_s);
    const QByteArray gradleBefore = fileBytes(root + u"/android/app/build.gradle"_s);
    // Save starts disabled, and no discard button exists until a field differs from the loaded
    // config.
    auto *save = buttonNamed<QPushButton>(page.get(), u"Salvar alterações"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(buttonNamed(page.get(), u"Descartar"_s), nullptr);

    fieldLabelled(u"Descrição"_s)->setText(u"Nova descrição"_s);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_NE(buttonNamed(page.get(), u"Descartar"_s), nullptr);
    save->click();
    // The save runs in the background, so the test waits until the page is no longer busy.
    waitIdle();

    // No OK button appears, so a description change is written without a confirmation dialog.
    EXPECT_EQ(buttonNamed(page.get(), u"OK"_s), nullptr) << "no confirmation for a description";
    EXPECT_EQ(snackText(page.get()), u"Salvo: 1 arquivo(s) alterado(s).");
    const QString pubspec = QString::fromUtf8(fileBytes(root + u"/pubspec.yaml"_s));
    // One line changed: the description's.
    const QStringList before = QString::fromUtf8(pubspecBefore).split(u'\n');
    const QStringList after = pubspec.split(u'\n');
    ASSERT_EQ(before.size(), after.size());
    QStringList changed;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.append(after[i]);
        }
    }
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed[0].startsWith(u"description: "_s) &&
                changed[0].contains(u"Nova descrição"_s))
        << changed[0].toStdString();
    // The Android build file stays byte for byte the same.
    EXPECT_EQ(fileBytes(root + u"/android/app/build.gradle"_s), gradleBefore);
    EXPECT_EQ(page->config()->description, u"Nova descrição");
    // At least two loads took place: one when the page was shown and another after the save.
    EXPECT_GE(page->loadCount(), 2);
}

TEST_F(AppSettingsPageTest, RefusedFieldsAreSaidAndNothingIsWritten)
{
    const QString root = copyFixture(u"project"_s, u"app_config"_s);
    open(root);
    makePage();
    const QByteArray before = fileBytes(root + u"/pubspec.yaml"_s);
    // "flutter" is refused as a reserved word. The reason appears in the snack bar, and the
    // pubspec stays identical.
    fieldLabelled(u"Nome do projeto"_s)->setText(u"flutter"_s);
    buttonNamed(page.get(), u"Salvar alterações"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return !snackText(page.get()).isEmpty(); }));
    EXPECT_EQ(snackText(page.get()), u"Nome do projeto: \"flutter\" é uma palavra reservada.");
    EXPECT_EQ(fileBytes(root + u"/pubspec.yaml"_s), before);

    // "+1 no build" on a text that is no number starts at 1; "Descartar" brings the disk back.
    fieldLabelled(u"Build"_s)->setText(u"x"_s);
    // With a non-number in Build, the increment starts from 1.
    buttonNamed(page.get(), u"+1 no build"_s)->click();
    EXPECT_EQ(fieldLabelled(u"Build"_s)->text(), u"1");
    // Discarding restores every field from the config on disk.
    buttonNamed(page.get(), u"Descartar"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(fieldLabelled(u"Nome do projeto"_s)->text(), page->config()->name);
    EXPECT_EQ(fieldLabelled(u"Build"_s)->text(), page->config()->buildNumber);
}

TEST_F(AppSettingsPageTest, RenamingAsksOnceAndACancelWritesNothing)
{
    const QString root = copyFixture(u"project"_s, u"app_config"_s);
    open(root);
    makePage();
    ASSERT_TRUE(page->config()->packageId.has_value());
    const QByteArray before = fileBytes(root + u"/pubspec.yaml"_s);
    fieldLabelled(u"Nome do projeto"_s)->setText(u"outro_nome"_s);
    fieldLabelled(u"Pacote (application id)"_s)->setText(u"com.outra.empresa"_s);
    buttonNamed(page.get(), u"Salvar alterações"_s)->click();
    // Renaming both the project and the package opens a single confirmation. Its text has three
    // paragraphs and quotes both new values.
    ASSERT_TRUE(spinUntil([&] { return buttonNamed(page->window(), u"Cancelar"_s) != nullptr; }));
    const QStringList shown = labelTexts(page->window());
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.split(u"\n\n"_s).size() == 3 && text.contains(u"\"outro_nome\""_s) &&
               text.contains(u"\"com.outra.empresa\""_s);
    })) << shown.join(u" | "_s).toStdString();
    // Answering Cancel leaves the page idle and the pubspec unchanged.
    answer(page.get(), u"Cancelar"_s);
    QApplication::processEvents();
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(fileBytes(root + u"/pubspec.yaml"_s), before);
}

TEST_F(AppSettingsPageTest, APackageFieldWithoutAndroidIsDisabledWithItsHelp)
{
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
    makePage();
    QLineEdit *id = fieldLabelled(u"Pacote (application id)"_s);
    ASSERT_NE(id, nullptr);
    // This fixture has no android folder, so the package field is disabled, with help text telling
    // the user to enable Android.
    EXPECT_FALSE(id->isEnabled());
    EXPECT_TRUE(
        labelTexts(page.get()).contains(u"Ative a plataforma Android para definir o pacote."_s));
}

TEST_F(AppSettingsPageTest, PlatformSwitchesRunTheToolAndFollowTheFolders)
{
    const QString root = copyFixture(u"plain_counter"_s);
    // Gives the project an Android application id, so that the Android switch starts on.
    writeFile(root + u"/android/app/build.gradle"_s,
              "android {\n    defaultConfig {\n        applicationId \"com.exemplo.contador\"\n    "
              "}\n}\n");
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::platforms);
    QApplication::processEvents();
    auto *web = page->findChild<QCheckBox *>(u"platform:web"_s);
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->isChecked());
    // The click asks for confirmation first. The checkbox stays off until the tool has created the
    // folder, because it mirrors the disk.
    web->click();
    // The switch shows the disk, not the click.
    EXPECT_FALSE(web->isChecked());
    // Confirms. The tool run can take a while, hence the 30-second waits.
    answer(page.get(), u"OK"_s);
    ASSERT_TRUE(
        spinUntil([&] { return !snackText(page.get()).isEmpty(); }, std::chrono::seconds(30)));
    waitIdle();
    EXPECT_EQ(snackText(page.get()), u"Web adicionado.");
    EXPECT_TRUE(QFileInfo(root + u"/web"_s).isDir());
    // The recorded tool calls show the platforms flag passed with web alone.
    EXPECT_TRUE(tool.calls().join(u'\n').contains(u"[--platforms=web]"_s))
        << tool.calls().join(u'\n').toStdString();
    EXPECT_TRUE(page->findChild<QCheckBox *>(u"platform:web"_s)->isChecked());

    // Removing a folder that another program took away meanwhile does not succeed.
    auto *android = page->findChild<QCheckBox *>(u"platform:android"_s);
    ASSERT_TRUE(android->isChecked());
    // The android folder is deleted outside the page, while its switch still shows on.
    ASSERT_TRUE(QDir(root + u"/android"_s).removeRecursively());
    android->click();
    answer(page.get(), u"OK"_s);
    // Waits for the snack text to differ from the earlier success, then expects the failure
    // message and the switch off.
    ASSERT_TRUE(spinUntil([&] { return snackText(page.get()) != u"Web adicionado."; },
                          std::chrono::seconds(30)));
    waitIdle();
    EXPECT_EQ(snackText(page.get()), u"Não deu certo — veja a Saída no console.");
    EXPECT_FALSE(page->findChild<QCheckBox *>(u"platform:android"_s)->isChecked());
}

TEST_F(AppSettingsPageTest, IconsOfAWebOnlyProject)
{
    const QString root = copyFixture(u"ff_store"_s);
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::icons);
    QApplication::processEvents();
    const QStringList texts = labelTexts(page.get());
    // A web-only project lists no native icon targets. Two image choosers are visible: the first
    // is disabled and the second is for the web icon.
    EXPECT_TRUE(texts.contains(u"Nenhuma plataforma nativa no projeto."_s));
    EXPECT_TRUE(texts.contains(u"favicon e ícones do PWA (web/icons)."_s));
    QList<QPushButton *> choose;
    for (auto *button : page->findChildren<QPushButton *>()) {
        if (button->text() == u"Escolher imagem…" && button->isVisibleTo(page.get())) {
            choose.append(button);
        }
    }
    ASSERT_EQ(choose.size(), 2);
    EXPECT_FALSE(choose[0]->isEnabled());
    EXPECT_TRUE(choose[1]->isEnabled());
    // A cancelled file dialog changes nothing.
    choose[1]->click();
    QApplication::processEvents();
    // The fixture records the title of every file dialog it opens, so this single entry shows that
    // exactly one dialog was shown.
    EXPECT_EQ(fileDialogTitles, QStringList{u"Ícone da web"_s});
    EXPECT_FALSE(page->busy());
    // Row names end with the load count, so web1 still being present shows that the page did not
    // reload.
    EXPECT_EQ(page->findChild<QWidget *>(u"web1"_s) != nullptr, true);
}

TEST_F(AppSettingsPageTest, AppIconsAreWrittenInEverySizeOfTheNativeFoldersAndShownAfterwards)
{
    const QString root = copyFixture(u"plain_counter"_s);
    const QString res = root + u"/android/app/src/main/res/"_s;
    const QString iosSet = root + u"/ios/Runner/Assets.xcassets/AppIcon.appiconset/"_s;
    // One Android icon at xxxhdpi, a round icon only at hdpi, an iOS Contents.json listing three
    // images and a placeholder Windows icon. These decide which targets and files are generated.
    writeFile(res + u"mipmap-xxxhdpi/ic_launcher.png"_s, pngBytes(1, 1, Qt::blue));
    writeFile(res + u"mipmap-hdpi/ic_launcher_round.png"_s, pngBytes(1, 1, Qt::blue));
    writeFile(iosSet + u"Contents.json"_s,
              R"({"images": [
                   {"filename": "Icon-App-20x20@2x.png", "size": "20x20", "scale": "2x"},
                   {"filename": "Icon-App-83.5x83.5@2x.png", "size": "83.5x83.5", "scale": "2x"},
                   {"filename": "Icon-App-1024x1024@1x.png", "size": "1024x1024", "scale": "1x"}
                 ]})");
    writeFile(root + u"/windows/runner/resources/app_icon.ico"_s, "old");
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::icons);
    QApplication::processEvents();
    // Android before iOS before Windows, whatever order the folders were made in.
    EXPECT_TRUE(labelTexts(page.get()).contains(u"Gera para: Android, iOS, Windows."_s));
    // Row names end with the load count, so this finds the row made by the current load, which
    // shows the existing 1x1 xxxhdpi icon.
    const ImageRow *before =
        page->findChild<ImageRow *>(u"app"_s + QString::number(page->loadCount()));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->image().size(), QSize(1, 1));

    // A wide picture: every icon is square, the picture centred in it.
    const QString picture = temp.filePath(u"marca.png"_s);
    // A 200x100 red picture. Fitted into a square, it leaves transparent bands above and below.
    writeFile(picture, pngBytes(200, 100, Qt::red));
    // The fixture's next file dialog returns this path.
    nextFiles = {picture};
    const int loads = page->loadCount();
    buttonNamed<QPushButton>(page.get(), u"Escolher imagem…"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return page->loadCount() > loads && !page->busy(); },
                          std::chrono::seconds(30)));
    EXPECT_EQ(fileDialogTitles, QStringList{u"Ícone do app"_s});
    // Five densities, the round twin where it was, three iOS images and one icon file.
    EXPECT_EQ(snackText(page.get()), u"10 imagem(ns) gerada(s).");

    // Android launcher sizes: 48 at mdpi, then 1.5, 2, 3 and 4 times that.
    const std::pair<const char *, int> android[] = {
        {"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};
    for (const auto &[density, side] : android) {
        SCOPED_TRACE(density);
        const QString folder = res + u"mipmap-"_s + QLatin1String(density);
        const QImage icon(folder + u"/ic_launcher.png"_s);
        ASSERT_EQ(icon.size(), QSize(side, side));
        // The centre is red. At y 1 the picture does not reach: at 48 pixels it is 48x24, centred
        // from y 12 to 36, so alpha there is 0.
        EXPECT_EQ(icon.pixelColor(side / 2, side / 2), QColor(Qt::red));
        EXPECT_EQ(icon.pixelColor(side / 2, 1).alpha(), 0) << "transparent band above";
        // A round icon is written only where one already existed, which is hdpi.
        EXPECT_EQ(QFileInfo::exists(folder + u"/ic_launcher_round.png"_s),
                  QByteArray(density) == "hdpi");
    }
    // Each side is point size times scale: 20 × 2 = 40, 83.5 × 2 = 167, 1024 × 1 = 1024.
    const std::pair<const char *, int> ios[] = {{"Icon-App-20x20@2x.png", 40},
                                                {"Icon-App-83.5x83.5@2x.png", 167},
                                                {"Icon-App-1024x1024@1x.png", 1024}};
    for (const auto &[file, side] : ios) {
        SCOPED_TRACE(file);
        const QImage icon(iosSet + QLatin1String(file));
        ASSERT_EQ(icon.size(), QSize(side, side));
        // iOS icons get a white background, so the band above the picture is white instead of
        // transparent.
        EXPECT_EQ(icon.pixelColor(side / 2, 1), QColor(Qt::white)) << "iOS icons are opaque";
    }
    const QList<std::pair<int, QImage>> ico =
        icoImages(fileBytes(root + u"/windows/runner/resources/app_icon.ico"_s));
    QList<int> sides;
    for (const auto &[side, image] : ico) {
        sides.append(side);
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
    }
    // The icon file holds seven PNGs, from 16 to 256, each decoded at the side its entry gives.
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 128, 256}));

    // The row is made anew and shows the new Android icon.
    const ImageRow *after =
        page->findChild<ImageRow *>(u"app"_s + QString::number(page->loadCount()));
    // The new load count gives the row a new name, and that row shows the 192-pixel xxxhdpi icon.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->image().size(), QSize(192, 192));
    // The same count is also logged to the console, prefixed with the row's title.
    EXPECT_TRUE(consoleTexts().contains(u"Ícone do app: 10 imagem(ns) gerada(s)."_s));
}

TEST_F(AppSettingsPageTest, APictureThatCannotBeDecodedIsSaidAndWritesNothing)
{
    const QString root = copyFixture(u"ff_store"_s);
    // A blue web icon, used afterwards to show that nothing overwrote it.
    writeFile(root + u"/web/icons/Icon-192.png"_s, pngBytes(192, 192, Qt::blue));
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::icons);
    QApplication::processEvents();
    const QString notPicture = temp.filePath(u"texto.png"_s);
    // Text saved under a .png name, so decoding it fails.
    writeFile(notPicture, "isto não é uma imagem");
    nextFiles = {notPicture};
    QList<QPushButton *> choose;
    for (auto *button : page->findChildren<QPushButton *>()) {
        if (button->text() == u"Escolher imagem…" && button->isVisibleTo(page.get())) {
            choose.append(button);
        }
    }
    ASSERT_EQ(choose.size(), 2);
    // The second chooser is the web icon's.
    choose[1]->click();
    ASSERT_TRUE(spinUntil([&] { return !snackText(page.get()).isEmpty(); }));
    waitIdle();
    // The reader's own words, in the snack bar and the console.
    EXPECT_TRUE(snackText(page.get()).startsWith(u"Não foi possível ler a imagem"_s))
        << snackText(page.get()).toStdString();
    EXPECT_TRUE(consoleTexts().contains(snackText(page.get())));
    // The centre pixel of the web icon is still blue, so no file was written.
    EXPECT_EQ(QImage(root + u"/web/icons/Icon-192.png"_s).pixelColor(96, 96), QColor(Qt::blue));
}

TEST_F(AppSettingsPageTest, FlutterFlowLoadingScreenDuration)
{
    const QString root = copyFixture(u"ff_store"_s);
    // Writes the navigation and main sources, so the splash section finds the loading screen and
    // its delay of 1000 ms.
    writeFile(root + u"/lib/flutter_flow/nav/nav.dart"_s, kNav.toUtf8());
    writeFile(root + u"/lib/main.dart"_s,
              ffMain(u"    Future.delayed(Duration(milliseconds: 1000),\n"
                     u"        () => _appStateNotifier.stopShowingSplashImage());\n"_s)
                  .toUtf8());
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    auto *duration = page->findChild<QLineEdit *>(u"duration"_s);
    ASSERT_NE(duration, nullptr);
    // The field shows the delay read from main.dart and the label shows it in seconds. Apply stays
    // disabled while nothing has changed.
    EXPECT_EQ(duration->text(), u"1000");
    auto *label = page->findChild<QLabel *>(u"durationLabel"_s);
    auto *apply = buttonNamed<QPushButton>(page.get(), u"Aplicar"_s);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(apply, nullptr) << labelTexts(page.get()).join(u" | "_s).toStdString();
    EXPECT_EQ(label->text(), u"1 s");
    EXPECT_FALSE(apply->isEnabled());
    duration->setText(u"abc"_s);
    // Text that is not a number clears the label but enables Apply. Pressing Apply then only
    // states the expected format.
    EXPECT_EQ(label->text(), QString());
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(snackText(page.get()), u"Duração em milissegundos (ex.: 2000).");
    // A number this large is refused with the same message, and main.dart still holds 1000.
    duration->setText(u"99999999999999999999"_s);
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(snackText(page.get()), u"Duração em milissegundos (ex.: 2000).");
    EXPECT_TRUE(
        QString::fromUtf8(fileBytes(root + u"/lib/main.dart"_s)).contains(u"milliseconds: 1000"_s));

    // 2500 ms is shown as 2.5 s.
    page->findChild<QLineEdit *>(u"duration"_s)->setText(u"2500"_s);
    EXPECT_EQ(page->findChild<QLabel *>(u"durationLabel"_s)->text(), u"2.5 s");
    buttonNamed<QPushButton>(page.get(), u"Aplicar"_s)->click();
    waitIdle();
    // Applying rewrites main.dart and triggers a reload of the page.
    ASSERT_TRUE(spinUntil([&] { return page->loadCount() >= 2; }));
    EXPECT_TRUE(
        QString::fromUtf8(fileBytes(root + u"/lib/main.dart"_s)).contains(u"milliseconds: 2500"_s));
    EXPECT_EQ(page->findChild<QLineEdit *>(u"duration"_s)->text(), u"2500");
    // The colour shown is read from the ARGB constant of the loading container.
    auto *chip = page->findChild<pickers::ColorChip *>(u"ffColor"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), u"const Color(0xFF102030)");
    ASSERT_TRUE(chip->color().has_value());
    // The chip's label is the source expression, and its colour is the ARGB value parsed from it.
    EXPECT_EQ(chip->color()->value(), 0xFF102030u);
}

TEST_F(AppSettingsPageTest, APlainProjectShowsOnlyTheNativeSplash)
{
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    // Without the loading screen sources there is no duration field, only the native splash part.
    EXPECT_EQ(page->findChild<QLineEdit *>(u"duration"_s), nullptr);
    auto *about = page->findChild<QLabel *>(u"nativeAbout"_s);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().contains(u"Salvo em flutter_native_splash.yaml e gerado com"_s));
    // The note about needing internet shows while the package still has to be added; once the
    // package is listed, the note is gone.
    EXPECT_TRUE(about->text().endsWith(u"(precisa de internet)."_s));
    // A picked colour that names a Material colour cannot be written as "#RRGGBB": unchanged.
    nextColor = u"Colors.red"_s;
    // The chip opens the fixture's colour picker, which returns nextColor. colorOffered records
    // one call, with false as its flag.
    page->findChild<pickers::ColorChip *>(u"nativeColor"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(colorOffered, QList<bool>{false});
    EXPECT_FALSE(page->busy());
    // The Material name is not written, and no settings file is created.
    EXPECT_FALSE(QFileInfo::exists(root + u"/flutter_native_splash.yaml"_s));
}

TEST_F(AppSettingsPageTest, ANativeSplashPictureAndColourAreWrittenAndGenerated)
{
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    const QString picture = temp.filePath(u"logo.png"_s);
    writeFile(picture, pngBytes(8, 8, Qt::red));
    nextFiles = {picture};
    int loads = page->loadCount();
    // Choosing a picture copies it into assets/splash, adds the package and then runs the
    // generator.
    buttonNamed<QPushButton>(page.get(), u"Trocar imagem…"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return page->loadCount() > loads && !page->busy(); },
                          std::chrono::seconds(30)));
    EXPECT_EQ(fileDialogTitles, QStringList{u"Imagem do splash nativo"_s});
    // The package first (the project did not list it), the generator last.
    EXPECT_EQ(tool.calls(), (QStringList{u"flutter [pub] [add] [dev:flutter_native_splash]"_s,
                                         u"dart [run] [flutter_native_splash:create]"_s}));
    EXPECT_EQ(fileBytes(root + u"/assets/splash/logo.png"_s), fileBytes(picture));
    // No settings anywhere: a file of their own, white until a colour is chosen.
    EXPECT_EQ(QString::fromUtf8(fileBytes(root + u"/flutter_native_splash.yaml"_s)),
              u"flutter_native_splash:\n  color: \"#FFFFFF\"\n  image: assets/splash/logo.png\n"_s);
    // The reload shows the picture and its path, and the package is no longer to be added.
    const ImageRow *row = page->findChild<ImageRow *>(u"ns"_s + QString::number(page->loadCount()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->image().size(), QSize(8, 8));
    EXPECT_TRUE(labelTexts(page.get()).contains(u"assets/splash/logo.png"_s));
    // The package is listed now, so the note no longer mentions internet.
    EXPECT_FALSE(page->findChild<QLabel *>(u"nativeAbout"_s)->text().contains(u"internet"_s));

    // A colour keeps the picture, is written as #RRGGBB and adds no package again.
    nextColor = u"const Color(0xFF12AB34)"_s;
    loads = page->loadCount();
    // The literal's FF alpha is dropped and only its RGB is written, as "#12AB34".
    page->findChild<pickers::ColorChip *>(u"nativeColor"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return page->loadCount() > loads && !page->busy(); },
                          std::chrono::seconds(30)));
    EXPECT_EQ(QString::fromUtf8(fileBytes(root + u"/flutter_native_splash.yaml"_s)),
              u"flutter_native_splash:\n  color: \"#12AB34\"\n  image: assets/splash/logo.png\n"_s);
    // One more generator run after the earlier add and create makes three calls in all; the
    // package is not added again.
    EXPECT_EQ(tool.calls().size(), 3);
    EXPECT_EQ(tool.calls().back(), u"dart [run] [flutter_native_splash:create]"_s);
    auto *chip = page->findChild<pickers::ColorChip *>(u"nativeColor"_s);
    EXPECT_EQ(chip->label(), u"#12AB34");
}

} // namespace
} // namespace pavlune::project_pages
