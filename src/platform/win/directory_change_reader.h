#pragma once

// Reading the changes below a folder with ReadDirectoryChangesW, in plain Win32.
#ifdef _WIN32

#include "platform/raw_folder_change.h"

#include <memory>
#include <string>

namespace pavlune::platform::win {

// Starts reading the changes of every file and folder below `root` (an absolute path with
// "\" separators) on a thread of its own, which hands each report to `sink`. The first read
// is placed before this returns, so that no change made after it is missed. Null when the
// folder cannot be opened or is no folder.
//
// An overflow of the system's buffer is reported as `Overflow`, and reading goes on. When the
// folder is deleted, renamed or moved (or one above it is), or can no longer be read, the
// reader reports `RootGone` and ends; a rename is seen within about a second, as it ends no
// request of its own.
std::unique_ptr<RawChangeSource> startDirectoryChangeReader(const std::u16string &root,
                                                            RawChangeSink sink);

} // namespace pavlune::platform::win

#endif
