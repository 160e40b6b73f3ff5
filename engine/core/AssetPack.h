#pragma once
// The content packed into one file, for the installed game and the Android package, where a folder
// of five hundred files is either awkward or impossible to read. Little-endian:
//
//   "RRPACK1\n"                    8 bytes
//   u32 count, u64 whole size      the pack's length as written (less on disk: it was cut short)
//   count times: u16 name length, the name ("Sprites/Puck.svg"), u64 offset, u64 size, u64 hash
//   the assets' bytes, each at its offset
//
// The hash (PackHash) lets a reader tell an entry whose bytes are not what the index says.
// Only the standard library here: the packing tool is built from this file alone (tools/pack/).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kPackMagic{"RRPACK1\n", 8};
inline constexpr size_t kPackHeaderSize = 8 + 4 + 8;
inline constexpr size_t kPackMaxName = 1024;

// Eight bytes a step (read little-endian), each step a bijection of the running value, so any one
// changed word always changes the result; the tail byte by byte. Several times FNV-1a's speed.
inline uint64_t PackHash(const char* data, size_t size) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 14695981039346656037ull;
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word = 0;
    for (int b = 7; b >= 0; --b) word = (word << 8) | p[i + b];
    h = (h ^ word) * kPrime;
    h ^= h >> 32;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}

// A name a pack may hold: relative, '/'-separated, no empty, "." or ".." part, no backslash or NUL.
bool IsPackName(std::string_view name);

// The pack of every file under `folder` (hidden ones left out): the structure (.json, texts) first,
// then the media, each by name, so the same content always gives the same bytes. Throws std::runtime_error naming a file it cannot read.
std::string PackFolder(const std::filesystem::path& folder);
// PackFolder written to `out` (through a temporary file, so a failed run leaves no half pack).
// False with `error` set when it cannot be.
bool WritePack(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error);

}  // namespace engine
