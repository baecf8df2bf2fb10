/*
 * Tests the release helpers. versionParts reads up to three dotted numbers and a build number
 * after '+'. compareVersions compares those parts in order. shortVersion keeps the text before the
 * first '+'. readReleaseDate turns ISO dates and date-times into a day in UTC. Release::fromJson,
 * toJson and toJsonText read and write the update manifest. The manifest helper starts from a
 * complete manifest and replaces or removes one key, so each case tests one field's rule. Each
 * table-driven case names itself in its failure message.
 */
#include "core/update/release.h"

#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// The versionParts table shows that a number too long for qint64 saturates at this value instead
// of wrapping.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

struct PartsCase
{
    QString text;
    VersionParts parts;
};

TEST(VersionParts, ReadsTheLeadingNumbers)
{
    const PartsCase cases[] = {
        {u"0.1.2+3"_s, {0, 1, 2, 3}},
        {u"1"_s, {1, 0, 0, 0}},
        {u"1.2"_s, {1, 2, 0, 0}},
        {u"1+7"_s, {1, 0, 0, 7}},
        {u"1.2+7"_s, {1, 2, 0, 7}},
        {u"1.2.3-beta"_s, {1, 2, 3, 0}},
        {u"1.2.3.4"_s, {1, 2, 3, 0}},
        {u"1.+5"_s, {1, 0, 0, 0}},
        {u"1..2"_s, {1, 0, 0, 0}},
        {u"  0.2.0+5\n"_s, {0, 2, 0, 5}},
        {u"010.002"_s, {10, 2, 0, 0}},
        {u"v1.0"_s, {0, 0, 0, 0}},
        {u""_s, {0, 0, 0, 0}},
        {u"+3"_s, {0, 0, 0, 0}},
        {u"\u0661.\u0662"_s, {0, 0, 0, 0}}, // Arabic-Indic digits are no digits here
        {u"99999999999999999999.1"_s, {kMax, 1, 0, 0}},
    };
    for (const PartsCase &c : cases) {
        EXPECT_EQ(versionParts(c.text), c.parts) << c.text.toStdString();
    }
}

// sign is the expected sign of compareVersions(version, current); the magnitude is not checked.
struct CompareCase
{
    QString version;
    QString current;
    int sign;
};

// Parts compare as numbers, not text, so a third part of 10 beats 9. A missing build counts as 0,
// which puts "0.1.2" below "0.1.2+3". A "-beta" suffix is ignored, text with no leading digits
// reads as all zeros, and two numbers that both saturate to kMax compare equal.
TEST(CompareVersions, NumericPerPartFirstDifferenceDecides)
{
    const CompareCase cases[] = {
        {u"0.1.10"_s, u"0.1.9"_s, 1},
        {u"0.1.9"_s, u"0.1.10"_s, -1},
        {u"0.1.2+4"_s, u"0.1.2+3"_s, 1},
        {u"0.1.2+3"_s, u"0.1.2+3"_s, 0},
        {u"0.1.2"_s, u"0.1.2+3"_s, -1},
        {u"0.2.0"_s, u"0.1.99+99"_s, 1},
        {u"1.0.0"_s, u"0.99.99+99"_s, 1},
        {u"1.2.3-beta"_s, u"1.2.3"_s, 0},
        {u"garbage"_s, u"0.0.0+0"_s, 0},
        {u"99999999999999999999"_s, u"99999999999999999998"_s, 0}, // both saturate
    };
    for (const CompareCase &c : cases) {
        const int result = compareVersions(c.version, c.current);
        // (result > 0) - (result < 0) maps any positive result to 1 and any negative one to -1, so
        // only the sign is compared.
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << c.version.toStdString() << " against " << c.current.toStdString();
    }
}

