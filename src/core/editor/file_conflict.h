#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace pavlune::core {

/// A file that changed on disk while its buffer held unsaved edits. Conflicts are told apart
/// by identity, not by their texts: the state holds each one through a shared pointer, and two
/// pointers are the same conflict only when they point at the same object.
struct FileConflict
{
    /// The normalised path of the file, as the disk watcher reported it.
    QString path;
    /// The text found on disk, or the deleted-file marker when the file is gone from disk.
    QString diskText;
    /// What the editor records as the file's disk text when the user keeps its own text:
    /// `diskText`, or for bytes that are not UTF-8 (whose `diskText` is a lossy reading) the
    /// `undecodableDiskText` of those bytes, so that the next save writes over exactly them.
    QString kept;
};

using FileConflictPtr = std::shared_ptr<const FileConflict>;

/// A new conflict, distinct from every other one even with equal texts. `kept` defaults to
/// `diskText`.
inline FileConflictPtr makeFileConflict(QString path, QString diskText,
                                        std::optional<QString> kept = std::nullopt)
{
    QString recorded = kept ? std::move(*kept) : diskText;
    return std::make_shared<const FileConflict>(
        FileConflict{std::move(path), std::move(diskText), std::move(recorded)});
}

} // namespace pavlune::core
