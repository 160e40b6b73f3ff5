// The road of a stage through the controller, headless: tries, the wait after a stop, a goal,
// a lost stage, stars, the next stage, the demo, and stages that lack their usual parts. The
// fixture stages' pucks never move: the tests report their stops and goals for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "level/MovingByTrajectory.h"
#include "level/Rotation.h"
#include "Application.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/ContentError.h"
#include "engine/core/FieldCodec.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/BootedApp.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/figures/Player.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/stage/PuckIcon.h"
#include "gameplay/stage/StageTypes.h"
#include "StageVerifier.h"
#include "config/DataLists.h"
#include "engine/animation/TimelineAsset.h"

using namespace rr;

namespace {

// What the game scene's puck icons and trails were asked to do: stand-ins of their types.
class IconProbe : public PuckIcon {
  RR_OBJECT(IconProbe, PuckIcon)

 public:
  void Blink(bool isBlink) override { blinking = isBlink; }
  void SetOpacity() override { dimmed = true; }
  bool blinking = false, dimmed = false;
};

class TrailProbe : public ObjectTrail {
  RR_OBJECT(TrailProbe, ObjectTrail)

 public:
  void Hide() override { ++hidden; }
  int hidden = 0;
};

// A stage game in the live scene with its bonus check in reach.
class BonusProbe : public Attack {
  RR_OBJECT(BonusProbe, Attack)

 public:
  using Game::CheckGlasses;
};

class StageRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterStageTypes();
    engine::RegisterType<IconProbe>();
    engine::RegisterType<TrailProbe>();
  }
  void SetUp() override {
    booted = std::make_unique<rr_test::BootedApp>(RR_TEST_FIXTURES "/gameplay", "rr-stage-road-");
    app = booted->app.get();
    gm = booted->gm;
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override { booted.reset(); }
  void Run(double seconds) { app->RunHeadless(seconds); }

  // Chooses the stage at `position` from the list: the first try has started on return.
  Attack* Play(int position) {
    gm->GoToState(AppState::StageSelection, true, 0);
    Run(0.1);
    gm->GoToState(AppState::Game, true, position);
    Run(0.04);
    return Stage();
  }
  Attack* Stage() { return dynamic_cast<Attack*>(Game::InstanceIfAny()); }
  // Replaces the running stage by a fresh copy of a template, as a stage start would.
  Attack* Restage(engine::Node& templ) {
    if (Game* old = Game::InstanceIfAny()) app->World().Destroy(old->GetNode());
    app->World().Instantiate(templ);
    return Stage();
  }
  Attack* Restage(const std::string& templatePath) { return Restage(*app->Resources().LoadPrefab(templatePath)); }
  void Stop(Attack* stage) {
    ASSERT_NE(stage->CurrentPuck(), nullptr);
    stage->CurrentPuck()->OnPuckStop.Invoke();
  }
  // Misses the current try and waits until the stage has moved on.
  void Miss(Attack* stage) {
    Stop(stage);
    Run(1.1);
  }

  std::vector<engine::Node*> Row(const char* name) {
    engine::Node* n = GameSupport::Find(name);
    return n ? n->Children() : std::vector<engine::Node*>{};
  }
  IconProbe* Icon(int i) { return Row(GameSupport::OBJECT_TRYIES)[i]->GetComponent<IconProbe>(); }
  std::vector<std::string> Sounds() { return rr::Sounds::Instance()->Played; }
  int Played(const std::string& sound) {
    auto played = Sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), sound));
  }
  Player* Figure(Attack* stage, const std::string& path) {
    engine::Node* n = stage->GetNode()->Find(path);
    return n ? n->GetComponent<Player>() : nullptr;
  }
  int StoredStars(int stageNumber) { return Prefs::GetInt(Prefs::Format(Prefs::STAGE_STARS, std::to_string(stageNumber)), -1); }

  std::unique_ptr<rr_test::BootedApp> booted;
  Application* app = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(StageRoadTest, AMissedTryStartsTheNextAfterTheWaitAndTheLastMissLosesTheStage) {
  Attack* stage = Play(0);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->GetNode()->Name(), "Stage 4");
  EXPECT_EQ(stage->TryiesCount(), 3);
  Puck* first = stage->CurrentPuck();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNode()->Parent(), GameSupport::Find(GameSupport::OBJECT_OBJECTS));
  EXPECT_EQ(first->GetNode()->Position(), stage->PuckPoint->Position());
  EXPECT_EQ(first->Player.Get(), Figure(stage, "Objects/Puck Point/Shooter"));
  engine::Ref<Puck> firstRef = first;

  Stop(stage);
  Run(0.9);
  EXPECT_EQ(stage->CurrentTry(), 1);
  EXPECT_TRUE(firstRef);
  Run(0.2);
  EXPECT_EQ(stage->CurrentTry(), 2);
  EXPECT_FALSE(firstRef);  // the old puck is gone before the new one comes
  ASSERT_NE(stage->CurrentPuck(), nullptr);
  EXPECT_EQ(Played("Appear"), 1);

  Miss(stage);
  EXPECT_EQ(stage->CurrentTry(), 3);
  EXPECT_EQ(Played("Appear"), 2);
  EXPECT_EQ(Played("Lose"), 0);
  Miss(stage);
  EXPECT_EQ(gm->GetState(), AppState::StageFailed);
  EXPECT_EQ(stage->CurrentTry(), 3);
  EXPECT_EQ(Played("Lose"), 1);
  EXPECT_EQ(Figure(stage, "Objects/Keeper")->Mood, AmotionType::Victory);
  EXPECT_EQ(Figure(stage, "Objects/Puck Point/Shooter")->Mood, AmotionType::Losing);
  for (engine::Node* trail : Row(GameSupport::OBJECT_TRAILS)) EXPECT_GE(trail->GetComponent<TrailProbe>()->hidden, 1);
  EXPECT_TRUE(GameSupport::Find(GameSupport::OBJECT_LOSE_DIALOG)->ActiveSelf());
  EXPECT_EQ(StoredStars(4), -1);
}

