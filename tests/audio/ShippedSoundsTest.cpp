// The game's own sound files, decoded as the mixer plays them: the rate they are made at, the
// music's length and loop seam, and an Ogg file's header read without decoding.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "render/SdlTestSupport.h"

using namespace engine;

namespace {

const std::filesystem::path kSounds = std::filesystem::path(RR_ASSET_DIR) / "Sounds";

// A decoded clip, interleaved stereo floats in -1..1, as the mixer holds it (44100 Hz stereo).
struct Decoded {
  std::vector<float> left, right;
};

Decoded Decode(const std::filesystem::path& file) {
  Decoded out;
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) return out;
  const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
  const size_t frames = chunk->alen / 4;
  for (size_t i = 0; i < frames; ++i) {
    out.left.push_back(s[2 * i] / 32768.f);
    out.right.push_back(s[2 * i + 1] / 32768.f);
  }
  Mix_FreeChunk(chunk);
  return out;
}

// The step from the last sample round to the first, against the steps inside the clip: a click
// at the seam stands out as a step far larger than the music itself makes.
void ExpectSmoothSeam(const std::vector<float>& x, const std::string& what) {
  ASSERT_GT(x.size(), 2u) << what;
  std::vector<float> steps;
  for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
  const size_t at = steps.size() * 999 / 1000;
  std::nth_element(steps.begin(), steps.begin() + at, steps.end());
  const float seam = std::fabs(x.front() - x.back());
  EXPECT_LE(seam, steps[at]) << what << ": the loop's seam jumps more than 99.9% of its own steps";
  EXPECT_LE(seam, 0.1f) << what;
}

class ShippedSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    mixer = std::make_unique<SdlMixerBackend>(RR_ASSET_DIR);
    ASSERT_FALSE(mixer->Silent());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    ASSERT_EQ(freq, 44100);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(format, AUDIO_S16SYS);
  }
  std::unique_ptr<SdlMixerBackend> mixer;
};

TEST_F(ShippedSoundsTest, MusicIsLongOggAtTheMixersRateAndLoopsWithoutAStep) {
  for (const char* name : {"Intro", "Background 1", "Background 2", "Background 3"}) {
    const std::filesystem::path file = ClipFile(RR_ASSET_DIR, name);
    ASSERT_EQ(file.extension(), ".ogg") << name;
    const auto info = ReadOggVorbisInfo(file);
    ASSERT_TRUE(info.has_value()) << name;
    EXPECT_EQ(info->rate, 44100) << name;
    EXPECT_EQ(info->channels, 2) << name;
    EXPECT_GE(info->seconds, 60.0) << name;
    // The backend's length is the header's, and the decoded samples agree to the sample.
    EXPECT_NEAR(*mixer->LoadClip(name), info->seconds, 1.0 / 44100) << name;
    const Decoded d = Decode(file);
    EXPECT_NEAR(static_cast<double>(d.left.size()) / 44100, info->seconds, 1.0 / 44100) << name;
    ExpectSmoothSeam(d.left, std::string(name) + " left");
    ExpectSmoothSeam(d.right, std::string(name) + " right");
  }
}

TEST_F(ShippedSoundsTest, EveryEffectIsAt44100HzAndTheLoopedOneJoinsSmoothly) {
  int effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
    if (entry.path().extension() != ".wav") continue;
    ++effects;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(entry.path().string().c_str(), &spec, &buffer, &length), nullptr) << entry.path();
    SDL_FreeWAV(buffer);
    EXPECT_EQ(spec.freq, 44100) << entry.path();
  }
  EXPECT_GT(effects, 0);
  ExpectSmoothSeam(Decode(kSounds / "Shuffling.wav").left, "Shuffling");
}

TEST(OggVorbisInfoTest, ACutOrForeignFileHasNoInfo) {
  rr_test::TempAssets assets;
  std::ifstream in(kSounds / "Intro.ogg", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1000u);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Cut", whole.substr(0, whole.size() / 2)},  // the last page is missing: no length to trust
      {"Header only", whole.substr(0, 40)},
      {"Not ogg", "RIFF....WAVEjunk"},
      {"Empty", ""},
  };
  for (const auto& c : cases) {
    assets.AddFile(std::string("Sounds/") + c.name + ".ogg", c.bytes);
    const auto file = assets.Root() / "Sounds" / (std::string(c.name) + ".ogg");
    EXPECT_FALSE(ReadOggVorbisInfo(file).has_value()) << c.name;
    EXPECT_FALSE(ClipLength(file).has_value()) << c.name;
  }
  assets.AddFile("Sounds/Whole.ogg", whole);
  EXPECT_EQ(ClipFile(assets.Root(), "Whole").filename(), "Whole.ogg");
  EXPECT_EQ(ClipFile(assets.Root(), "Absent").filename(), "Absent.wav");
}

}  // namespace
