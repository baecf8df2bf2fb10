/*
 * Converts the settings between their JSON form and the Settings value, and derives changed
 * copies. fromJson keeps each field's default for a missing or null key and throws
 * SettingsFormatException at the first key of the wrong type. It quietly skips the recent entries
 * and panel sizes it cannot use. toJsonText writes every key in a fixed order through
 * JsonTextWriter, with null for an absent optional. copyWith and withRecent leave the object they
 * are called on as it is and return a changed copy.
 */
#include "core/settings/settings.h"

#include "core/settings/json_text_writer.h"

#include <QDir>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

namespace {

[[noreturn]] void wrongType(const QString &key, const QString &expected)
{
    // The message names the key and the expected kind of value. It is stored in the
    // std::runtime_error through toStdString, which encodes it as UTF-8.
    throw SettingsFormatException(
        u"O campo \"%1\" das configurações deveria ser %2."_s.arg(key, expected));
}

// A key that is missing or null keeps `fallback`; any other type than the expected one fails
// the whole reading.
bool readBool(const QJsonObject &json, const QString &key, bool fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    if (!value.isBool()) {
        wrongType(key, u"verdadeiro ou falso"_s);
    }
    return value.toBool();
}

std::optional<QString> readString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    // A missing or null key gives nothing, which each caller turns into its own default.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        wrongType(key, u"um texto"_s);
    }
    return value.toString();
}

void writeOptional(JsonTextWriter &writer, const QString &key, const std::optional<QString> &value)
{
    writer.key(key);
    if (value) {
        writer.value(*value);
    } else {
        // An absent value is written as an explicit null, so the key always appears in the file.
        writer.null();
    }
}

void writeBool(JsonTextWriter &writer, const QString &key, bool value)
{
    writer.key(key);
    writer.value(value);
}

} // namespace

SettingsFormatException::SettingsFormatException(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

Settings Settings::fromJson(const QJsonObject &json, const platform::Clock &clock,
                            platform::PathRules rules)
{
    Settings s;
    // flutterSdkPath, projectsRoot and skippedVersion have no default to keep, so a missing key
    // leaves them empty.
    s.flutterSdkPath = readString(json, u"flutterSdkPath"_s);
    s.projectsRoot = readString(json, u"projectsRoot"_s);
    s.autoSave = readBool(json, u"autoSave"_s, s.autoSave);
    s.dailyVersion = readBool(json, u"dailyVersion"_s, s.dailyVersion);
    s.formatOnSave = readBool(json, u"formatOnSave"_s, s.formatOnSave);
    // defaultDevice is a plain string, so a missing or null key keeps the value a fresh Settings
    // starts with.
    s.defaultDevice = readString(json, u"defaultDevice"_s).value_or(s.defaultDevice);
    s.darkTheme = readBool(json, u"darkTheme"_s, s.darkTheme);

    const QJsonValue recent = json.value(u"recent"_s);
    if (!recent.isUndefined() && !recent.isNull()) {
        if (!recent.isArray()) {
            wrongType(u"recent"_s, u"uma lista"_s);
        }
        // Elements that are not objects or lack a string "path" are dropped quietly. An element
        // whose "name" or "openedAt" has the wrong type still throws out of
        // RecentProject::fromJson and fails the whole reading.
        for (const QJsonValue &element : recent.toArray()) {
            if (std::optional<RecentProject> project =
                    RecentProject::fromJson(element, clock, rules)) {
                s.recent.append(std::move(*project));
            }
        }
    }

    const QJsonValue sizes = json.value(u"panelSizes"_s);
    if (!sizes.isUndefined() && !sizes.isNull()) {
        if (!sizes.isObject()) {
            wrongType(u"panelSizes"_s, u"um objeto"_s);
        }
        const QJsonObject object = sizes.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Values that are not numbers are skipped instead of failing the reading.
            if (it.value().isDouble()) {
                s.panelSizes.insert(it.key(), it.value().toDouble());
            }
        }
    }

    s.welcomeDone = readBool(json, u"welcomeDone"_s, s.welcomeDone);
    s.skippedVersion = readString(json, u"skippedVersion"_s);
    return s;
}

QString Settings::toJsonText() const
{
    JsonTextWriter w;
    w.beginObject();
    writeOptional(w, u"flutterSdkPath"_s, flutterSdkPath);
    writeOptional(w, u"projectsRoot"_s, projectsRoot);
    writeBool(w, u"autoSave"_s, autoSave);
    writeBool(w, u"dailyVersion"_s, dailyVersion);
    writeBool(w, u"formatOnSave"_s, formatOnSave);
    w.key(u"defaultDevice"_s);
    w.value(defaultDevice);
    writeBool(w, u"darkTheme"_s, darkTheme);
    w.key(u"recent"_s);
    w.beginArray();
    for (const RecentProject &project : recent) {
        project.writeJson(w);
    }
    w.endArray();
    w.key(u"panelSizes"_s);
    w.beginObject();
    // Keys are written in the container's own iteration order.
    for (auto it = panelSizes.begin(); it != panelSizes.end(); ++it) {
        w.key(it.key());
        w.value(it.value());
    }
    w.endObject();
    writeBool(w, u"welcomeDone"_s, welcomeDone);
    writeOptional(w, u"skippedVersion"_s, skippedVersion);
    w.endObject();
    return w.text();
}

Settings Settings::copyWith(const SettingsChange &change) const
{
    Settings s = *this;
    if (change.flutterSdkPath) {
        s.flutterSdkPath = change.flutterSdkPath;
    }
    // Tested after flutterSdkPath, so a change that both sets the SDK and sets clearSdk leaves it
    // empty.
    if (change.clearSdk) {
        s.flutterSdkPath.reset();
    }
    // projectsRoot and skippedVersion can only be set here: an empty optional in the change leaves
    // the current value in place.
    if (change.projectsRoot) {
        s.projectsRoot = change.projectsRoot;
    }
    s.autoSave = change.autoSave.value_or(s.autoSave);
    s.dailyVersion = change.dailyVersion.value_or(s.dailyVersion);
    s.formatOnSave = change.formatOnSave.value_or(s.formatOnSave);
    s.defaultDevice = change.defaultDevice.value_or(s.defaultDevice);
    s.darkTheme = change.darkTheme.value_or(s.darkTheme);
    if (change.recent) {
        s.recent = *change.recent;
    }
    if (change.panelSizes) {
        s.panelSizes = *change.panelSizes;
    }
    s.welcomeDone = change.welcomeDone.value_or(s.welcomeDone);
    if (change.skippedVersion) {
        s.skippedVersion = change.skippedVersion;
    }
    return s;
}

Settings Settings::withRecent(const QString &path, const QString &name,
                              const platform::Clock &clock, platform::PathRules rules) const
{
    // Relative paths are made absolute against the process's current directory before comparing,
    // so "./app" and its absolute form count as the same project.
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    const auto location = [&](const QString &p) {
        return paths::comparisonKey(paths::absolute(p, here, rules), rules);
    };
    const QString key = location(path);

    Settings s = *this;
    // The new entry goes first with the current time. Older entries follow in their old order,
    // minus any at the same location: reopening B with recent [A, B, C] gives [B, A, C], as long
    // as maxRecent is at least 3.
    s.recent = {RecentProject{path, name, clock.now()}};
    for (const RecentProject &project : recent) {
        // The limit counts the new entry and is checked before each append, so the list never
        // exceeds maxRecent entries.
        if (s.recent.size() >= maxRecent) {
            break;
        }
        if (location(project.path) != key) {
            s.recent.append(project);
        }
    }
    return s;
}

} // namespace pavlune::core
