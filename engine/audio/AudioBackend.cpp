/*
 * Finds a clip's sound file and measures its length in seconds. The lookups prefer Ogg over WAV,
 * and ClipLength picks the parser by extension. WAV length comes from the chunk headers, with
 * SDL's decoder as the fallback; Ogg Vorbis length comes from the sample position of the last
 * pages. Input that cannot be opened or parsed gives nullopt.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL2/SDL.h>

#include "engine/core/AssetSource.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

namespace {
// Little-endian: bytes 44 AC 00 00 give 44100. The top byte is widened before the shift, since
// shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t U64(const unsigned char* p) { return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

std::vector<unsigned char> ReadAll(const std::filesystem::path& file) {
  std::vector<unsigned char> bytes;
  SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!in) return bytes;
  unsigned char chunk[65536];
  size_t got = 0;
  while ((got = SDL_RWread(in, chunk, 1, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  SDL_RWclose(in);
  return bytes;
}
}  // namespace

std::optional<double> WavLength(const std::filesystem::path& file) {
  SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!in) return std::nullopt;
  auto length = WavLength(in);
  SDL_RWclose(in);
  return length;
}

std::optional<double> WavLength(SDL_RWops* in) {
  if (!in) return std::nullopt;
  // Kept for the fallback, which must read the header again; the stream need not begin at 0. The
  // caller still owns the stream and has to close it.
  const Sint64 start = SDL_RWtell(in);
  auto read = [in](unsigned char* to, size_t n) { return SDL_RWread(in, to, 1, n) == n; };
  unsigned char riff[12];
  if (!read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint16_t format = 0, blockAlign = 0;
  uint32_t rate = 0;
  unsigned char header[8];
  // The samples themselves are not read: a data chunk of 176400 bytes with 4-byte frames at 44100
  // Hz gives 1 second.
  while (read(header, 8)) {
    const uint32_t size = U32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (!read(fmt, 16)) return std::nullopt;
      format = U16(fmt);
      rate = U32(fmt + 4);
      blockAlign = U16(fmt + 12);
      // Skips the rest of a longer format chunk plus the pad byte that follows an odd size: 18
      // skips 2, and 17 skips 1 + 1.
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
  // The 0 tells SDL to leave the stream open for its owner.
  if (SDL_RWseek(in, start, RW_SEEK_SET) < 0 || !SDL_LoadWAV_RW(in, 0, &spec, &buffer, &length)) return std::nullopt;
  SDL_FreeWAV(buffer);
  const int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frame <= 0 || spec.freq <= 0) return std::nullopt;
  return static_cast<double>(length / frame) / spec.freq;
}

std::optional<OggVorbisInfo> ReadOggVorbisInfo(const std::filesystem::path& file) {
  const std::vector<unsigned char> b = ReadAll(file);
  return ReadOggVorbisInfo(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

std::optional<OggVorbisInfo> ReadOggVorbisInfo(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::vector<unsigned char> b(data, data + bytes.size());
  // Page header: "OggS", version, flags, granule (8), serial, sequence, CRC, segment count,
  // then the segment table. The first page carries the Vorbis identification packet.
  constexpr size_t kPageHeader = 27;
  if (b.size() < kPageHeader || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
  // Byte 26 is the segment count, with one table byte per segment, so a single segment puts the
  // body at 28. The 16 bytes required next reach through the sample rate, at offsets 12 to 15 of
  // the packet.
  const size_t firstBody = kPageHeader + b[26];
  if (b.size() < firstBody + 16 || b[firstBody] != 1 || std::memcmp(b.data() + firstBody + 1, "vorbis", 6) != 0)
    return std::nullopt;
  OggVorbisInfo info;
  info.channels = b[firstBody + 11];
  info.rate = static_cast<int>(U32(b.data() + firstBody + 12));
  if (info.channels <= 0 || info.rate <= 0) return std::nullopt;
  // Walk the pages to the last whole one: its granule position is the stream's sample count.
  uint64_t samples = 0;
  bool ended = false;
  for (size_t at = 0; at + kPageHeader <= b.size() && std::memcmp(b.data() + at, "OggS", 4) == 0;) {
    const size_t segments = b[at + 26];
    if (at + kPageHeader + segments > b.size()) break;
    size_t body = 0;
    // The table's bytes add up to the body size: 255, 255 and 10 make 520.
    for (size_t i = 0; i < segments; ++i) body += b[at + kPageHeader + i];
    const size_t next = at + kPageHeader + segments + body;
    if (next > b.size()) break;
    const uint64_t granule = U64(b.data() + at + 6);
    // All bits set means no packet ends on this page, so the earlier count stands.
    if (granule != ~uint64_t{0}) samples = granule;
    ended = (b[at + 5] & 4) != 0;
    at = next;
  }
  // Without the end-of-stream flag on the last whole page the file is cut short, and its sample
  // count would give too small a length.
  if (!ended) return std::nullopt;
  info.seconds = static_cast<double>(samples) / info.rate;
  return info;
}

std::filesystem::path ClipFile(const std::filesystem::path& root, const std::string& name) {
  std::filesystem::path ogg = root / "Sounds" / (name + ".ogg");
  // The error_code form reports failure as false instead of throwing. The WAV path is returned
  // unchecked, so that file may not exist.
  std::error_code ec;
  if (std::filesystem::is_regular_file(ogg, ec)) return ogg;
  return root / "Sounds" / (name + ".wav");
}

std::string ClipAsset(const AssetSource& source, const std::string& name) {
  const std::string ogg = "Sounds/" + name + ".ogg";
  return source.Exists(ogg) ? ogg : "Sounds/" + name + ".wav";
}

std::optional<double> ClipLength(const AssetSource& source, const std::string& file) {
  auto bytes = source.Read(file);
  if (!bytes) return std::nullopt;
  if (file.ends_with(".ogg")) {
    const auto info = ReadOggVorbisInfo(std::string_view(*bytes));
    if (!info) return std::nullopt;
    return info->seconds;
  }
  // The stream reads straight from `bytes`, which therefore has to outlive it. A null stream is
  // fine for WavLength, which tests for it.
  SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  auto length = WavLength(in);
  if (in) SDL_RWclose(in);
  return length;
}

std::optional<double> ClipLength(const std::filesystem::path& file) {
  // The comparison is case-sensitive, and whatever is not .ogg is measured as WAV.
  if (file.extension() == ".ogg") {
    const auto info = ReadOggVorbisInfo(file);
    if (!info) return std::nullopt;
    return info->seconds;
  }
  return WavLength(file);
}

}  // namespace engine
