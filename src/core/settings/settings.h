#pragma once

#include "core/settings/recent_project.h"
#include "platform/clock.h"
#include "platform/path_rules.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <stdexcept>

namespace pavlune::core {

// The settings file does not have the shape of the settings (a value of the wrong type).
// Reading the file catches it and falls back to the defaults.
class SettingsFormatException : public std::runtime_error
{
public:
    explicit SettingsFormatException(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Panel widths by key ("left", "right", "code").
using PanelSizes = QMap<QString, double>;

struct SettingsChange;

// The user's preferences. A change makes a new value (`copyWith`, `withRecent`); the defaults
// below are also what a missing or unreadable settings file gives.
struct Settings
{
    static constexpr qsizetype maxRecent = 12;

    std::optional<QString> flutterSdkPath; // none: find the SDK
    std::optional<QString> projectsRoot;   // the folder whose projects the home page lists
    bool autoSave = false;                 // save one second after the last change
    bool dailyVersion = true;              // record an automatic version once a day
    bool formatOnSave = true;
    QString defaultDevice = QStringLiteral("phone"); // "phone", "tablet", "desktop", "custom"
    bool darkTheme = true;
    QList<RecentProject> recent; // newest first, at most `maxRecent`
    PanelSizes panelSizes;
    bool welcomeDone = false;              // the first-start wizard has been completed
    std::optional<QString> skippedVersion; // a release the user chose not to be offered again

    // Reads each known key with its type; a missing or null key keeps the default, a value of
    // another type throws `SettingsFormatException`. Unknown keys are ignored. "recent" and
    // "panelSizes" drop the elements they cannot use (an entry without a string "path", a
    // size that is not a number).
    static Settings fromJson(const QJsonObject &json,
                             const platform::Clock &clock = platform::systemClock(),
                             platform::PathRules rules = platform::nativePathRules());

    // The settings file's text: every key in the order of the fields above, optional values
    // written as null, two-space indentation, line feeds.
    QString toJsonText() const;

    // A copy in which every given field replaces the old value; `clearSdk` removes the SDK
    // path whatever else is given.
    Settings copyWith(const SettingsChange &change) const;

    // A copy whose recent list starts with `path` and `name` opened now, followed by the old
    // entries that name another location (compared as absolute, normalised paths by `rules`),
    // cut to `maxRecent`.
    Settings withRecent(const QString &path, const QString &name,
                        const platform::Clock &clock = platform::systemClock(),
                        platform::PathRules rules = platform::nativePathRules()) const;

    friend bool operator==(const Settings &, const Settings &) = default;
};

// The arguments of `Settings::copyWith`: an absent field keeps the old value.
struct SettingsChange
{
    std::optional<QString> flutterSdkPath;
    std::optional<QString> projectsRoot;
    std::optional<bool> autoSave;
    std::optional<bool> dailyVersion;
    std::optional<bool> formatOnSave;
    std::optional<QString> defaultDevice;
    std::optional<bool> darkTheme;
    std::optional<QList<RecentProject>> recent;
    std::optional<PanelSizes> panelSizes;
    std::optional<bool> welcomeDone;
    std::optional<QString> skippedVersion;
    bool clearSdk = false;
};

} // namespace pavlune::core
