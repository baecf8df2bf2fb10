#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;

namespace pavlune::engine {

/// One image of the process-wide cache: loading until its bytes have arrived and been decoded,
/// then ready with the picture or failed. Listeners are called on the UI thread, once, when it
/// leaves loading.
class ImageEntry
{
public:
    enum class State : std::uint8_t { loading, ready, failed };

    State state() const { return m_state; }
    /// The decoded picture (premultiplied ARGB); null unless ready.
    const QImage &image() const { return m_image; }

    /// Calls `listener` when the entry is ready or has failed; returns a key for `unlisten`.
    /// An entry that is no longer loading never calls it.
    int listen(std::function<void()> listener);
    void unlisten(int key);

private:
    friend class ImageCache;
    void finish(QImage image);

    State m_state = State::loading;
    QImage m_image;
    int m_nextKey = 0;
    std::map<int, std::function<void()>> m_listeners;
};

/// The images of the preview, shared by every page: network images fetched once per address
/// and files read once per path and modification time, decoded on a worker thread. A failed
/// image stays failed until the cache is cleared. Used on the UI thread only.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    /// The cache of this process (created on the first call, on the UI thread).
    static ImageCache &shared();

    /// The image at the address `url` (http or https); the first request for it starts the
    /// fetch. An answer with an error status, a failed transfer or bytes that are not a
    /// picture leave it failed.
    std::shared_ptr<ImageEntry> network(const QString &url);
    /// The image in the file at `path`; a missing or unreadable file or one that is not a
    /// picture leaves it failed. A file changed on disk is read again.
    std::shared_ptr<ImageEntry> file(const QString &path);

    /// Forgets every image (loads under way still finish their own entries).
    void clear();
    /// The number of images held.
    int count() const { return static_cast<int>(m_entries.size()); }

private:
    ImageCache();
    void decode(const std::shared_ptr<ImageEntry> &entry, std::function<QImage()> work);
    void trim();

    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, std::shared_ptr<ImageEntry>> m_entries;
};

} // namespace pavlune::engine