// Pins appVersion so the cases keep their meaning. The one-argument compareVersions compares
// against it, and Release::isNewerThan must agree with that comparison in every case. An empty
// version reads as all zeros, so it is never newer.
TEST(CompareVersions, AgainstTheRunningVersion)
{
    EXPECT_EQ(appVersion, u"0.1.2+3");
    const struct
    {
        QString version;
        bool newer;
    } cases[] = {
        {u"0.1.2+4"_s, true}, {u"0.1.3"_s, true},     {u"0.2.0+5"_s, true}, {u"0.1.2+3"_s, false},
        {u"0.1.2"_s, false},  {u"0.1.1+99"_s, false}, {u""_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compareVersions(c.version) > 0, c.newer) << c.version.toStdString();
        // Only version is set on this Release, and its answer must still match compareVersions for
        // each case.
        Release release;
        release.version = c.version;
        EXPECT_EQ(release.isNewerThan(), c.newer) << c.version.toStdString();
    }
}

// The text before the first '+' is kept: the whole string when there is no '+', and an empty
// string when '+' comes first.
TEST(ShortVersion, PartBeforeTheFirstPlus)
{
    const std::pair<QString, QString> cases[] = {
        {u"0.1.2+3"_s, u"0.1.2"_s}, {u"0.1.2"_s, u"0.1.2"_s}, {u"+3"_s, u""_s},
        {u"1+2+3"_s, u"1"_s},       {u""_s, u""_s},
    };
    for (const auto &[version, expected] : cases) {
        EXPECT_EQ(shortVersion(version), expected) << version.toStdString();
    }
    EXPECT_EQ(shortVersion(appVersion), u"0.1.2"_s);
}

// A nullopt date means readReleaseDate must reject the text.
struct DateCase
{
    QString text;
    std::optional<QDate> date;
};

// Accepts the extended and the basic forms, 'T', 't' or a blank between date and time, optional
// minutes and seconds, a fraction written with '.' or ',', Z or z, and offsets as ±hh:mm, ±hhmm or
// ±hh. It rejects mixed forms, impossible fields, surrounding blanks and dangling separators. With
// an offset the day is taken in UTC: 23:30 at -03:00 is 02:30 UTC on the next day, and 01:00 at
// +02:00 is 23:00 UTC on the day before.
TEST(ReadReleaseDate, IsoDatesAndDateTimes)
{
    const QDate pi(2025, 3, 14);
    const DateCase cases[] = {
        {u"2025-03-14"_s, pi},
        {u"20250314"_s, pi},
        {u"2025-03-14T10:00"_s, pi},
        {u"2025-03-14t10:00:00"_s, pi},
        {u"2025-03-14 10:00:00.123"_s, pi},
        {u"2025-03-14T10:00:00,5Z"_s, pi},
        {u"2025-03-14T10Z"_s, pi},
        {u"20250314T100000"_s, pi},
        {u"2025-03-14T10:00:00+01:00"_s, pi},
        {u"2025-03-14T10:00:00 z"_s, pi},
        // With a zone the day is the one in UTC.
        {u"2025-04-07T23:30:00-03:00"_s, QDate(2025, 4, 8)},
        {u"2025-04-08T01:00:00+0200"_s, QDate(2025, 4, 7)},
        {u"2025-04-08T01:00+02"_s, QDate(2025, 4, 7)},
        {u"2024-02-29"_s, QDate(2024, 2, 29)},
        // Days and times that do not exist, and other forms.
        {u"2025-02-29"_s, std::nullopt},
        {u"2025-13-01"_s, std::nullopt},
        {u"2025-00-10"_s, std::nullopt},
        {u"2025-03-32"_s, std::nullopt},
        {u"2025-03-14T24:00"_s, std::nullopt},
        {u"2025-03-14T10:60"_s, std::nullopt},
        {u"2025-03-14T10:00:61"_s, std::nullopt},
        {u"2025-03-14T10:00+25:00"_s, std::nullopt},
        {u"2025-03-14T10:0030"_s, std::nullopt},
        {u"2025-0314"_s, std::nullopt},
        {u"14/03/2025"_s, std::nullopt},
        {u"2025-3-14"_s, std::nullopt},
        {u"2025-03-14Z"_s, std::nullopt},
        {u"2025-03-14T"_s, std::nullopt},
        {u" 2025-03-14"_s, std::nullopt},
        {u"2025-03-14 "_s, std::nullopt},
        {u"2025-03-14T10:00:00."_s, std::nullopt},
        {u"2025-03-14T10:00:00Zx"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"null"_s, std::nullopt},
    };
    for (const DateCase &c : cases) {
        EXPECT_EQ(readReleaseDate(c.text), c.date) << c.text.toStdString();
    }
}