// A user who has missed down to two stars and never watched a demo is pointed at it.
TEST_F(StageRoadTest, TheHelpTextPointsAStrugglingUserAtTheDemo) {
  struct Case {
    const char* what;
    bool viewedDemo;
    bool demoModeShown;
    int misses;
    bool helped;
  };
  const Case cases[] = {{"the second miss, worth two stars from then", false, true, 2, true},
                        {"the first miss: still three stars", false, true, 1, false},
                        {"a demo was watched once", true, true, 2, false},
                        {"no demo button to point at", false, false, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::SetInt(Prefs::IS_VIEWED_DEMO, c.viewedDemo ? 1 : 0);
    Attack* stage = Play(0);
    ASSERT_EQ(stage->ThreeStarTryies, 1);
    engine::Node* help = GameSupport::Find(GameSupport::OBJECT_HELP_TEXT);
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->ActiveSelf());
    GameSupport::Find(GameSupport::OBJECT_DEMO_MODE)->SetActive(c.demoModeShown);
    for (int i = 0; i < c.misses; ++i) Miss(stage);
    EXPECT_EQ(stage->CurrentTry(), c.misses + 1);  // the tries go on either way
    EXPECT_EQ(help->ActiveSelf(), c.helped);
    // Once the stage is over, its card offers the demo: the button and the hint go.
    while (gm->GetState() != AppState::StageFailed && stage->CurrentTry() <= stage->TryiesCount()) Miss(stage);
    ASSERT_EQ(gm->GetState(), AppState::StageFailed);
    EXPECT_FALSE(help->ActiveSelf());
    EXPECT_FALSE(GameSupport::Find(GameSupport::OBJECT_DEMO_MODE)->ActiveSelf());
  }
}

