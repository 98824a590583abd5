/*
 * Caps glibc at two malloc arenas and, on request, trims freed heap memory back to the system.
 */
#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void shareHeapArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory() {
    dropUnsharedCopies();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
