#pragma once

#include "core/update/release.h"
#include "platform/timer_source.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringView>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace pavlune::core {

// The origin (scheme, host, optional port) of the maker's release endpoint.
inline constexpr QStringView releaseOrigin = u"https://releases.pavlune.app";

// Where on the endpoint the manifest of the newest release lies.
inline constexpr QStringView releaseManifestPath =
    u"/storage/v1/object/public/pavlune-releases/latest.json";

// Where the update service looks and whom it trusts. The program uses the defaults; tests point
// it at a local server whose certificate authority they add to `trustedCertificates`.
// Certificates are always verified: the list only adds authorities to the system's own.
struct UpdateOptions
{
    QString origin = releaseOrigin.toString();
    QList<QSslCertificate> trustedCertificates;
    // The clock and time limits; null means the event loop's own timers.
    platform::TimerSource *timers = nullptr;
};

// The newest published release: a GET of the manifest at `releaseManifestPath` of the origin
// with "?t=" and the current epoch milliseconds (so no cache answers in the endpoint's place).
// The connection must stand within 10 s and the status and headers arrive within 15 s. Gives
// the release read from a 200 answer whose body is strict UTF-8 JSON, and nothing in every
// other case: any other status (the body is read and dropped), no connection, a time limit
// passed, a body that is not UTF-8 or not JSON, a manifest that describes no release, an
// origin that is not HTTPS. Never fails.
QCoro::Task<std::optional<Release>> fetchLatestRelease(UpdateOptions options = {});

// Downloads the installer of `release` into `folder` (created with its parents) as
// "Pavlune-Setup-<short version>.exe", replacing a file of that name, and gives the file's
// path. The body is written and hashed (SHA-256) chunk by chunk as it arrives; after each chunk
// `onProgress` gets the received bytes divided by the expected total (the announced content
// length when at least 1, else the release's size when at least 1; no calls without one; the
// fraction is not capped at 1). The connection must stand within 15 s; the transfer itself has
// no time limit. Fails with `UpdateException`:
//   "Download falhou (HTTP <status>)."                    the server answered another status;
//   "O arquivo baixado está corrompido. Tente de novo."   the digest differs from the
//                                                         release's (the file is deleted);
//   "Não foi possível baixar a atualização: <reason>"     anything else (connection, disk, a
//                                                         broken transfer, a version that
//                                                         cannot name a file); a partly
//                                                         written file is left in place.
QCoro::Task<QString> downloadRelease(Release release, QString folder,
                                     std::function<void(double)> onProgress,
                                     UpdateOptions options = {});

// The file name that `downloadRelease` gives the installer of `version`.
QString installerFileName(QStringView version);

} // namespace pavlune::core
