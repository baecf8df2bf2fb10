#include "platform/memory_release.h"

// Any header of the C library defines __GLIBC__ under glibc: without one before the test, the
// release would do nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pavlune::platform {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace pavlune::platform
