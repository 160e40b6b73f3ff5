#pragma once
// Sound through SDL_mixer: one mixer channel per playing voice (more channels are allocated
// when all are busy). Without an audio device the game runs silent: it says so once in the log
// and voices still start, last their length in real time and end, so game logic that waits for
// a sound behaves the same.
#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  explicit SdlMixerBackend(std::filesystem::path assetRoot);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool Silent() const { return silent_ != nullptr; }

  void SetAssetRoot(const std::filesystem::path& root) override;
  std::optional<double> LoadClip(const std::string& name) override;
  VoiceId Play(const std::string& clip, const PlayOptions& options = {}) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetPaused(bool paused) override;
  bool Paused() const override { return paused_; }
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  double Position(VoiceId voice) const override;

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    double length = 0;
  };
  struct Voice {
    int channel = -1;
    double length = 0;
    bool loop = false;
    bool paused = false;
    float volume = 1;
    double played = 0;        // seconds heard before the current run
    uint64_t runStart = 0;    // performance counter at the last start or resume; 0 while held
  };
  double Seconds(uint64_t from, uint64_t to) const;
  const Voice* Live(VoiceId voice) const;
  void Hold(Voice& v, uint64_t now);
  void Run(Voice& v, uint64_t now);
  void ApplyVolume(const Voice& v);
  HeadlessAudioBackend* SilentNow() const;

  std::filesystem::path root_;
  std::unordered_map<std::string, Clip> clips_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelVoice_;
  std::unique_ptr<HeadlessAudioBackend> silent_;
  mutable uint64_t silentClock_ = 0;
  VoiceId next_ = 1;
  float master_ = 1;
  bool paused_ = false;
  bool audioInit_ = false;
};

}  // namespace engine
