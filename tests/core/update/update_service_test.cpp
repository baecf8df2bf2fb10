/*
 * Tests fetchLatestRelease and downloadRelease against a LoopbackHttpsServer. Its test certificate
 * is trusted only through UpdateOptions, and a ManualTimerSource fires timeouts only when a test
 * advances it. SetUp points the options at the server and the manual timers, and chooses a
 * download folder that does not exist yet. fetch gives nullopt on any failure. download collects
 * each progress fraction and turns an UpdateException into an Outcome message. The server records
 * every request target, so tests can check both what was asked and that nothing was asked when a
 * local check must fail first.
 */
#include "core/update/update_service.h"

#include "core/update/update_exception.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/loopback_https_server.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace update_service_test {

using namespace pavlune::core;
using namespace pavlune::core::testing;
using pavlune::testing::fileBytes;
using pavlune::testing::runTask;
using pavlune::testing::writeFile;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The manifest's path under the configured origin; fetchLatestRelease appends a ?t= query to it.
const QString kManifestPath = u"/storage/v1/object/public/pavlune-releases/latest.json"_s;

// Fills the body with a repeatable pattern: byte 1 is 131, and byte 2 is 262 & 0xff, which is 6.
// The i / 251 term shifts the pattern every 251 bytes, so the body does not simply repeat every
// 256 bytes.
QByteArray payload(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    }
    return bytes;
}

// toHex gives lower-case hex, the form in which fromJson stores digests.
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What a download ended with: the file, or the message of its `UpdateException`.
struct Outcome
{
    std::optional<QString> file;
    QString message;
};

class UpdateService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A non-empty error means the shared certificate could not be made, and the assertion
        // stops the test before the server starts.
        const TestCertificate &certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
        options.origin = server->origin();
        // Only the test certificate is trusted, and timers points at the fixture's manual source,
        // so no timeout fires until a test advances it.
        options.trustedCertificates = {certificate.certificate};
        options.timers = &timers;
        ASSERT_TRUE(temp.isValid());
        // The folder lies two levels below temp and does not exist yet, so downloadRelease must
        // create it.
        folder = temp.filePath(u"baixados/pavlune"_s);
    }

    std::optional<Release> fetch() { return runTask(fetchLatestRelease(options)); }

    // The digest is computed from body, so it matches unless a test changes it. A size of 0 gives
    // the download no total from the release, and notes stay empty.
    Release releaseOf(const QByteArray &body, qint64 size = 0,
                      const QString &path = u"/Pavlune-Setup.exe"_s) const
    {
        return Release{
            u"0.1.3+4"_s, QDate(2025, 3, 14), server->url(path), sha256Of(body), size, {}};
    }

    Outcome download(const Release &release)
    {
        try {
            // Each fraction the progress callback reports is appended to progress, which tests
            // clear between cases.
            return {runTask(downloadRelease(
                        release, folder, [this](double f) { progress.push_back(f); }, options)),
                    {}};
        } catch (const UpdateException &e) {
            return {std::nullopt, e.message()};
        }
    }

    // The file name comes from the short form of "0.1.3+4", as the installerFileName check further
    // down confirms.
    QString installerPath() const { return folder + u"/Pavlune-Setup-0.1.3.exe"_s; }

    int argc = 0;
    QCoreApplication app{argc, nullptr};
    // The manual clock starts at a fixed instant; fetch reports that instant in its ?t= query
    // while no time has been advanced.
    ManualTimerSource timers{QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC)};
    std::unique_ptr<LoopbackHttpsServer> server;
    UpdateOptions options;
    QTemporaryDir temp;
    QString folder;
    std::vector<double> progress;
};

// Carries an upper-case digest and non-ASCII notes, so a successful fetch also shows the digest
// lower-cased and the text decoded as UTF-8.
const QByteArray kManifest = R"({"version": "0.1.3+4", "date": "2025-03-14",
  "url": "https://example.com/Pavlune-Setup-0.1.3.exe",
  "sha256": "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",
  "size": 47500000, "notes": "Correções e melhorias."})";

