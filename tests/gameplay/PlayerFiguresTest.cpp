// The game's own figures: the skater and goalkeeper templates with their animators, as the
// stages use them, and the shooter of a real stage swinging back while the joystick is dragged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/SharedRandom.h"
#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/figures/Player.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/Attack.h"
#include "teams/CommandManager.h"

using namespace rr;

namespace player_figures_test {

// Checks the skater and goalkeeper prefabs, first in a bare world and then inside a booted
// application. The first fixture owns its resources and world, registers the game types, resets
// the settings and picks the two teams, so its tests can instantiate prefabs and step frames by
// hand. A test typically calls a Player method or delivers a contact, lets time pass, then reads
// the animator's state name, a rotation or a sprite. The second fixture runs a whole Application
// on a temporary data directory, reaches a stage through GameManager and feeds pointer events to
// the puck. Animations advance with frames, so the order of call, run and check matters
// throughout.
class PlayerFiguresTest : public ::testing::Test {
 protected:
  PlayerFiguresTest() {
    RegisterGameTypes();
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
    // With a fixed seed, draws from SharedRandom repeat from run to run, which matters to the
    // tests that count distinct variants.
    SharedRandom::Seed(11);
    world.CreateNode("Sounds")->AddComponent<Sounds>();
    teams = world.CreateNode("Teams")->AddComponent<CommandManager>();
    teams->SetDataForGame(Command::Canada, Command::Russia, FormType::Dark);
  }
  // The settings and lists are static and outlive the fixture, so they are reset here too, or
  // changes would leak into the next test. This body runs before the world and the assets are
  // destroyed.
  ~PlayerFiguresTest() override {
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
  }

  // The loaded prefab is dereferenced at once, so templ must name an existing one, relative to
  // Prefabs/.
  Player* Make(const char* templ) {
    engine::Node* n = world.Instantiate(*assets.LoadPrefab(std::string("Prefabs/") + templ));
    return n->GetComponent<Player>();
  }
  // Steps in frames of 0.02 s, at least one for a positive span: Run(0.04f) gives two. The float
  // sum rounds, so a longer span can end slightly off its nominal frame count.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) world.Frame(0.02f);
  }
  static engine::Animator* Anim(Player* p) { return p->GetComponent<engine::Animator>(); }
  static std::string State(engine::Animator* a) { return a->GetCurrentStateInfo().name; }
  // The states a running animator passes through, each counted when it is first seen.
  std::vector<std::string> Watch(engine::Animator* a, float seconds) {
    std::vector<std::string> seen;
    for (float t = 0; t < seconds; t += 0.02f) {
      world.Frame(0.02f);
      const std::string s = State(a);
      // Only a change of name adds an entry, so a state held for many frames counts once, but
      // coming back to it after another state counts again. A state shorter than a frame can be
      // missed.
      if (seen.empty() || seen.back() != s) seen.push_back(s);
    }
    return seen;
  }
  // Calls the collision handler directly with a throwaway puck, so no physics step is needed. The
  // speed is set 5 above the figure's own StrengthToHitted, so the knock stays over the threshold
  // whatever the prefab holds.
  void Knock(Player* p) {
    engine::Node* puck = world.CreateNode("Puck");
    puck->AddComponent<Puck>()->VelocityMagnitude = p->StrengthToHitted + 5;
    engine::ContactInfo contact;
    contact.otherNode = puck;
    p->OnCollisionEnter(contact);
    world.Destroy(puck);
  }

  // Must stay declared before the world, which keeps a pointer to it: members are built in this
  // order and destroyed in reverse, so the assets outlive the world.
  engine::Resources assets{RR_ASSET_DIR};
  engine::World world{&assets};
  CommandManager* teams = nullptr;
};

TEST_F(PlayerFiguresTest, EveryKitRecordNamesSpritesThatExist) {
  const DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->CommandData.size(), 26u);
  std::set<std::string> sweaters;
  for (const CommandData& d : lists->CommandData) {
    // The loop compares addresses, not text, to tell which field it is on: an empty Sweater or
    // Helmet is still checked and fails, while the other four fields are skipped when empty.
    for (const std::string* sprite : {&d.Helmet, &d.HelmetGoalkeeper, &d.HelmetShadow, &d.HelmetShadowGoalkeeper,
                                      &d.Sweater, &d.Print})
      if (!sprite->empty() || sprite == &d.Sweater || sprite == &d.Helmet) {  // shadows are optional
        EXPECT_TRUE(assets.Exists("Sprites/" + *sprite + ".svg")) << *sprite;
      }
    // Collects the drawing itself rather than its name, so two differently named files with the
    // same content shrink the set below 26.
    sweaters.insert(assets.ReadText("Sprites/" + d.Sweater + ".svg").value_or(""));
  }
  EXPECT_EQ(sweaters.size(), 26u);  // no two kits look the same
}