TEST_F(StageRoadTest, StopsAreCountedOncePerTryAndNotAfterAGoal) {
  Attack* stage = Play(0);
  Stop(stage);
  Stop(stage);
  Run(1.1);
  EXPECT_EQ(stage->CurrentTry(), 2);
  Run(1.5);
  EXPECT_EQ(stage->CurrentTry(), 2);

  stage->Goal();
  Stop(stage);
  Run(3);
  EXPECT_EQ(stage->CurrentTry(), 2);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
}

TEST_F(StageRoadTest, AGoalDuringTheWaitAfterAStopWinsAndNoTryFollows) {
  Attack* stage = Play(0);
  Stop(stage);
  Run(0.5);
  stage->Goal();
  stage->Goal();
  EXPECT_TRUE(stage->IsGoal);
  EXPECT_EQ(Played("Goal"), 1);
  EXPECT_EQ(Figure(stage, "Objects/Puck Point/Shooter")->Mood, AmotionType::Victory);
  EXPECT_EQ(Figure(stage, "Objects/Keeper")->Mood, AmotionType::Losing);
  for (engine::Node* trail : Row(GameSupport::OBJECT_TRAILS)) EXPECT_EQ(trail->GetComponent<TrailProbe>()->hidden, 1);
  Run(1.4);
  EXPECT_EQ(stage->CurrentTry(), 1);
  EXPECT_NE(gm->GetState(), AppState::StageClear);
  Run(0.2);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
  EXPECT_TRUE(GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG)->ActiveSelf());
  EXPECT_EQ(StoredStars(4), 3);
}

// A stop zone ends the try but lets the puck slide on: on the last try it may reach the net after
// the stage is lost, which must not turn the loss into a win (the score would count both).
TEST_F(StageRoadTest, APuckThatSlidesInAfterTheLastTryIsLostScoresNothing) {
  Attack* stage = Play(0);
  for (int i = 0; i < 3; ++i) Miss(stage);
  ASSERT_EQ(gm->GetState(), AppState::StageFailed);
  stage->Goal();
  Run(3);
  EXPECT_FALSE(stage->IsGoal);
  EXPECT_EQ(Played("Goal"), 0);
  EXPECT_EQ(gm->GetState(), AppState::StageFailed);
  EXPECT_EQ(StoredStars(4), -1);
}

TEST_F(StageRoadTest, StarsAreStoredUnderTheTemplatesNumberAndNeverGoDown) {
  struct Case {
    int goalOnTry, stored;
  };
  const Case cases[] = {{2, 2}, {3, 2}, {1, 3}, {2, 3}};
  for (const Case& c : cases) {
    Attack* stage = Play(1);  // "Stage 7", the second of the list
    ASSERT_NE(stage, nullptr);
    for (int t = 1; t < c.goalOnTry; ++t) Miss(stage);
    ASSERT_EQ(stage->CurrentTry(), c.goalOnTry);
    stage->Goal();
    Run(1.6);
    ASSERT_EQ(gm->GetState(), AppState::StageClear);
    EXPECT_EQ(StoredStars(7), c.stored) << "goal on try " << c.goalOnTry;
    EXPECT_EQ(StoredStars(2), -1);
  }
}

TEST_F(StageRoadTest, TheNextStageFollowsAndTheListWrapsIntoTheHarderCycle) {
  Attack* stage = Play(0);
  stage->Goal();
  Run(1.6);
  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.04);
  stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->GetNode()->Name(), "Stage 7");
  EXPECT_EQ(stage->TryiesCount(), 4);  // its own minimum beats the three the cycle grants

  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.04);
  stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->GetNode()->Name(), "Stage 4");
  EXPECT_EQ(gm->GetNewGameType(), NewGameType::NewGamePlus);
  EXPECT_EQ(stage->TryiesCount(), 2);
  Miss(stage);
  Miss(stage);
  EXPECT_EQ(gm->GetState(), AppState::StageFailed);
}

