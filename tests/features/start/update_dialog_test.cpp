/*
 * Tests the update offer and dialog: which releases are offered at start-up given the running and
 * skipped versions, the size and progress texts, and the whole install against a local HTTPS
 * server with a test certificate. The update hooks in updateContext record each step in steps
 * instead of acting, so the install's order can be compared. Further tests cover a failed download
 * or digest, a failed save of a dirty project, a dialog closed mid-download, skipping a version,
 * and the on-demand check with its snack-bar messages.
 */
#include "core/editor/view_commands.h"
#include "features/start/update_dialog.h"

#include "platform/manual_host_channel.h"
#include "start_fixture.h"
#include "support/loopback_https_server.h"
#include "support/qt_print.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using core::Release;
using core::testing::LoopbackHttpsServer;
using core::testing::Response;
using core::testing::TestCertificate;
using pavlune::testing::spinUntil;
using pavlune::testing::writeFile;

// A release used only for the offer rules and the texts; its link and digest are never fetched.
// The size defaults to 0, which the dialog line leaves out.
Release release(const QString &version, qint64 size = 0, const QString &notes = {})
{
    return Release{
        version, QDate(2025, 4, 7), u"https://example.com/setup.exe"_s, QString(64, u'0'), size,
        notes};
}

TEST(UpdateOffer, RulesOfTheStartUpOffer)
{
    // The running version is 0.1.2+3. A release is offered only when it is newer, and a newer
    // build number alone counts. A release equal to the skipped version is not offered, but a
    // later one is.
    const struct
    {
        const char *name;
        std::optional<Release> release;
        std::optional<QString> skipped;
        bool offered;
    } cases[] = {
        {"no manifest", std::nullopt, std::nullopt, false},
        {"newer", release(u"0.2.0+5"_s), std::nullopt, true},
        {"the skipped version", release(u"0.2.0+5"_s), u"0.2.0+5"_s, false},
        {"a later version than the skipped one", release(u"0.2.1+6"_s), u"0.2.0+5"_s, true},
        {"the running version", release(u"0.1.2+3"_s), std::nullopt, false},
        {"older", release(u"0.1.1"_s), std::nullopt, false},
        {"a newer build", release(u"0.1.2+4"_s), std::nullopt, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(offersAtStartup(c.release, c.skipped), c.offered) << c.name;
    }
}

TEST(UpdateOffer, TextsOfTheDialog)
{
    // 47500000 bytes / 1048576 = 45.30, shown as 45.3 MB with one decimal; a size of 0 drops the
    // size part entirely.
    EXPECT_EQ(releaseLine(release(u"0.2.0"_s, 47500000)),
              u"Você está na versão 0.1.2. Lançada em 07/04/2025 · 45.3 MB."_s);
    EXPECT_EQ(releaseLine(release(u"0.2.0"_s, 0)),
              u"Você está na versão 0.1.2. Lançada em 07/04/2025."_s);
    // Progress is a fraction of one: 0.456 shows as 46%, and 0.005, half a percent, already shows
    // as 1%.
    EXPECT_EQ(downloadingText(0.456), u"Baixando… 46%"_s);
    EXPECT_EQ(downloadingText(0.005), u"Baixando… 1%"_s);
    EXPECT_EQ(downloadingText(0), u"Baixando… 0%"_s);
}

class UpdateDialogTest : public testing::StartTest
{
protected:
    void SetUp() override
    {
        const TestCertificate &certificate = TestCertificate::shared();
        // The certificate is shared across tests; if it could not be made, the test stops with its
        // error.
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        // The installer is 300000 bytes of 'x'; served() hashes these bytes for the release's
        // digest.
        body = QByteArray(300000, 'x');
        server->route(u"/setup.exe"_s, {200, body});
        // Downloads go to temp/baixados, where the tests look for the saved installer.
        folder = temp.filePath(u"baixados"_s);
    }

    StartContext updateContext()
    {
        // Each hook is replaced by a record in steps, so the tests can compare the order stop,
        // launch, exit; launch records only the installer's file name.
        StartContext c = context();
        c.update.downloadFolder = folder;
        c.update.options.origin = server->origin();
        c.update.options.trustedCertificates = {TestCertificate::shared().certificate};
        c.update.stopChildren = [this]() -> QCoro::Task<void> {
            steps.append(u"stop"_s);
            co_return;
        };
        // The manual host channel records its calls; a finished install expects exactly
        // releaseInstance.
        c.update.host = &host;
        c.update.launch = [this](QString installer) -> QCoro::Task<void> {
            steps.append(u"launch "_s + QFileInfo(installer).fileName());
            co_return;
        };
        c.update.exit = [this](int code) {
            steps.append(u"exit %1"_s.arg(code));
        };
        return c;
    }

    Release served(const QString &path = u"/setup.exe"_s, const QByteArray &digestOf = {}) const
    {
        // By default the digest is the lowercase hex SHA-256 of the served body. Passing other
        // bytes gives a digest that cannot match, which the download must reject. The notes are
        // only whitespace.
        const QByteArray hashed = digestOf.isEmpty() ? body : digestOf;
        return Release{u"0.2.0+5"_s,
                       QDate(2025, 4, 7),
                       server->url(path),
                       QString::fromLatin1(
                           QCryptographicHash::hash(hashed, QCryptographicHash::Sha256).toHex()),
                       0,
                       u"  \n  "_s};
    }

    std::unique_ptr<UpdateForm> makeForm(const Release &r)
    {
        // The close callback counts closes. The last callback reports whether the dialog is still
        // shown, read from shown, so a test can close it mid-download.
        auto form = std::make_unique<UpdateForm>(
            updateContext(), r, [this] { ++closes; }, [this] { return shown; });
        form->show();
        return form;
    }

    std::unique_ptr<LoopbackHttpsServer> server;
    platform::ManualHostChannel host;
    QByteArray body;
    QString folder;
    QStringList steps;
    int closes = 0;
    bool shown = true;
};

TEST_F(UpdateDialogTest, InstallsInOrderAfterTheDownload)
{
    auto form = makeForm(served());
    // Whitespace-only notes leave the notes hidden.
    EXPECT_FALSE(form->showsNotes());
    form->updateButton()->click();
    EXPECT_TRUE(form->isBusy());
    // Right after the click, the form is busy at 0% and the update button is hidden.
    EXPECT_EQ(form->progressText(), u"Baixando… 0%"_s);
    EXPECT_FALSE(form->updateButton()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return steps.contains(u"exit 0"_s); }));
    // Children are stopped before the installer launches, and the exit with code 0 comes last. The
    // saved file's name carries the version without its build number.
    EXPECT_EQ(steps, (QStringList{u"stop"_s, u"launch Pavlune-Setup-0.2.0.exe"_s, u"exit 0"_s}));
    EXPECT_EQ(host.calls(), QStringList{u"releaseInstance"_s});
    EXPECT_TRUE(form->isInstalling());
    EXPECT_EQ(form->progressText(), u"Instalando… o Pavlune vai fechar e abrir de novo sozinho."_s);
    EXPECT_TRUE(QFile::exists(folder + u"/Pavlune-Setup-0.2.0.exe"_s));
}

