/*
 * Checks the SDL platform layer from small parsers up to a running app. The early tests use one
 * piece at a time: web address filtering, the locale, lifecycle and key events, size strings. The
 * later ones share a fixture whose scene ends in a click counter, so input is judged by whether
 * the button's call arrived. There an app is initialised, attached to a world and only then given
 * the scene, after which frames are advanced, captured or looped. Events are built by hand, so no
 * real user or device is needed.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>

#include "engine/TestComponents.h"
#include "engine/core/Call.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/IdleWait.h"
#include "engine/platform/SdlApp.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/SdlTestSupport.h"

using namespace engine;

namespace {

TEST(PlatformUrl, OnlyHttpAndHttpsAddressesOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/ricochet", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://user@example.org:8443/x", true},
      {"https://[::1]/", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"market://details?id=game", false},
      {"example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"http://:80/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"; rm -rf ~", false},
      {"https://example.org/\n", false},
      {"", false},
  };
  HeadlessPlatform headless;
  SdlPlatform sdl("RicochetRink", "ricochet-rink-tests", "1.0");
  std::vector<std::string> accepted;
  for (auto [url, ok] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(IsWebUrl(url), ok);
    EXPECT_EQ(headless.OpenURL(url), ok);
    // Accepted addresses are kept in table order for the comparison below. Only refused ones are
    // given to the SDL platform, since a good one would really be opened on the machine running
    // the tests.
    if (ok) accepted.push_back(url);
    else EXPECT_FALSE(sdl.OpenURL(url));  // refused before anything is launched
  }
  // Equality covers order and number too, so a refused address that was recorded, or a good one
  // recorded twice, fails here.
  EXPECT_EQ(headless.OpenedUrls(), accepted);
}

TEST(PlatformLanguage, TheSystemLocaleBecomesALanguageCode) {
  rr_test::PrepareSdl();
  const char* lang = std::getenv("LANG");
  const char* language = std::getenv("LANGUAGE");
  // Copied into strings because setenv and unsetenv may invalidate what getenv returned. The old
  // pointers serve afterwards only to tell unset from empty.
  const std::string savedLang = lang ? lang : "", savedLanguage = language ? language : "";
  // With LANGUAGE gone, LANG is the one of the two left to decide the answer.
  unsetenv("LANGUAGE");
  setenv("LANG", "ru_RU.UTF-8", 1);
  SdlPlatform platform("RicochetRink", "ricochet-rink-tests", "1.2.3");
  EXPECT_EQ(platform.LanguageCode(), "ru_RU");
  setenv("LANG", "de", 1);
  // The same platform object gives a new answer, so the locale is read on each call rather than
  // kept from construction. A language without a region stays as it is, while "ru_RU.UTF-8" above
  // lost its encoding.
  EXPECT_EQ(platform.LanguageCode(), "de");
  if (lang) setenv("LANG", savedLang.c_str(), 1);
  else unsetenv("LANG");
  // No else is needed: LANGUAGE was already unset above.
  if (language) setenv("LANGUAGE", savedLanguage.c_str(), 1);

  EXPECT_EQ(platform.AppVersion(), "1.2.3");
  EXPECT_FALSE(platform.DataDirectory().empty());
  HeadlessPlatform headless("en_US");
  headless.SetLanguageCode("ru_RU");
  EXPECT_EQ(headless.LanguageCode(), "ru_RU");
}

// Records what the world tells components about the app leaving the screen.
class PauseListener : public Component {
  RR_OBJECT(PauseListener, Component)

 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

TEST(PlatformLifecycle, BackgroundAndForegroundReachComponentsOnceEach) {
  World world;
  SdlInput input;
  auto* listener = world.CreateNode("Listener")->AddComponent<PauseListener>();
  // The window field is part of SDL's event union. For types other than SDL_WINDOWEVENT it is left
  // at zero.
  auto send = [&](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    input.HandleEvent(world, e);
  };
  send(SDL_APP_WILLENTERBACKGROUND);
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);  // the same leaving, seen twice
  EXPECT_TRUE(input.InBackground());
  send(SDL_APP_DIDENTERFOREGROUND);
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  // Five events make four calls: the first minimize arrives while already in the background and
  // adds nothing, whereas the second follows a return to the foreground and counts as a new
  // leaving.
  EXPECT_EQ(listener->calls, (std::vector<bool>{true, false, true, false}));

  int backs = 0;
  input.back.Connect([&] { ++backs; });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Android's back key and a desktop's Escape raise the same signal, once per key press.
  key.key.keysym.sym = SDLK_AC_BACK;
  input.HandleEvent(world, key);
  key.key.keysym.sym = SDLK_ESCAPE;
  input.HandleEvent(world, key);
  EXPECT_EQ(backs, 2);
  send(SDL_QUIT);
  EXPECT_TRUE(input.QuitRequested());
}

TEST(PlatformApp, SizesParseAsWidthByHeight) {
  EXPECT_EQ(SdlApp::ParseSize("720x1280"), std::make_pair(720, 1280));
  EXPECT_EQ(SdlApp::ParseSize("1080X1920"), std::make_pair(1080, 1920));
  // Both numbers must be present, positive and within an upper limit, and the whole string must be
  // used: "720x1280px" fails for its tail, "99999x1" for its width.
  for (const char* bad : {"", "720", "x1280", "720x", "0x100", "-5x10", "720x1280px", "7 20x1280", "99999x1"})
    EXPECT_FALSE(SdlApp::ParseSize(bad).has_value()) << bad;
}

// Holds the temporary assets and the click counter for the app tests. The probe is null until
// BuildScene runs and belongs to the world passed in, so it must not be read after that world is
// gone.
class PlatformAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    testing_components::RegisterTestTypes();
    assets.AddBlock("Block", 100, 100);
    assets.AddWav("Tick", 0.5);
  }
  // A grey rink with a red block at world (2, 3) and a button over the top half.
  void BuildScene(World& world) {
    Node* cam = world.CreateNode("Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->BackgroundColor = {0.2f, 0.2f, 0.2f, 1};
    Node* block = world.CreateNode("Block");
    block->SetLocalPosition({2, 3, 0});
    auto* s = block->AddComponent<SpriteRenderer>();
    s->Sprite = "Block";
    s->Color = {1, 0, 0, 1};
    Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    Node* b = world.CreateNode("Button", canvas);
    auto* rt = b->AddComponent<RectTransform>();
    // With a zero size delta the rectangle is exactly its anchors: full width, from half height to
    // the top, as anchor y grows upwards.
    rt->AnchorMin = {0, 0.5f};
    rt->AnchorMax = {1, 1};
    rt->SizeDelta = {0, 0};
    b->AddComponent<Image>()->Color = {0, 0, 1, 0.25f};
    // A click calls Bump by name on the Target node, where the probe counts it. The call is filled
    // in before push_back because the button keeps a copy.
    Call call;
    call.Target = world.CreateNode("Target");
    call.Method = "Bump";
    probe = call.Target->AddComponent<testing_components::Probe>();
    b->AddComponent<Button>()->OnClick.push_back(call);
  }
  rr_test::TempAssets assets;
  testing_components::Probe* probe = nullptr;
};

TEST_F(PlatformAppTest, OffscreenAppFastForwardsAndCapturesAPngOfTheAskedSize) {
  SdlApp app;
  AppOptions options;
  options.offscreen = true;
  options.width = 180;
  options.height = 320;
  options.assetRoot = assets.Root();
  ASSERT_TRUE(app.Init(options));
  World world;
  app.Attach(world);
  BuildScene(world);
  const VoiceId tick = app.Audio().Play("Tick");
  // The sound lasts 0.5 s: after 0.25 it is still playing, and after 0.25 + 0.3 = 0.55 it has
  // ended, however little real time has passed.
  app.Advance(world, 0.25);
  EXPECT_TRUE(app.Audio().IsPlaying(tick));  // the audio keeps the game's time
  app.Advance(world, 0.3);
  EXPECT_FALSE(app.Audio().IsPlaying(tick));

  const auto file = assets.Root() / "shot.png";
  ASSERT_TRUE(app.CaptureFrame(world, file, 90, 160));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 90);
  EXPECT_EQ(loaded->h, 160);
  SDL_FreeSurface(loaded);
  PixelImage img = app.Capture(world);  // the output's own size
  EXPECT_EQ(img.width, 180);
  // Block at (2, 3): 20 px per unit, under the translucent blue of the button.
  auto px = img.At(130, 20 * 5);
  // World (2, 3) lands at x = 90 + 2 * 20 = 130 and y = 160 - 3 * 20 = 100, as pixel y grows
  // downwards. A quarter of blue over red gives about 191 red and 64 blue, so both limits leave
  // room for rounding.
  EXPECT_GT(px[0], 150);
  EXPECT_GT(px[2], 40);
  // This point is in the lower half, clear of button and block, so it shows the bare background:
  // 0.2 * 255 = 51.
  EXPECT_TRUE(rr_test::Near(img.At(90, 240), 51, 51, 51));
  app.Detach(world);
}

// On a fake clock: once the scene is drawn, a second at rest draws no frame and runs
// only the few frames the loop's longest wait allows; a tap wakes it at once.
TEST_F(PlatformAppTest, TheLoopWaitsWhileNothingMovesAndATapWakesIt) {
  SdlApp app;
  AppOptions options;
  options.offscreen = true;
  options.width = 90;
  options.height = 160;
  options.assetRoot = assets.Root();
  ASSERT_TRUE(app.Init(options));
  World world;
  app.Attach(world);
  BuildScene(world);
  // The tap is sent with SDL_PushEvent, so the input has to read SDL's own queue to see it.
  app.Input().SetPumpEvents(true);
  double t = 0;
  constexpr double kTap = 1.5, kEnd = 2;
  bool tapped = false;
  LoopClock clock;
  clock.now = [&] { return t; };
  clock.sleep = [&](double s) { t += s; };
  // Time moves only through sleep and this wait. A wait that would cross 1.5 stops there and
  // returns early, as a real one does when an event comes: starting at 1.4 for 0.25 s, it ends at
  // 1.5, not 1.65.
  clock.waitForEvent = [&](double s) {
    if (!tapped && t < kTap && t + s >= kTap) {
      t = kTap;
      tapped = true;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 45;
        e.button.y = 40;  // the button over the top half
        SDL_PushEvent(&e);
      }
      return;
    }
    t += s;
  };
  app.SetLoopClock(clock);
  int64_t seenFrame = world.Time().frame;
  int framesAtRest = 0;
  long drawnAtRest = -1;
  double heard = -1;  // when the frame that handled the tap came
  app.Run(world, [&] {
    // The callback may run without a new frame having passed, so frames are recognised by a
    // changed frame number.
    if (world.Time().frame != seenFrame) {
      seenFrame = world.Time().frame;
      if (t >= 0.5 && t < kTap) ++framesAtRest;
      // The baseline is taken at the first frame from 0.5 s on, before the comparison below uses
      // it in the same call.
      if (drawnAtRest < 0 && t >= 0.5) drawnAtRest = app.Renderer().FramesDrawn();
      if (heard < 0 && probe->Count > 0) heard = t;
    }
    if (t >= 0.5 && t < kTap) {
      EXPECT_EQ(app.Renderer().FramesDrawn(), drawnAtRest);
    }
    return t < kEnd;
  });
  EXPECT_GT(drawnAtRest, 0);
  // The rest lasts one second, from 0.5 to 1.5, so it holds at most 1 / kLongest full waits; the 2
  // allows for frames at its edges.
  EXPECT_LE(framesAtRest, static_cast<int>(1 / IdleWait::kLongest) + 2);
  EXPECT_EQ(probe->Count, 1);
  EXPECT_GE(heard, kTap);
  EXPECT_LT(heard, kTap + 1.0 / 30);
  app.Detach(world);
}

TEST_F(PlatformAppTest, WindowedAppMapsMouseAndFingersThroughTheLetterboxToTheButton) {
  SdlApp app;
  AppOptions options;
  options.assetRoot = assets.Root();
  options.sound = false;
  options.softwareRenderer = true;  // the same pixels everywhere, and no GPU driver in the way
  if (!app.Init(options)) GTEST_SKIP() << "no window on this machine";
  World world;
  app.Attach(world);
  BuildScene(world);
  app.Window()->SetSize(400, 1000);  // taller than 9:16: bars above and below
  int w, h;
  app.Renderer().OutputSize(&w, &h);
  ASSERT_EQ(w, 400);
  // A 9:16 picture 400 wide is about 711 high, leaving (1000 - 711) / 2, about 144, for each bar.
  const Viewport vp = app.Renderer().CurrentViewport();  // 400 x 711 at y 144
  auto click = [&](int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      app.Input().HandleEvent(world, e);
    }
  };
  click(200, static_cast<int>(vp.y) - 20);  // on the top bar
  EXPECT_EQ(probe->Count, 0);
  click(200, static_cast<int>(vp.y + vp.h * 0.75f));  // the lower half of the picture
  EXPECT_EQ(probe->Count, 0);
  click(200, static_cast<int>(vp.y + vp.h * 0.25f));  // the button
  EXPECT_EQ(probe->Count, 1);
  // A finger, placed as a fraction of the window; a mouse event SDL makes up from it is ignored.
  auto finger = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    app.Input().HandleEvent(world, e);
  };
  // SDL gives finger positions as fractions of the whole window, bars included: (144 + 178) /
  // 1000, about 0.32.
  const float buttonY = (vp.y + vp.h * 0.25f) / h;
  finger(SDL_FINGERDOWN, 0.5f, buttonY);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event fake{};
    fake.type = type;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    fake.button.x = 200;
    fake.button.y = static_cast<int>(vp.y + vp.h * 0.25f);
    app.Input().HandleEvent(world, fake);
  }
  // Still 1: the finger has not lifted yet, and the made-up click in between would have shown as
  // 2.
  EXPECT_EQ(probe->Count, 1);
  // A move of 0.1 is 40 pixels and stays on the button, so lifting there still clicks.
  finger(SDL_FINGERMOTION, 0.6f, buttonY);
  finger(SDL_FINGERUP, 0.6f, buttonY);
  EXPECT_EQ(probe->Count, 2);
  finger(SDL_FINGERDOWN, 0.5f, buttonY);
  // 0.99 is pixel 990, in the bottom bar that starts near 855, so the press is dropped.
  finger(SDL_FINGERUP, 0.5f, 0.99f);  // slid off before lifting
  EXPECT_EQ(probe->Count, 2);
  // The loop runs frames until asked to stop.
  int frames = 0;
  // The callback says yes three times and no on the fourth, and three frames have run: it is asked
  // before each frame, not after.
  app.Run(world, [&] { return ++frames <= 3; });
  EXPECT_EQ(world.Time().frame, 3);
}

}  // namespace
