#pragma once

#include "core/app_state/app_state_wiring.h"
#include "core/editor/editor_controller.h"

#include <QString>

#include <optional>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

class FlutterSdk;

/// The base of the controller's command areas: each area holds the controller it belongs to
/// and reaches the document core (the state, `apply`, `commit`) through it. Areas live exactly
/// as long as their controller.
class EditorArea
{
public:
    explicit EditorArea(EditorController &editor);
    EditorArea(const EditorArea &) = delete;
    EditorArea &operator=(const EditorArea &) = delete;

    /// What a command that changes files on disk says when the open files could not be saved
    /// first.
    static QString unsavedFilesText();

protected:
    ~EditorArea() = default;

    using CommitOptions = EditorController::CommitOptions;
    using Transaction = EditorController::Transaction;
    using Operation = EditorController::Operation;

    const EditorState &state() const { return m_editor.state(); }
    std::shared_ptr<const EditorState> snapshot() const { return m_editor.snapshot(); }
    Settings settings() const { return m_editor.settings(); }
    bool apply(const QString &label, const Operation &operation,
               const std::optional<QString> &coalesceKey = std::nullopt,
               const std::optional<QString> &file = std::nullopt)
    {
        return m_editor.apply(label, operation, coalesceKey, file);
    }
    void commit(const FileTexts &texts, const CommitOptions &options)
    {
        m_editor.commit(texts, options);
    }
    void commit(const FileTexts &texts) { m_editor.commit(texts); }
    void select(const std::optional<QString> &id) { m_editor.select(id); }
    /// Publishes `next` as the controller's state (view changes that touch no text).
    void setState(EditorState next) { m_editor.set(std::move(next)); }
    std::optional<QString> appStatePath() const { return m_editor.appStatePath(); }
    std::optional<QString> appStateClass() const { return m_editor.appStateClass(); }
    std::optional<AppStateLink> appStateLink(const QString &path) const
    {
        return m_editor.appStateLink(path);
    }
    std::optional<QString> mainPath() const { return m_editor.mainPath(); }
    std::optional<QString> libDir() const { return m_editor.libDir(); }
    OrderedMap<QString> liveBuffers() const { return m_editor.liveBuffers(); }

    /// The project-relative path of `path` written with "/" (the path itself outside it).
    QString projectRelative(const QString &path) const { return m_editor.projectRelative(path); }
    /// The text of the project's file `relativePath` on disk; none without a project or when
    /// the file cannot be read.
    std::optional<QString> readProjectText(const QString &relativePath) const;
    /// The Flutter SDK of the services; none without one or when it is not found.
    QCoro::Task<std::optional<FlutterSdk>> locateSdk() const;
    /// Saves before a command that changes files on disk. A save that fails or is held back by
    /// a conflict throws a `Refusal` with `unsavedFilesText`.
    QCoro::Task<void> saveBeforeChange();
    /// Records an automatic version; failures are ignored.
    QCoro::Task<void> autoVersion(QString label);
    /// Makes the current class's file import the project file `targetPath`, as an undo step of
    /// its own.
    void ensureImportOf(const std::optional<QString> &targetPath);
    /// Adds the import `uri` to the current class's file, as an undo step of its own.
    void ensureImportUri(const QString &uri);

    /// The history, for a command whose changes are to be one undo step (`UndoStack::Group`).
    UndoStack &undoStack() const { return m_editor.m_undoStack; }
    BackupService *backupService() const { return m_editor.m_backups.get(); }
    VersionStore *versionStore() const { return m_editor.m_versionStore.get(); }

    EditorController &m_editor;
    const EditorServices &m_services;
    platform::TimerSource &m_timers;
    ConsoleModel &m_console;
};

} // namespace pavlune::core
