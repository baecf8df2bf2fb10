// The preview's image cache: pictures from files and from a loopback HTTPS server (never the
// internet), decoded on a worker thread and shared by every request for the same source.

#include "toolkit/engine/image_cache.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/gui_application.h"
#include "support/loopback_https_server.h"

#include <QBuffer>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::engine::image_cache_test {
namespace {

using core::testing::LoopbackHttpsServer;
using core::testing::Response;
using core::testing::TestCertificate;
using State = ImageEntry::State;

// Encodes a freshly filled ARGB32 picture as PNG bytes in memory through a QBuffer, so one helper
// feeds both the files written to disk and the bodies the server returns. For example, pngOf(30,
// 20, Qt::red) is what the cache must decode back to a 30 × 20 red image.
QByteArray pngOf(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Polls the event loop until the entry leaves the loading state, for at most 20 seconds. It
// returns false on timeout, so the ASSERT_TRUE around each call ends the test instead of reading
// an entry that is still loading.
bool settle(const std::shared_ptr<ImageEntry> &entry)
{
    return testing::spinUntil([&] { return entry->state() != State::loading; },
                              std::chrono::seconds(20));
}

class ImageCacheTest : public testing::GuiApplicationTest
{
protected:
    // The cache is process-wide, so it is emptied before every test. Without this, an entry kept
    // from an earlier test could answer a request, and the identity and request-count checks would
    // not hold.
    void SetUp() override { ImageCache::shared().clear(); }
};

TEST_F(ImageCacheTest, FilesAreDecodedOnceAndReadAgainWhenChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("assets/logo.png"));
    testing::writeFile(path, pngOf(30, 20, Qt::red));

    auto entry = ImageCache::shared().file(path);
    int calls = 0;
    // The listener is registered before settling, so the expectation of exactly one call shows
    // that loading notifies each listener once, when it finishes.
    entry->listen([&] { ++calls; });
    ASSERT_TRUE(settle(entry));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(entry->state(), State::ready);
    EXPECT_EQ(entry->image().size(), QSize(30, 20));
    EXPECT_EQ(entry->image().pixelColor(5, 5), QColor(Qt::red));
    // While the file is unchanged, asking again returns the same shared entry rather than decoding
    // the file a second time.
    EXPECT_EQ(ImageCache::shared().file(path), entry);
    // A finished entry does not take listeners.
    EXPECT_EQ(entry->listen([&] { ++calls; }), -1);

    // Replaced on disk (another size, so another modification key): a new picture.
    testing::writeFile(path, pngOf(12, 12, Qt::blue));
    // The rewritten file gives a different key, so the cache hands back a different entry, which
    // loads the new 12 × 12 picture.
    auto changed = ImageCache::shared().file(path);
    ASSERT_TRUE(settle(changed));
    EXPECT_EQ(changed->image().size(), QSize(12, 12));
}

TEST_F(ImageCacheTest, MissingFilesAndBytesThatAreNoPictureFail)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    testing::writeFile(text, "not a picture");
    auto missing = ImageCache::shared().file(dir.filePath(QStringLiteral("absent.png")));
    // A missing file is reported as failed at once, with no settling; an entry that is already
    // finished is never in the loading state.
    EXPECT_EQ(missing->state(), State::failed);
    EXPECT_TRUE(missing->image().isNull());
    auto broken = ImageCache::shared().file(text);
    // Unlike the missing file, the text file exists, so it only fails once decoding rejects its
    // bytes.
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(broken->state(), State::failed);
}

class NetworkImageTest : public ImageCacheTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the cache is empty before the server and its trust are
        // prepared.
        ImageCacheTest::SetUp();
        const TestCertificate &certificate = TestCertificate::shared();
        // The certificate's error message is streamed into the failure output, so a failed setup
        // says why.
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        // The test's own certificate authority joins the default trust, as a real site's
        // would be trusted by the system's.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate.certificate);
        // Installing the configuration as the process default lets later TLS connections trust the
        // loopback server's certificate without any per-request setup.
        QSslConfiguration::setDefaultConfiguration(configuration);
        server = std::make_unique<LoopbackHttpsServer>(certificate);
        ASSERT_TRUE(server->isListening());
    }
    std::unique_ptr<LoopbackHttpsServer> server;
};

TEST_F(NetworkImageTest, APictureIsFetchedOnceForEveryRequestOfItsAddress)
{
    server->route(QStringLiteral("/photo.png"), Response{200, pngOf(40, 10, Qt::green)});
    const QString url = server->url(QStringLiteral("/photo.png"));
    auto entry = ImageCache::shared().network(url);
    // Unlike file entries, a network entry is returned while its fetch is still in progress.
    EXPECT_EQ(entry->state(), State::loading);
    bool told = false;
    entry->listen([&] { told = true; });
    ASSERT_TRUE(settle(entry));
    EXPECT_TRUE(told);
    ASSERT_EQ(entry->state(), State::ready);
    EXPECT_EQ(entry->image().size(), QSize(40, 10));
    EXPECT_EQ(ImageCache::shared().network(url), entry);
    // Two network() calls for the address, but a single request reached the server, because the
    // second call reused the entry.
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(NetworkImageTest, ErrorAnswersBrokenPicturesAndOtherSchemesFail)
{
    server->route(QStringLiteral("/gone.png"), Response{404, "not here"});
    server->route(QStringLiteral("/page"), Response{200, "<html></html>"});
    auto gone = ImageCache::shared().network(server->url(QStringLiteral("/gone.png")));
    // Both entries are requested before either settles, so the two fetches are in flight at the
    // same time.
    auto page = ImageCache::shared().network(server->url(QStringLiteral("/page")));
    ASSERT_TRUE(settle(gone));
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(gone->state(), State::failed);
    EXPECT_EQ(page->state(), State::failed);
    // Not fetched at all.
    EXPECT_EQ(ImageCache::shared().network(QStringLiteral("ftp://example.com/a.png"))->state(),
              State::failed);
    // A string that is not an address at all also fails at once.
    EXPECT_EQ(ImageCache::shared().network(QStringLiteral("Image.network(url)"))->state(),
              State::failed);
    // Only the 404 route and the HTML route reached the server; the ftp address and the
    // non-address made no request.
    EXPECT_EQ(server->requests().size(), 2);
}

} // namespace
} // namespace pavlune::engine::image_cache_test