// The Response's optional third value says whether a length is announced; found says whether fetch
// must return a Release.
struct FetchCase
{
    const char *name;
    Response response;
    bool found;
};

// Only a 200 answer with valid UTF-8 JSON that fromJson accepts gives a Release. Any other status
// gives nothing, even with a valid body, and so does a manifest that fromJson rejects, such as one
// with an http installer.
TEST_F(UpdateService, FetchReadsOnlyAGoodAnswer)
{
    QByteArray invalidUtf8 = kManifest;
    // The literal is split so that "es" is not read as more hex digits of the \xf5 escape.
    invalidUtf8.replace("Correções", "Corre\xe7\xf5"
                                     "es"); // Latin-1 bytes
    QByteArray httpUrl = kManifest;
    httpUrl.replace("https://example.com", "http://example.com");
    const FetchCase cases[] = {
        {"200 with a manifest", {200, kManifest}, true},
        {"200 without a length", {200, kManifest, false}, true},
        {"404 with a manifest body", {404, kManifest}, false},
        {"500", {500, "{}"}, false},
        {"invalid JSON", {200, "{\"version\": \"0.1.3+4\","}, false},
        {"invalid UTF-8", {200, invalidUtf8}, false},
        {"a manifest naming an http installer", {200, httpUrl}, false},
        {"a list", {200, "[" + kManifest + "]"}, false},
        {"an empty body", {200, ""}, false},
    };
    for (const FetchCase &c : cases) {
        server->route(kManifestPath, c.response);
        const std::optional<Release> release = fetch();
        ASSERT_EQ(release.has_value(), c.found) << c.name;
        if (release) {
            EXPECT_EQ(release->version, u"0.1.3+4"_s) << c.name;
            EXPECT_EQ(release->date, QDate(2025, 3, 14)) << c.name;
            EXPECT_EQ(release->sha256,
                      u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s);
            EXPECT_EQ(release->size, 47500000);
            EXPECT_EQ(release->notes, u"Correções e melhorias."_s) << c.name;
        }
    }
    // Every request asked for the manifest with the time in epoch milliseconds.
    ASSERT_EQ(server->requests().size(), std::size(cases));
    for (const QString &target : server->requests()) {
        // No time was advanced, so every stamp equals the manual clock's starting instant in epoch
        // milliseconds.
        EXPECT_EQ(target, kManifestPath + u"?t=1741944413589"_s);
    }
}

