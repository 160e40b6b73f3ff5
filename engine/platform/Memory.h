#pragma once
// How the process's allocator hands out memory.

namespace engine {

// Pictures, their textures and render targets are blocks of kilobytes to megabytes, made and
// freed at every size as the view zooms and scenes change. The C library's allocator, left to itself, moves
// such blocks onto its heap once one is freed, where the holes they leave are kept from the
// system for good: memory climbs stage after stage. Each large block is asked to be a mapping
// of its own instead, given back whole when freed. Call once, early.
void GiveLargeBlocksBackWhenFreed();

}  // namespace engine
