/*
 * Collects configuration changes as a plan of pending file texts and file moves, then applies them
 * to disk. Each setter reads the current text through `text`, which prefers a pending write over
 * the reader, so successive edits to one file build on each other. `put` records the result and
 * drops it again when it matches the file as read. applyPlan checks every path before touching
 * anything, writes all texts, then performs the moves, and returns the paths changed; refusals are
 * thrown as AppConfigException.
 */
#include "core/app_config/app_config_plan.h"

#include "core/app_config/app_config_exception.h"
#include "core/app_config/app_config_validation.h"
#include "core/project/project_file_reader.h"

#include "yaml/yaml_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

const QString kAndroid = u"android"_s;

// Linear search by path; each path appears at most once per list, because put and setPackageId
// update an existing entry instead of adding another.
AppConfigPlan::Entries::iterator findEntry(AppConfigPlan::Entries &entries, const QString &key)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto &entry) { return entry.first == key; });
}

// A "/"-separated path below the project folder that names nothing outside it.
bool isPlainRelative(const QString &path)
{
    // Rejects empty and absolute paths, backslashes and drive prefixes such as "C:", then any
    // empty, "." or ".." segment, so "a//b" and "a/../b" both fail.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') ||
        (path.size() > 1 && path.at(1) == u':')) {
        return false;
    }
    const QStringList segments = path.split(u'/');
    return std::none_of(segments.begin(), segments.end(), [](const QString &s) {
        return s.isEmpty() || s == u"."_s || s == u".."_s;
    });
}

bool isInsideAndroid(const QString &relative)
{
    // "android/app/x" passes; "android" alone does not, since it lacks the slash after the folder
    // name.
    return isPlainRelative(relative) && relative.startsWith(kAndroid + u'/');
}

QString parentOf(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    // A path without a slash has the empty parent; the loops that climb parents stop there.
    return slash < 0 ? QString() : relative.left(slash);
}

bool canonicalWithin(const QString &canonicalRoot, const QString &canonical)
{
    // An empty root, as for a missing android folder, contains nothing; the "/" check keeps
    // "android2" from counting as inside "android".
    return !canonicalRoot.isEmpty() &&
           (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/'));
}

} // namespace

ProjectTextReader diskTextReader(const QString &projectFolder)
{
    // Captures the folder by value; a path that is not an existing regular file reads as nothing,
    // any other is read as UTF-8.
    return [projectFolder](const QString &relativePath) -> std::optional<QString> {
        const QString full = QDir(projectFolder).filePath(relativePath);
        if (!QFileInfo(full).isFile()) {
            return std::nullopt;
        }
        return readUtf8File(full);
    };
}

AppConfigPlan::AppConfigPlan(ProjectTextReader reader) : m_reader(std::move(reader)) {}

std::optional<QString> AppConfigPlan::text(const QString &path) const
{
    const auto it = std::find_if(m_writes.begin(), m_writes.end(),
                                 [&](const auto &entry) { return entry.first == path; });
    if (it != m_writes.end()) {
        return it->second;
    }
    return m_reader(path);
}

void AppConfigPlan::put(const QString &path, const QString &newText)
{
    // The new text is compared with the reader's text, not with earlier plan entries, so setting a
    // value back to its original removes the pending write.
    const std::optional<QString> onDisk = m_reader(path);
    const auto it = findEntry(m_writes, path);
    if (onDisk && *onDisk == newText) {
        if (it != m_writes.end()) {
            m_writes.erase(it);
        }
        return;
    }
    if (it != m_writes.end()) {
        it->second = newText;
    } else {
        m_writes.emplace_back(path, newText);
    }
}

void AppConfigPlan::setSlot(const ConfigSlot &slot, const QString &value,
                            const std::function<bool(const QString &current)> &when)
{
    const std::optional<QString> current = text(slot.file);
    // A file that does not exist is left alone; no file is created for the slot.
    if (!current) {
        return;
    }
    const QString escaped = escapeForFile(slot.file, value);
    QString result;
    qsizetype last = 0;
    // Each match is rebuilt from groups 1 and 3 around the new value: with group 1 `name: "`,
    // group 2 `Old` and group 3 `"`, the match becomes `name: "New"`; the text between matches is
    // copied unchanged.
    QRegularExpressionMatchIterator it = slot.pattern.globalMatch(*current);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A match whose unescaped value fails `when` keeps its original text.
        if (when && !when(unescapeFromFile(slot.file, m.captured(2)))) {
            continue;
        }
        result += QStringView(*current).mid(last, m.capturedStart() - last);
        result += m.captured(1) + escaped + m.captured(3);
        last = m.capturedEnd();
    }
    result += QStringView(*current).mid(last);
    // With no match the text is unchanged, so put records nothing new.
    put(slot.file, result);
}

void AppConfigPlan::setDisplayName(const QString &name)
{
    // Validation runs before any slot is touched, so a refused name leaves the plan as it was.
    if (const std::optional<QString> refusal = validateDisplayName(name)) {
        throw AppConfigException(*refusal);
    }
    for (const ConfigSlot &slot : displayNameSlots()) {
        setSlot(slot, name);
    }
}

