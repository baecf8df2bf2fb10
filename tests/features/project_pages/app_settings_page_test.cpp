// The app settings page over a real controller: loading and its failure, the details' save, the
// platform switches against a Flutter tool that really runs, the icons and the loading screen.

#include "features/pickers/color_picker.h"
#include "features/project_pages/app_settings_page.h"
#include "project_page_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

const QString kNav =
    u"class Nav {\n  Widget build() {\n"
    u"    final child = appStateNotifier.loading\n"
    u"        ? Container(\n"
    u"            color: const Color(0xFF102030),\n"
    u"            child: Image.asset('assets/images/splash.png', fit: BoxFit.cover),\n"
    u"          )\n"
    u"        : page;\n    return child;\n  }\n}\n"_s;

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

class AppSettingsPageTest : public testing::ProjectPageTest
{
protected:
    AppSettingsPage *makePage()
    {
        page = std::make_unique<AppSettingsPage>(services());
        return show(page.get());
    }

    QLineEdit *fieldLabelled(const QString &label)
    {
        QApplication::processEvents();
        for (Field *field : page->findChildren<Field *>()) {
            if (field->isVisibleTo(page.get()) && labelTexts(field).value(0) == label) {
                return field->edit();
            }
        }
        return nullptr;
    }

    void waitIdle()
    {
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }, std::chrono::seconds(30)));
        QApplication::processEvents();
    }

    std::unique_ptr<AppSettingsPage> page;
};

TEST_F(AppSettingsPageTest, WithoutProjectTheAreaIsEmpty)
{
    makePage();
    EXPECT_FALSE(page->config().has_value());
    EXPECT_TRUE(page->readError().isEmpty());
    EXPECT_TRUE(labelTexts(page.get()).isEmpty());
}

TEST_F(AppSettingsPageTest, AnUnreadablePubspecIsNamedWithTheParsersPlace)
{
    // The pubspec breaks while the project is open (another program wrote it).
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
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
    auto *save = buttonNamed<QPushButton>(page.get(), u"Salvar alterações"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(buttonNamed(page.get(), u"Descartar"_s), nullptr);

    fieldLabelled(u"Descrição"_s)->setText(u"Nova descrição"_s);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_NE(buttonNamed(page.get(), u"Descartar"_s), nullptr);
    save->click();
    waitIdle();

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
    EXPECT_EQ(fileBytes(root + u"/android/app/build.gradle"_s), gradleBefore);
    EXPECT_EQ(page->config()->description, u"Nova descrição");
    EXPECT_GE(page->loadCount(), 2);
}

TEST_F(AppSettingsPageTest, RefusedFieldsAreSaidAndNothingIsWritten)
{
    const QString root = copyFixture(u"project"_s, u"app_config"_s);
    open(root);
    makePage();
    const QByteArray before = fileBytes(root + u"/pubspec.yaml"_s);
    fieldLabelled(u"Nome do projeto"_s)->setText(u"flutter"_s);
    buttonNamed(page.get(), u"Salvar alterações"_s)->click();
    ASSERT_TRUE(spinUntil([&] { return !snackText(page.get()).isEmpty(); }));
    EXPECT_EQ(snackText(page.get()), u"Nome do projeto: \"flutter\" é uma palavra reservada.");
    EXPECT_EQ(fileBytes(root + u"/pubspec.yaml"_s), before);

    // "+1 no build" on a text that is no number starts at 1; "Descartar" brings the disk back.
    fieldLabelled(u"Build"_s)->setText(u"x"_s);
    buttonNamed(page.get(), u"+1 no build"_s)->click();
    EXPECT_EQ(fieldLabelled(u"Build"_s)->text(), u"1");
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
    ASSERT_TRUE(spinUntil([&] { return buttonNamed(page->window(), u"Cancelar"_s) != nullptr; }));
    const QStringList shown = labelTexts(page->window());
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.split(u"\n\n"_s).size() == 3 && text.contains(u"\"outro_nome\""_s) &&
               text.contains(u"\"com.outra.empresa\""_s);
    })) << shown.join(u" | "_s).toStdString();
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
    EXPECT_FALSE(id->isEnabled());
    EXPECT_TRUE(
        labelTexts(page.get()).contains(u"Ative a plataforma Android para definir o pacote."_s));
}

