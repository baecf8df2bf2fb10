#pragma once

#include "core/app_config/config_slots.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// Answers the current text on disk of a project file, given its "/"-separated path relative
/// to the project folder, or nothing when the file does not exist.
using ProjectTextReader = std::function<std::optional<QString>(const QString &relativePath)>;

/// A reader of the files below `projectFolder`, decoding them as strict UTF-8 (a file that is
/// not valid UTF-8 throws `ProjectFileException`).
ProjectTextReader diskTextReader(const QString &projectFolder);

/// The staged whole-file texts and file moves of one change of the app's configuration. Every
/// staging operation works on the texts as staged so far, so operations compose in any order;
/// none of them touches the disk. `applyPlan` writes the result.
///
/// Values typed by the user reach each file escaped for that file's format, and names and ids
/// that the file formats could not hold are refused with `AppConfigException` before anything
/// is staged.
class AppConfigPlan
{
public:
    using Entries = std::vector<std::pair<QString, QString>>;

    explicit AppConfigPlan(ProjectTextReader reader);

    const ProjectTextReader &reader() const { return m_reader; }
    /// Path → complete new text, in staging order. Never holds a text equal to the file's text
    /// on disk.
    const Entries &writes() const { return m_writes; }
    /// Source path → target path, in staging order.
    const Entries &moves() const { return m_moves; }
    bool isEmpty() const { return m_writes.empty() && m_moves.empty(); }

    /// The staged text of `path`, else its text on disk; nothing for a missing file.
    std::optional<QString> text(const QString &path) const;
    /// Stages `newText` for `path`, or drops the staged text when `newText` equals the file on
    /// disk.
    void put(const QString &path, const QString &newText);

    /// Writes `name` into every display-name slot. Throws `AppConfigException` for a name with
    /// control characters.
    void setDisplayName(const QString &name);
    /// Renames the package in pubspec.yaml and in the "package:" imports of `dartFiles`, and in
    /// the binary-name and display-name slots that held `oldName`. Throws `AppConfigException`
    /// when `newName` is not a valid package name, `YamlException` for a broken pubspec.
    void renameProject(const QString &oldName, const QString &newName,
                       const QStringList &dartFiles);
    /// Sets the pubspec version to `versionName` + "+" + `buildNumber`.
    void setVersion(const QString &versionName, const QString &buildNumber);
    /// Sets the pubspec description.
    void setDescription(const QString &description);
    /// Replaces the application id `oldId` by `newId` in every file that holds it, rewrites the
    /// package line of `mainActivity` and, when its folder mirrors the old id, moves it into the
    /// folder of the new id. Throws `AppConfigException` when `newId` is not a valid id, `oldId`
    /// is empty, or `mainActivity` lies outside the project's android folder.
    void setPackageId(const QString &oldId, const QString &newId,
                      const std::optional<QString> &mainActivity);

private:
    void setSlot(const ConfigSlot &slot, const QString &value,
                 const std::function<bool(const QString &current)> &when = {});
    void editPubspec(const QString &key, const QString &value);

    ProjectTextReader m_reader;
    Entries m_writes;
    Entries m_moves;
};

/// Writes every staged text of `plan` below `projectFolder` (as UTF-8, keeping a byte-order mark
/// that the file had), then performs every staged move and deletes the folders inside the
/// project's android folder that a move left empty (never a link, nor what lies beyond one).
/// Returns the written paths in staging order, then the move targets. A move whose source is
/// gone is skipped. Throws `AppConfigException` before anything is written when a path names a
/// place outside the project folder or a move leaves the android folder by name; a move whose
/// source or target resolves outside the android folder through a link is refused when its
/// turn comes. Any write, move or deletion that fails throws as well; what was done before
/// stays done.
QStringList applyPlan(const QString &projectFolder, const AppConfigPlan &plan);

} // namespace pavlune::core
