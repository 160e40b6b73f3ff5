#include "engine/platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's own headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void GiveLargeBlocksBackWhenFreed() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the allocator raising it after each large block freed.
  // 64 KB: most pictures, their turned copies and texts are a few hundred kilobytes, and made
  // and freed on the heap they left it a quarter free over ten minutes of play.
  constexpr int kLargeBlock = 64 << 10;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace engine