// The skin swap keys on the red channel: the head's skin art holds the skin and outline colours
// and nothing else.
TEST_F(PlayerFiguresTest, TheHeadSkinIsDrawnInThePaletteColoursAlone) {
  const std::string svg = assets.ReadText("Sprites/Figures/Head Skin.svg").value_or("");
  ASSERT_FALSE(svg.empty());
  std::set<std::string> colours;
  // Takes seven characters from each '#', such as "#C27A5A". The match is exact, so lower-case
  // digits, a short form or a '#' used for a reference would also add an entry and fail the
  // comparison.
  for (size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1)) colours.insert(svg.substr(at, 7));
  EXPECT_EQ(colours, (std::set<std::string>{"#C27A5A", "#E8B48C"}));
  // A gradient or partial opacity could produce in-between colours on screen even if both hex
  // values were right.
  EXPECT_EQ(svg.find("Gradient"), std::string::npos);
  EXPECT_EQ(svg.find("opacity"), std::string::npos);
}

// The idle and blink draws pick from 1 to the settings' counts; a drawn variant without its
// state would leave the figure stuck at the end of the entry state.
TEST_F(PlayerFiguresTest, EveryVariantTheSettingsCanDrawHasItsState) {
  const AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_GE(settings->PlayerStayAnimationCount, 7);
  EXPECT_GE(settings->EyesBlinkingAnimationCount, 2);
  struct Case {
    const char* controller;
    const char* variant;
    int count;
  };
  // Skater and goalkeeper share one count, so a variant added to the settings needs a state in
  // both controllers.
  for (const Case& c : {Case{"Skater", "Stay ", settings->PlayerStayAnimationCount},
                        Case{"Goalkeeper", "Stay ", settings->PlayerStayAnimationCount},
                        Case{"Eyes", "Blink ", settings->EyesBlinkingAnimationCount}}) {
    // State names are the prefix, with its trailing space, plus the number, as in "Stay 3". The
    // lookup covers layer 0, and a negative index counts as not found.
    auto* controller = assets.Load<engine::AnimatorController>(std::string("Animations/Figures/") + c.controller);
    ASSERT_NE(controller, nullptr) << c.controller;
    for (int n = 1; n <= c.count; ++n)
      EXPECT_GE(controller->LayerList()[0].FindState(c.variant + std::to_string(n)), 0) << c.controller << " " << n;
  }
}

TEST_F(PlayerFiguresTest, BothTemplatesWearTheirSidesKitsWithEveryPartWired) {
  Player* skater = Make("Skater");
  Player* keeper = Make("Goalkeeper");
  Run(0.04f);
  const CommandData* home = teams->GetPlayerCommandData();
  const CommandData* away = teams->GetOpponentCommandData();
  ASSERT_TRUE(home && away);

  EXPECT_EQ(skater->CommandType, CommandType::Player);
  EXPECT_EQ(skater->Sweater->Sprite, home->Sweater);
  EXPECT_EQ(skater->Helmet->Sprite, home->Helmet);
  EXPECT_EQ(skater->HelmetShadow->Sprite, home->HelmetShadow);
  EXPECT_EQ(skater->Print->Sprite, home->Print);
  // The kit stores opacity on a 0 to 255 scale while the colour uses 0 to 1, so 51 would become
  // 0.2.
  EXPECT_NEAR(skater->BodyShadow->Color.a, home->BodyShadowOpacity / 255.f, 1e-6f);

  EXPECT_TRUE(keeper->IsGoalkeeper);
  EXPECT_EQ(keeper->CommandType, CommandType::Opponent);
  EXPECT_EQ(keeper->Sweater->Sprite, away->Sweater);
  EXPECT_EQ(keeper->Helmet->Sprite, away->HelmetGoalkeeper);
  EXPECT_EQ(keeper->HelmetShadow->Sprite, away->HelmetShadowGoalkeeper);
  EXPECT_TRUE(Anim(keeper)->GetBool("IsGoalkeeper"));

  for (Player* p : {skater, keeper}) {
    SCOPED_TRACE(p->GetNode()->Name());
    EXPECT_TRUE(p->Head && p->EyesAnimator && p->HeadSkinShadow);
    EXPECT_EQ(p->CornerMarkers().size(), 4u);
    EXPECT_GT(p->StrengthToHitted, 0);
    // rfind with position 0 is a prefix test: it returns 0 for "Stay 4" and npos for a name that
    // starts otherwise. Any idle variant passes, since the draw decides which one plays.
    EXPECT_EQ(State(Anim(p)).rfind("Stay", 0), 0u);
    // The print hangs left of its holder, the holder where the shoulder patch ends.
    EXPECT_FLOAT_EQ(p->Print->GetNode()->LocalPosition().x, -p->Print->Size.x);
  }
}

