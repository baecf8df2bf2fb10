#pragma once

// Changes below a watched folder as a system reports them, before they become folder events
// (folder_watcher.h). This header is free of Qt: the Windows reader that produces them is
// plain Win32 code.

#include <functional>
#include <string>
#include <vector>

namespace pavlune::platform {

enum class RawChangeAction {
    Added,
    Removed,
    Modified,
    RenamedFrom, // the old name of a rename
    RenamedTo,   // the new name of a rename
    Overflow,    // changes were lost
    RootGone,    // the watched folder went away, or can no longer be watched; nothing follows
};

struct RawFolderChange
{
    RawChangeAction action = RawChangeAction::Modified;
    // The changed entry below the watched folder ("pages\home.dart"); empty for `Overflow`
    // and `RootGone`.
    std::u16string relativePath;
};

// Takes the changes of one report, in the order they happened. Called on the producer's own
// thread.
using RawChangeSink = std::function<void(std::vector<RawFolderChange> changes)>;

// A running producer of raw changes. Destroying it stops it: once the destructor has
// returned, its sink is not called again.
class RawChangeSource
{
public:
    virtual ~RawChangeSource() = default;
};

} // namespace pavlune::platform