TEST_F(StageRoadTest, TheIconRowShowsTheTriesLeftAndMarksTheCurrentOne) {
  Attack* stage = Play(0);  // six icons, three tries
  std::vector<engine::Node*> icons = Row(GameSupport::OBJECT_TRYIES);
  ASSERT_EQ(icons.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(icons[i]->ActiveSelf(), i >= 3) << "icon " << i;
  EXPECT_TRUE(Icon(3)->blinking);
  EXPECT_FALSE(Icon(3)->dimmed);

  Miss(stage);
  EXPECT_TRUE(Icon(4)->blinking);
  EXPECT_FALSE(Icon(3)->blinking);
  EXPECT_TRUE(Icon(3)->dimmed);
  EXPECT_FALSE(Icon(2)->dimmed);  // hidden icons are left alone

  Miss(stage);
  EXPECT_TRUE(Icon(5)->blinking);
  EXPECT_TRUE(Icon(4)->dimmed);
  Miss(stage);
  ASSERT_EQ(gm->GetState(), AppState::StageFailed);
  EXPECT_TRUE(Icon(5)->blinking);
  EXPECT_FALSE(Icon(5)->dimmed);
}

TEST_F(StageRoadTest, WithTheNoTriesChallengeTheRowGoesButTheTriesStayLimited) {
  Play(0);
  gm->Challenge = Challenge::NoNumberOfTries;
  Attack* stage = Restage("Stages/Stage 4");
  EXPECT_EQ(GameSupport::Find(GameSupport::OBJECT_TRYIES), nullptr);
  for (int t = 0; t < 3; ++t) Miss(stage);
  EXPECT_EQ(gm->GetState(), AppState::StageFailed);
  EXPECT_EQ(stage->CurrentTry(), 3);
}

TEST_F(StageRoadTest, JoysticksShowForEachTryAndGoWhenTheShotIsReleased) {
  Attack* stage = Play(0);
  for (engine::Node* j : Row(GameSupport::OBJECT_JOYSTICKS)) EXPECT_TRUE(j->ActiveSelf());
  stage->CurrentPuck()->OnPuckMove.Invoke();
  for (engine::Node* j : Row(GameSupport::OBJECT_JOYSTICKS)) EXPECT_FALSE(j->ActiveSelf());
  Miss(stage);
  for (engine::Node* j : Row(GameSupport::OBJECT_JOYSTICKS)) EXPECT_TRUE(j->ActiveSelf());
}

TEST_F(StageRoadTest, ADemoPlaysItsTimelinesUnmirroredAndStoresNothing) {
  Play(0);
  Game::GameMovementStatus = GameMovementStatus::HorYesVerNo;
  gm->GoToState(AppState::StageDemo, true, 0);
  Run(0.04);
  Attack* stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_FALSE(stage->IsHorizontalMovement || stage->IsVerticalMovement);
  EXPECT_EQ(Game::GameMovementStatus, GameMovementStatus::HorYesVerNo);
  EXPECT_EQ(stage->PuckPoint->Position(), (engine::Vec3{1, -3, 0}));
  ASSERT_TRUE(stage->Timeline);
  EXPECT_EQ(stage->Timeline->GetNode()->Name(), "Try 1");
  EXPECT_EQ(stage->Timeline->GetBinding("Puck"), stage->CurrentPuck()->GetNode());
  EXPECT_FALSE(stage->Timeline->IsPlaying());
  Run(0.55);
  EXPECT_TRUE(stage->Timeline->IsPlaying());

  // The first timeline reports a stop, the second a goal.
  Run(1.55);
  EXPECT_EQ(stage->CurrentTry(), 2);
  EXPECT_EQ(stage->Timeline->GetNode()->Name(), "Try 2");
  Run(2.6);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
  for (engine::Node* j : Row(GameSupport::OBJECT_JOYSTICKS)) EXPECT_FALSE(j->ActiveSelf());
  EXPECT_EQ(StoredStars(4), -1);
}

TEST_F(StageRoadTest, AGoalCancelsADemoTimelineThatHasNotStarted) {
  Play(0);
  gm->GoToState(AppState::StageDemo, true, 0);
  Run(0.04);
  Attack* stage = Stage();
  stage->Goal();
  Run(0.7);  // the timeline would be half way through by now
  EXPECT_FALSE(stage->Timeline->IsPlaying());
}

TEST_F(StageRoadTest, ADemoShotCrossesTheGoalLineAndClearsTheStage) {
  Play(0);
  gm->GoToState(AppState::StageDemo, true, 0);
  Run(0.04);
  Attack* stage = Restage("Stages/Stage 12 Shot");
  ASSERT_NE(stage->CurrentPuck(), nullptr);
  auto* body = stage->CurrentPuck()->GetComponent<engine::RigidBody2D>();
  Run(0.5);
  EXPECT_EQ(body->Velocity().Length(), 0.f);  // the timeline has not started yet
  Run(2);
  EXPECT_TRUE(stage->IsGoal);
  EXPECT_GT(body->GetNode()->Position().y, 3.f);
  EXPECT_EQ(Played("Goal"), 1);
  EXPECT_EQ(stage->CurrentTry(), 1);
  Run(1.5);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
  EXPECT_EQ(StoredStars(12), -1);
  EXPECT_EQ(StoredStars(4), -1);
}

TEST_F(StageRoadTest, StagesWithoutTheirUsualPartsStillRun) {
  Play(0);
  {
    SCOPED_TRACE("no puck template: tries are counted without a puck");
    Attack* stage = Restage("Stages/Stage 5 Without Puck");
    EXPECT_EQ(stage->CurrentPuck(), nullptr);
    stage->OnPuckStop();
    Run(1.1);
    EXPECT_EQ(stage->CurrentTry(), 2);
  }
  {
    SCOPED_TRACE("no puck point: the puck starts at the origin with no shooter");
    Attack* stage = Restage("Stages/Stage 6 Without Puck Point");
    ASSERT_NE(stage->CurrentPuck(), nullptr);
    EXPECT_EQ(stage->CurrentPuck()->GetNode()->Position(), (engine::Vec3{}));
    EXPECT_FALSE(stage->CurrentPuck()->Player);
    Miss(stage);
    EXPECT_EQ(stage->CurrentTry(), 2);
  }
  {
    SCOPED_TRACE("no objects: nothing is mirrored and no figure reacts, the stage is still won");
    Attack* stage = Restage("Stages/Stage 8 Without Objects");
    stage->Goal();
    EXPECT_EQ(Figure(stage, "Puck Point/Shooter")->Mood, AmotionType::Stay);
    Run(1.6);
    EXPECT_EQ(gm->GetState(), AppState::StageClear);
  }
  {
    SCOPED_TRACE("no icon row: the tries run as usual");
    Play(0);
    app->World().Destroy(GameSupport::Find(GameSupport::OBJECT_TRYIES));
    Attack* stage = Restage("Stages/Stage 4");
    Miss(stage);
    EXPECT_EQ(stage->CurrentTry(), 2);
  }
}

TEST_F(StageRoadTest, TheBonusIsOfferedByTheStoredStarsAndTheStagesMirroring) {
  Play(0);
  AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  auto check = [&](int storedStars, bool vertical) {
    Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, "4"), storedStars);
    engine::Node* node = app->World().CreateNode("Stage 4 Bonus");
    auto* game = node->AddComponent<BonusProbe>();
    engine::Node* glasses = node->CreateChild("Glasses");
    Glass* panes[3];
    const BonusPosition positions[3] = {BonusPosition::Both, BonusPosition::OnVerticalMovement,
                                        BonusPosition::NonVerticalMovement};
    for (int i = 0; i < 3; ++i) {
      panes[i] = glasses->CreateChild("Pane")->AddComponent<Glass>();
      panes[i]->HasBonus = true;
      panes[i]->BonusPosition = positions[i];
    }
    game->Glasses = glasses;
    game->IsVerticalMovement = vertical;
    game->CheckGlasses();
    std::vector<bool> kept = {panes[0]->HasBonus, panes[1]->HasBonus, panes[2]->HasBonus};
    app->World().Destroy(node);
    return kept;
  };
  // Offered for sure with one and two stored stars, never with three.
  settings->BonusOneStarProbability = 1;
  settings->BonusTwoStarProbability = 1;
  settings->BonusThreeStarProbability = 0;
  EXPECT_EQ(check(0, false), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(check(2, true), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(check(3, false), (std::vector<bool>{false, false, false}));
  settings->BonusOneStarProbability = 0;
  settings->BonusThreeStarProbability = 1;
  EXPECT_EQ(check(1, false), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(check(3, true), (std::vector<bool>{true, true, false}));
}

TEST_F(StageRoadTest, AStageThatRefersToMissingContentStopsNamingBothFiles) {
  struct Case {
    const char* stage;
    const char* file;
    const char* missing;
  };
  const Case cases[] = {{"Broken/Stage 10", "Broken/Stage 10.json", "Prefabs/Nowhere"},
                        {"Broken/Stage 11", "Broken/Stage 11.json", "Prefabs/No Such Goal"}};
  for (const Case& c : cases) {
    try {
      app->Resources().LoadPrefab(c.stage);
      ADD_FAILURE() << c.stage << " loaded";
    } catch (const engine::ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
      EXPECT_NE(message.find(c.missing), std::string::npos) << message;
    }
  }
}

// The shipped stages with the real puck on the rink's physics.
class ShippedStagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-shipped-stages-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }

  // The aim of the stage's scoring shot (the last demo timeline's), turned as the stage is
  // mirrored; nullopt when the stage has no such timeline.
  static std::optional<float> MirroredDemoAim(const Attack& stage) {
    if (!stage.Timelines || stage.Timelines->Children().empty()) return std::nullopt;
    auto* director = stage.Timelines->Children().back()->GetComponent<engine::PlayableDirector>();
    if (!director || !director->Timeline) return std::nullopt;
    const engine::TimelineTrack* track = director->Timeline->FindTrack("Puck");
    if (!track) return std::nullopt;
    float degrees = 0;
    for (const auto& marker : track->Markers)
      if (marker.Method == "SetJoystickDegrees") degrees = marker.Argument.get<float>();
    engine::Vec2 aim{std::cos(degrees * engine::kDegToRad), std::sin(degrees * engine::kDegToRad)};
    if (stage.IsHorizontalMovement) aim.x = -aim.x;
    if (stage.IsVerticalMovement) aim.y = -aim.y;
    return std::atan2(aim.y, aim.x) * engine::kRadToDeg;
  }

  std::filesystem::path dataDir;
};

