#pragma once
// Audio without a device, whose playback time is the game clock: added to a World it advances
// with every fixed step, or by hand with Advance. A one-shot ends the moment its length has
// passed (within a microsecond, for float steps); a looped voice wraps round.
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class HeadlessAudioBackend : public AudioBackend, public WorldSystem {
 public:
  // Clip lengths are read from <assetRoot>/Sounds/<name>.ogg or .wav.
  explicit HeadlessAudioBackend(std::filesystem::path assetRoot = {});

  // A clip of this length, with or without a file behind it.
  void AddClip(const std::string& name, double seconds);
  void Advance(double seconds);
  void FixedStep(World&, float dt) override { Advance(dt); }

  void SetAssetRoot(const std::filesystem::path& root) override;
  std::optional<double> LoadClip(const std::string& name) override;
  VoiceId Play(const std::string& clip, const PlayOptions& options = {}) override;
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  void StopAll() override { voices_.clear(); }
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool Paused() const override { return paused_; }
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override { master_ = volume; }
  bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
  bool IsPaused(VoiceId voice) const override;
  double Position(VoiceId voice) const override;

  // For checks: what a voice would sound at, and how many are alive.
  float Volume(VoiceId voice) const;
  float MasterVolume() const { return master_; }
  size_t VoiceCount() const { return voices_.size(); }
  std::string ClipOf(VoiceId voice) const;

 private:
  struct Voice {
    std::string clip;
    double length = 0;
    double position = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };
  std::filesystem::path root_;
  std::unordered_map<std::string, std::optional<double>> clips_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1;
  bool paused_ = false;
};

}  // namespace engine
