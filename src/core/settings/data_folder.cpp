/*
 * Maps the editor's data folder to the paths of its files and per-project folders, and turns names
 * taken from the user into single path segments. safeName replaces forbidden characters and
 * trailing dots and spaces, and guards device names. folderName caps that result at
 * maxFolderNameLength with a hash of the raw name, and projectFolderName appends the project hash.
 * Every path is built with paths::join under the PathRules given at construction. Apart from
 * locateIn's one rename, nothing here creates, checks or moves a folder.
 */
#include "core/settings/data_folder.h"

#include "core/settings/project_hash.h"
#include "platform/app_data_location.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

namespace {

bool isForbiddenInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u'<' ||
           c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

bool isWindowsDeviceName(const QString &name)
{
    // The part before the first dot decides, and Windows ignores trailing spaces there.
    QString stem = name.section(u'.', 0, 0);
    // For example, "CON .txt" gives the stem "CON " and then "CON", so it counts as a device name.
    while (stem.endsWith(u' ')) {
        stem.chop(1);
    }
    stem = stem.toUpper();
    static const QStringList fixed = {u"CON"_s,    u"PRN"_s,     u"AUX"_s,   u"NUL"_s,
                                      u"CONIN$"_s, u"CONOUT$"_s, u"CLOCK$"_s};
    if (fixed.contains(stem)) {
        return true;
    }
    // Only COM or LPT followed by a single digit 1 to 9, or superscript one, two or three, counts:
    // "COM1" and "LPT²" are device names, "COM0" and "COM10" are not.
    if (stem.size() == 4 && (stem.startsWith(u"COM"_s) || stem.startsWith(u"LPT"_s))) {
        const QChar digit = stem[3];
        return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
               digit == u'\u00B3';
    }
    return false;
}

} // namespace

DataFolder::DataFolder(QString root, platform::PathRules rules)
    : m_root(std::move(root)), m_rules(rules)
{
}

DataFolder DataFolder::locate()
{
    return DataFolder(locateIn(platform::applicationDataBase()));
}

QString DataFolder::locateIn(const QString &base, platform::PathRules rules)
{
    const QString current = paths::join(base, u"Pavlune"_s, rules);
    const QString legacy = paths::join(base, u"TeskWorks"_s, rules);
    // exists is also true for a file, so a file named Pavlune blocks the rename too; the legacy
    // folder moves only when it is a directory.
    if (!QFileInfo::exists(current) && QFileInfo(legacy).isDir()) {
        QDir().rename(legacy, current); // a failure leaves the old folder where it was
    }
    return current;
}

QString DataFolder::safeName(const QString &name)
{
    if (name.isEmpty()) {
        return u"_"_s;
    }
    QString out = name;
    for (QChar &c : out) {
        if (isForbiddenInName(c)) {
            c = u'_';
        }
    }
    // Walks back from the end only while it meets dots and spaces: "a. b.." becomes "a. b__", and
    // ".." becomes "__".
    for (qsizetype i = out.size() - 1; i >= 0 && (out[i] == u'.' || out[i] == u' '); --i) {
        out[i] = u'_';
    }
    // Checked on the cleaned name, so "nul.txt" becomes "_nul.txt", while "nul." has already
    // become "nul_" and is left alone.
    if (isWindowsDeviceName(out)) {
        out.prepend(u'_');
    }
    return out;
}

QString DataFolder::folderName(const QString &name)
{
    const QString safe = safeName(name);
    if (safe.size() <= maxFolderNameLength) {
        return safe;
    }
    // The hash is taken over the raw name, not the safe one, so two long names that differ only in
    // characters safeName replaced still get different suffixes, barring a hash collision.
    const QString hash = hex8(fnv1a32(name));
    // With 48 and an eight-digit hash, 39 characters are kept, followed by "~" and the hash, 48 in
    // all; the total is 47 when the 39th character is a high surrogate.
    qsizetype kept = maxFolderNameLength - 1 - hash.size();
    if (safe[kept - 1].isHighSurrogate()) {
        --kept; // never half a character
    }
    // The beginning keeps the guard of a device name; a dot or space where it is cut is no
    // longer at the end of the name.
    return safe.left(kept) + u'~' + hash;
}

QString DataFolder::projectFolderName(const QString &name, const QString &projectPath,
                                      platform::PathRules rules)
{
    return folderName(name) + u'-' + projectHash(projectPath, rules);
}

QString DataFolder::settingsFile() const
{
    return paths::join(m_root, u"settings.json"_s, m_rules);
}

QString DataFolder::historyRoot() const
{
    return paths::join(m_root, u"history"_s, m_rules);
}

QString DataFolder::backupsRoot() const
{
    return paths::join(m_root, u"backups"_s, m_rules);
}

QString DataFolder::supabaseRoot() const
{
    return paths::join(m_root, u"supabase"_s, m_rules);
}

QString DataFolder::historyGitDir(const QString &name, const QString &projectPath) const
{
    return paths::join(historyRoot(), projectFolderName(name, projectPath, m_rules) + u".git"_s,
                       m_rules);
}

QString DataFolder::projectBackupsDir(const QString &name, const QString &projectPath) const
{
    return paths::join(backupsRoot(), projectFolderName(name, projectPath, m_rules), m_rules);
}

QString DataFolder::removedPlatformDir(const QString &projectBackupsDir, qint64 epochMs,
                                       const QString &platform) const
{
    // An empty projectBackupsDir falls back to the shared backups/platforms.
    const QString parent = projectBackupsDir.isEmpty() ? backupsRoot() : projectBackupsDir;
    // epochMs is written as a plain decimal number; only the platform name goes through safeName.
    return paths::join({parent, u"platforms"_s, QString::number(epochMs), safeName(platform)},
                       m_rules);
}

QString DataFolder::removedAssetsDir(const QString &name) const
{
    // This folder carries no project hash, so projects with the same name share it.
    return paths::join(backupsRoot(), folderName(name) + u"-removidos"_s, m_rules);
}

QString DataFolder::supabaseTokensFile() const
{
    return paths::join(supabaseRoot(), u"tokens.json"_s, m_rules);
}

QString DataFolder::supabaseSchemaFile(const QString &projectReference) const
{
    return paths::join(supabaseRoot(), u"schema_"_s + safeName(projectReference) + u".json"_s,
                       m_rules);
}

} // namespace pavlune::core
