#pragma once

namespace pavlune::platform {

/// Hands back to the system the memory the allocator was given back and keeps for later
/// allocations. On Linux (glibc) that is most of it: the allocator returns only what lies at the
/// end of each of its heaps, and a program that edits long texts on several threads keeps the
/// rest resident. Elsewhere it does nothing: the Windows heap returns a freed block of 512 KiB
/// or more to the system at once and decommits freed pages of smaller ones by itself.
///
/// It takes tens to hundreds of milliseconds after much editing, and other threads' allocations
/// wait while it goes through their memory: call it off the UI thread, when the work is done.
void releaseFreedMemory();

} // namespace pavlune::platform