TEST_F(ShippedStagesTest, EveryDemoScores) {
  std::ostringstream out;
  EXPECT_EQ(VerifyStages(out), 0) << out.str();
  const std::string report = out.str();
  // Named by their places in the shipped list; Stage 3's first shot falls in the hole.
  Application app({{}, dataDir});
  const DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (const auto& [name, line] : {std::pair<std::string, std::string>{"Stage 1", ": goal, 1 try"}, {"Stage 3", ": goal, 2 tries"}}) {
    size_t position = 0;
    while (position < lists->AttackStages.size() && lists->AttackStages[position]->Name() != name) ++position;
    ASSERT_LT(position, lists->AttackStages.size()) << name;
    EXPECT_NE(report.find(std::to_string(position + 1) + ". " + name + line), std::string::npos) << report;
  }
}

TEST_F(ShippedStagesTest, TheVerifierFailsAStageWhoseDemoDoesNotScoreOrWhosePictureIsMissing) {
  engine::RegisterType<IconProbe>();
  engine::RegisterType<TrailProbe>();
  std::ostringstream out;
  // The fixture list: a demo that misses, then scores; and a stage with no demo at all, whose
  // keeper names a picture that is not there.
  EXPECT_EQ(VerifyStages(out, RR_TEST_FIXTURES "/gameplay"), 1);
  EXPECT_THAT(out.str(), testing::MatchesRegex("1\\. Stage 4: goal, 2 tries, [0-9]+\\.[0-9]{2} s\n"
                                               "Stages/Stage 7\\.json: 'Stage 7/Objects/Keeper' names sprite "
                                               "'No Such Picture', but there is no Sprites/No Such Picture\\.svg "
                                               "or \\.png\n"
                                               "Stages/Stage 7\\.json: 'Stage 7/Objects/Keeper' names sound "
                                               "'No Such Clip', but there is no Sounds/No Such Clip\\.wav or \\.ogg\n"
                                               "2\\. Stage 7: no outcome, 1 try, 120\\.[0-9]{2} s\n"));
}

