/*
 * Reads and writes one entry of the recent-projects list and the ISO-8601 date-times it stores.
 * fromJson tolerates a missing or unreadable date by using the clock's time instead, but
 * optionalString throws when a field has the wrong type. writeJson stores openedAt as local time
 * without a zone, and parseIsoDateTime reads that text back as local time.
 */
#include "core/settings/recent_project.h"

#include "core/settings/json_text_writer.h"
#include "core/settings/settings.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// The forms of ISO-8601 that Dart's DateTime.parse reads: basic or extended date, an optional
// time with optional seconds and fraction, and an optional zone.
const QRegularExpression &isoPattern()
{
    static const QRegularExpression pattern(
        uR"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"_s);
    return pattern;
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw SettingsFormatException(
            u"O campo \"%1\" de um projeto recente não é um texto."_s.arg(key));
    }
    return value.toString();
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QRegularExpressionMatch m = isoPattern().match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // A group that took no part in the match captures an empty string, which toInt turns into 0,
    // so "2025-03-14" gives midnight.
    const auto number = [&](int group) {
        return m.captured(group).toInt();
    };
    const QDate date(number(1), number(2), number(3));
    const QString fraction = m.captured(7);
    // Only the first three fraction digits count, padded on the right: ".5" gives 500 ms and
    // ".589123" gives 589.
    const int milliseconds =
        fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    // QDate and QTime reject impossible values, so "2025-02-30" or hour 25 give nothing rather
    // than a rolled-over date.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Without a zone, the time is taken as local.
    if (m.captured(8).isEmpty()) {
        return QDateTime(date, time);
    }
    // A "Z" leaves the offset at 0, which is UTC. "+01:30" gives (1 × 60 + 30) × 60 = 5400
    // seconds, and "-0130" the negative of that.
    int offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        offsetSeconds = (number(10) * 60 + number(11)) * 60;
        if (m.captured(9) == u"-"_s) {
            offsetSeconds = -offsetSeconds;
        }
    }
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toLocalTime();
}

QString formatLocalIsoDateTime(const QDateTime &dateTime)
{
    // Converting first means a UTC or offset time is written as the local wall time it stands for,
    // which parseIsoDateTime then reads back as local.
    return dateTime.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

std::optional<RecentProject> RecentProject::fromJson(const QJsonValue &json,
                                                     const platform::Clock &clock,
                                                     platform::PathRules rules)
{
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const QJsonValue path = object.value(u"path"_s);
    if (!path.isString()) {
        return std::nullopt;
    }
    RecentProject project;
    project.path = path.toString();
    // A missing or null name falls back to the path's last segment under rules; a name of another
    // type throws first.
    project.name =
        optionalString(object, u"name"_s).value_or(platform::paths::basename(project.path, rules));
    const std::optional<QString> openedAt = optionalString(object, u"openedAt"_s);
    std::optional<QDateTime> when;
    if (openedAt) {
        when = parseIsoDateTime(*openedAt);
    }
    // An "openedAt" that is present but unparsable is not an error. Like a missing one, it becomes
    // the current time, so the entry is kept.
    project.openedAt = when ? *when : clock.now();
    return project;
}

void RecentProject::writeJson(JsonTextWriter &writer) const
{
    writer.beginObject();
    writer.key(u"path"_s);
    writer.value(path);
    writer.key(u"name"_s);
    writer.value(name);
    writer.key(u"openedAt"_s);
    writer.value(formatLocalIsoDateTime(openedAt));
    writer.endObject();
}

} // namespace pavlune::core
