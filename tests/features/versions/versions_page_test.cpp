/*
 * Tests the versions page. First come its text helpers for git file status lines, dates and
 * repository situation. Then a fixture drives the real page over a temporary Flutter project with
 * real git. The fixture points git at a private configuration that rewrites the GitHub address to
 * a local bare repository, so connect, push and pull run without a network. Dialogs are lambdas
 * that record what was asked in `asked` and return answers a test sets beforehand. Each page
 * action goes through settle, which runs the coroutine and then waits until the page is no longer
 * busy.
 */
#include "features/versions/versions_page.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/history/git_sandbox.h"
#include "platform/manual_timer_source.h"
#include "ui/look/editor_look.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/snack_bar.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::versions {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::fileBytes;
using pavlune::testing::runTask;
using pavlune::testing::spinUntil;
using pavlune::testing::writeFile;

const QString kGitHubUrl = u"https://github.com/pavlune-testes/loja.git"_s;

TEST(VersionsTexts, FileLabelsDatesAndSituation)
{
    // Status letters D, M and A become a minus sign, a tilde and a plus. A line without a known
    // letter, like "R1", passes through unchanged.
    EXPECT_EQ(fileLabel(u"D lib/old.dart"_s), u"\u2212 lib/old.dart"_s);
    EXPECT_EQ(fileLabel(u"M lib/a.dart"_s), u"~ lib/a.dart"_s);
    EXPECT_EQ(fileLabel(u"A lib/b.dart"_s), u"+ lib/b.dart"_s);
    EXPECT_EQ(fileLabel(u"R1"_s), u"R1"_s);
    // The date is zero-padded day/month/year, then hour:minute: 5 March 2025 at 9:07 gives
    // 05/03/2025 09:07.
    EXPECT_EQ(versionDate(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), u"05/03/2025 09:07"_s);

    // Zero changed files reads as no local changes. Counts are joined by " · ", and a zero ahead
    // or behind count is left out: ahead 0 in the first check, behind 0 in the second.
    core::RepoStatus status;
    status.isRepo = true;
    status.behind = 2;
    EXPECT_EQ(situationText(status), u"sem alterações locais · 2 commit(s) para receber"_s);
    status.changed = 3;
    status.ahead = 1;
    status.behind = 0;
    EXPECT_EQ(situationText(status), u"3 arquivo(s) alterado(s) · 1 commit(s) para enviar"_s);
}

/// The page over a real project, a real controller with its version history, real git with a
/// private configuration, and a local bare repository standing in for GitHub.
class VersionsPageTest : public pavlune::testing::WidgetApplicationTest
{
protected:
    void SetUp() override
    {
        if (!history_test::gitInstalled()) {
            GTEST_SKIP() << "git is not installed";
        }
        ui::EditorLook::apply(true);
        bare = temp.filePath(u"github/loja.git"_s);
        // The bare repository starts on main, so a push from the project lands on origin/main.
        git({u"init"_s, u"-q"_s, u"--bare"_s, u"-b"_s, u"main"_s, bare});
        // The configuration sets a fixed commit identity and main as the default branch. It also
        // rewrites kGitHubUrl to the bare repository's file URL and allows the file transport,
        // which connect, push and clone all need.
        writeFile(
            temp.filePath(u"gitconfig"_s),
            "[user]\n\tname = Ana\n\temail = ana@example.com\n[init]\n\tdefaultBranch = main\n"
            "[url \"file://" +
                bare.toUtf8() + "\"]\n\tinsteadOf = " + kGitHubUrl.toUtf8() +
                "\n[protocol \"file\"]\n\tallow = always\n");
        // Git reads only this configuration and skips the system one. The ceiling stops it from
        // finding an enclosing repository above the temporary directory. Identity and
        // GIT_DIR/GIT_WORK_TREE are unset so the caller's environment cannot override the test
        // setup.
        env.set("GIT_CONFIG_GLOBAL", QFile::encodeName(temp.filePath(u"gitconfig"_s)));
        env.set("GIT_CONFIG_NOSYSTEM", "1");
        env.set("GIT_CEILING_DIRECTORIES", QFile::encodeName(temp.path()));
        for (const char *name : {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME",
                                 "GIT_COMMITTER_EMAIL", "GIT_DIR", "GIT_WORK_TREE"}) {
            env.unset(name);
        }
        project = temp.filePath(u"loja"_s);
        writeFile(project + u"/pubspec.yaml"_s,
                  "name: loja\ndependencies:\n  flutter:\n    sdk: flutter\n");
        writeFile(project + u"/lib/main.dart"_s, mainText("Olá"));
        // No automatic version at opening: the history holds only what each test saves.
        settings.update([](core::Settings s) {
            s.dailyVersion = false;
            return s;
        });
        // The project must finish opening before mainPath is built from the root the editor
        // reports.
        ASSERT_TRUE(runTask(editor.openProject(project)));
        mainPath = *editor.state().root + u"/lib/main.dart"_s;
        // Each lambda captures the fixture and reads its answer field when called, so a test can
        // change an answer between actions.
        dialogs.confirm = [this](QWidget *, QString title, QString body) -> QCoro::Task<bool> {
            asked.append(title + u'\n' + body);
            co_return confirmAnswer;
        };
        dialogs.unsavedChoice = [this](QWidget *) -> QCoro::Task<std::optional<bool>> {
            asked.append(u"Alterações não salvas"_s);
            co_return unsavedAnswer;
        };
        dialogs.connectAddress = [this](QWidget *,
                                        QString initial) -> QCoro::Task<std::optional<QString>> {
            asked.append(u"connect " + initial);
            co_return address;
        };
        dialogs.commitMessage = [this](QWidget *) -> QCoro::Task<std::optional<QString>> {
            co_return commitText;
        };
        page = std::make_unique<VersionsPage>(editor, settings, dialogs, &timers);
        page->resize(1200, 800);
        page->show();
        // Waits until the page has loaded both its version list and the repository status before
        // any test reads them.
        ASSERT_TRUE(spinUntil([&] { return page->versions() && page->status(); }));
    }

