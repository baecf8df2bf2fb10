/*
 * Keeps one shared ImageEntry per network address, or per file path, modification time and size,
 * starting its load only on the first request and decoding on a worker thread. Replies and decode
 * results come back on the UI thread through Qt signals and hold the entry only weakly, so an
 * entry that nothing holds any more is skipped. Each new entry triggers a trim that drops unheld,
 * finished entries once the decoded pictures exceed the kept budget.
 */
#include "toolkit/engine/image_cache.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace pavlune::engine {

using namespace Qt::StringLiterals;

namespace {

// Decoded pictures kept beyond those still in use (Flutter's cache keeps 100 MB).
constexpr qint64 keptBytes = 100LL * 1024 * 1024;

QImage decodeBytes(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes)) {
        return {};
    }
    // A failed decode returns a null image, which finish turns into the failed state; every ready
    // picture has this one format.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

int ImageEntry::listen(std::function<void()> listener)
{
    // A finished entry has nothing left to report; -1 tells the caller there is nothing to
    // unlisten.
    if (m_state != State::loading) {
        return -1;
    }
    const int key = m_nextKey++;
    m_listeners.emplace(key, std::move(listener));
    return key;
}

void ImageEntry::unlisten(int key)
{
    m_listeners.erase(key);
}

void ImageEntry::finish(QImage image)
{
    if (m_state != State::loading) {
        return;
    }
    m_image = std::move(image);
    m_state = m_image.isNull() ? State::failed : State::ready;
    // The map is moved out before the calls, so a listener that unlistens during its call does not
    // change the map being walked.
    auto listeners = std::exchange(m_listeners, {});
    for (auto &[key, listener] : listeners) {
        listener();
    }
}

ImageCache &ImageCache::shared()
{
    static ImageCache *cache = new ImageCache; // lives as long as the process
    return *cache;
}

ImageCache::ImageCache() = default;

std::shared_ptr<ImageEntry> ImageCache::network(const QString &url)
{
    const QString key = u"net:"_s + url;
    if (const auto found = m_entries.constFind(key); found != m_entries.constEnd()) {
        return *found;
    }
    auto entry = std::make_shared<ImageEntry>();
    m_entries.insert(key, entry);
    trim();
    const QUrl address(url);
    // The failed entry stays cached, so later requests for the same address get it back without
    // another attempt.
    if (!address.isValid() || !(address.scheme() == u"http"_s || address.scheme() == u"https"_s)) {
        entry->finish({});
        return entry;
    }
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network->get(request);
    std::weak_ptr<ImageEntry> weak = entry;
    connect(reply, &QNetworkReply::finished, this, [this, reply, weak] {
        reply->deleteLater();
        const auto waiting = weak.lock();
        if (!waiting) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 4xx or 5xx status fails even when the transfer itself succeeded.
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            waiting->finish({});
            return;
        }
        // The bytes are captured by value, so the worker never touches the reply that deleteLater
        // frees.
        decode(waiting, [bytes = reply->readAll()] { return decodeBytes(bytes); });
    });
    return entry;
}

std::shared_ptr<ImageEntry> ImageCache::file(const QString &path)
{
    const QFileInfo info(path);
    // The modification time as the file system keeps it: QFileInfo's times pass through local
    // time, which costs more than reading them, and pages ask for their files on every build.
    const std::filesystem::path onDisk = info.filesystemAbsoluteFilePath();
    std::error_code error;
    const bool isFile = std::filesystem::is_regular_file(onDisk, error);
    const auto modified = isFile ? std::filesystem::last_write_time(onDisk, error)
                                 : std::filesystem::file_time_type();
    const auto size = isFile ? std::filesystem::file_size(onDisk, error) : std::uintmax_t{0};
    // A rewrite that changes the time or size gives a new key and a fresh load; the old entry
    // stays until trimmed or cleared.
    const QString key = u"file:"_s + info.absoluteFilePath() + u'@' +
                        QString::number(modified.time_since_epoch().count()) + u'@' +
                        QString::number(size);
    if (const auto found = m_entries.constFind(key); found != m_entries.constEnd()) {
        return *found;
    }
    auto entry = std::make_shared<ImageEntry>();
    m_entries.insert(key, entry);
    trim();
    // A missing path is cached as failed under time 0 and size 0 until a file appears there and
    // changes the key.
    if (!isFile) {
        entry->finish({});
        return entry;
    }
    decode(entry, [path = info.absoluteFilePath()] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return QImage();
        }
        return decodeBytes(file.readAll());
    });
    return entry;
}

void ImageCache::decode(const std::shared_ptr<ImageEntry> &entry, std::function<QImage()> work)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    std::weak_ptr<ImageEntry> weak = entry;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, weak] {
        watcher->deleteLater();
        if (const auto waiting = weak.lock()) {
            waiting->finish(watcher->result());
        }
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void ImageCache::clear()
{
    m_entries.clear();
}

void ImageCache::trim()
{
    qint64 bytes = 0;
    for (const auto &entry : std::as_const(m_entries)) {
        // Loading and failed entries hold null images, which add 0.
        bytes += entry->image().sizeInBytes();
    }
    if (bytes <= keptBytes) {
        return;
    }
    // Drop the ready pictures that nothing else holds.
    for (auto it = m_entries.begin(); it != m_entries.end() && bytes > keptBytes;) {
        // Only entries the cache alone holds (use count 1) that are no longer loading go, in hash
        // order: with unheld 60 MB and 50 MB pictures over the 100 MB budget, either may be
        // dropped, and dropping one is enough.
        if (it.value().use_count() == 1 && it.value()->state() != ImageEntry::State::loading) {
            bytes -= it.value()->image().sizeInBytes();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pavlune::engine
