/*
 * Drives the new-project form against a shell script that plays the flutter tool: it records each
 * call and makes a minimal project's files. The tests cover the name rules, the refusals given
 * before any command runs, and an existing non-empty folder being left untouched. They also cover
 * the arguments and output of a run, the optional app-state wiring of lib/main.dart, each failure
 * path, and a dialog closed mid-run. The fixture's SDK lookup answers with sdkFound, so the form
 * finds the script only when makeForm sets it.
 */
#include "features/start/new_project_dialog.h"

#include "core/app_state/app_state_wiring.h"
#include "core/console/log_line.h"
#include "start_fixture.h"
#include "support/qt_print.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::fileBytes;
using pavlune::testing::spinUntil;
using pavlune::testing::writeFile;

/// A `flutter` that really runs: it records its working folder and arguments in calls.txt and
/// makes the project as `flutter create` does (a pubspec and lib/main.dart); the file "fail"
/// beside bin makes it fail with code 3, "state_is_folder" leaves a folder where lib/app_state.dart
/// goes.
const char kFakeFlutter[] = R"SH(#!/bin/sh
root="$(cd "$(dirname "$0")/.." && pwd)"
{ echo "$PWD"; for a in "$@"; do echo "$a"; done; echo "--"; } >> "$root/calls.txt"
if [ -f "$root/fail" ]; then echo "Creating project..."; echo "Erro: sem permissão" >&2; exit 3; fi
for a in "$@"; do name="$a"; done
mkdir -p "$name/lib"
printf 'name: %s\ndependencies:\n  flutter:\n    sdk: flutter\n' "$name" > "$name/pubspec.yaml"
if [ -f "$root/state_is_folder" ]; then mkdir -p "$name/lib/app_state.dart"; fi
cat > "$name/lib/main.dart" <<'DART'
import 'package:flutter/material.dart';

void main() {
  runApp(const MyApp());
}
DART
echo "Creating project $name..."
echo ""
echo "All done!"
)SH";

