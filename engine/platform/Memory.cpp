#include "engine/platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's own headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void GiveLargeBlocksBackWhenFreed() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the allocator raising it after each large block freed.
  constexpr int kLargeBlock = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace engine