// On the shipped rinks, with the game's own layers (the ghost never touches the real puck): the
// path the preview draws for the demo's scoring aim is the path the puck then takes, step by step.
TEST_F(ShippedStagesTest, ThePreviewOfEachDemoShotIsThePathThePuckTakes) {
  Application app({{}, dataDir});
  app.Boot();
  app.RunHeadless(0.1);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (size_t i = 0; i < lists->AttackStages.size(); ++i) {
    SCOPED_TRACE(lists->AttackStages[i]->Name());
    ChooseStage(app, i);
    auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
    ASSERT_NE(stage, nullptr);
    // A piece that moves by itself stands elsewhere by the time the shot leaves (the stick
    // reaches the puck later): the preview is the path of a shot released now.
    const engine::Node* pieces = stage->GetNode()->FindChild("Objects");
    if (!pieces->GetComponentsInChildren<MovingByTrajectory>(true).empty() ||
        !pieces->GetComponentsInChildren<Rotation>(true).empty())
      continue;
    gm->Challenge = Challenge::None;  // from the sixth stage on one may be drawn: a shorter preview
    const std::optional<float> aim = MirroredDemoAim(*stage);
    ASSERT_TRUE(aim);
    Puck* puck = stage->CurrentPuck();
    ASSERT_NE(puck, nullptr);
    puck->SetJoystickDegrees(*aim);
    app.RunHeadless(0.2);
    ASSERT_TRUE(puck->Line() && puck->Line()->Enabled());
    const std::vector<engine::Vec2> drawn = puck->Line()->Points;
    // The whole look-ahead, or less where the path ends early (in the net, or stopped).
    ASSERT_GE(drawn.size(), 20u);
    ASSERT_LE(drawn.size(), 60u);
    puck->PointerUp();
    auto* body = puck->GetComponent<engine::RigidBody2D>();
    for (int step = 0; step < 50 && !puck->IsStartCheckStop(); ++step) app.World().Frame(0.02f);
    float travelled = 0;
    for (size_t k = 1; k < drawn.size() && !stage->IsGoal; ++k) {
      app.World().Frame(0.02f);
      EXPECT_NEAR(body->Position().x, drawn[k].x, 1e-3f) << "step " << k;
      EXPECT_NEAR(body->Position().y, drawn[k].y, 1e-3f) << "step " << k;
      travelled += (drawn[k] - drawn[k - 1]).Length();
    }
    EXPECT_GT(travelled, 3.f);  // a real stretch of the shot, not a puck at rest
  }
}