class NewProjectTest : public testing::StartTest
{
protected:
    // The script goes under temp/sdk/bin and is made executable for its owner. calls.txt, fail and
    // state_is_folder live in temp/sdk, which the script finds as the parent of its own folder.
    void SetUp() override
    {
        sdkRoot = temp.filePath(u"sdk"_s);
        writeFile(sdkRoot + u"/bin/flutter"_s, kFakeFlutter);
        QFile::setPermissions(sdkRoot + u"/bin/flutter"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Projects are made under temp/projetos, created here so the folder exists before any test
        // types a name.
        folder = temp.filePath(u"projetos"_s);
        QDir().mkpath(folder);
    }

    /// The form with the SDK found (or not) and the projects folder as its folder.
    void makeForm(bool withSdk = true)
    {
        // sdkFound must be set before the settings change below, because the provider answers with
        // whatever sdkFound holds when it looks again.
        if (withSdk) {
            sdkFound = core::FlutterSdk(sdkRoot, u"3.27.1"_s);
        }
        // A change of the SDK folder makes the provider look again.
        changeSettings([this](core::Settings &s) {
            s.projectsRoot = folder;
            s.flutterSdkPath = sdkRoot;
        });
        // The second callback stores the project path the form reports. The third tells the form
        // whether its dialog is still open, read from open so a test can flip it mid-run.
        form = std::make_unique<NewProjectForm>(
            context(), [this](QString project) { created = project; }, [] {},
            [this] { return open; });
    }

    /// Types `name`, presses "Criar" and waits for the run to end.
    void createNamed(const QString &name)
    {
        form->nameField()->setText(name);
        form->createButton()->click();
        // Waits for either outcome: a project reported, or the form idle with an error. A run that
        // ends any other way times out, and the error text is printed.
        ASSERT_TRUE(spinUntil([&] {
            // A created project keeps the form busy until the dialog closes.
            return created || (!form->isBusy() && !form->errorText().isEmpty());
        })) << form->errorText().toStdString();
    }

    // Each call adds the working folder, one line per argument, then "--". A missing file, meaning
    // the script never ran, gives an empty list.
    QStringList calls() const
    {
        QFile file(sdkRoot + u"/calls.txt"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString sdkRoot;
    QString folder;
    std::unique_ptr<NewProjectForm> form;
    std::optional<QString> created;
    bool open = true;
};

TEST(NewProjectName, RulesOfTheName)
{
    // Every rejected name gets the same message: uppercase, a leading digit or underscore, a
    // hyphen, a space, or nothing at all.
    const QString refusal = u"Use letras minúsculas, números e _ (começando por letra)."_s;
    for (const QString &bad :
         {u"MeuApp"_s, u"1app"_s, u"meu-app"_s, u"_app"_s, u""_s, u"meu app"_s}) {
        EXPECT_EQ(projectNameRefusal(bad), refusal) << bad.toStdString();
    }
    // A single lowercase letter is already a valid name.
    for (const QString &good : {u"meu_app2"_s, u"a"_s}) {
        EXPECT_EQ(projectNameRefusal(good), std::nullopt) << good.toStdString();
    }
}

TEST_F(NewProjectTest, RefusalsBeforeAnythingRuns)
{
    // No SDK is found, so the SDK refusal is reached only once the name and folder pass.
    makeForm(false);
    form->nameField()->setText(u"Meu-App"_s);
    form->createButton()->click();
    EXPECT_EQ(form->errorText(), u"Use letras minúsculas, números e _ (começando por letra)."_s);

    // The spaces around the name are trimmed, so the name passes and the blank folder is refused
    // next.
    form->nameField()->setText(u"  meu_app  "_s);
    form->folderField()->setText(u"   "_s);
    form->createButton()->click();
    EXPECT_EQ(form->errorText(), u"Pasta onde criar"_s);

    form->folderField()->setText(folder);
    form->createButton()->click();
    // The SDK refusal comes after an asynchronous look, so it is polled for.
    ASSERT_TRUE(spinUntil([&] { return form->errorText() != u"Pasta onde criar"_s; }));
    EXPECT_EQ(
        form->errorText(),
        u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s);
    // Nothing was logged and the script never ran, so every refusal comes before the command.
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(NewProjectTest, AnExistingFolderIsNotOverwritten)
{
    makeForm();
    // A folder holding a file counts as existing: the script must not run, and the old file must
    // keep its bytes.
    writeFile(folder + u"/loja/lib/main.dart"_s, "// o projeto de antes\n");
    createNamed(u"loja"_s);
    EXPECT_EQ(form->errorText(), u"Já existe uma pasta com esse nome."_s);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(fileBytes(folder + u"/loja/lib/main.dart"_s), "// o projeto de antes\n");
    EXPECT_FALSE(QFile::exists(folder + u"/loja/lib/app_state.dart"_s));

    // An empty folder of that name is fine.
    QDir().mkpath(folder + u"/vazio"_s);
    createNamed(u"vazio"_s);
    EXPECT_EQ(created, QDir(folder).filePath(u"vazio"_s));
}

TEST_F(NewProjectTest, CreatesWithTheSdkAndWiresTheAppState)
{
    makeForm();
    // The spaces are trimmed before the name reaches both the command and the created path.
    createNamed(u"  meu_app  "_s);
    ASSERT_EQ(created, QDir(folder).filePath(u"meu_app"_s));
    // The script records $PWD, so the expected working folder is the canonical projects folder.
    // The name is the last argument, which the script also uses as the folder to make.
    EXPECT_EQ(calls(), (QStringList{QFileInfo(folder).canonicalFilePath(), u"create"_s, u"--org"_s,
                                    u"com.example"_s, u"meu_app"_s, u"--"_s}));
    // With the app-state box left checked, lib/app_state.dart holds exactly newAppStateText(), and
    // main.dart imports it and wraps MyApp.
    EXPECT_EQ(QString::fromUtf8(fileBytes(*created + u"/lib/app_state.dart"_s)),
              core::newAppStateText());
    const QString main = QString::fromUtf8(fileBytes(*created + u"/lib/main.dart"_s));
    EXPECT_TRUE(main.contains(u"AppStateScope(child: const MyApp())"_s)) << main.toStdString();
    EXPECT_TRUE(main.contains(u"import 'app_state.dart';"_s));
    QStringList lines;
    for (const core::LogLine &line : console.lines()) {
        lines.append(line.text());
    }
    ASSERT_FALSE(lines.isEmpty());
    // The console starts with the command, prefixed by "> ", followed by the script's output; the
    // form shows the very same lines.
    EXPECT_EQ(lines.first(), u"> flutter create --org com.example meu_app"_s);
    EXPECT_TRUE(lines.contains(u"All done!"_s));
    EXPECT_EQ(form->outputLines(), lines);
}

TEST_F(NewProjectTest, WithoutAppStateTheProjectStaysAsCreated)
{
    makeForm();
    // Unchecking the box skips the wiring, so main.dart stays as the script wrote it.
    form->appStateBox()->setChecked(false);
    createNamed(u"simples"_s);
    ASSERT_TRUE(created);
    EXPECT_FALSE(QFile::exists(*created + u"/lib/app_state.dart"_s));
    EXPECT_FALSE(
        QString::fromUtf8(fileBytes(*created + u"/lib/main.dart"_s)).contains(u"AppState"_s));
}

TEST_F(NewProjectTest, FailuresEndBusyWithTheirReason)
{
    makeForm();
    // An empty fail file makes the script exit with code 3, and the form reports that code.
    writeFile(sdkRoot + u"/fail"_s, "");
    createNamed(u"falha"_s);
    EXPECT_EQ(form->errorText(), u"flutter create falhou (código 3)."_s);
    EXPECT_FALSE(form->isBusy());
    // After a failure the button is enabled again, so the user can retry.
    EXPECT_TRUE(form->createButton()->isEnabled());

    // A runner that cannot start: the folder does not exist.
    QFile::remove(sdkRoot + u"/fail"_s);
    // The command cannot start in a folder that does not exist, so this failure comes from
    // starting the run rather than from an exit code.
    form->folderField()->setText(temp.filePath(u"nao/existe"_s));
    createNamed(u"sem_pasta"_s);
    EXPECT_TRUE(form->errorText().startsWith(u"Não foi possível criar o projeto: "_s))
        << form->errorText().toStdString();
    EXPECT_FALSE(form->isBusy());
    EXPECT_FALSE(created);

    // The app-state step cannot write its file.
    form->folderField()->setText(folder);
    // The script now leaves a folder at lib/app_state.dart, so writing that file fails after
    // flutter create succeeded, and no project is reported.
    writeFile(sdkRoot + u"/state_is_folder"_s, "");
    createNamed(u"sem_main"_s);
    EXPECT_TRUE(form->errorText().startsWith(u"Não foi possível criar o projeto: "_s))
        << form->errorText().toStdString();
    EXPECT_FALSE(form->isBusy());
    EXPECT_FALSE(created);
}

TEST_F(NewProjectTest, ADismissedDialogLetsTheCommandFinishAndWritesNothing)
{
    makeForm();
    form->nameField()->setText(u"depois"_s);
    form->createButton()->click();
    // The run is already under way when the dialog is marked closed.
    ASSERT_TRUE(form->isBusy());
    open = false;
    // Six lines make one call: the folder, create, --org, com.example, the name and "--". At least
    // three console lines means output has arrived.
    ASSERT_TRUE(spinUntil([&] { return calls().size() == 6 && console.lines().size() >= 3; }));
    // The run's end shows as a console line starting with a check mark; only after it may the test
    // assert that the app-state step did not run.
    ASSERT_TRUE(spinUntil([&] {
        for (const core::LogLine &line : console.lines()) {
            if (line.text().startsWith(u"✓"_s)) {
                return true;
            }
        }
        return false;
    }));
    // The command finished, but with the dialog closed the wiring is skipped and no project is
    // reported.
    EXPECT_FALSE(QFile::exists(folder + u"/depois/lib/app_state.dart"_s));
    EXPECT_FALSE(created);
}

} // namespace
} // namespace pavlune::start
