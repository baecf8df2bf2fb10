#pragma once

#include "core/settings/settings.h"

namespace pavlune::core {

// Reads and writes the settings file, "settings.json" in the data folder.
class SettingsStore
{
public:
    // The store of "settings.json" in this user's data folder (`DataFolder::locate`).
    SettingsStore();

    // The store of "settings.json" in `folder`.
    explicit SettingsStore(QString folder, const platform::Clock &clock = platform::systemClock(),
                           platform::PathRules rules = platform::nativePathRules());

    const QString &filePath() const { return m_file; }

    // The settings of the file; the defaults when it is missing, unreadable, not JSON, not an
    // object or holds a value of the wrong type. Never fails.
    Settings load() const;

    // Writes the settings through a temporary file of a unique name beside the file, which
    // then replaces it in one step: a reader sees the old file or the new one, never half of
    // one, and two saves never write into the same temporary file. Creates the folder when
    // needed. Answers whether the file was written; callers may ignore a failure, as the
    // settings stay valid in memory.
    bool save(const Settings &settings) const;

private:
    QString m_folder;
    QString m_file;
    const platform::Clock &m_clock;
    platform::PathRules m_rules;
};

} // namespace pavlune::core