// The demo's scoring shot, mirrored as the stage was, scores in every mirroring.
TEST_F(ShippedStagesTest, AMirroredStageIsSolvedByTheMirroredShot) {
  Application app({{}, dataDir});
  app.Boot();
  app.RunHeadless(0.1);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (size_t i = 0; i < lists->AttackStages.size(); ++i) {
    const std::string name = lists->AttackStages[i]->Name();
    std::set<std::pair<bool, bool>> seen;
    for (int start = 0; start < 40 && seen.size() < 4; ++start) {
      gm->GoToState(AppState::StageSelection, true, 0);
      app.RunHeadless(0.1);
      gm->GoToState(AppState::Game, true, static_cast<int>(i));
      app.RunHeadless(0.04);
      auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
      ASSERT_NE(stage, nullptr);
      const std::pair<bool, bool> mirroring{stage->IsHorizontalMovement, stage->IsVerticalMovement};
      if (!seen.insert(mirroring).second) continue;
      SCOPED_TRACE(name + (mirroring.first ? ", left to right" : "") + (mirroring.second ? ", top to bottom" : ""));
      const std::optional<float> aim = MirroredDemoAim(*stage);
      ASSERT_TRUE(aim);
      Puck* puck = stage->CurrentPuck();
      ASSERT_NE(puck, nullptr);
      puck->SetJoystickDegrees(*aim);
      app.RunHeadless(0.2);
      puck->PointerUp();
      for (int step = 0; step < 500 && !stage->IsGoal; ++step) app.World().Frame(app.World().Time().fixedDeltaTime);
      EXPECT_TRUE(stage->IsGoal);
    }
    EXPECT_EQ(seen.size(), 4u) << name;
  }
}