TEST_F(UpdateDialogTest, DownloadFailuresReturnToIdleWithTheirText)
{
    // A 404 route and a digest of other bytes each fail the download, leaving the form idle with
    // its message and the button shown again.
    server->route(u"/missing.exe"_s, {404, "nada"});
    const struct
    {
        const char *name;
        Release release;
        QString error;
    } cases[] = {
        {"HTTP error", served(u"/missing.exe"_s), u"Download falhou (HTTP 404)."_s},
        {"corrupted", served(u"/setup.exe"_s, "outra coisa"),
         u"O arquivo baixado está corrompido. Tente de novo."_s},
    };
    for (const auto &c : cases) {
        auto form = makeForm(c.release);
        form->updateButton()->click();
        ASSERT_TRUE(spinUntil([&] { return !form->isBusy(); })) << c.name;
        EXPECT_EQ(form->errorText(), c.error) << c.name;
        EXPECT_TRUE(form->updateButton()->isVisible()) << c.name;
        EXPECT_FALSE(form->isInstalling()) << c.name;
    }
    // No hook ran, and neither failure left an installer in the download folder.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + u"/Pavlune-Setup-0.2.0.exe"_s));
}

TEST_F(UpdateDialogTest, AFailedSaveStopsBeforeInstalling)
{
    // An open project whose file cannot be written: a folder stands where it goes.
    const QString project = temp.filePath(u"loja"_s);
    writeFile(project + u"/pubspec.yaml"_s,
              "name: loja\ndependencies:\n  flutter:\n    sdk: flutter\n");
    writeFile(project + u"/lib/main.dart"_s,
              "import 'package:flutter/material.dart';\n\nvoid main() {}\n");
    // The project is opened and edited so the editor holds unsaved changes; the file is then
    // replaced by a folder so that saving fails.
    ASSERT_TRUE(pavlune::testing::runTask(editor.openProject(project)));
    const QString main = *editor.state().root + u"/lib/main.dart"_s;
    editor.view().setFileText(
        main, u"import 'package:flutter/material.dart';\n\nvoid main() {}\n// x\n"_s);
    ASSERT_TRUE(spinUntil([&] { return editor.state().isDirty(); }));
    QFile::remove(main);
    QDir().mkpath(main); // a folder where the file should be written

    // The save runs before any hook. Its failure stops the update with a save error, no step or
    // host call happens, and the edit stays unsaved.
    auto form = makeForm(served());
    form->updateButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !form->isBusy(); }));
    EXPECT_TRUE(form->errorText().startsWith(u"Não foi possível salvar o projeto"_s))
        << form->errorText().toStdString();
    EXPECT_FALSE(form->isInstalling());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_TRUE(editor.state().isDirty());
}