TEST_F(AppSettingsPageTest, PlatformSwitchesRunTheToolAndFollowTheFolders)
{
    const QString root = copyFixture(u"plain_counter"_s);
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
    web->click();
    // The switch shows the disk, not the click.
    EXPECT_FALSE(web->isChecked());
    answer(page.get(), u"OK"_s);
    ASSERT_TRUE(
        spinUntil([&] { return !snackText(page.get()).isEmpty(); }, std::chrono::seconds(30)));
    waitIdle();
    EXPECT_EQ(snackText(page.get()), u"Web adicionado.");
    EXPECT_TRUE(QFileInfo(root + u"/web"_s).isDir());
    EXPECT_TRUE(tool.calls().join(u'\n').contains(u"[--platforms=web]"_s))
        << tool.calls().join(u'\n').toStdString();
    EXPECT_TRUE(page->findChild<QCheckBox *>(u"platform:web"_s)->isChecked());

    // Removing a folder that another program took away meanwhile does not succeed.
    auto *android = page->findChild<QCheckBox *>(u"platform:android"_s);
    ASSERT_TRUE(android->isChecked());
    ASSERT_TRUE(QDir(root + u"/android"_s).removeRecursively());
    android->click();
    answer(page.get(), u"OK"_s);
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
    EXPECT_EQ(fileDialogTitles, QStringList{u"Ícone da web"_s});
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(page->findChild<QWidget *>(u"web1"_s) != nullptr, true);
}

TEST_F(AppSettingsPageTest, FlutterFlowLoadingScreenDuration)
{
    const QString root = copyFixture(u"ff_store"_s);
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
    EXPECT_EQ(duration->text(), u"1000");
    auto *label = page->findChild<QLabel *>(u"durationLabel"_s);
    auto *apply = buttonNamed<QPushButton>(page.get(), u"Aplicar"_s);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(apply, nullptr) << labelTexts(page.get()).join(u" | "_s).toStdString();
    EXPECT_EQ(label->text(), u"1 s");
    EXPECT_FALSE(apply->isEnabled());
    duration->setText(u"abc"_s);
    EXPECT_EQ(label->text(), QString());
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(snackText(page.get()), u"Duração em milissegundos (ex.: 2000).");
    duration->setText(u"99999999999999999999"_s);
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(snackText(page.get()), u"Duração em milissegundos (ex.: 2000).");
    EXPECT_TRUE(
        QString::fromUtf8(fileBytes(root + u"/lib/main.dart"_s)).contains(u"milliseconds: 1000"_s));

    page->findChild<QLineEdit *>(u"duration"_s)->setText(u"2500"_s);
    EXPECT_EQ(page->findChild<QLabel *>(u"durationLabel"_s)->text(), u"2.5 s");
    buttonNamed<QPushButton>(page.get(), u"Aplicar"_s)->click();
    waitIdle();
    ASSERT_TRUE(spinUntil([&] { return page->loadCount() >= 2; }));
    EXPECT_TRUE(
        QString::fromUtf8(fileBytes(root + u"/lib/main.dart"_s)).contains(u"milliseconds: 2500"_s));
    EXPECT_EQ(page->findChild<QLineEdit *>(u"duration"_s)->text(), u"2500");
    // The colour shown is read from the ARGB constant of the loading container.
    auto *chip = page->findChild<pickers::ColorChip *>(u"ffColor"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->label(), u"const Color(0xFF102030)");
    ASSERT_TRUE(chip->color().has_value());
    EXPECT_EQ(chip->color()->value(), 0xFF102030u);
}

TEST_F(AppSettingsPageTest, APlainProjectShowsOnlyTheNativeSplash)
{
    const QString root = copyFixture(u"plain_counter"_s);
    open(root);
    makePage();
    page->showSection(AppSettingsPage::Section::splash);
    QApplication::processEvents();
    EXPECT_EQ(page->findChild<QLineEdit *>(u"duration"_s), nullptr);
    auto *about = page->findChild<QLabel *>(u"nativeAbout"_s);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().contains(u"Salvo em flutter_native_splash.yaml e gerado com"_s));
    EXPECT_TRUE(about->text().endsWith(u"(precisa de internet)."_s));
    // A picked colour that names a Material colour cannot be written as "#RRGGBB": unchanged.
    nextColor = u"Colors.red"_s;
    page->findChild<pickers::ColorChip *>(u"nativeColor"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(colorOffered, QList<bool>{false});
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(QFileInfo::exists(root + u"/flutter_native_splash.yaml"_s));
}

} // namespace
} // namespace pavlune::project_pages