TEST_F(PlayerFiguresTest, TheSkaterSwingsBackHitsAndReturnsToItsIdleCycle) {
  Player* skater = Make("Skater");
  Run(0.1f);
  engine::Animator* a = Anim(skater);
  engine::Node* stick = skater->GetNode()->Find("Body/Stick");
  ASSERT_NE(stick, nullptr);
  // Later angles are compared with this reading, so the checks hold however the body is turned. It
  // has to be taken before the first backswing.
  const float rest = stick->Rotation();  // on the rink: the body's turn and the stick's own

  skater->Backswing();
  Run(0.4f);
  EXPECT_EQ(State(a), "Backswing");
  EXPECT_GT(stick->Rotation(), rest + 45);  // the stick is well back

  skater->Hit();
  Run(0.1f);
  EXPECT_EQ(State(a), "Hit");
  EXPECT_LT(stick->Rotation(), rest - 20);  // swung through
  Run(1);
  EXPECT_EQ(State(a).rfind("Stay", 0), 0u);

  skater->Backswing();
  Run(0.3f);
  // The other way out of a backswing: without a hit, the figure must be back in its idle cycle 0.3
  // s later.
  skater->StickBack();
  Run(0.3f);
  EXPECT_EQ(State(a).rfind("Stay", 0), 0u);
}

TEST_F(PlayerFiguresTest, KnocksPlayTheHitVariantsButAGoalkeeperNeverTheThird) {
  std::map<std::string, std::set<std::string>> seen;
  for (const char* templ : {"Skater", "Goalkeeper"}) {
    Player* p = Make(templ);
    Run(0.1f);
    for (int i = 0; i < 12; ++i) {
      Knock(p);
      // Long enough to enter the reaction and short enough to still be in it, so the state's
      // number can be matched with the AnimationVariant parameter.
      Run(0.06f);
      const std::string state = State(Anim(p));
      EXPECT_EQ(state, "Hitted " + std::to_string(Anim(p)->GetInt("AnimationVariant"))) << templ;
      seen[templ].insert(state);
      Run(1.8f);  // the reaction plays out and the figure is idle again
      EXPECT_EQ(State(Anim(p)).rfind("Stay", 0), 0u) << templ;
    }
  }
  // Twelve knocks must show at least four different reactions on the skater.
  EXPECT_GE(seen["Skater"].size(), 4u);
  EXPECT_EQ(seen["Goalkeeper"].count("Hitted 3"), 0u);
}

TEST_F(PlayerFiguresTest, TheIdleCyclePutsAPlainVariantBetweenShowyOnes) {
  Player* p = Make("Skater");
  Run(0.04f);
  std::vector<int> variants;
  // Dropping the five characters of "Stay " leaves the number, so "Stay 7" gives 7. Other states
  // passed on the way are left out, which makes the remaining variants neighbours.
  for (const std::string& s : Watch(Anim(p), 50))
    if (s.rfind("Stay ", 0) == 0) variants.push_back(std::stoi(s.substr(5)));
  ASSERT_GE(variants.size(), 12u);
  // Variants above 6 are the plain ones. Of two neighbours at least one must be plain: 3, 8, 5
  // passes, 3, 5 fails, and two plain ones in a row are allowed.
  for (size_t i = 1; i < variants.size(); ++i)
    EXPECT_TRUE(variants[i] > 6 || variants[i - 1] > 6) << variants[i - 1] << " then " << variants[i];
  EXPECT_GE(std::set<int>(variants.begin(), variants.end()).size(), 4u);
}

TEST_F(PlayerFiguresTest, TheEndOfAStageShowsVictoryAndOneOfTwoLosingVariants) {
  Player* winner = Make("Skater");
  Player* loser = Make("Goalkeeper");
  Player* second = Make("Skater");
  Run(0.1f);
  winner->Victory();
  loser->Losing();
  // Called on a second figure, so the comparison below spans two Player objects rather than two
  // calls on one.
  second->Losing();
  Run(0.8f);
  EXPECT_EQ(State(Anim(winner)), "Victory");
  const std::string a = State(Anim(loser)), b = State(Anim(second));
  EXPECT_TRUE(a == "Losing 1" || a == "Losing 2") << a;
  EXPECT_TRUE(b == "Losing 1" || b == "Losing 2") << b;
  EXPECT_NE(a, b);  // successive despair alternates
}

