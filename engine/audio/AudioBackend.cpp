#include "engine/audio/AudioBackend.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine {

namespace {
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<double> WavLength(const std::filesystem::path& file) {
  SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!in) return std::nullopt;
  struct Closer {
    SDL_RWops* rw;
    ~Closer() { SDL_RWclose(rw); }
  } closer{in};
  auto read = [in](unsigned char* to, size_t n) { return SDL_RWread(in, to, 1, n) == n; };
  unsigned char riff[12];
  if (!read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint16_t format = 0, blockAlign = 0;
  uint32_t rate = 0;
  unsigned char header[8];
  while (read(header, 8)) {
    const uint32_t size = U32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (!read(fmt, 16)) return std::nullopt;
      format = U16(fmt);
      rate = U32(fmt + 4);
      blockAlign = U16(fmt + 12);
      SDL_RWseek(in, size - 16 + (size & 1), RW_SEEK_CUR);
    } else if (std::memcmp(header, "data", 4) == 0) {
      // Plain PCM / float / extensible: whole frames of blockAlign bytes.
      if ((format == 1 || format == 3 || format == 0xFFFE) && rate > 0 && blockAlign > 0)
        return static_cast<double>(size / blockAlign) / rate;
      break;
    } else {
      SDL_RWseek(in, size + (size & 1), RW_SEEK_CUR);
    }
  }
  // A compressed WAV: let SDL decode it and measure.
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) return std::nullopt;
  SDL_FreeWAV(buffer);
  const int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frame <= 0 || spec.freq <= 0) return std::nullopt;
  return static_cast<double>(length / frame) / spec.freq;
}

}  // namespace engine
