/*
 * Finds and downloads updates over HTTPS. fetchLatestRelease builds the manifest URL from the
 * origin and waits for the whole answer. It yields a Release only for status 200, valid UTF-8 and
 * a JSON object that Release::fromJson accepts. downloadRelease streams the release's url into a
 * file, hashing and counting bytes, and throws UpdateException on any failure or SHA-256 mismatch.
 * Both get their timers through TimerHolder.
 */
#include "core/update/update_service.h"

#include "core/net/https_request.h"
#include "core/update/update_exception.h"
#include "platform/path_rules.h"
#include "platform/qt_timer_source.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace pavlune::core {

namespace {

constexpr auto manifestConnectLimit = 10s;
constexpr auto manifestHeaderLimit = 15s;
constexpr auto downloadConnectLimit = 15s;
// What the download lets the network layer hold unread before it waits for the disk.
constexpr qint64 downloadBufferBytes = 1 << 20;

// The caller's timers, or timers of the event loop owned by this holder.
class TimerHolder
{
public:
    // When no TimerSource is given, the holder creates and owns a QtTimerSource, so it must
    // outlive every request handed timers().
    explicit TimerHolder(platform::TimerSource *given)
    {
        if (given == nullptr) {
            m_own = std::make_unique<platform::QtTimerSource>();
            given = m_own.get();
        }
        m_timers = given;
    }
    platform::TimerSource &timers() const { return *m_timers; }

private:
    std::unique_ptr<platform::QtTimerSource> m_own;
    platform::TimerSource *m_timers = nullptr;
};

UpdateException downloadFailure(const QString &reason)
{
    return UpdateException(u"Não foi possível baixar a atualização: "_s + reason);
}

// True when `name` is one plain file name on every platform: no separators, no drive or stream
// mark, none of the characters that Windows refuses and no control characters.
bool isPlainFileName(QStringView name)
{
    static const QString refused = u"\\/:*?\"<>|"_s;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c)) {
            return false;
        }
    }
    return !name.isEmpty() && name != u"." && name != u"..";
}

} // namespace

QString installerFileName(QStringView version)
{
    return u"Pavlune-Setup-"_s + shortVersion(version) + u".exe"_s;
}

QCoro::Task<std::optional<Release>> fetchLatestRelease(UpdateOptions options)
{
    QUrl url(options.origin);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty()) {
        co_return std::nullopt;
    }
    // The holder is declared before the request so it is destroyed after it, keeping the timers
    // alive while the request may still use them.
    const TimerHolder holder(options.timers);
    url.setPath(releaseManifestPath.toString());
    // The millisecond stamp makes each request's URL differ, so a cache keyed on the URL cannot
    // answer with an older manifest.
    url.setQuery(u"t="_s + QString::number(holder.timers().now().toMSecsSinceEpoch()));

    const auto get = HttpsRequest::get(url, options.trustedCertificates, holder.timers());
    get->limitConnecting(manifestConnectLimit);
    get->limitHeaders(manifestHeaderLimit);
    // Any other status is read to its end and dropped, like the body of a good answer is read
    // whole before it is decoded.
    while (!get->finished()) {
        co_await get->nextChange();
    }
    // status() is optional; a request that ended with no status compares unequal to 200 and also
    // gives nothing.
    if (get->status() != 200 || !get->failure().isEmpty()) {
        co_return std::nullopt;
    }

    const QByteArray body = get->reply()->readAll();
    // Stateless decoding with an error check rejects a body that is not valid UTF-8, instead of
    // passing replacement characters on to the JSON parser.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) {
        co_return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        co_return std::nullopt;
    }
    co_return Release::fromJson(json.object());
}

QCoro::Task<QString> downloadRelease(Release release, QString folder,
                                     std::function<void(double)> onProgress, UpdateOptions options)
{
    const QString name = installerFileName(release.version);
    // The version is checked again because a Release need not come from fromJson. A version such
    // as "../x" would otherwise put the file outside folder.
    if (!isPlainFileName(name)) {
        throw downloadFailure(u"a versão \""_s + release.version +
                              u"\" não serve de nome de arquivo"_s);
    }
    if (!QDir().mkpath(folder)) {
        throw downloadFailure(u"não foi possível criar a pasta "_s + folder);
    }
    const QString path = platform::paths::join(folder, name, platform::nativePathRules());

    const TimerHolder holder(options.timers);
    const auto get =
        HttpsRequest::get(QUrl(release.url), options.trustedCertificates, holder.timers());
    get->setReadBufferSize(downloadBufferBytes);
    get->limitConnecting(downloadConnectLimit);
    while (!get->headersKnown()) {
        co_await get->nextChange();
    }
    const std::optional<int> status = get->status();
    if (!status) {
        const QString failure = get->failure();
        throw downloadFailure(failure.isEmpty() ? u"o servidor não respondeu"_s : failure);
    }
    if (*status != 200) {
        throw UpdateException(u"Download falhou (HTTP "_s + QString::number(*status) + u")."_s);
    }

    const qint64 announced = get->contentLength();
    // Progress needs a total: the announced length when positive, else the manifest's size. With
    // the length unknown and size 47500000, progress after 9500000 bytes is 0.2. When both are 0,
    // no progress is reported.
    const qint64 total = announced >= 1 ? announced : release.size;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw downloadFailure(file.errorString());
    }
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    qint64 received = 0;
    QNetworkReply *reply = get->reply();
    while (true) {
        // Reading before checking finished drains the data that arrived with the final change, so
        // the last chunk is not lost to the break.
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty()) {
            if (get->finished()) {
                break;
            }
            co_await get->nextChange();
            continue;
        }
        if (file.write(chunk) != chunk.size()) {
            throw downloadFailure(file.errorString());
        }
        sha256.addData(chunk);
        received += chunk.size();
        if (total >= 1 && onProgress) {
            onProgress(static_cast<double>(received) / static_cast<double>(total));
        }
    }
    // A transfer that ended early leaves the loop like a complete one, so its failure is checked
    // only here.
    if (const QString failure = get->failure(); !failure.isEmpty()) {
        throw downloadFailure(failure);
    }
    if (!file.flush()) {
        throw downloadFailure(file.errorString());
    }
    file.close();

    // toHex gives lower case, matching the hash fromJson lowered. A mismatched file is deleted
    // before the exception.
    if (QString::fromLatin1(sha256.result().toHex()) != release.sha256) {
        QFile::remove(path);
        throw UpdateException(u"O arquivo baixado está corrompido. Tente de novo."_s);
    }
    co_return path;
}

} // namespace pavlune::core
