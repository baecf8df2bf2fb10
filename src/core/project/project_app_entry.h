#pragma once

#include "core/widget_tree/parsed_file.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace pavlune::core {

/// The app's entry widget: the first `MaterialApp` (or `MaterialApp.router`) of the project.
/// All fields are absent when there is none.
struct AppEntryInfo
{
    /// The source text of its `theme` argument.
    std::optional<QString> themeSource;
    /// The type name of its `home` argument, when that argument is a call.
    std::optional<QString> homeClass;
    /// The path of the parse that holds it.
    std::optional<QString> file;
    /// The node id of the `MaterialApp` node.
    std::optional<QString> nodeId;

    bool isEmpty() const { return !themeSource && !homeClass && !file && !nodeId; }

    friend bool operator==(const AppEntryInfo &, const AppEntryInfo &) = default;
};

/// Looks for the app's entry in `files`, in their order; within a file, in the order of its
/// widget classes, and within a class's tree in pre-order from the root. The first node whose
/// type is exactly "MaterialApp" or "MaterialApp.router" is the entry. Only the node's
/// properties are looked at: a `home` argument that is not a call leaves `homeClass` absent.
/// Gives the empty `AppEntryInfo` when no file holds one. Null entries of `files` are skipped.
AppEntryInfo findAppEntry(std::span<const std::shared_ptr<const ParsedFile>> files);

/// The entry within one file, searched as `findAppEntry` searches each file; none when the file
/// holds no `MaterialApp`. For callers that keep their parses in another container.
std::optional<AppEntryInfo> findAppEntryInFile(const ParsedFile &file);

} // namespace pavlune::core
