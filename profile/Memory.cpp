#include "Memory.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks below this come from the heap and go back to it; 32 MB is the largest the C
    // library takes. Setting it also stops the library from moving it by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

} // namespace velmora