    static QByteArray mainText(const char *greeting)
    {
        // Used both to write main.dart and to compare its bytes after restore and pull.
        return "import 'package:flutter/material.dart';\n\nvoid main() => runApp(const Text('" +
               QByteArray(greeting) + "'));\n";
    }

    QString git(const QStringList &arguments, const QString &folder = {})
    {
        QProcess process;
        if (!folder.isEmpty()) {
            process.setWorkingDirectory(folder);
        }
        // Runs synchronously with a one-minute wait. A nonzero exit records a failure with stderr
        // but still returns stdout.
        process.start(u"git"_s, arguments);
        process.waitForFinished(60000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString snack() const
    {
        ui::SnackBar *bar = ui::SnackBar::current(page->window());
        // Returns the text of the snack bar showing in the page's window, or empty when there is
        // none.
        return bar ? bar->text() : QString();
    }

    /// Runs `task` and waits until the page is idle with its reload done.
    void settle(QCoro::Task<void> task)
    {
        runTask(std::move(task));
        ASSERT_TRUE(spinUntil([&] { return !page->isBusy(); }));
    }

    history_test::EnvironmentGuard env;
    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    // C++ initialises members in declaration order, so timers, console, settings and data exist
    // before the editor that refers to them. The editor's settings lambda reads the current state
    // on each call.
    core::ConsoleModel console{timers};
    ui::SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
    }};
    VersionsDialogs dialogs;
    std::unique_ptr<VersionsPage> page;
    QString bare;
    QString project;
    QString mainPath;
    QStringList asked;
    bool confirmAnswer = true;
    // nullopt answers the unsaved-changes dialog as cancel, and true as save.
    std::optional<bool> unsavedAnswer;
    std::optional<QString> address;
    std::optional<QString> commitText;
};

TEST_F(VersionsPageTest, SavingRecordsAVersionOnceAndShowsTheNewestAsCurrent)
{
    EXPECT_EQ(page->historyTexts(),
              QStringList{u"Nenhuma versão ainda. Clique em \"Salvar versão\"."_s});
    settle(page->save());
    EXPECT_EQ(snack(), u"Versão salva."_s);
    ASSERT_EQ(page->versions()->size(), 1);
    EXPECT_EQ(page->versions()->first().subject, u"Versão salva"_s);
    EXPECT_TRUE(page->historyTexts().first().endsWith(u" · atual"_s));
    // The newest version is the current one, so it has no restore button.
    EXPECT_EQ(page->restoreButton(0), nullptr);

    page->descriptionField()->setText(u"de novo"_s);
    settle(page->save());
    // Saving with no file changes records nothing, yet still clears the description field.
    EXPECT_EQ(snack(), u"Nada mudou desde a última versão."_s);
    EXPECT_EQ(page->versions()->size(), 1);
    EXPECT_TRUE(page->descriptionField()->text().isEmpty());
}