TEST_F(PlayerFiguresTest, TheEyesBlinkInVariantsAndCryOnceWithTearsThatGo) {
  Player* p = Make("Skater");
  engine::Animator* eyes = p->EyesAnimator.Get();
  ASSERT_NE(eyes, nullptr);
  std::set<std::string> blinks;
  for (const std::string& s : Watch(eyes, 20))
    if (s.rfind("Blink ", 0) == 0) blinks.insert(s);
  EXPECT_GE(blinks.size(), 2u);

  // Held as a Ref because the node is destroyed during the cry: the Ref then tests false, where a
  // raw pointer would dangle.
  engine::Ref<engine::Node> tear = eyes->GetNode()->FindChild("Tear Left");
  ASSERT_TRUE(tear);
  EXPECT_FALSE(tear->ActiveSelf());
  p->Cry();
  // Read before another frame runs, so Cry has to switch the state at once.
  EXPECT_EQ(State(eyes), "Cry");
  eyes->Play("Cry", 0, 0);  // from the start, to see the tears come
  Run(0.5f);
  EXPECT_TRUE(tear && tear->ActiveSelf());
  Run(3);
  EXPECT_FALSE(tear);  // dropped and gone
  EXPECT_NE(State(eyes), "Cry");
}

// A real stage, headless: dragging the puck's joystick swings the shooter back.
class PlayerOnStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and clearing the directory
    // first removes leftovers from an earlier run with the same id.
    dataDir = std::filesystem::temp_directory_path() / ("rr-figures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{RR_ASSET_DIR, dataDir});
    app->Boot();
    app->RunHeadless(0.1);
  }
  void TearDown() override {
    // The application goes first, so it no longer uses the directory when that is deleted.
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
};

// The first stage's puck, ready to be aimed; its shooter.
Puck* FirstStagePuck(Application& app) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return nullptr;
  // Each state change is given time to settle before the next step. The result is null if there is
  // no manager, the running game is not an Attack, or the stage has no puck, so callers assert on
  // it.
  gm->GoToState(AppState::StageSelection, true, 0);
  app.RunHeadless(0.2);
  gm->GoToState(AppState::Game, true, 0);
  app.RunHeadless(0.8);
  auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
  return stage ? stage->CurrentPuck() : nullptr;
}

TEST_F(PlayerOnStageTest, DraggingSwingsTheShooterBackAndReleasingHits) {
  Puck* puck = FirstStagePuck(*app);
  ASSERT_NE(puck, nullptr);
  Player* shooter = puck->Player.Get();
  ASSERT_NE(shooter, nullptr);
  EXPECT_EQ(shooter->GetNode()->Name(), "Shooter");
  engine::Animator* animator = shooter->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);

  // Ten drags of 0.04 s hold the joystick for about 0.4 s, as long as the direct backswing test
  // waits.
  for (int i = 0; i < 10; ++i) {
    puck->OnPointerDragEvent({0.2f, -0.6f});
    app->RunHeadless(0.04);
  }
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Backswing");
  puck->OnPointerUpEvent({0.2f, -0.6f});
  app->RunHeadless(0.1);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Hit");
}

TEST_F(PlayerOnStageTest, ThePathPreviewLightsTheFigureItRunsIntoUntilItLeaves) {
  Puck* puck = FirstStagePuck(*app);
  ASSERT_NE(puck, nullptr);
  Player* shooter = puck->Player.Get();
  ASSERT_NE(shooter, nullptr);
  // Aim at the shooter's own body, which stands just behind the puck (the drag pulls the other way).
  const engine::Vec3 from = puck->GetNode()->Position();
  const engine::Vec3 to = shooter->GetNode()->Find("Body")->Position();
  engine::Vec2 toward{to.x - from.x, to.y - from.y};
  // Scales the direction to length 0.5 whatever the distance: (0, -2) times 0.25 gives (0, -0.5),
  // and the drag sent is (0, 0.5). The body and the puck must not share a position, or this
  // divides by zero.
  toward = toward * (0.5f / std::sqrt(toward.x * toward.x + toward.y * toward.y));
  puck->OnPointerDragEvent({-toward.x, -toward.y});
  app->RunHeadless(0.04);
  EXPECT_TRUE(shooter->IsPuckTrajectoryActive());
  const AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  for (engine::SpriteRenderer* marker : shooter->CornerMarkers()) EXPECT_EQ(marker->Color, settings->PlayerActiveCornersColor);

  puck->OnPointerDragEvent({0, 0});  // back in the dead zone: no path any more
  app->RunHeadless(0.2);
  EXPECT_FALSE(shooter->IsPuckTrajectoryActive());
  for (engine::SpriteRenderer* marker : shooter->CornerMarkers()) EXPECT_EQ(marker->Color, (engine::Color{1, 1, 1, 1}));
}

}  // namespace player_figures_test