// With timers set to null, fetch uses the real clock, so its stamp must fall between the two
// readings taken around the call.
TEST_F(UpdateService, FetchOnTheEventLoopsOwnTimers)
{
    server->route(kManifestPath, {200, kManifest});
    options.timers = nullptr;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::optional<Release> release = fetch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->version, u"0.1.3+4"_s);
    ASSERT_EQ(server->requests().size(), 1);
    const QString target = server->requests().first();
    ASSERT_TRUE(target.startsWith(kManifestPath + u"?t="_s)) << target.toStdString();
    bool isNumber = false;
    // The offset of 3 skips the "?t=" after the path.
    const qint64 stamp = target.mid(kManifestPath.size() + 3).toLongLong(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

// Three failures in turn: a certificate nobody trusts, an http origin that is refused before any
// request is sent, and a port with nobody listening.
TEST_F(UpdateService, FetchGivesNothingWithoutAVerifiedServer)
{
    server->route(kManifestPath, {200, kManifest});
    ASSERT_TRUE(fetch().has_value());

    // The same server, its certificate not trusted.
    options.trustedCertificates.clear();
    EXPECT_EQ(fetch(), std::nullopt);

    // An origin that is not HTTPS is never asked.
    options.trustedCertificates = {TestCertificate::shared().certificate};
    const qsizetype asked = server->requests().size();
    // The same port as the HTTPS server, but with the plain http scheme.
    options.origin = u"http://127.0.0.1:"_s + QString::number(server->port());
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_EQ(server->requests().size(), asked);

    // Nobody listening.
    const QString origin = server->origin();
    // Destroying the server closes its port, so its old origin finds no listener.
    server.reset();
    options.origin = origin;
    EXPECT_EQ(fetch(), std::nullopt);
}

// The header wait lasts 15 seconds. At 14999 ms a timer is still pending; one more millisecond
// ends the fetch with nothing and leaves no timer behind.
TEST_F(UpdateService, FetchGivesUpWhenTheHeadersTakeTooLong)
{
    Response held{200, kManifest};
    // hold keeps the server from answering, so only the timer can end the wait.
    held.hold = true;
    server->route(kManifestPath, held);
    int pendingBeforeLimit = -1;
    // Runs as each request arrives and moves the manual clock from there.
    server->onRequest = [&](const QString &) {
        timers.advance(14'999ms);
        pendingBeforeLimit = timers.pendingCount();
        timers.advance(1ms);
    };
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_GE(pendingBeforeLimit, 1);
    EXPECT_EQ(timers.pendingCount(), 0);
}

// For fetch the connection limit is 10 seconds. Two timers are pending one millisecond before it,
// and none remain after the fetch gives up.
TEST_F(UpdateService, FetchGivesUpWhenTheConnectionDoesNotStand)
{
    SilentServer silent;
    options.origin = silent.origin();
    int pendingBeforeLimit = -1;
    silent.onConnection = [&] {
        timers.advance(9'999ms);
        pendingBeforeLimit = timers.pendingCount();
        timers.advance(1ms);
    };
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_EQ(pendingBeforeLimit, 2);
    EXPECT_EQ(timers.pendingCount(), 0);
}

struct ProgressCase
{
    const char *name;
    qsizetype bodySize;
    bool announceLength;
    qint64 releaseSize;
    // minimumCalls is a lower bound on how many times the callback must run.
    std::optional<double> lastFraction; // none: never called
    std::size_t minimumCalls;
};

// Each fraction is bytes received divided by a total: the announced length when there is one,
// otherwise the release's size. With neither, no progress is reported, but the digest is still
// checked. A 1000-byte body against a size of 500 ends at 2.0, because nothing caps the fraction.
// Fractions must rise strictly and start above zero.
TEST_F(UpdateService, DownloadWritesHashesAndReportsProgress)
{
    const ProgressCase cases[] = {
        {"announced length", 1000, true, 0, 1.0, 1},
        {"announced length before the release's size", 1000, true, 4000, 1.0, 1},
        {"release's size without a length", 1000, false, 1000, 1.0, 1},
        {"fraction beyond 1 is not capped", 1000, false, 500, 2.0, 1},
        {"no total: no progress, digest still checked", 1000, false, 0, std::nullopt, 0},
        {"large body arrives in several chunks", 3 * 1024 * 1024 + 17, true, 0, 1.0, 3},
    };
    for (const ProgressCase &c : cases) {
        progress.clear();
        const QByteArray body = payload(c.bodySize);
        Response response{200, body, c.announceLength};
        server->route(u"/Pavlune-Setup.exe"_s, response);
        const Outcome outcome = download(releaseOf(body, c.releaseSize));
        ASSERT_EQ(outcome.file, installerPath()) << c.name << ": " << outcome.message.toStdString();
        EXPECT_EQ(fileBytes(installerPath()), body) << c.name;
        if (c.lastFraction) {
            ASSERT_GE(progress.size(), c.minimumCalls) << c.name;
            EXPECT_DOUBLE_EQ(progress.back(), *c.lastFraction) << c.name;
            for (std::size_t i = 1; i < progress.size(); ++i) {
                EXPECT_LT(progress[i - 1], progress[i]) << c.name;
            }
            EXPECT_GT(progress.front(), 0.0) << c.name;
        } else {
            EXPECT_TRUE(progress.empty()) << c.name;
        }
    }
}

// A file already at the installer's path is overwritten by the new body.
TEST_F(UpdateService, DownloadNamesTheFileAfterTheShortVersionAndReplacesIt)
{
    writeFile(installerPath(), "an older download of the same version");
    const QByteArray body = payload(64);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});
    const Outcome outcome = download(releaseOf(body));
    EXPECT_EQ(installerFileName(u"0.1.3+4"), u"Pavlune-Setup-0.1.3.exe"_s);
    ASSERT_EQ(outcome.file, installerPath()) << outcome.message.toStdString();
    EXPECT_EQ(fileBytes(installerPath()), body);
}

// The body arrives and progress is reported, but the digest does not match, so the file is deleted
// and a fixed message is returned.
TEST_F(UpdateService, DownloadWithAnotherDigestDeletesTheFile)
{
    const QByteArray body = payload(5000);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});
    Release release = releaseOf(body, 5000);
    release.sha256 = sha256Of("something else");
    const Outcome outcome = download(release);
    EXPECT_EQ(outcome.file, std::nullopt);
    EXPECT_EQ(outcome.message, u"O arquivo baixado está corrompido. Tente de novo."_s);
    EXPECT_FALSE(QFile::exists(installerPath()));
    EXPECT_FALSE(progress.empty());
}

