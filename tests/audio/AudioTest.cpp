/*
 * Checks two audio backends through the same voice calls: play, pause, stop, position. The
 * headless one is a system of the World and moves with game time, so its tests count frames and
 * expect exact positions. The SDL mixer one runs on real time, so its tests wait with SDL_Delay
 * and compare before and after. Both take their clips from WAV files written to a temporary asset
 * folder.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/World.h"
#include "render/SdlTestSupport.h"

using namespace engine;

namespace {

class AudioHeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.AddWav("Whistle", 1.0);
    // As a system of the world the backend advances with world.Frame; without this, positions
    // would stay at 0.
    world.AddSystem(&audio);
  }
  // Frames of one fixed step (0.02 s of game time).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.Time().fixedDeltaTime);
  }
  rr_test::TempAssets assets;
  World world;
  HeadlessAudioBackend audio{assets.Root()};
};

TEST_F(AudioHeadlessTest, AOneSecondOneShotEndsAfterExactlyOneSecondOfGameTimeAndALoopDoesNot) {
  const VoiceId shot = audio.Play("Whistle");
  const VoiceId loop = audio.Play("Whistle", {0.5f, true});
  ASSERT_NE(shot, kNoVoice);
  Steps(49);
  EXPECT_TRUE(audio.IsPlaying(shot));
  // 49 steps of 0.02 s make 0.98 s; the fiftieth reaches the clip's length and ends the voice.
  EXPECT_NEAR(audio.Position(shot), 0.98, 1e-6);
  Steps(1);
  EXPECT_FALSE(audio.IsPlaying(shot));
  EXPECT_EQ(audio.Position(shot), 0);
  EXPECT_TRUE(audio.IsPlaying(loop));
  Steps(125);  // 3.5 s in all
  EXPECT_TRUE(audio.IsPlaying(loop));
  // 3.5 s into a one-second loop is half-way through its fourth pass.
  EXPECT_NEAR(audio.Position(loop), 0.5, 1e-5);
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(AudioHeadlessTest, PlaybackFollowsTheGameClockAndBothKindsOfPause) {
  const VoiceId v = audio.Play("Whistle");
  world.SetTimeScale(0);  // a paused game holds its sounds in this twin
  Steps(100);
  EXPECT_EQ(audio.Position(v), 0);
  world.SetTimeScale(1);
  Steps(10);
  EXPECT_NEAR(audio.Position(v), 0.2, 1e-6);

  audio.Pause(v);
  Steps(100);
  // A paused voice still counts as playing; only IsPaused tells the two apart.
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_TRUE(audio.IsPaused(v));
  EXPECT_NEAR(audio.Position(v), 0.2, 1e-6);
  audio.Resume(v);

  audio.SetPaused(true);
  Steps(100);
  EXPECT_NEAR(audio.Position(v), 0.2, 1e-6);
  // Resuming all audio does not resume a voice paused on its own.
  const VoiceId held = audio.Play("Whistle");
  audio.Pause(held);
  audio.SetPaused(false);
  // Advance moves the backend without a world frame: 0.2 + 0.5 gives 0.7, and the 0.3 further down
  // completes the one-second clip.
  audio.Advance(0.5);
  EXPECT_NEAR(audio.Position(v), 0.7, 1e-6);
  EXPECT_EQ(audio.Position(held), 0);
  audio.Advance(0.3);
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_TRUE(audio.IsPlaying(held));
}

TEST_F(AudioHeadlessTest, ClipsComeFromWavHeadersAndMissingOnesPlayNothing) {
  assets.AddWav("Stereo", 0.25, 44100, 2);
  EXPECT_NEAR(*audio.LoadClip("Whistle"), 1.0, 1e-9);
  // Two channels must not double the length: counting single samples instead of stereo frames
  // would give 0.5.
  EXPECT_NEAR(*audio.LoadClip("Stereo"), 0.25, 1e-9);
  EXPECT_FALSE(audio.LoadClip("Nope").has_value());
  EXPECT_EQ(audio.Play("Nope"), kNoVoice);
  // The RIFF and WAVE tags are there, but no format or data chunk to take a length from.
  assets.AddFile("Sounds/Broken.wav", "RIFF....WAVEjunk");
  EXPECT_FALSE(WavLength(assets.Root() / "Sounds" / "Broken.wav").has_value());
  // The real sounds of the game have lengths.
  EXPECT_NEAR(*WavLength(std::filesystem::path(RR_ASSET_DIR) / "Sounds" / "Goal.wav"), 1.55, 0.01);
  // Volume is the voice's times the master's.
  const VoiceId v = audio.Play("Whistle", {0.5f, false});
  audio.SetMasterVolume(0.5f);
  // 0.5 of the voice times 0.5 of the master, and the master was changed after the voice had
  // started.
  EXPECT_FLOAT_EQ(audio.Volume(v), 0.25f);
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // The mixer is built in the test bodies, since one test must change the audio driver before a
  // device is opened.
  void SetUp() override {
    rr_test::PrepareSdl();
    assets.AddWav("Long", 2.0);
    assets.AddWav("Blip", 0.05);
  }
  rr_test::TempAssets assets;
};

TEST_F(AudioMixerTest, VoicesPlayPauseAndStopOnTheirOwnChannels) {
  SdlMixerBackend mixer(assets.Root());
  ASSERT_FALSE(mixer.Silent());
  EXPECT_NEAR(*mixer.LoadClip("Long"), 2.0, 1e-3);
  EXPECT_EQ(mixer.Play("Nope"), kNoVoice);
  // More voices than the first channel allocation: every one gets a channel.
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(mixer.Play("Long"));
  for (VoiceId v : voices) EXPECT_TRUE(mixer.IsPlaying(v));
  mixer.Pause(voices[0]);
  EXPECT_TRUE(mixer.IsPaused(voices[0]));
  const double held = mixer.Position(voices[0]);
  // Long enough for an unpaused voice to move on.
  SDL_Delay(30);
  EXPECT_EQ(mixer.Position(voices[0]), held);
  mixer.Stop(voices[1]);
  EXPECT_FALSE(mixer.IsPlaying(voices[1]));
  // A stopped voice's channel goes to a new voice; the old id stays stopped.
  const VoiceId next = mixer.Play("Long");
  EXPECT_TRUE(mixer.IsPlaying(next));
  EXPECT_FALSE(mixer.IsPlaying(voices[1]));
  mixer.StopAll();
  for (VoiceId v : voices) EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(AudioMixerTest, WithoutADeviceTheGameRunsSilentAndSoundsStillEnd) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner scope destroys the mixer before the driver setting is put back.
    SdlMixerBackend mixer(assets.Root());
    EXPECT_TRUE(mixer.Silent());
    const VoiceId blip = mixer.Play("Blip");
    ASSERT_NE(blip, kNoVoice);
    EXPECT_TRUE(mixer.IsPlaying(blip));
    // Three times the clip's 0.05 s, as a silent backend still ends its sounds by the clock.
    SDL_Delay(150);
    EXPECT_FALSE(mixer.IsPlaying(blip));
    EXPECT_EQ(mixer.Play("Nope"), kNoVoice);
  }
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
