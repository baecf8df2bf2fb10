#pragma once

#include "platform/path_rules.h"

#include <QString>

namespace pavlune::core {

// The editor's own data folder and its layout:
//
//   settings.json                                  the settings and recent projects
//   history/<name>-<hash8>.git                     a project's version history (bare git)
//   backups/<name>-<hash8>/<YYYYMMDD-HHMMSS>/...    copies taken before a file's first write
//   backups/<name>-<hash8>/platforms/<ms>/<platform>  removed platform folders
//   backups/platforms/<ms>/<platform>              the same without a project backup folder
//   backups/<name>-removidos/<asset path>          copies of removed asset files
//   supabase/tokens.json                           Supabase access tokens
//   supabase/schema_<reference>.json               a cached Supabase table schema
//
// <name> is the project's name, through `folderName` (safe, and cut short when long), and
// <hash8> its project hash. Names that come from the user's files pass through `safeName`, so
// that no name can place a folder outside its parent.
class DataFolder
{
public:
    explicit DataFolder(QString root, platform::PathRules rules = platform::nativePathRules());

    // The data folder of this machine's user (see `locateIn`).
    static DataFolder locate();

    // The folder "Pavlune" inside `base`. When it does not exist and the legacy folder
    // "TeskWorks" beside it does, the legacy folder is renamed to it first; a failure of that
    // is ignored. Nothing is created.
    static QString locateIn(const QString &base,
                            platform::PathRules rules = platform::nativePathRules());

    // `name` made safe as one folder-name segment on Windows and Posix alike: separators,
    // characters Windows forbids (< > : " | ? *) and control characters become "_", as do
    // trailing dots and spaces (so "." and ".." cannot stay); a Windows device name (CON,
    // NUL, COM1, ..., alone or before a dot) gets a leading "_"; an empty name becomes "_".
    // Every other name is returned unchanged.
    static QString safeName(const QString &name);

    // The longest name `folderName` gives: a project's folders under `backups` and `history`
    // add a hash and a few characters, copies below them their own paths, and a name may have
    // 255 bytes on Linux and a whole path 260 characters on Windows.
    static constexpr qsizetype maxFolderNameLength = 48;

    // safeName(name), and when that is longer than `maxFolderNameLength`, its beginning, "~"
    // and the eight-digit FNV-1a hash of the whole of `name`, `maxFolderNameLength` characters
    // in all: names that begin alike still get folders of their own.
    static QString folderName(const QString &name);

    // folderName(name) + "-" + the project hash of `projectPath`.
    static QString projectFolderName(const QString &name, const QString &projectPath,
                                     platform::PathRules rules = platform::nativePathRules());

    const QString &root() const { return m_root; }
    platform::PathRules rules() const { return m_rules; }

    QString settingsFile() const;
    QString historyRoot() const;
    QString backupsRoot() const;
    QString supabaseRoot() const;

    QString historyGitDir(const QString &name, const QString &projectPath) const;
    QString projectBackupsDir(const QString &name, const QString &projectPath) const;
    // Where a removed platform folder goes, under the project's backups folder when one is
    // given (`projectBackupsDir`), else under the shared `backups/platforms`.
    QString removedPlatformDir(const QString &projectBackupsDir, qint64 epochMs,
                               const QString &platform) const;
    QString removedAssetsDir(const QString &name) const;
    QString supabaseTokensFile() const;
    QString supabaseSchemaFile(const QString &projectReference) const;

private:
    QString m_root;
    platform::PathRules m_rules;
};

} // namespace pavlune::core