// A stage that hides its bonus behind a pane on the way to the goal: played, the find is stored
// under the stage's number; in the demo the same shot finds it without storing anything.
TEST_F(ShippedStagesTest, TheBonusBehindGlassIsFoundOnTheWayToTheGoalAndStoredOnlyInPlay) {
  Application app({{}, dataDir});
  app.Boot();
  app.RunHeadless(0.1);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  AppSettings* settings = AppSettings::GetSettings();
  DataLists* lists = DataLists::GetSettings();
  ASSERT_TRUE(settings && lists);
  settings->BonusOneStarProbability = settings->BonusTwoStarProbability = settings->BonusThreeStarProbability = 1;
  int position = -1;
  for (size_t i = 0; i < lists->AttackStages.size(); ++i)
    if (lists->AttackStages[i]->Name() == "Stage 10") position = static_cast<int>(i);
  ASSERT_GE(position, 0);
  const std::string key = Prefs::Format(Prefs::STAGE_BONUS, "10");

  ChooseStage(app, static_cast<size_t>(position));
  const DemoOutcome demo = PlayDemo(app);
  EXPECT_TRUE(demo.goal);
  EXPECT_TRUE(gm->IsFindBonus()) << "the demo's shot breaks the bonus pane";
  EXPECT_FALSE(Prefs::HasKey(key));

  ChooseStage(app, static_cast<size_t>(position));
  auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
  ASSERT_NE(stage, nullptr);
  const std::optional<float> aim = MirroredDemoAim(*stage);
  ASSERT_TRUE(aim);
  EXPECT_FALSE(gm->IsFindBonus());
  rr::Sounds::Instance()->Played.clear();
  stage->CurrentPuck()->SetJoystickDegrees(*aim);
  app.RunHeadless(0.2);
  stage->CurrentPuck()->PointerUp();
  for (int i = 0; i < 60 && gm->GetState() != AppState::StageClear; ++i) app.RunHeadless(0.1);
  ASSERT_EQ(gm->GetState(), AppState::StageClear);
  EXPECT_TRUE(gm->IsFindBonus());
  EXPECT_EQ(Prefs::GetInt(key, 0), 1);
  const auto& played = rr::Sounds::Instance()->Played;
  EXPECT_NE(std::find(played.begin(), played.end(), "Bonus"), played.end());
}

}  // namespace
