#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace pavlune::core {

class JsonTextWriter;

/// A Flutter project found on disk, as the home page lists it.
struct ProjectInfo
{
    /// The pubspec's `name`, or the folder's name when it has none.
    QString name;
    /// The project folder, normalised.
    QString path;
    /// The newest modification time of `pubspec.yaml`, the `lib` folder and the Dart sources
    /// under it (local time).
    QDateTime lastModified;
    /// The platform folders present, in the order "android", "ios", "web", "windows",
    /// "macos", "linux".
    QStringList platforms;

    /// The platform folder names in the order `platforms` lists them.
    static const QStringList &platformOrder();

    /// Keys "name", "path", "lastModified" (local ISO-8601 text) and "platforms", written in
    /// this order.
    void writeJson(JsonTextWriter &writer) const;
    /// The same values as a JSON object (whose keys Qt keeps sorted).
    QJsonObject toJson() const;

    friend bool operator==(const ProjectInfo &, const ProjectInfo &) = default;
};

} // namespace pavlune::core