TEST_F(VersionsPageTest, RestoringAsksFirstAndBringsTheFilesBack)
{
    page->descriptionField()->setText(u"primeira"_s);
    settle(page->save());
    editor.view().setFileText(mainPath, QString::fromUtf8(mainText("Tchau")));
    page->descriptionField()->setText(u"segunda"_s);
    settle(page->save());
    ASSERT_EQ(page->versions()->size(), 2);
    ASSERT_NE(page->restoreButton(1), nullptr);
    // Versions are listed newest first, so index 1 is the older "primeira".
    const core::ProjectVersion first = page->versions()->at(1);

    confirmAnswer = false;
    // A refused confirmation is asked once and leaves the file as it was.
    settle(page->restore(first));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(),
              u"Voltar para esta versão?\nO projeto volta a ficar como em \"primeira\" ("_s +
                  versionDate(first.date) +
                  u").\nAntes disso o estado atual é salvo como uma versão, então dá "
                  u"para desfazer."_s);
    EXPECT_EQ(fileBytes(mainPath), mainText("Tchau"));

    confirmAnswer = true;
    settle(page->restore(first));
    ASSERT_TRUE(spinUntil([&] { return fileBytes(mainPath) == mainText("Olá"); }));
    // The restore records the current state as a version before going back, so the list grows to
    // at least three, topped by "Restaurado: primeira".
    ASSERT_TRUE(spinUntil([&] { return page->versions()->size() >= 3; }));
    EXPECT_EQ(page->versions()->first().subject, u"Restaurado: primeira"_s);

    // The expanded row lists the version's files.
    settle(page->toggle(page->versions()->last()));
    EXPECT_EQ(page->expanded(), page->versions()->last().hash);
    EXPECT_TRUE(page->expandedLines().contains(u"+ lib/main.dart"_s))
        << page->expandedLines().join(u", "_s).toStdString();
    settle(page->toggle(page->versions()->last()));
    EXPECT_EQ(page->expanded(), std::nullopt);
}

TEST_F(VersionsPageTest, ConnectCommitPushAndPullWithUnsavedEditsAskingFirst)
{
    EXPECT_FALSE(page->status()->isRepo);
    ASSERT_NE(page->connectButton(), nullptr);
    EXPECT_TRUE(
        page->cardTexts().first().startsWith(u"Ligue o projeto a um repositório do GitHub"_s));

    // A blank address does nothing.
    address = u"   "_s;
    // The address is trimmed, so blanks leave the project unconnected.
    settle(page->connectRepository());
    EXPECT_FALSE(page->status()->isRepo);

    address = kGitHubUrl;
    settle(page->connectRepository());
    // The snack shows the address as typed, while the status shows where git's rewrite sends it.
    EXPECT_EQ(snack(), u"Projeto ligado a "_s + kGitHubUrl);
    // git reports the address it reaches (here the local stand-in the configuration names).
    EXPECT_TRUE(page->status()->remote.endsWith(u"github/loja.git"_s))
        << page->status()->remote.toStdString();
    ASSERT_NE(page->pushButton(), nullptr);

    // The commit dialog's answer becomes the commit message that reaches the bare repository.
    commitText = u"primeiro envio"_s;
    settle(page->push());
    EXPECT_TRUE(snack().contains(u"Enviado para origin/main"_s)) << snack().toStdString();
    EXPECT_EQ(git({u"--git-dir"_s, bare, u"log"_s, u"-1"_s, u"--format=%s"_s}).trimmed(),
              u"primeiro envio"_s);
    EXPECT_TRUE(page->cardTexts().contains(u"Situação: sem alterações locais"_s))
        << page->cardTexts().join(u" | "_s).toStdString();

    // Someone else pushes a new file.
    const QString other = temp.filePath(u"outro"_s);
    // The clone goes through the same rewritten address, so this push lands in the bare repository
    // the project pulls from.
    git({u"clone"_s, u"-q"_s, kGitHubUrl, other});
    writeFile(other + u"/README.md"_s, "# Loja\n");
    git({u"add"_s, u"README.md"_s}, other);
    git({u"commit"_s, u"-q"_s, u"-m"_s, u"leia-me"_s}, other);
    git({u"push"_s, u"-q"_s}, other);

    // Unsaved edits: cancel stops before anything is pulled.
    editor.view().setFileText(mainPath, QString::fromUtf8(mainText("Editado")));
    ASSERT_TRUE(editor.state().isDirty());
    unsavedAnswer = std::nullopt;
    settle(page->pull());
    EXPECT_EQ(asked.last(), u"Alterações não salvas"_s);
    EXPECT_FALSE(QFile::exists(project + u"/README.md"_s));
    EXPECT_TRUE(editor.state().isDirty());

    // Save: the edit reaches the disk, then the pull and the reopening.
    unsavedAnswer = true;
    // The view is set before pulling to check that it survives the reopening after the pull.
    editor.view().setView(core::EditorView::versions);
    settle(page->pull());
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(project + u"/README.md"_s); }));
    ASSERT_TRUE(spinUntil([&] { return !editor.state().loading; }));
    // The saved edit reached disk before the pull, and the reopened project is no longer dirty.
    EXPECT_EQ(fileBytes(mainPath), mainText("Editado"));
    EXPECT_FALSE(editor.state().isDirty());
    EXPECT_EQ(editor.state().view, core::EditorView::versions);
}

} // namespace
} // namespace pavlune::versions