void AppConfigPlan::editPubspec(const QString &key, const QString &value)
{
    const QString path = u"pubspec.yaml"_s;
    const std::optional<QString> current = text(path);
    // A missing pubspec is skipped rather than created.
    if (!current) {
        return;
    }
    yaml::YamlEditor editor(*current);
    editor.update(yaml::YamlPath{yaml::YamlPathElement(key)}, yaml::YamlValue(value));
    put(path, editor.text());
}

void AppConfigPlan::renameProject(const QString &oldName, const QString &newName,
                                  const QStringList &dartFiles)
{
    if (const std::optional<QString> refusal = validatePackageName(newName)) {
        throw AppConfigException(*refusal);
    }
    editPubspec(u"name"_s, newName);

    // Only package imports of the old name change; the trailing slash leaves "package:oldx/"
    // untouched.
    const QString from = u"package:"_s + oldName + u'/';
    const QString to = u"package:"_s + newName + u'/';
    for (const QString &path : dartFiles) {
        const std::optional<QString> current = text(path);
        if (!current || !current->contains(from)) {
            continue;
        }
        QString renamed = *current;
        renamed.replace(from, to);
        put(path, renamed);
    }

    // Name slots change only where they held exactly the old name, ignoring surrounding spaces, so
    // a display name set to something else is kept.
    const auto heldOldName = [&](const QString &value) {
        return value.trimmed() == oldName;
    };
    for (const ConfigSlot &slot : binaryNameSlots()) {
        setSlot(slot, newName, heldOldName);
    }
    for (const ConfigSlot &slot : displayNameSlots()) {
        setSlot(slot, newName, heldOldName);
    }
}

void AppConfigPlan::setVersion(const QString &versionName, const QString &buildNumber)
{
    // Versions "2.3.0" and "17" are written as the pubspec version 2.3.0+17.
    editPubspec(u"version"_s, versionName + u'+' + buildNumber);
}

void AppConfigPlan::setDescription(const QString &description)
{
    editPubspec(u"description"_s, description);
}