// Any status other than 200 fails with the code in the message, and an earlier file at the same
// path stays as it was.
TEST_F(UpdateService, DownloadRefusesAnotherStatusAndKeepsAnEarlierFile)
{
    for (const int status : {500, 404, 403}) {
        writeFile(installerPath(), "earlier");
        server->route(u"/Pavlune-Setup.exe"_s, {status, "erro"});
        const Outcome outcome = download(releaseOf(payload(10)));
        EXPECT_EQ(outcome.message, u"Download falhou (HTTP "_s + QString::number(status) + u")."_s);
        EXPECT_EQ(fileBytes(installerPath()), "earlier") << status;
    }
}

// The server announces 4000 bytes but sends only 1500. The transfer fails with the prefix and a
// reason, and the partly written file is left on disk.
TEST_F(UpdateService, BrokenTransferLeavesThePartlyWrittenFile)
{
    const QByteArray body = payload(4000);
    Response response{200, body.left(1500)};
    response.announcedLength = body.size();
    server->route(u"/Pavlune-Setup.exe"_s, response);
    const Outcome outcome = download(releaseOf(body));
    EXPECT_EQ(outcome.file, std::nullopt);
    EXPECT_TRUE(outcome.message.startsWith(u"Não foi possível baixar a atualização: "_s))
        << outcome.message.toStdString();
    EXPECT_GT(outcome.message.size(), 40);
    EXPECT_TRUE(QFile::exists(installerPath()));
}

// Without a trusted certificate, no request reaches the server and no installer file is created.
TEST_F(UpdateService, DownloadNeedsAVerifiedServer)
{
    const QByteArray body = payload(100);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});
    options.trustedCertificates.clear();
    const Outcome outcome = download(releaseOf(body));
    EXPECT_TRUE(outcome.message.startsWith(u"Não foi possível baixar a atualização: "_s))
        << outcome.message.toStdString();
    EXPECT_FALSE(QFile::exists(installerPath()));
    EXPECT_TRUE(server->requests().isEmpty());
}

// A redirect to HTTPS on the same server is followed. A redirect to plain http is not, and is
// reported as HTTP 302; the last request recorded is /downgrade, so the http target was never
// asked.
TEST_F(UpdateService, DownloadFollowsRedirectsButNeverToPlainHttp)
{
    const QByteArray body = payload(300);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});
    Response moved{302, ""};
    moved.headers = {{"Location", server->url(u"/Pavlune-Setup.exe"_s).toUtf8()}};
    server->route(u"/moved"_s, moved);
    Outcome outcome = download(releaseOf(body, 0, u"/moved"_s));
    ASSERT_EQ(outcome.file, installerPath()) << outcome.message.toStdString();
    EXPECT_EQ(fileBytes(installerPath()), body);

    QFile::remove(installerPath());
    Response downgrade{302, ""};
    const QString plain = u"http://127.0.0.1:"_s + QString::number(server->port());
    downgrade.headers = {{"Location", (plain + u"/Pavlune-Setup.exe"_s).toUtf8()}};
    server->route(u"/downgrade"_s, downgrade);
    outcome = download(releaseOf(body, 0, u"/downgrade"_s));
    EXPECT_EQ(outcome.file, std::nullopt);
    EXPECT_EQ(outcome.message, u"Download falhou (HTTP 302)."_s);
    EXPECT_FALSE(QFile::exists(installerPath()));
    EXPECT_EQ(server->requests().last(), u"/downgrade"_s);
}