TEST_F(UpdateDialogTest, ADialogClosedDuringTheDownloadInstallsNothing)
{
    // The dialog is marked closed right after the click; the download still completes and writes
    // the file, but nothing after it may run.
    auto form = makeForm(served());
    form->updateButton()->click();
    shown = false;
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(folder + u"/Pavlune-Setup-0.2.0.exe"_s); }));
    // A single request shows the download was made once.
    ASSERT_TRUE(spinUntil([&] { return server->requests().size() == 1; }));
    // Give the download's end a few turns of the event loop.
    pavlune::testing::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    // Even after those extra turns, no hook ran and the form is not installing.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(form->isInstalling());
}

TEST_F(UpdateDialogTest, SkipStoresTheWholeVersion)
{
    auto form = makeForm(served());
    // Skipping stores the version with its build suffix and closes the dialog exactly once.
    form->skipButton()->click();
    EXPECT_EQ(settings.state().skippedVersion, u"0.2.0+5"_s);
    EXPECT_EQ(closes, 1);
}

TEST_F(UpdateDialogTest, TheCheckFetchesAnewAndTellsWhatItFound)
{
    const QString manifest = u"/storage/v1/object/public/pavlune-releases/latest.json"_s;
    auto makeLatest = [this] {
        core::UpdateOptions options;
        options.origin = server->origin();
        options.trustedCertificates = {TestCertificate::shared().certificate};
        return makeReleaseCache(options);
    };
    // A cache aimed at the loopback server replaces the fixture's, so context() now hands it to
    // the checks below.
    latest = makeLatest();
    QWidget caller;
    caller.resize(800, 600);
    caller.show();

    // No manifest: a 404.
    server->route(manifest, {404, "nada"});
    // A 404 for the manifest gives the connection message in a snack bar over the caller.
    pavlune::testing::runTask(checkForUpdatesNow(&caller, context()));
    EXPECT_EQ(snackText(&caller),
              u"Não foi possível verificar agora. Confira a internet e tente de novo."_s);

    // The same version as the running one.
    Release same = served();
    same.version = u"0.1.2+3"_s;
    server->route(manifest, {200, same.toJsonText().toUtf8()});
    pavlune::testing::runTask(checkForUpdatesNow(&caller, context()));
    EXPECT_EQ(snackText(&caller), u"Você já está na versão mais recente (0.1.2)."_s);
    // Two requests after two checks: the on-demand check fetches anew each time instead of reusing
    // the cache.
    EXPECT_EQ(server->requests().size(), 2);

    // A caller gone before the answer: nothing is shown anywhere.
    auto *gone = new QWidget;
    gone->show();
    // The task is made while the caller exists and run after it is deleted; it still fetches,
    // making three requests, but shows nothing.
    QCoro::Task<void> check = checkForUpdatesNow(gone, context());
    delete gone;
    pavlune::testing::runTask(std::move(check));
    EXPECT_EQ(server->requests().size(), 3);

    // The start-up offer stays silent for a skipped version.
    Release newer = served();
    server->route(manifest, {200, newer.toJsonText().toUtf8()});
    // The stored skipped version matches the newer release, and the cache is cleared so the offer
    // reads the new manifest; no update form opens under the caller.
    changeSettings([](core::Settings &s) { s.skippedVersion = u"0.2.0+5"_s; });
    latest->invalidate();
    pavlune::testing::runTask(offerUpdateAtStartup(&caller, context()));
    EXPECT_EQ(caller.findChildren<UpdateForm *>().size(), 0);
}

} // namespace
} // namespace pavlune::start
