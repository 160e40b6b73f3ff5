/*
 * Plays clips on mixer channels and keeps a record of each voice, whose position is reckoned from
 * the performance counter instead of being asked of the mixer. A record names its channel and
 * channelVoice_ names the voice that last took that channel; Live accepts a record only when the
 * two agree and the channel is still active. A voice that ends by itself leaves its record behind
 * until a later Play sweeps it out. When no device opens, the constructor makes a headless
 * backend, and playback calls go to it through SilentNow, which first advances it by the real time
 * passed.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Shared by all backends in the process, so a second one without a device adds no second notice.
std::atomic<bool> g_toldSilent{false};
constexpr int kFirstChannels = 32;
}  // namespace

SdlMixerBackend::SdlMixerBackend(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else {
    audioInit_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) why = Mix_GetError();
  }
  if (!why.empty()) {
    if (!g_toldSilent.exchange(true)) Log("No audio device (" + why + "): the game runs silent");
    // When only opening the mixer failed, the audio subsystem was already started and is given
    // back here; the destructor returns early for a silent backend.
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInit_ = false;
    silent_ = std::make_unique<HeadlessAudioBackend>(root_);
    silentClock_ = SDL_GetPerformanceCounter();
    return;
  }
  // The table follows the number of channels the mixer reports, not the number asked for.
  channelVoice_.assign(Mix_AllocateChannels(kFirstChannels), kNoVoice);
}

SdlMixerBackend::~SdlMixerBackend() {
  if (silent_) return;
  // Teardown goes in the reverse of setup: voices stop, their chunks are freed, the mixer closes,
  // then the subsystem it runs on.
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_)
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
  Mix_CloseAudio();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

HeadlessAudioBackend* SdlMixerBackend::SilentNow() const {
  if (!silent_) return nullptr;
  // Silent voices run on real time: bring them up to now before anyone looks.
  const uint64_t now = SDL_GetPerformanceCounter();
  silent_->Advance(Seconds(silentClock_, now));
  // The clock moves on even when Advance ignores the step because all audio is paused, so the
  // paused stretch is not added after resuming.
  silentClock_ = now;
  return silent_.get();
}

double SdlMixerBackend::Seconds(uint64_t from, uint64_t to) const {
  // The counters are unsigned: a `from` later than `to` would wrap to a huge time.
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlMixerBackend::SetAssetRoot(const std::filesystem::path& root) {
  root_ = root;
  if (silent_) silent_->SetAssetRoot(root);
  // Clips that were missing under the old root get another chance.
  std::erase_if(clips_, [](auto& entry) { return entry.second.chunk == nullptr; });
}

std::optional<double> SdlMixerBackend::LoadClip(const std::string& name) {
  if (auto* s = SilentNow()) return s->LoadClip(name);
  if (auto it = clips_.find(name); it != clips_.end()) {
    if (!it->second.chunk) return std::nullopt;
    return it->second.length;
  }
  // The entry exists before loading and keeps a null chunk on failure, so a missing clip is warned
  // about once and not searched for again until the root changes.
  Clip& clip = clips_[name];
  const auto source = AssetSource::At(root_);
  const std::string file = ClipAsset(*source, name);
  SDL_RWops* sound = source->OpenRW(file);
  const bool found = sound != nullptr;
  // The 1 makes SDL_mixer close the stream, whether or not loading succeeds.
  clip.chunk = found ? Mix_LoadWAV_RW(sound, 1) : nullptr;
  if (!clip.chunk) {
    LogWarning("No sound '" + name + "': " + (found ? std::string(Mix_GetError()) : file + " not in " + root_.string()));
    return std::nullopt;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  // The chunk is already converted to the device's format, so its bytes are counted in that:
  // 16-bit stereo takes 16 / 8 * 2 = 4 bytes a frame, and 176400 bytes at 44100 Hz last 1 s.
  const int frame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  clip.length = frame > 0 && freq > 0 ? static_cast<double>(clip.chunk->alen / frame) / freq : 0;
  return clip.length;
}

// Mix_Playing also counts a paused channel as playing, so a paused voice stays live.
const SdlMixerBackend::Voice* SdlMixerBackend::Live(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return nullptr;
  const int ch = it->second.channel;
  // A finished channel may already carry a newer voice.
  if (ch < 0 || ch >= static_cast<int>(channelVoice_.size()) || channelVoice_[ch] != id || !Mix_Playing(ch))
    return nullptr;
  return &it->second;
}

VoiceId SdlMixerBackend::Play(const std::string& name, const PlayOptions& options) {
  if (auto* s = SilentNow()) return s->Play(name, options);
  if (!LoadClip(name)) return kNoVoice;
  // Forget voices that have ended.
  for (auto it = voices_.begin(); it != voices_.end();)
    it = Live(it->first) ? std::next(it) : voices_.erase(it);
  Mix_Chunk* chunk = clips_[name].chunk;
  int ch = Mix_PlayChannel(-1, chunk, options.loop ? -1 : 0);
  if (ch < 0) {
    // All channels are busy: double them, 32 to 64 at first, and try once more. The new slots
    // belong to no voice yet.
    const int more = static_cast<int>(channelVoice_.size()) * 2;
    channelVoice_.resize(Mix_AllocateChannels(more), kNoVoice);
    ch = Mix_PlayChannel(-1, chunk, options.loop ? -1 : 0);
  }
  if (ch < 0) {
    LogWarning("Sound '" + name + "' not played: " + Mix_GetError());
    return kNoVoice;
  }
  // Under a global pause a new voice starts held, with runStart 0, and its position stays 0 until
  // SetPaused(false) runs it.
  if (paused_) Mix_Pause(ch);
  const VoiceId id = next_++;
  if (ch >= static_cast<int>(channelVoice_.size())) channelVoice_.resize(ch + 1, kNoVoice);
  channelVoice_[ch] = id;
  Voice v;
  v.channel = ch;
  v.length = clips_[name].length;
  v.loop = options.loop;
  v.volume = options.volume;
  v.runStart = paused_ ? 0 : SDL_GetPerformanceCounter();
  voices_[id] = v;
  // A mixer channel keeps the volume of its previous voice, so it is set at each start.
  ApplyVolume(v);
  return id;
}

// Banks the current run in `played`. After 2 s heard, a pause of 5 s and 1 s more, the position is
// 3. Holding twice adds nothing, as runStart is then 0.
void SdlMixerBackend::Hold(Voice& v, uint64_t now) {
  if (v.runStart) v.played += Seconds(v.runStart, now);
  v.runStart = 0;
}

void SdlMixerBackend::Run(Voice& v, uint64_t now) {
  // A voice already running keeps its start; resetting it would lose the time heard since.
  if (!v.runStart) v.runStart = now;
}

void SdlMixerBackend::Stop(VoiceId id) {
  if (auto* s = SilentNow()) return s->Stop(id);
  // The channel is halted only for a live voice, since a newer one may be using it by now.
  if (Live(id)) Mix_HaltChannel(voices_[id].channel);
  voices_.erase(id);
}

void SdlMixerBackend::StopAll() {
  if (auto* s = SilentNow()) return s->StopAll();
  Mix_HaltChannel(-1);
  voices_.clear();
}

void SdlMixerBackend::Pause(VoiceId id) {
  if (auto* s = SilentNow()) return s->Pause(id);
  if (!Live(id)) return;
  Voice& v = voices_[id];
  v.paused = true;
  Mix_Pause(v.channel);
  Hold(v, SDL_GetPerformanceCounter());
}

void SdlMixerBackend::Resume(VoiceId id) {
  if (auto* s = SilentNow()) return s->Resume(id);
  if (!Live(id)) return;
  Voice& v = voices_[id];
  v.paused = false;
  // Under a global pause only the voice's own flag is cleared; SetPaused(false) starts it later.
  if (!paused_) {
    Mix_Resume(v.channel);
    Run(v, SDL_GetPerformanceCounter());
  }
}

void SdlMixerBackend::SetPaused(bool paused) {
  if (auto* s = SilentNow()) {
    // Paused() reads this copy in silent mode too.
    paused_ = paused;
    return s->SetPaused(paused);
  }
  if (paused == paused_) return;
  paused_ = paused;
  const uint64_t now = SDL_GetPerformanceCounter();
  for (auto& [id, v] : voices_) {
    // Voices paused by themselves are already held, and stay so when the global pause lifts.
    if (!Live(id) || v.paused) continue;
    if (paused) {
      Mix_Pause(v.channel);
      Hold(v, now);
    } else {
      Mix_Resume(v.channel);
      Run(v, now);
    }
  }
}

void SdlMixerBackend::ApplyVolume(const Voice& v) {
  // A voice at 0.5 under a master of 0.5 gives 0.25, which is 32 on the mixer's scale of 128.
  const float level = std::clamp(v.volume * master_, 0.f, 1.f);
  Mix_Volume(v.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetVolume(VoiceId id, float volume) {
  if (auto* s = SilentNow()) return s->SetVolume(id, volume);
  if (!Live(id)) return;
  voices_[id].volume = volume;
  ApplyVolume(voices_[id]);
}

void SdlMixerBackend::SetMasterVolume(float volume) {
  master_ = volume;
  if (auto* s = SilentNow()) return s->SetMasterVolume(volume);
  for (auto& [id, v] : voices_)
    if (Live(id)) ApplyVolume(v);
}

bool SdlMixerBackend::IsPlaying(VoiceId id) const {
  if (auto* s = SilentNow()) return s->IsPlaying(id);
  return Live(id) != nullptr;
}

bool SdlMixerBackend::IsPaused(VoiceId id) const {
  if (auto* s = SilentNow()) return s->IsPaused(id);
  const Voice* v = Live(id);
  return v && v->paused;
}

double SdlMixerBackend::Position(VoiceId id) const {
  if (auto* s = SilentNow()) return s->Position(id);
  const Voice* v = Live(id);
  if (!v) return 0;
  // Time banked plus the current run. A loop of 2 s after 5 s is at 1; a one-shot is capped at its
  // length, as the counter can run ahead of the mixer.
  double t = v->played + (v->runStart ? Seconds(v->runStart, SDL_GetPerformanceCounter()) : 0);
  if (v->loop && v->length > 0) return std::fmod(t, v->length);
  return std::min(t, v->length);
}

}  // namespace engine