// The lower-case form of the digest written in the manifest text below; Release::fromJson must
// lower-case it.
const QString kSha = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s;

// A manifest with every key, and the text of one key's value replaced (or the key removed when
// the replacement is empty).
QJsonValue manifest(const QString &key = {}, const QString &valueJson = {})
{
    // The digest is written in upper case here, so the complete case also checks that fromJson
    // lower-cases it to kSha.
    QString text = uR"({"version": "0.1.3+4", "date": "2025-03-14",
        "url": "https://example.com/Pavlune-Setup-0.1.3.exe",
        "sha256": "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",
        "size": 47500000, "notes": "Mais rápido."})"_s;
    QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!key.isEmpty()) {
        if (valueJson.isEmpty()) {
            object.remove(key);
        } else {
            // Wrapping the text in brackets lets a bare scalar such as null, a number or a string
            // parse, since QJsonDocument::fromJson reads only an object or an array at the top.
            const QJsonDocument wrapped =
                QJsonDocument::fromJson((u"["_s + valueJson + u"]"_s).toUtf8());
            object.insert(key, wrapped.array().at(0));
        }
    }
    return object;
}

// What fromJson must return for the unchanged manifest, with fields in the order version, date,
// url, sha256, size, notes.
Release expected()
{
    return Release{
        u"0.1.3+4"_s, QDate(2025, 3, 14), u"https://example.com/Pavlune-Setup-0.1.3.exe"_s,
        kSha,         47500000,           u"Mais rápido."_s};
}

struct ManifestCase
{
    const char *name;
    QString key;
    // Together with key, chooses among three cases: an empty key leaves the manifest whole, an
    // empty valueJson removes key, and any other text replaces key's value.
    QString valueJson; // empty: the key is missing
    std::optional<Release> release;
};

