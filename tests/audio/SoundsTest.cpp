/*
 * Checks the game's sound layer, from single tracks up to the music of the running game. Most
 * tests use a Sounds component on a "Managers" node: it starts SoundTracks as child nodes, these
 * play voices on a headless backend, and frames of one fixed step move tracks and voices together,
 * so times can be stated exactly. The last fixture boots the whole Application and follows its
 * music through the menus and a stage. The backend in AppServices, the SharedRandom seed and the
 * active settings store are shared by the process, so tests set them before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <deque>
#include <functional>
#include <set>

#include "Application.h"
#include "audio/AudioTypes.h"
#include "audio/PlaySound.h"
#include "audio/SoundSettings.h"
#include "audio/SoundTrack.h"
#include "audio/Sounds.h"
#include "core/SharedRandom.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "core/AppServices.h"
#include "flow/GameManager.h"

using namespace rr;

namespace {

// What a track reported through its callbacks.
struct TrackLog {
  // Filled by the callbacks of one track. An endPosition of -1 means that no end was reported;
  // atEndOfSound is true when the sound played out and false when it was cut short.
  int starts = 0;
  int completes = 0;
  int ends = 0;
  bool atEndOfSound = false;
  float endPosition = -1;

  // The callbacks keep a pointer to this log, so it must neither move nor die before the track.
  // That is why the fixture stores logs in a deque, whose emplace_back leaves existing elements
  // where they are.
  void Watch(SoundTrack* track) {
    track->start_action.Add([this](SoundTrack*) { ++starts; });
    track->complete_action.Add([this](SoundTrack*, float) { ++completes; });
    track->destroy_action.Add([this](SoundTrack*, bool atEnd, float position) {
      ++ends;
      atEndOfSound = atEnd;
      endPosition = position;
    });
  }
};

class SoundTrackTest : public ::testing::Test {
 protected:
  // The clip lengths here are the base of the step counts in the tests: at 0.02 s a step,
  // "Whistle" lasts 50 steps, "Shuffling" 25 and "Hit 1" 10.
  void SetUp() override {
    audio.AddClip("Whistle", 1.0);
    audio.AddClip("Shuffling", 0.5);
    audio.AddClip("Intro", 4.0);
    for (int i = 1; i <= 3; ++i) {
      audio.AddClip("Background " + std::to_string(i), 10.0);
      audio.AddClip("Hit " + std::to_string(i), 0.2);
      audio.AddClip("Hitted " + std::to_string(i), 0.3);
    }
    world.AddSystem(&audio);
    AppServices::Get().audio = &audio;
    manager = world.CreateNode("Managers");
    sounds = manager->AddComponent<Sounds>();
  }
  // Runs before the fixture's members are destroyed, so the shared pointer never outlives the
  // backend it points to.
  void TearDown() override { AppServices::Get().audio = nullptr; }

  // Frames of exactly one fixed step (0.02 s of game time at time scale 1).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.Time().fixedDeltaTime);
  }
  engine::Node* Child(const std::string& name) const { return manager->FindChild(name); }
  // An empty name means that no background track exists, which lets tests compare without a null
  // check.
  std::string BackgroundClip() const {
    SoundTrack* track = sounds->Background();
    return track ? track->AudioSrc()->clip.name : std::string();
  }
  // Voice ids tell a restarted track from one that played on, which clip names cannot do when the
  // same clip is chosen again.
  engine::VoiceId BackgroundVoice() const {
    SoundTrack* track = sounds->Background();
    return track ? track->AudioSrc()->Voice() : engine::kNoVoice;
  }

  engine::HeadlessAudioBackend audio;  // outlives the world's tracks
  std::deque<TrackLog> logs;           // so do the logs their callbacks write into
  engine::World world;
  engine::Node* manager = nullptr;
  Sounds* sounds = nullptr;
};

TEST_F(SoundTrackTest, AOneShotEndsAfterExactlyItsLengthOfGameTimeAndTakesItsObjectWithIt) {
  // A Ref turns false once its object is destroyed, so the test can hold it across the track's end
  // and ask whether the track still lives.
  engine::Ref<SoundTrack> track = sounds->PlaySound("Whistle", false, 1, 0);
  ASSERT_TRUE(track);
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  engine::Node* node = Child("[~SOUND]Whistle");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(track->GetNode(), node);
  EXPECT_TRUE(track->OwnsSceneObject());
  EXPECT_FLOAT_EQ(track->loop_time(), 1.f);

  // 0.98 s played; the next step reaches the full second and ends the track, its node and its
  // voice in the same frame.
  Steps(49);
  ASSERT_TRUE(track);
  EXPECT_NEAR(track->playing_time(), 0.98f, 1e-5f);
  EXPECT_EQ(audio.VoiceCount(), 1u);
  EXPECT_EQ(log.ends, 0);

  Steps(1);
  EXPECT_FALSE(track);
  EXPECT_EQ(Child("[~SOUND]Whistle"), nullptr);
  EXPECT_EQ(audio.VoiceCount(), 0u);
  EXPECT_EQ(log.ends, 1);
  EXPECT_TRUE(log.atEndOfSound);
  // The position has come round to 0 at the end, so it does not show the clip's length.
  EXPECT_NEAR(log.endPosition, 0.f, 1e-5f);
  EXPECT_EQ(log.starts, 0);  // only a delayed track reports its start
  // Further frames must not report the end a second time.
  Steps(10);
  EXPECT_EQ(log.ends, 1);
}

TEST_F(SoundTrackTest, AnEndlessLoopLivesOnUntilItsObjectIsRemovedAndThenReportsAnEarlyEnd) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Shuffling", true, 1, 0);
  ASSERT_TRUE(track);
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  // An endless loop has no finite length, so its end can only come from outside.
  EXPECT_TRUE(std::isinf(track->loop_time()));

  Steps(175);  // 3.5 s: seven passes over a half-second clip
  ASSERT_TRUE(track);
  EXPECT_EQ(log.completes, 7);
  EXPECT_NEAR(track->time_position(), 0.f, 1e-4f);
  EXPECT_NEAR(track->playing_time(), 3.5f, 1e-4f);
  EXPECT_EQ(audio.VoiceCount(), 1u);

  // Five steps into the eighth pass, which gives the end position of 0.1 below.
  Steps(5);
  world.Destroy(track->GetNode());  // how the player figure stops its shuffling
  EXPECT_FALSE(track);
  EXPECT_EQ(audio.VoiceCount(), 0u);
  EXPECT_EQ(log.ends, 1);
  EXPECT_FALSE(log.atEndOfSound);
  EXPECT_NEAR(log.endPosition, 0.1f, 1e-4f);
}

TEST_F(SoundTrackTest, ALoopWithAPlayingTimeEndsWhenThatTimeHasPlayed) {
  // A playing time of 1.2 s over a half-second clip takes 60 steps: two full passes, then 0.2 s of
  // a third. Running out of the given time counts as the end of the sound, although the clip is
  // cut in mid-pass.
  engine::Ref<SoundTrack> track = SoundTrack::PlaySound(manager, *sounds->GetClip("Shuffling"), "Steps", 1, 1, 1.2f, 0);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->GetNode()->Name(), "Steps");
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  Steps(59);
  EXPECT_TRUE(track);
  Steps(1);
  EXPECT_FALSE(track);
  EXPECT_EQ(Child("Steps"), nullptr);
  EXPECT_EQ(log.completes, 2);
  EXPECT_TRUE(log.atEndOfSound);
  EXPECT_NEAR(log.endPosition, 0.2f, 1e-4f);
}

TEST_F(SoundTrackTest, ADelayedTrackIsSilentForItsDelayThenStartsOnceAndPlaysItsFullLength) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Whistle", false, 1, 2);
  ASSERT_TRUE(track);
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  EXPECT_FLOAT_EQ(track->delay_time(), 2.f);
  // The track is made before the first frame, when game time is still 0.
  EXPECT_FLOAT_EQ(track->created_time(), 0.f);

  // One step short of the two-second delay. Life time counts from creation and so includes the
  // wait, while no voice is taken yet.
  Steps(99);
  EXPECT_FALSE(track->was_started());
  EXPECT_EQ(audio.VoiceCount(), 0u);
  EXPECT_EQ(log.starts, 0);
  EXPECT_NEAR(track->life_time(), 1.98f, 1e-4f);

  Steps(1);
  EXPECT_TRUE(track->was_started());
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(audio.VoiceCount(), 1u);
  EXPECT_EQ(track->playing_time(), 0.f);  // counted from the next update

  // The clip's own 50 steps follow the delay in full, so the track lives 150 steps in all.
  Steps(49);
  ASSERT_TRUE(track);
  Steps(1);
  EXPECT_FALSE(track);
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(log.ends, 1);
  EXPECT_TRUE(log.atEndOfSound);
}

TEST_F(SoundTrackTest, GameTimeStandingStillHoldsATrackAndTheGlobalPauseDoesNotEndIt) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Whistle", false, 1, 0);
  Steps(25);
  world.SetTimeScale(0);
  Steps(500);
  ASSERT_TRUE(track);
  EXPECT_NEAR(track->playing_time(), 0.5f, 1e-5f);
  world.SetTimeScale(1);

  // With all audio paused the voice reads as not playing; the track must wait, not end.
  audio.SetPaused(true);
  // Game time runs on here, so only the backend's pause keeps the playing time at 0.5.
  Steps(100);
  ASSERT_TRUE(track);
  EXPECT_NEAR(track->playing_time(), 0.5f, 1e-5f);
  audio.SetPaused(false);

  // 0.5 s plus 24 steps is 0.98 s: neither kind of pause has used up part of the sound.
  Steps(24);
  EXPECT_TRUE(track);
  Steps(1);
  EXPECT_FALSE(track);
}

TEST_F(SoundTrackTest, AOneShotWhoseVoiceRanOutDuringTheGlobalPauseEndsOnceThePauseIsOff) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Whistle", false, 1, 0);
  Steps(10);
  // Stops the voice behind the track's back. During the global pause the track cannot take a
  // silent voice for a finished one, so it waits; one step after the pause it ends, with only 0.2
  // s played.
  audio.Stop(track->AudioSrc()->Voice());
  audio.SetPaused(true);
  Steps(20);
  EXPECT_TRUE(track);
  audio.SetPaused(false);
  Steps(1);
  EXPECT_FALSE(track);
}

TEST_F(SoundTrackTest, ATrackOnAGivenObjectLeavesTheObjectWhenItEnds) {
  engine::Node* figure = world.CreateNode("Figure");
  engine::Ref<SoundTrack> track = SoundTrack::PlaySoundOn(figure, *sounds->GetClip("Hit 1"), 0.5f, 1, 0, 0);
  ASSERT_TRUE(track);
  // The track does not own the figure, so at its end it removes only itself and the AudioSource it
  // added.
  EXPECT_FALSE(track->OwnsSceneObject());
  EXPECT_FLOAT_EQ(audio.Volume(track->AudioSrc()->Voice()), 0.5f);
  engine::Ref<AudioSource> source = track->AudioSrc();
  Steps(10);
  EXPECT_FALSE(track);
  EXPECT_FALSE(source);
  EXPECT_TRUE(figure->IsAlive());
  EXPECT_EQ(world.FindNode("Figure"), figure);
}

TEST_F(SoundTrackTest, DestroyTrackEndsOnceAndHandlersCanBeAskedFor) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Shuffling", true, 1, 0);
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  const int first = track->processing.Add([](SoundTrack*) {});
  const int second = track->processing.Add([](SoundTrack*) {});
  EXPECT_TRUE(SoundTrack::IsHandlerAttached(track->processing, first));
  // An id that Add has not handed out yet must read as not attached.
  EXPECT_FALSE(SoundTrack::IsHandlerAttached(track->processing, second + 1));
  track->processing.Remove(first);
  EXPECT_FALSE(SoundTrack::IsHandlerAttached(track->processing, first));
  EXPECT_TRUE(SoundTrack::IsHandlerAttached(track->processing, second));

  SoundTrack* raw = track.Get();
  raw->DestroyTrack();
  // The repeated call must neither report a second end nor fail.
  raw->DestroyTrack();
  EXPECT_FALSE(track);
  EXPECT_EQ(log.ends, 1);
  EXPECT_FALSE(log.atEndOfSound);
  EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(SoundTrackTest, SeekingPastTheEndWrapsAndReportsThePass) {
  engine::Ref<SoundTrack> track = sounds->PlaySound("Shuffling", true, 1, 0);
  TrackLog& log = logs.emplace_back();
  log.Watch(track.Get());
  Steps(5);
  // 0.7 s in a half-second clip is one finished pass plus 0.2 s. The playing time becomes the 0.7
  // that was asked for; it is not added to the 0.1 already played.
  track->setTimePosition(0.7f);
  EXPECT_NEAR(track->time_position(), 0.2f, 1e-5f);
  EXPECT_NEAR(track->playing_time(), 0.7f, 1e-5f);
  EXPECT_EQ(log.completes, 1);
}

TEST_F(SoundTrackTest, MissingClipsAndMissingSoundPlayNothing) {
  EXPECT_FALSE(sounds->PlaySound("No Such Clip", false, 1, 0));
  // A failed request must not leave an empty sound node behind.
  EXPECT_EQ(manager->ChildCount(), 0u);

  sounds->PlayIntro();
  const engine::VoiceId intro = BackgroundVoice();
  ASSERT_NE(intro, engine::kNoVoice);
  sounds->BackgroundCount = 5;  // "Background 4" and "5" do not exist
  sounds->ChangeBackgroundProbability = 1;
  SharedRandom::Seed(7);
  // A request that picks number 4 or 5 leaves the intro playing, so the loop repeats until an
  // existing clip is picked, 40 times at most.
  for (int i = 0; i < 40 && BackgroundClip() == "Intro"; ++i) sounds->PlayBackground();
  // A missing numbered clip leaves the music as it was; a present one replaces it.
  EXPECT_NE(BackgroundClip(), "Intro");
  Steps(100);  // the intro's fade-out
  EXPECT_EQ(manager->GetComponentsInChildren<SoundTrack>().size(), 1u);

  // From here on there is no backend. The requests must do nothing, and the tracks still alive
  // must get through their updates without one.
  AppServices::Get().audio = nullptr;
  EXPECT_FALSE(sounds->PlaySound("Whistle", false, 1, 0));
  sounds->PlayHit();
  sounds->PlayHitted();
  sounds->PlayIntro();
  sounds->PlayBackground();
  sounds->BackgroundPause();
  sounds->BackgroundUnPause();
  Steps(10);  // the tracks left over lose their backend without harm
  // Requests are logged even when nothing can play, and a random hit appears as "[hit]" rather
  // than by its clip.
  EXPECT_EQ(std::count(sounds->Played.begin(), sounds->Played.end(), "[hit]"), 1);
}

TEST_F(SoundTrackTest, TheRequestLogKeepsOnlyTheLatestRequests) {
  for (int i = 0; i < 1000; ++i) sounds->PlaySound("No Such Clip " + std::to_string(i), false, 1, 0);
  // The log may drop up to half of its entries at once, so its size is only bounded from both
  // sides; the newest request has to be the last entry. Requests for missing clips count too.
  EXPECT_LE(sounds->Played.size(), Sounds::kPlayedKept);
  EXPECT_GE(sounds->Played.size(), Sounds::kPlayedKept / 2);
  EXPECT_EQ(sounds->Played.back(), "No Such Clip 999");
}

TEST_F(SoundTrackTest, RandomVariantsStayWithinTheirCountAndAllComeUp) {
  struct Case {
    const char* pattern;
    std::function<void()> play;
    // Points at the component's own count, so that the loop can set it to the three variants the
    // fixture has clips for.
    int32_t* count;
  };
  const Case cases[] = {{"Hit ", [this] { sounds->PlayHit(); }, &sounds->HitCount},
                        {"Hitted ", [this] { sounds->PlayHitted(); }, &sounds->HittedCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    *c.count = 3;
    // A fixed seed makes the 150 picks the same on every run.
    SharedRandom::Seed(11);
    std::set<std::string> heard;
    for (int i = 0; i < 150; ++i) {
      c.play();
      for (SoundTrack* t : manager->GetComponentsInChildren<SoundTrack>()) {
        heard.insert(t->AudioSrc()->clip.name);
        // No frames run in this loop, so without this the old tracks would pile up and be found
        // again with the next one.
        t->DestroyTrack();
      }
    }
    // Comparing the whole set catches a pick of 0 or 4 as well as a variant that never comes up.
    EXPECT_EQ(heard, (std::set<std::string>{std::string(c.pattern) + "1", std::string(c.pattern) + "2",
                                            std::string(c.pattern) + "3"}));
  }
}

TEST_F(SoundTrackTest, BackgroundMusicChangesAwayFromTheIntroAlwaysAndOtherwiseByItsProbability) {
  SharedRandom::Seed(3);
  // With a probability of 0 only the rule that the intro always gives way can change the music.
  sounds->ChangeBackgroundProbability = 0;
  sounds->PlayIntro();
  const engine::VoiceId intro = BackgroundVoice();
  ASSERT_EQ(BackgroundClip(), "Intro");
  sounds->PlayIntro();
  EXPECT_EQ(BackgroundVoice(), intro);  // not restarted

  sounds->PlayBackground();
  const std::string first = BackgroundClip();
  EXPECT_TRUE(first == "Background 1" || first == "Background 2" || first == "Background 3") << first;
  EXPECT_FLOAT_EQ(audio.Volume(BackgroundVoice()), sounds->BackgroundVolume);
  Steps(100);  // the intro has faded out
  EXPECT_FALSE(audio.IsPlaying(intro));

  const engine::VoiceId numbered = BackgroundVoice();
  // The music is a numbered one now, so the probability of 0 holds and 50 requests leave the same
  // voice playing.
  for (int i = 0; i < 50; ++i) sounds->PlayBackground();
  EXPECT_EQ(BackgroundVoice(), numbered);

  // Certain change: every request starts a new track, and only one background ever exists.
  sounds->ChangeBackgroundProbability = 1;
  engine::VoiceId last = numbered;
  for (int i = 0; i < 5; ++i) {
    sounds->PlayBackground();
    // Voices are compared, not clips, since the same number may be picked twice in a row.
    EXPECT_NE(BackgroundVoice(), last);
    last = BackgroundVoice();
  }
  // Two seconds, enough for the replaced tracks to fade out and leave a single voice.
  Steps(100);
  EXPECT_EQ(manager->GetComponentsInChildren<SoundTrack>().size(), 1u);
  EXPECT_EQ(audio.VoiceCount(), 1u);

  sounds->PlayIntro();
  EXPECT_EQ(BackgroundClip(), "Intro");
  Steps(100);
  EXPECT_EQ(audio.VoiceCount(), 1u);
}

// Music giving way to other music fades out over about a second, on real time (a paused game
// does not hold it), and is then gone; the new music starts at its full volume at once.
TEST_F(SoundTrackTest, ReplacedMusicFadesOutUnderTheNewAndThenEnds) {
  sounds->BackgroundVolume = 0.6f;
  sounds->PlayIntro();
  Steps(10);
  const engine::VoiceId intro = BackgroundVoice();
  sounds->ChangeBackgroundProbability = 1;
  sounds->PlayBackground();
  const engine::VoiceId stage = BackgroundVoice();
  ASSERT_NE(stage, intro);
  // The replaced track goes on under this node name, so for a while two tracks live under the
  // manager while Background already returns the new one.
  EXPECT_NE(Child("Background Fading"), nullptr);
  EXPECT_EQ(manager->GetComponentsInChildren<SoundTrack>().size(), 2u);
  // With game time at a standstill, a fade that counted game time would never end.
  world.Time().timeScale = 0;  // the game pauses meanwhile
  float last = audio.Volume(intro);
  EXPECT_FLOAT_EQ(last, 0.6f);
  int frames = 0;
  // The limit of 500 frames keeps a fade that does not end from hanging the test.
  while (audio.IsPlaying(intro) && frames < 500) {
    world.Frame(0.02f);
    ++frames;
    // The voice may have ended within this frame; its volume is then no part of the fade and must
    // not be compared or stored in last.
    if (!audio.IsPlaying(intro)) break;
    EXPECT_LT(audio.Volume(intro), last) << "frame " << frames;
    last = audio.Volume(intro);
    EXPECT_FLOAT_EQ(audio.Volume(stage), 0.6f);
  }
  EXPECT_LT(last, 0.05f);  // silent when it ends, not cut off mid-sound
  EXPECT_GE(frames, 40);   // at least 0.8 s ...
  EXPECT_LE(frames, 100);  // ... and at most 2 s
  EXPECT_EQ(Child("Background Fading"), nullptr);
  EXPECT_TRUE(audio.IsPlaying(stage));
  EXPECT_EQ(audio.VoiceCount(), 1u);
}

TEST_F(SoundTrackTest, APausedBackgroundKeepsItsPlaceAndLivesOn) {
  sounds->PlayIntro();
  Steps(50);
  sounds->BackgroundPause();
  // Ten seconds of game time, more than the four-second intro lasts, so a pause that let the track
  // or its voice run on would show.
  Steps(500);
  SoundTrack* track = sounds->Background();
  ASSERT_NE(track, nullptr);
  EXPECT_NEAR(track->playing_time(), 1.f, 1e-4f);
  EXPECT_NEAR(audio.Position(track->AudioSrc()->Voice()), 1.0, 1e-4);
  sounds->BackgroundUnPause();
  Steps(50);
  EXPECT_NEAR(track->playing_time(), 2.f, 1e-4f);
}

TEST_F(SoundTrackTest, PlaySoundPlaysItsSoundOnAClickAndWhenCalledByName) {
  // Needed for the lookup by type name further down, which goes through the TypeRegistry.
  RegisterAudioTypes();
  engine::Node* buttonNode = world.CreateNode("Button");
  auto* button = buttonNode->AddComponent<engine::Button>();
  auto* play = buttonNode->AddComponent<PlaySound>();
  play->Sound = "Whistle";
  // Set after Awake hooked the click, as content loading does: the click reads it when it comes.
  button->Click();
  EXPECT_NE(Child("[~SOUND]Whistle"), nullptr);

  const engine::MethodInfo* method = engine::TypeRegistry::Find("PlaySound")->FindMethod("Play");
  ASSERT_NE(method, nullptr);
  // Calls the method through its registered entry, without naming it in code, and must start a
  // sound just as the click does.
  method->invoke(*play, nullptr);
  // No frame has run since the click, so the first whistle is still there beside the second.
  EXPECT_EQ(manager->GetComponentsInChildren<SoundTrack>().size(), 2u);

  world.Destroy(play);
  button->Click();  // the click no longer reaches a removed component
  EXPECT_EQ(manager->GetComponentsInChildren<SoundTrack>().size(), 2u);
}

// The whole game, headless: the manager's music survives the scene loads of the menus and a stage.
class SoundsInTheGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's saves; a
    // folder left by an earlier process with the same id is removed first.
    dataDir = std::filesystem::temp_directory_path() / ("rr-sounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    app->Boot();
    // The singletons are fetched only after the game has run for a moment.
    app->RunHeadless(0.2);
    gm = GameManager::Instance();
    sounds = Sounds::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(sounds, nullptr);
  }
  // The application is destroyed before its data folder is deleted, so it cannot use or write
  // files there afterwards.
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  std::string Clip() const {
    SoundTrack* track = sounds->Background();
    return track ? track->AudioSrc()->clip.name : std::string();
  }
  engine::VoiceId Voice() const {
    SoundTrack* track = sounds->Background();
    return track ? track->AudioSrc()->Voice() : engine::kNoVoice;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
  Sounds* sounds = nullptr;
};

TEST_F(SoundsInTheGameTest, TheIntroPlaysOnThroughTheMenusAndGivesWayToStageMusic) {
  ASSERT_EQ(Clip(), "Intro");
  const engine::VoiceId intro = Voice();
  EXPECT_TRUE(app->HeadlessAudio().IsPlaying(intro));

  gm->GoToState(AppState::StageSelection, true, 0);
  app->RunHeadless(0.2);
  EXPECT_EQ(Voice(), intro);  // the next menu's intro request does not restart it
  EXPECT_TRUE(app->HeadlessAudio().IsPlaying(intro));

  gm->GoToState(AppState::Game, true, 0);
  // Longer than the two seconds a fade may take, so the intro's voice must be gone by the check
  // below.
  app->RunHeadless(2.5);
  // Searching backwards from position 0 can only match at the start, so this tests for the prefix
  // and accepts whichever number was picked.
  EXPECT_EQ(Clip().rfind("Background ", 0), 0u) << Clip();
  const engine::VoiceId stage = Voice();
  EXPECT_FALSE(app->HeadlessAudio().IsPlaying(intro));
  EXPECT_TRUE(app->HeadlessAudio().IsPlaying(stage));

  gm->GoToState(AppState::MainMenu, true, 0);
  app->RunHeadless(2.5);
  EXPECT_EQ(Clip(), "Intro");
  EXPECT_FALSE(app->HeadlessAudio().IsPlaying(stage));
  EXPECT_EQ(sounds->GetNode()->GetComponentsInChildren<SoundTrack>().size(), 1u);
}

// As shipped, the music sits a few decibels under the effects: both files are made to full level,
// so the mix is the volumes the backend is given.
TEST_F(SoundsInTheGameTest, TheMusicPlaysAFewDecibelsUnderTheEffects) {
  SoundTrack* goal = sounds->PlaySound("Goal", false, 1, 0).Get();
  ASSERT_NE(goal, nullptr);
  const float music = app->HeadlessAudio().Volume(Voice());
  const float effect = app->HeadlessAudio().Volume(goal->AudioSrc()->Voice());
  // A ratio of amplitudes in decibels: music at half the effect's volume gives about -6. The
  // limits of -3 and -9 stand for ratios of about 0.71 and 0.35.
  const float db = 20 * std::log10(music / effect);
  EXPECT_LE(db, -3.f);
  EXPECT_GE(db, -9.f);  // under, not lost
}

// The player's music and effects volumes and mute: applied at once to what plays, kept in the
// saves; muted, effects do not play and the music runs on silently, so it comes back in step.
TEST_F(SoundTrackTest, SoundSettingsScaleWhatPlaysAndMuteSilencesIt) {
  engine::MemoryKeyValueStore store;
  // The settings go to a store local to this test; it is taken out again at the end because the
  // active pointer would otherwise outlive it.
  engine::SetActiveStore(&store);
  sounds->BackgroundVolume = 0.8f;
  sounds->PlayIntro();
  SoundTrack* whistle = sounds->PlaySound("Whistle", false, 1, 0).Get();
  ASSERT_NE(whistle, nullptr);
  const engine::VoiceId music = BackgroundVoice(), effect = whistle->AudioSrc()->Voice();
  EXPECT_FLOAT_EQ(audio.Volume(music), 0.8f);

  SoundSettings::SetMusicVolume(0.5f);
  SoundSettings::SetEffectsVolume(0.25f);
  // The track's own 0.8 times the setting's 0.5. The whistle was started at 1 and so lands on the
  // effects setting itself.
  EXPECT_FLOAT_EQ(audio.Volume(music), 0.4f);
  EXPECT_FLOAT_EQ(audio.Volume(effect), 0.25f);
  EXPECT_FLOAT_EQ(store.GetFloat(SoundSettings::MUSIC_VOLUME).value_or(-1), 0.5f);

  SoundSettings::SetMuted(true);
  EXPECT_EQ(audio.Volume(music), 0.f);
  EXPECT_EQ(audio.Volume(effect), 0.f);
  EXPECT_EQ(sounds->PlaySound("Whistle", false, 1, 0).Get(), nullptr) << "a muted game plays nothing new";
  Steps(10);
  SoundSettings::SetMuted(false);
  // The voice ran on at volume 0 while muted, so it keeps its id and its place and only the volume
  // returns.
  EXPECT_EQ(BackgroundVoice(), music) << "the same music, not started again";
  EXPECT_FLOAT_EQ(audio.Volume(music), 0.4f);
  SoundTrack* later = sounds->PlaySound("Whistle", false, 1, 0).Get();
  ASSERT_NE(later, nullptr);
  EXPECT_FLOAT_EQ(audio.Volume(later->AudioSrc()->Voice()), 0.25f);

  // What a damaged or edited save may hold reads as full volume.
  store.SetString(SoundSettings::MUSIC_VOLUME, "loud");
  EXPECT_EQ(SoundSettings::MusicVolume(), 1.f);
  // Above the range, below it, and not a number. NaN compares false with everything, so a plain
  // test for too small or too large would let it through.
  for (float bad : {7.f, -0.5f, std::nanf("")}) {
    store.SetFloat(SoundSettings::EFFECTS_VOLUME, bad);
    EXPECT_EQ(SoundSettings::EffectsVolume(), 1.f) << bad;
  }
  store.SetString(SoundSettings::MUTED, "yes");
  EXPECT_FALSE(SoundSettings::Muted());
  // Reading the setting has a side effect: the unreadable value in the store is overwritten with
  // 0.
  EXPECT_EQ(store.GetInt(SoundSettings::MUTED).value_or(-1), 0) << "replaced, so it is said once";
  // The settings' button steps down by quarters and comes round to full.
  float v = 1;
  std::vector<float> steps;
  for (int i = 0; i < 5; ++i) steps.push_back(v = SoundSettings::NextStep(v));
  // Quarters are exact in binary floating point, so the steps can be compared for equality; after
  // 0 comes 1 again.
  EXPECT_EQ(steps, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.f, 1.f}));
  engine::SetActiveStore(nullptr);
}

}  // namespace