void AppConfigPlan::setPackageId(const QString &oldId, const QString &newId,
                                 const std::optional<QString> &mainActivity)
{
    if (const std::optional<QString> refusal = validatePackageId(newId)) {
        throw AppConfigException(*refusal);
    }
    // Without the old id there is nothing to look for in the id files.
    if (oldId.isEmpty()) {
        throw AppConfigException(u"O id atual do app não foi encontrado no projeto."_s);
    }
    if (mainActivity && !isInsideAndroid(*mainActivity)) {
        throw AppConfigException(u"A MainActivity \""_s + *mainActivity +
                                 u"\" não está dentro da pasta android do projeto."_s);
    }

    // Whole-id match: no word character or dot before, no word character after; for com.a.app this
    // spares com.a.app2 and x.com.a.app, but the start of com.a.app.sub still matches.
    const QRegularExpression idPattern(u"(?<![\\w.])"_s + QRegularExpression::escape(oldId) +
                                       u"(?![\\w])"_s);
    for (const QString &path : packageIdFiles()) {
        const std::optional<QString> current = text(path);
        if (!current) {
            continue;
        }
        QString replaced = *current;
        // Backslashes in the new id are doubled, because a regex replacement reads a backslash and
        // digit as a back-reference.
        replaced.replace(idPattern, QString(newId).replace(u'\\', u"\\\\"_s));
        put(path, replaced);
    }

    if (!mainActivity) {
        return;
    }
    const std::optional<QString> source = text(*mainActivity);
    if (!source) {
        return;
    }
    // Only the first package line is rewritten; the \b keeps com.a.app from matching com.a.appx.
    const QRegularExpression packageLine(u"^package\\s+"_s + QRegularExpression::escape(oldId) +
                                             u"\\b"_s,
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch line = packageLine.match(*source);
    if (line.hasMatch()) {
        QString rewritten = *source;
        rewritten.replace(line.capturedStart(), line.capturedLength(), u"package "_s + newId);
        put(*mainActivity, rewritten);
    }

    const QString folder = parentOf(*mainActivity);
    const QString oldTail = u'/' + QString(oldId).replace(u'.', u'/');
    // The file moves only when its folder ends with the old id's segments: for com.a.app to
    // com.b.app, ".../kotlin/com/a/app/MainActivity.kt" goes to
    // ".../kotlin/com/b/app/MainActivity.kt".
    if (!folder.endsWith(oldTail) || oldId == newId) {
        return;
    }
    const QString fileName = mainActivity->mid(folder.size() + 1);
    const QString target = folder.left(folder.size() - oldTail.size()) + u'/' +
                           QString(newId).replace(u'.', u'/') + u'/' + fileName;
    // A repeated call for the same source replaces its target instead of queueing a second move.
    const auto it = findEntry(m_moves, *mainActivity);
    if (it != m_moves.end()) {
        it->second = target;
    } else {
        m_moves.emplace_back(*mainActivity, target);
    }
}

namespace {

void writeText(const QString &projectFolder, const QString &relative, const QString &text)
{
    const QString full = QDir(projectFolder).filePath(relative);
    QByteArray bytes = text.toUtf8();
    // A byte order mark already at the start of the disk file is kept when the new text does not
    // begin with U+FEFF itself.
    if (!text.startsWith(QChar(0xfeff))) {
        QFile existing(full);
        if (existing.open(QIODevice::ReadOnly) && existing.read(3) == "\xEF\xBB\xBF") {
            bytes.prepend("\xEF\xBB\xBF");
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppConfigException(u"Não foi possível gravar \""_s + relative + u"\": "_s +
                                 file.errorString() + u'.');
    }
}

[[noreturn]] void refuseOutsideAndroid(const QString &relative)
{
    throw AppConfigException(u"\""_s + relative +
                             u"\" leva para fora da pasta android do projeto; nada foi movido."_s);
}

// The canonical form of the nearest existing folder at or above `relative`.
QString nearestExistingCanonical(const QString &projectFolder, QString relative)
{
    // Climbs until an existing path is found, so a folder still to be created is judged by its
    // nearest real ancestor.
    while (!relative.isEmpty()) {
        const QFileInfo info(QDir(projectFolder).filePath(relative));
        if (info.exists()) {
            return info.canonicalFilePath();
        }
        relative = parentOf(relative);
    }
    return QFileInfo(projectFolder).canonicalFilePath();
}

QString moveFile(const QString &projectFolder, const QString &source, const QString &target)
{
    const QDir project(projectFolder);
    const QString androidRoot = QFileInfo(project.filePath(kAndroid)).canonicalFilePath();
    const QFileInfo sourceInfo(project.filePath(source));
    // The source file and its folder must both resolve inside android, so neither a linked file
    // nor a linked folder can lead the move elsewhere.
    if (!canonicalWithin(androidRoot, sourceInfo.canonicalFilePath()) ||
        !canonicalWithin(androidRoot, nearestExistingCanonical(projectFolder, parentOf(source)))) {
        refuseOutsideAndroid(source);
    }
    // The target's nearest existing folder must resolve inside android before mkpath creates the
    // rest.
    if (!canonicalWithin(androidRoot, nearestExistingCanonical(projectFolder, parentOf(target)))) {
        refuseOutsideAndroid(target);
    }
    const QString targetFull = project.filePath(target);
    if (!QDir().mkpath(QFileInfo(targetFull).path())) {
        throw AppConfigException(u"Não foi possível criar a pasta de \""_s + target + u"\"."_s);
    }
    QFile file(sourceInfo.filePath());
    // QFile::rename does not overwrite, so a file already at the target ends in a refusal.
    if (!file.rename(targetFull)) {
        throw AppConfigException(u"Não foi possível mover \""_s + source + u"\" para \""_s +
                                 target + u"\": "_s + file.errorString() + u'.');
    }

    // Folders emptied by the move go, up to (not including) the android folder; a link or a
    // folder that resolves elsewhere ends the walk.
    for (QString folder = parentOf(source); isInsideAndroid(folder); folder = parentOf(folder)) {
        const QFileInfo info(project.filePath(folder));
        if (!info.exists() || !info.isDir() || info.isSymLink() ||
            !canonicalWithin(androidRoot, info.canonicalFilePath())) {
            break;
        }
        if (!QDir(info.filePath())
                 .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            break;
        }
        if (!QDir().rmdir(info.filePath())) {
            throw AppConfigException(u"Não foi possível apagar a pasta vazia \""_s + folder +
                                     u"\"."_s);
        }
    }
    return target;
}

} // namespace

QStringList applyPlan(const QString &projectFolder, const AppConfigPlan &plan)
{
    // Every path is checked before the first write, so a bad path leaves all files as they were.
    for (const auto &[path, text] : plan.writes()) {
        if (!isPlainRelative(path)) {
            throw AppConfigException(u"\""_s + path +
                                     u"\" não é um caminho dentro do projeto; nada foi gravado."_s);
        }
    }
    for (const auto &[source, target] : plan.moves()) {
        if (!isInsideAndroid(source)) {
            refuseOutsideAndroid(source);
        }
        if (!isInsideAndroid(target)) {
            refuseOutsideAndroid(target);
        }
    }

    QStringList changed;
    for (const auto &[path, text] : plan.writes()) {
        writeText(projectFolder, path, text);
        changed.append(path);
    }
    for (const auto &[source, target] : plan.moves()) {
        // A source missing on disk is skipped rather than refused, and is not reported as changed.
        if (!QFileInfo::exists(QDir(projectFolder).filePath(source))) {
            continue;
        }
        // Moves run after the writes, so a MainActivity rewritten by setPackageId moves with its
        // new package line.
        changed.append(moveFile(projectFolder, source, target));
    }
    return changed;
}

} // namespace pavlune::core
