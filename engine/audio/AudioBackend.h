#pragma once
// What the game's sound manager plays sounds through. Clips are named as their files under
// Sounds/ without the extension ("Hit 1" is Sounds/Hit 1.wav; the music is Ogg Vorbis, "Intro" is
// Sounds/Intro.ogg). Each Play starts a new voice.
//
// A voice "is playing" from Play until it ends (a one-shot reached its length), is stopped or its
// backend goes; pausing it (or pausing all audio) keeps it playing but holds its position.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct SDL_RWops;

namespace engine {
class AssetSource;
}

namespace engine {

using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

struct PlayOptions {
  float volume = 1;  // 0..1, times the master volume
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Where Sounds/ is; clips loaded so far are kept.
  virtual void SetAssetRoot(const std::filesystem::path& root) = 0;
  // Loads the clip once; its length in seconds, nullopt when there is no such clip.
  virtual std::optional<double> LoadClip(const std::string& name) = 0;
  // kNoVoice when the clip is missing.
  virtual VoiceId Play(const std::string& clip, const PlayOptions& options = {}) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void StopAll() = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // All audio at once, e.g. while the app is in the background; voices keep their own pause.
  virtual void SetPaused(bool paused) = 0;
  virtual bool Paused() const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Seconds into the clip (a looped voice wraps round); 0 for a voice that is not playing.
  virtual double Position(VoiceId voice) const = 0;
};

// Length of a WAV from its header; nullopt when the file is missing or not a WAV. The stream is
// read from where it stands and left open.
std::optional<double> WavLength(SDL_RWops* in);
std::optional<double> WavLength(const std::filesystem::path& file);

// What the pages of an Ogg Vorbis file say without decoding it: its rate, channels and length
// (the last page's sample position). nullopt when the file is missing, not Vorbis, or cut short.
struct OggVorbisInfo {
  int rate = 0;
  int channels = 0;
  double seconds = 0;
};
std::optional<OggVorbisInfo> ReadOggVorbisInfo(const std::filesystem::path& file);
std::optional<OggVorbisInfo> ReadOggVorbisInfo(std::string_view bytes);

// The file of clip `name` under <root>/Sounds: the .ogg if there is one, else the .wav (which
// need not exist).
std::filesystem::path ClipFile(const std::filesystem::path& root, const std::string& name);
// A clip file's length in seconds, WAV or Ogg Vorbis.
std::optional<double> ClipLength(const std::filesystem::path& file);
// The same two for content read through an asset source (a folder or a pack), as the backends do.
std::string ClipAsset(const AssetSource& source, const std::string& name);
std::optional<double> ClipLength(const AssetSource& source, const std::string& file);

}  // namespace engine
