#pragma once

#include "platform/clock.h"
#include "platform/path_rules.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace pavlune::core {

class JsonTextWriter;

// One entry of the recent-projects list.
struct RecentProject
{
    QString path;       // the project folder
    QString name;       // shown to the user
    QDateTime openedAt; // last opening, local time

    // An entry of the settings file. Nothing when `json` is not an object or has no string
    // "path"; a missing or null "name" reads as the last segment of the path, a missing, null
    // or unreadable "openedAt" as the current time. A "name" or "openedAt" of another type
    // throws `SettingsFormatException`.
    static std::optional<RecentProject>
    fromJson(const QJsonValue &json, const platform::Clock &clock, platform::PathRules rules);

    // Keys "path", "name" and "openedAt" in this order.
    void writeJson(JsonTextWriter &writer) const;

    friend bool operator==(const RecentProject &, const RecentProject &) = default;
};

// A local date and time in ISO-8601 form without a zone, with milliseconds:
// 2025-03-14T09:26:53.589.
QString formatLocalIsoDateTime(const QDateTime &dateTime);

// Reads the date-time forms that Dart's DateTime.parse accepts ("2025-03-14",
// "2025-03-14T09:26:53.589", "2025-03-14 09:26:53Z", "20250314T092653+0100", ...); a time with
// a zone is converted to local time. Nothing for any other text or an impossible date.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

} // namespace pavlune::core