TEST(ReleaseFromJson, ManifestReadings)
{
    // Builds an expected result from expected() with one field changed by the given lambda.
    const auto with = [](auto change) {
        Release r = expected();
        change(r);
        return std::optional<Release>(r);
    };
    const ManifestCase cases[] = {
        {"complete, upper-case digest lower-cased", {}, {}, expected()},
        {"size as a string", u"size"_s, u"\"47500000\""_s, std::nullopt},
        {"size as a boolean", u"size"_s, u"true"_s, std::nullopt},
        {"size missing", u"size"_s, {}, with([](Release &r) { r.size = 0; })},
        {"size null", u"size"_s, u"null"_s, with([](Release &r) { r.size = 0; })},
        {"size with a fraction", u"size"_s, u"1234.9"_s, with([](Release &r) { r.size = 1234; })},
        {"size beyond 64 bits", u"size"_s, u"1e30"_s, std::nullopt},
        {"url over http", u"url"_s, u"\"http://example.com/setup.exe\""_s, std::nullopt},
        {"url in capitals", u"url"_s, u"\"HTTPS://example.com/setup.exe\""_s, std::nullopt},
        {"url missing", u"url"_s, {}, std::nullopt},
        {"url not a string", u"url"_s, u"42"_s, std::nullopt},
        {"version missing", u"version"_s, {}, std::nullopt},
        {"version not a string", u"version"_s, u"13"_s, std::nullopt},
        // The version names the installer's file: only the release form in full is read.
        {"version without a build", u"version"_s, u"\"0.2\""_s,
         with([](Release &r) { r.version = u"0.2"_s; })},
        {"version with a path", u"version"_s, u"\"1.0/../../x\""_s, std::nullopt},
        {"version with a suffix", u"version"_s, u"\"1.2.3-beta\""_s, std::nullopt},
        {"version with blanks", u"version"_s, u"\" 1.2.3\""_s, std::nullopt},
        {"version with a trailing line", u"version"_s, u"\"1.2.3\\n\""_s, std::nullopt},
        {"version with an empty build", u"version"_s, u"\"1.2.3+\""_s, std::nullopt},
        {"version with a lettered build", u"version"_s, u"\"1.2.3+b4\""_s, std::nullopt},
        {"version empty", u"version"_s, u"\"\""_s, std::nullopt},
        {"sha256 missing", u"sha256"_s, {}, std::nullopt},
        {"sha256 null", u"sha256"_s, u"null"_s, std::nullopt},
        {"date missing", u"date"_s, {}, std::nullopt},
        {"date null", u"date"_s, u"null"_s, std::nullopt},
        {"date that does not read", u"date"_s, u"\"14/03/2025\""_s, std::nullopt},
        {"date that does not exist", u"date"_s, u"\"2025-02-30\""_s, std::nullopt},
        {"date-time in UTC", u"date"_s, u"\"2025-03-14T12:00:00Z\""_s, expected()},
        {"date as a number", u"date"_s, u"20250314"_s, expected()},
        {"notes missing", u"notes"_s, {}, with([](Release &r) { r.notes.clear(); })},
        {"notes null", u"notes"_s, u"null"_s, with([](Release &r) { r.notes.clear(); })},
        {"notes as a number", u"notes"_s, u"3"_s, with([](Release &r) { r.notes = u"3"_s; })},
        {"notes as a fraction", u"notes"_s, u"2.5"_s, with([](Release &r) { r.notes = u"2.5"_s; })},
        {"notes as a boolean", u"notes"_s, u"false"_s,
         with([](Release &r) { r.notes = u"false"_s; })},
        {"notes as a list", u"notes"_s, u"[\"a\", 1]"_s,
         with([](Release &r) { r.notes = u"[\"a\",1]"_s; })},
    };
    for (const ManifestCase &c : cases) {
        // Each failure names its case.
        EXPECT_EQ(Release::fromJson(manifest(c.key, c.valueJson)), c.release) << c.name;
    }
}

// A null, a string, a number and an array are each rejected, even an array holding a valid
// manifest.
TEST(ReleaseFromJson, OnlyObjectsDescribeReleases)
{
    const QJsonValue values[] = {QJsonValue(), QJsonValue(u"x"_s), QJsonValue(3),
                                 QJsonArray{manifest()}};
    for (const QJsonValue &value : values) {
        EXPECT_EQ(Release::fromJson(value), std::nullopt) << value.type();
    }
}

// toJsonText writes the keys in the manifest's order with two-space indentation, escapes the line
// break and the quotes, and keeps non-ASCII letters as they are. Both that text and toJson must
// read back into the same Release.
TEST(ReleaseToJson, KeysInTheManifestOrderAndReadBack)
{
    Release release = expected();
    // The line break and the quotes in the notes exercise escaping in the written text.
    release.notes = u"Linha 1\n\"citação\""_s;
    EXPECT_EQ(release.toJsonText(), uR"({
  "version": "0.1.3+4",
  "date": "2025-03-14",
  "url": "https://example.com/Pavlune-Setup-0.1.3.exe",
  "sha256": "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
  "size": 47500000,
  "notes": "Linha 1\n\"citação\""
})"_s);
    const QJsonDocument text = QJsonDocument::fromJson(release.toJsonText().toUtf8());
    EXPECT_EQ(Release::fromJson(text.object()), release);
    EXPECT_EQ(Release::fromJson(release.toJson()), release);
    EXPECT_EQ(release.toJson().value(u"date"_s).toString(), u"2025-03-14"_s);
}

} // namespace