TEST_F(UpdateService, DownloadRefusesAVersionThatCannotNameAFile)
{
    const QByteArray body = payload(10);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});
    // Each version holds a separator, a colon or a line break, and is refused before any request
    // or any folder is made.
    for (const QString &version :
         {u"/../../../x"_s, u"a/b"_s, u"a\\b"_s, u"1:stream"_s, u"1\n2"_s}) {
        Release release = releaseOf(body);
        release.version = version;
        const Outcome outcome = download(release);
        EXPECT_EQ(outcome.message, u"Não foi possível baixar a atualização: a versão \""_s +
                                       version + u"\" não serve de nome de arquivo"_s);
    }
    EXPECT_TRUE(server->requests().isEmpty());
    // The temporary folder stays empty, so not even the download folder was created.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(UpdateService, DownloadReportsDiskFailures)
{
    const QByteArray body = payload(100);
    server->route(u"/Pavlune-Setup.exe"_s, {200, body});

    // The folder cannot be made: a file stands in its place.
    writeFile(folder, "a file, not a folder");
    Outcome outcome = download(releaseOf(body));
    EXPECT_EQ(outcome.message,
              u"Não foi possível baixar a atualização: não foi possível criar a pasta "_s + folder);
    EXPECT_TRUE(server->requests().isEmpty());

    // The installer cannot be written: a folder has its name.
    QFile::remove(folder);
    // A directory made at the installer's path stops the file from being opened for writing, and
    // that directory is still there afterwards.
    ASSERT_TRUE(QDir().mkpath(installerPath()));
    outcome = download(releaseOf(body));
    EXPECT_EQ(outcome.file, std::nullopt);
    EXPECT_TRUE(outcome.message.startsWith(u"Não foi possível baixar a atualização: "_s))
        << outcome.message.toStdString();
    EXPECT_GT(outcome.message.size(), 40) << outcome.message.toStdString();
    EXPECT_TRUE(QFileInfo(installerPath()).isDir());
}

// For a download the connection limit is 15 seconds: one timer is pending at 14999 ms, and the
// next millisecond ends the download with the fixed timeout message.
TEST_F(UpdateService, DownloadWaitsForTheConnection15Seconds)
{
    SilentServer silent;
    int pendingBeforeLimit = -1;
    silent.onConnection = [&] {
        timers.advance(14'999ms);
        pendingBeforeLimit = timers.pendingCount();
        timers.advance(1ms);
    };
    Release release = releaseOf(payload(10));
    release.url = silent.origin() + u"/Pavlune-Setup.exe"_s;
    const Outcome outcome = download(release);
    EXPECT_EQ(pendingBeforeLimit, 1);
    EXPECT_EQ(outcome.message,
              u"Não foi possível baixar a atualização: o servidor não respondeu a tempo"_s);
}

// After the request arrives, an hour passes on the manual clock before the held answer is sent,
// and the download still succeeds: no timer limits the wait for the answer here, unlike fetch's
// 15-second limit.
TEST_F(UpdateService, DownloadHasNoLimitOnTheAnswer)
{
    const QByteArray body = payload(2000);
    Response held{200, body};
    held.hold = true;
    server->route(u"/Pavlune-Setup.exe"_s, held);
    server->onRequest = [&](const QString &) {
        timers.advance(1h);
        server->answerHeld();
    };
    const Outcome outcome = download(releaseOf(body));
    ASSERT_EQ(outcome.file, installerPath()) << outcome.message.toStdString();
    EXPECT_EQ(fileBytes(installerPath()), body);
}

} // namespace

} // namespace update_service_test
