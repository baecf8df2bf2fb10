#pragma once

#include "app_version.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace pavlune::core {

// The version of the running program (from the build): compared with published releases and
// shown in its short form.
using pavlune::appVersion;

// Major, minor, patch and build.
using VersionParts = std::array<qint64, 4>;

// One published release, as the release manifest describes it:
//
//   {"version": "0.1.3+4", "date": "2025-03-14", "url": "https://…/Pavlune-Setup.exe",
//    "sha256": "<64 hexadecimal digits>", "size": 47500000, "notes": "…"}
//
// "version", "date", "url" and "sha256" are required; "size" and "notes" may be missing or
// null.
struct Release
{
    QString version;
    // The calendar date of publication. A date-time with a zone counts in UTC.
    QDate date;
    // Always begins with "https://".
    QString url;
    // Lower-case hexadecimal.
    QString sha256;
    // Bytes; 0 when the manifest gives none.
    qint64 size = 0;
    // Empty when the manifest gives none.
    QString notes;

    // The release a manifest describes, or nothing when `json` is not an object, a required key
    // is missing or holds a wrong kind of value ("version", "url" and "sha256" strings, the
    // url beginning with "https://", the text of "date" an ISO-8601 date or date-time), or
    // "size" is present, not null and not a number of bytes. A fractional size is cut to an
    // integer; "notes" takes the text of any value.
    static std::optional<Release> fromJson(const QJsonValue &json);

    // The manifest object of the release (the date as YYYY-MM-DD).
    QJsonObject toJson() const;

    // The manifest as JSON text, keys in the manifest's order: version, date, url, sha256,
    // size, notes.
    QString toJsonText() const;

    // True when the release's version is newer than `appVersion`.
    bool isNewerThan() const;

    bool operator==(const Release &) const = default;
};

// The four numbers at the start of a version text (blanks around it ignored), read as
// major[.minor[.patch]][+build]; missing numbers are 0, and anything after the part read is
// ignored ("1.2.3-beta" reads as 1, 2, 3, 0). A text that does not begin with a digit reads as
// 0, 0, 0, 0. A number too large for 64 bits counts as the largest one.
VersionParts versionParts(QStringView version);

// Negative, 0 or positive as `version` is older than, as new as or newer than `current`,
// comparing the four parts in order.
int compareVersions(QStringView version, QStringView current = appVersion);

// The version before its first "+" ("0.1.2+3" gives "0.1.2"); the whole text without one.
QString shortVersion(QStringView version);

// The calendar date of an ISO-8601 date or date-time text: YYYY-MM-DD or YYYYMMDD, optionally
// followed by "T", "t" or a blank and a time (hh, hh:mm, hh:mm:ss, with a fraction after "."
// or ","; or the same without colons), optionally followed by "Z", "z" or an offset (±hh,
// ±hh:mm, ±hhmm), a blank allowed before it. With a zone the date is the one in UTC. Nothing
// when the text has another form or names a day or time that does not exist.
std::optional<QDate> readReleaseDate(QStringView text);

} // namespace pavlune::core
