/*
 * Playback here is bookkeeping: starting a sound stores a record with a position and a length, and
 * advancing time moves the positions and erases one-shots that have reached their length. A voice
 * is therefore playing exactly while its record is in the map, and calls for an id that has gone
 * do nothing or answer zero, false or an empty string. Clip lengths are cached by name at the
 * first request, misses included.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <cmath>

#include "engine/core/AssetSource.h"

namespace engine {

namespace {
constexpr double kEndTolerance = 1e-6;
}

HeadlessAudioBackend::HeadlessAudioBackend(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}

void HeadlessAudioBackend::SetAssetRoot(const std::filesystem::path& root) {
  root_ = root;
  // Only the remembered misses go, so they are looked up again under the new root; known lengths
  // stay, those from AddClip too.
  std::erase_if(clips_, [](auto& entry) { return !entry.second.has_value(); });
}

void HeadlessAudioBackend::AddClip(const std::string& name, double seconds) { clips_[name] = seconds; }

std::optional<double> HeadlessAudioBackend::LoadClip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::optional<double> length;
  if (!root_.empty()) {
    const auto source = AssetSource::At(root_);
    length = ClipLength(*source, ClipAsset(*source, name));
  }
  return clips_[name] = length;
}

VoiceId HeadlessAudioBackend::Play(const std::string& clip, const PlayOptions& options) {
  auto length = LoadClip(clip);
  if (!length) return kNoVoice;
  // Ids count up from 1, which leaves 0 for kNoVoice.
  const VoiceId id = next_++;
  Voice v;
  v.clip = clip;
  v.length = *length;
  v.volume = options.volume;
  v.loop = options.loop;
  voices_[id] = v;
  return id;
}

void HeadlessAudioBackend::Advance(double seconds) {
  if (paused_ || seconds <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) {
      v.position += seconds;
      if (v.loop) {
        if (v.length > 0) {
          // A step longer than the clip still lands inside it: 0.9 plus 2.3 in a clip of 1 s is
          // 3.2, which wraps to 0.2. A zero length is kept out because fmod by zero gives NaN.
          v.position = std::fmod(v.position, v.length);
          if (v.length - v.position < kEndTolerance) v.position = 0;
        }
      } else if (v.position >= v.length - kEndTolerance) {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void HeadlessAudioBackend::Pause(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void HeadlessAudioBackend::Resume(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void HeadlessAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool HeadlessAudioBackend::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

double HeadlessAudioBackend::Position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.position;
}

float HeadlessAudioBackend::Volume(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.volume * master_;
}

std::string HeadlessAudioBackend::ClipOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? std::string() : it->second.clip;
}

}  // namespace engine
