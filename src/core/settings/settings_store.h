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

    // The largest settings file read; a larger one is unreadable.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // The name the first save gives an unreadable settings file, beside it, before writing.
    static constexpr const char *keptSuffix = ".unreadable";

    // The settings of the file; the defaults when it is missing, unreadable, not JSON, not an
    // object or holds a value of the wrong type. Never fails, and never blocks: only a regular
    // file of at most `maxFileBytes` is read (a named pipe or a device is unreadable). A file
    // that gave the defaults is kept: the next save first renames it to the file's name with
    // `keptSuffix` (replacing an older one), so the user's recent projects and SDK path can
    // still be recovered by hand. A folder in place of the file is left alone.
    Settings load() const;

    // Writes the settings through a temporary file of a unique name beside the file, which
    // then replaces it in one step: a reader sees the old file or the new one, never half of
    // one, and two saves never write into the same temporary file. Creates the folder when
    // needed. Answers whether the file was written; callers may ignore a failure, as the
    // settings stay valid in memory. After a load that found an unreadable file, the first
    // save keeps that file beside first (see `load`); when it cannot, nothing is written.
    bool save(const Settings &settings) const;

private:
    // Renames the unreadable file that the last load found to its kept name, once; answers
    // false when that fails.
    bool keepUnreadable() const;

    QString m_folder;
    QString m_file;
    const platform::Clock &m_clock;
    platform::PathRules m_rules;
    // Set by a load that found an unreadable file, until a save has kept it beside.
    mutable bool m_keepUnreadable = false;
};

} // namespace pavlune::core
