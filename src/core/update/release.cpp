/*
 * Reads the release manifest: ISO-8601 date texts, manifest objects into Release values and back
 * into JSON, and version texts into four numbers compared part by part. The helpers readNumber,
 * readFixedDigits and skip take a position by reference and move it only past what they accept, so
 * a caller can try a form and fall back. isNewerThan goes through compareVersions and versionParts
 * against the running program's version.
 */
#include "core/update/release.h"

#include <QRegularExpression>

#include "core/settings/json_text_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the digits at `pos` onwards, advancing it; nothing (and `pos` unmoved) when there is
// no digit there. Values beyond 64 bits stay at the largest one.
std::optional<qint64> readNumber(QStringView text, qsizetype &pos)
{
    if (pos >= text.size() || !isAsciiDigit(text[pos])) {
        return std::nullopt;
    }
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    while (pos < text.size() && isAsciiDigit(text[pos])) {
        const int digit = text[pos].unicode() - u'0';
        // This saturates: once value * 10 + digit would pass the largest qint64, value becomes
        // that maximum and stays there for every later digit.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
        ++pos;
    }
    return value;
}

// Exactly `count` digits at `pos`, advancing past them.
std::optional<int> readFixedDigits(QStringView text, qsizetype &pos, int count)
{
    // Fails without moving pos when fewer than count characters remain or any of them is not a
    // digit. "2025-3-14" fails at the month because "3-" is not two digits.
    if (pos + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (!isAsciiDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    pos += count;
    return value;
}

bool skip(QStringView text, qsizetype &pos, QChar c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::optional<QDate> readReleaseDate(QStringView text)
{
    qsizetype pos = 0;
    const auto year = readFixedDigits(text, pos, 4);
    if (!year) {
        return std::nullopt;
    }
    // The first separator decides the form. With "-" after the year the second "-" is required;
    // without it none is allowed, so "2025-0314" fails.
    const bool extended = skip(text, pos, u'-');
    const auto month = readFixedDigits(text, pos, 2);
    if (!month || (extended && !skip(text, pos, u'-'))) {
        return std::nullopt;
    }
    const auto day = readFixedDigits(text, pos, 2);
    if (!day) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (pos == text.size()) {
        return date;
    }

    const QChar separator = text[pos];
    if (separator != u'T' && separator != u't' && separator != u' ') {
        return std::nullopt;
    }
    ++pos;
    int minute = 0;
    int second = 0;
    const auto hour = readFixedDigits(text, pos, 2);
    if (!hour || *hour > 23) {
        return std::nullopt;
    }
    // Colons between the parts of the time either everywhere or nowhere.
    std::optional<bool> colons;
    // Reads one time part from a scratch position and commits pos only on success; the first part
    // read fixes whether colons are used. A value above limit still consumes its digits but sets
    // into to -1, so the check after both parts rejects it, as in "T10:75".
    const auto timePart = [&](int &into, int limit) {
        qsizetype at = pos;
        const bool colon = skip(text, at, u':');
        if (colons && *colons != colon) {
            return false;
        }
        const auto value = readFixedDigits(text, at, 2);
        if (!value) {
            return false;
        }
        if (*value > limit) {
            into = -1;
        } else {
            into = *value;
        }
        colons = colon;
        pos = at;
        return true;
    };
    // Seconds are tried only after minutes succeed, and a fraction only after both. "T10" and
    // "T10:30" leave pos where the parts stopped. The fraction's digits are read only to step over
    // them.
    if (timePart(minute, 59) && timePart(second, 59)) {
        if (pos < text.size() && (text[pos] == u'.' || text[pos] == u',')) {
            ++pos;
            if (!readNumber(text, pos)) {
                return std::nullopt;
            }
        }
    }
    if (minute < 0 || second < 0) {
        return std::nullopt;
    }

    // Without a zone, and with "Z" below, the written date is already the answer. Only a numeric
    // offset can move it to another day.
    if (pos == text.size()) {
        return date;
    }
    skip(text, pos, u' ');
    if (skip(text, pos, u'Z') || skip(text, pos, u'z')) {
        return pos == text.size() ? std::optional<QDate>(date) : std::nullopt;
    }
    if (pos >= text.size() || (text[pos] != u'+' && text[pos] != u'-')) {
        return std::nullopt;
    }
    const int sign = text[pos] == u'-' ? -1 : 1;
    ++pos;
    const auto offsetHours = readFixedDigits(text, pos, 2);
    if (!offsetHours || *offsetHours > 23) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    // Offset minutes may be left out only at the very end. Once anything follows the hours, an
    // optional colon and two digits must come, so "+02:" fails.
    if (pos < text.size()) {
        skip(text, pos, u':');
        const auto minutes = readFixedDigits(text, pos, 2);
        if (!minutes || *minutes > 59) {
            return std::nullopt;
        }
        offsetMinutes = *minutes;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    // The time is read as UTC and the offset subtracted. For "2025-03-14T23:30-02:00", sign is -1
    // and offsetSeconds is -7200, so adding 7200 seconds moves 23:30 to 01:30 on 15 March, the
    // date returned.
    const QDateTime written(date, QTime(*hour, minute, second), Qt::UTC);
    const qint64 offsetSeconds = sign * (*offsetHours * 3600 + offsetMinutes * 60);
    return written.addSecs(-offsetSeconds).date();
}

std::optional<Release> Release::fromJson(const QJsonValue &json)
{
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const QJsonValue version = object.value(u"version"_s);
    const QJsonValue date = object.value(u"date"_s);
    const QJsonValue url = object.value(u"url"_s);
    const QJsonValue sha256 = object.value(u"sha256"_s);
    // Only the presence of date is checked here. Its kind is left to readReleaseDate, which
    // receives the text JsonTextWriter::valueText gives for it.
    if (!version.isString() || date.isUndefined() || !url.isString() || !sha256.isString()) {
        return std::nullopt;
    }
    if (!url.toString().startsWith(u"https://"_s)) {
        return std::nullopt;
    }
    // The version names the installer's file: only the release form itself (digits and dots,
    // an optional "+build") may reach a path.
    static const QRegularExpression releaseForm(
        QRegularExpression::anchoredPattern(u"[0-9]+(\\.[0-9]+)*(\\+[0-9]+)?"_s));
    if (!releaseForm.match(version.toString()).hasMatch()) {
        return std::nullopt;
    }
    const std::optional<QDate> published = readReleaseDate(JsonTextWriter::valueText(date));
    if (!published) {
        return std::nullopt;
    }

    qint64 size = 0;
    const QJsonValue sizeValue = object.value(u"size"_s);
    if (!sizeValue.isUndefined() && !sizeValue.isNull()) {
        if (!sizeValue.isDouble()) {
            return std::nullopt;
        }
        // An integer the JSON held as such is taken exactly. Other numbers go through a double,
        // which cannot hold every value near 2^63.
        if (sizeValue.toVariant().typeId() == QMetaType::LongLong) {
            size = sizeValue.toInteger();
        } else {
            // Cut toward zero; a number outside 64 bits is no size at all.
            const double bytes = std::trunc(sizeValue.toDouble());
            constexpr double limit = 9223372036854775808.0; // 2^63
            // The bounds are checked before the cast because converting a double outside qint64's
            // range is undefined; -2^63 itself still fits.
            if (!std::isfinite(bytes) || bytes >= limit || bytes < -limit) {
                return std::nullopt;
            }
            size = static_cast<qint64>(bytes);
        }
    }

    const QJsonValue notesValue = object.value(u"notes"_s);
    QString notes;
    if (!notesValue.isUndefined() && !notesValue.isNull()) {
        notes = JsonTextWriter::valueText(notesValue);
    }

    // sha256 is lowered here so downloadRelease can compare it with the lower-case hexadecimal
    // that QByteArray::toHex produces.
    return Release{version.toString(),          *published, url.toString(),
                   sha256.toString().toLower(), size,       notes};
}

QJsonObject Release::toJson() const
{
    return QJsonObject{
        {u"version"_s, version}, {u"date"_s, date.toString(Qt::ISODate)},
        {u"url"_s, url},         {u"sha256"_s, sha256},
        {u"size"_s, size},       {u"notes"_s, notes},
    };
}

QString Release::toJsonText() const
{
    // Built by hand because QJsonObject keeps its keys in sorted order, not the manifest's; the
    // size goes out as an unquoted number.
    return u"{\n  \"version\": "_s + JsonTextWriter::quoted(version) + u",\n  \"date\": "_s +
           JsonTextWriter::quoted(date.toString(Qt::ISODate)) + u",\n  \"url\": "_s +
           JsonTextWriter::quoted(url) + u",\n  \"sha256\": "_s + JsonTextWriter::quoted(sha256) +
           u",\n  \"size\": "_s + QString::number(size) + u",\n  \"notes\": "_s +
           JsonTextWriter::quoted(notes) + u"\n}"_s;
}

bool Release::isNewerThan() const
{
    return compareVersions(version) > 0;
}

VersionParts versionParts(QStringView version)
{
    const QStringView text = version.trimmed();
    VersionParts parts{0, 0, 0, 0};
    qsizetype pos = 0;
    const auto major = readNumber(text, pos);
    if (!major) {
        return parts;
    }
    parts[0] = *major;
    // Each later part is read only when its mark is followed by a digit.
    const auto readAfter = [&](QChar mark, qint64 &into) {
        qsizetype at = pos;
        if (!skip(text, at, mark)) {
            return;
        }
        if (const auto value = readNumber(text, at)) {
            into = *value;
            pos = at;
        }
    };
    readAfter(u'.', parts[1]);
    readAfter(u'.', parts[2]);
    readAfter(u'+', parts[3]);
    return parts;
}

int compareVersions(QStringView version, QStringView current)
{
    const VersionParts a = versionParts(version);
    const VersionParts b = versionParts(current);
    // The comparison is lexicographic over major, minor, patch and build. "0.1.3+4" against
    // "0.1.3" differs only in the build, 4 against 0, and gives 1.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

QString shortVersion(QStringView version)
{
    const qsizetype plus = version.indexOf(u'+');
    return (plus < 0 ? version : version.left(plus)).toString();
}

} // namespace pavlune::core
