// The hockey figure: the shot protocol and its sounds, puck contacts, the corner markers the
// path preview lights, the end-of-stage reactions, the kit dressing, and the variant draws of
// the figures' state behaviours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/SharedRandom.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/figures/Player.h"
#include "gameplay/figures/SetBlinkingVariant.h"
#include "gameplay/figures/SetHittedVariant.h"
#include "gameplay/figures/SetLosingVariant.h"
#include "gameplay/figures/SetStayVariant.h"
#include "gameplay/puck/Puck.h"
#include "teams/CommandManager.h"
#include "teams/SkinController.h"

using namespace rr;

namespace player_test {

using Sprite = engine::SpriteRenderer;

// GoogleTest builds a new fixture object for each test, so the world, its figures and the list of
// played sounds start empty. Nothing moves by itself: a figure starts and its animator advances
// when a test calls Frames, which is why many tests run one frame before they look at animation
// states.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    RegisterGameTypes();
    // The settings and data lists are reached through static calls and outlive a fixture, so they
    // are reset here and again in the destructor. A value written by one test, such as a stay
    // animation count, then can't reach the next.
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
    // A fixed seed makes the random draws repeat from run to run, so a failing draw can be
    // reproduced.
    SharedRandom::Seed(7);
    sounds = world.CreateNode("Sounds")->AddComponent<Sounds>();
  }
  ~PlayerTest() override {
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
  }

  engine::AnimatorController* Controller(const char* name) {
    return fixtures.Load<engine::AnimatorController>(std::string("Animations/") + name);
  }
  // A figure with the test controller (or a bare animator, or none), not yet started.
  Player* Figure(const char* controller = "Figure", bool withAnimator = true) {
    // The node is handed back before its first frame, which lets a test still set fields that the
    // start reads. A null controller leaves a bare animator, and the conditional also keeps the
    // null pointer out of the string concatenation in Controller.
    engine::Node* n = world.CreateNode("Figure");
    if (withAnimator) n->AddComponent<engine::Animator>()->Controller = controller ? Controller(controller) : nullptr;
    Player* p = n->AddComponent<Player>();
    // Switched off so that a figure keeps its authored pictures at start; the side's kit would
    // otherwise replace them. The test about the kit worn at start turns it back on.
    p->IsSetCommandData = false;
    return p;
  }
  static engine::Animator* Anim(Player* p) { return p->GetComponent<engine::Animator>(); }
  static bool Flag(Player* p, const char* name) { return Anim(p)->GetBool(name); }
  void Frames(int n = 1) {
    // The waits in these tests are counted in such frames: 26 of them make 0.52 s.
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
  int Count(const std::string& sound) const {
    // The tally covers everything played since the fixture was built, by whichever figure. Tests
    // with several figures therefore compare a difference or expect the running total.
    return static_cast<int>(std::count(sounds->Played.begin(), sounds->Played.end(), sound));
  }
  static engine::ContactInfo ContactWith(engine::Node* other) {
    engine::ContactInfo c;
    c.otherNode = other;
    return c;
  }
  // Two corner markers under "Base/Corners", as the templates have them.
  static std::vector<Sprite*> AddCorners(Player* p) {
    // The picture sits one level below each marker, on its own "Base" node. The result keeps the
    // order left, right, so index 0 is the left corner.
    engine::Node* corners = p->GetNode()->CreateChild("Base")->CreateChild("Corners");
    std::vector<Sprite*> out;
    for (const char* name : {"Left", "Right"}) out.push_back(corners->CreateChild(name)->CreateChild("Base")->AddComponent<Sprite>());
    return out;
  }

  // Declared before the world because the world holds a pointer to it: members are destroyed in
  // reverse order, so the world goes first and its resources are still there meanwhile.
  engine::Resources fixtures{RR_TEST_FIXTURES "/figures"};
  engine::World world{&fixtures};
  Sounds* sounds = nullptr;
};

// Follows one figure through swing, take-back, second swing and hit, checking flags and sound
// counts together. The counts show whether a repeated call did anything, since setting a flag
// twice would look the same as setting it once.
TEST_F(PlayerTest, TheShotProtocolSetsTheFlagsOncePerSwingAndATakeBackNeedsASwing) {
  Player* p = Figure();
  Frames();

  p->StickBack();  // nothing swung yet
  EXPECT_FALSE(Flag(p, "IsBackswing"));
  EXPECT_EQ(Count("Stick Back"), 0);

  for (int i = 0; i < 5; ++i) p->Backswing();  // the puck repeats it on every drag report
  EXPECT_TRUE(Flag(p, "IsBackswing"));
  EXPECT_EQ(Count("Backswing"), 1);

  // The first call takes the swing back and plays the sound. The second finds no swing, so the
  // count stays at 1.
  p->StickBack();
  p->StickBack();
  EXPECT_FALSE(Flag(p, "IsBackswing"));
  EXPECT_FALSE(Flag(p, "IsHit"));
  EXPECT_EQ(Count("Stick Back"), 1);

  // A swing taken back can be started again, and this new one brings its own sound, hence the
  // total of 2.
  p->Backswing();
  EXPECT_EQ(Count("Backswing"), 2);
  // The hit ends the swing as well as setting its own flag, and that is why the take-back below
  // finds nothing to undo and leaves the hit standing.
  p->Hit();
  EXPECT_TRUE(Flag(p, "IsHit"));
  EXPECT_FALSE(Flag(p, "IsBackswing"));
  p->StickBack();  // after the hit there is no swing to take back
  EXPECT_TRUE(Flag(p, "IsHit"));
  EXPECT_EQ(Count("Stick Back"), 1);

  // Without an animator a swing can't be recorded, so the call has no effect and is silent too:
  // the total stays at 2 from the first figure.
  Player* statue = Figure(nullptr, false);
  statue->Backswing();
  EXPECT_FALSE(statue->IsBackswing());
  EXPECT_EQ(Count("Backswing"), 2);
}

// The second argument asks for the sound and the first sets the animation. The opening call shows
// them apart: the figure shuffles but nothing is played.
TEST_F(PlayerTest, ShufflingLoopsItsSoundOnceAndStoppingForgetsIt) {
  Player* p = Figure();
  p->Shuffling(true, false);
  EXPECT_TRUE(Flag(p, "IsShuffling"));
  EXPECT_EQ(Count("Shuffling"), 0);
  p->Shuffling(true, true);
  EXPECT_EQ(Count("Shuffling"), 1);  // no clips in this test: nothing is remembered as playing
  p->Shuffling(false, true);
  EXPECT_FALSE(Flag(p, "IsShuffling"));
  EXPECT_FALSE(p->ShufflingSound);
}

// The comparison is strict, so a puck at exactly the strength of 3 leaves the figure standing
// while 3.01 knocks it. The speed is the puck's own VelocityMagnitude, written by hand, so no
// physics runs here.
TEST_F(PlayerTest, OnlyAPuckFasterThanTheStrengthKnocksTheFigure) {
  struct Case {
    float speed;
    bool fromChild;  // the contact reports a collider below the puck's node
    bool knocked;
  };
  const Case cases[] = {{2.9f, false, false}, {3.0f, false, false}, {3.01f, false, true}, {5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // A new figure for each case, because the flags stay set until the hit state consumes them and
    // would carry over from one case to the next.
    Player* p = Figure();
    p->StrengthToHitted = 3;
    engine::Node* puckNode = world.CreateNode("Puck");
    puckNode->AddComponent<Puck>()->VelocityMagnitude = c.speed;
    const int before = Count("[hitted]");
    // In the child case the contact names "Rim", which has no Puck of its own, so the figure has
    // to find the puck further up the hierarchy.
    p->OnCollisionEnter(ContactWith(c.fromChild ? puckNode->CreateChild("Rim") : puckNode));
    EXPECT_EQ(Flag(p, "IsHitted"), c.knocked);
    EXPECT_EQ(Flag(p, "IsStopStay"), c.knocked);
    EXPECT_EQ(Count("[hitted]") - before, c.knocked ? 1 : 0);
    EXPECT_FALSE(p->IsPuckTrajectoryActive());  // a real puck is no preview
  }
  // Even at a speed of 100 a figure without an animator doesn't react, and it plays no sound
  // either.
  Player* statue = Figure(nullptr, false);
  engine::Node* fast = world.CreateNode("Puck");
  fast->AddComponent<Puck>()->VelocityMagnitude = 100;
  const int before = Count("[hitted]");
  statue->OnCollisionEnter(ContactWith(fast));
  EXPECT_EQ(Count("[hitted]"), before);
}

// The lit state is a countdown that each touch restarts. Without the restart, a path that keeps
// touching the figure would flicker.
TEST_F(PlayerTest, ThePreviewLightsTheCornersUntilThreeStepsAfterItsLastTouch) {
  Player* p = Figure();
  std::vector<Sprite*> corners = AddCorners(p);
  Frames();
  const engine::Color lit{0, 1, 0, 1};  // the fixture's PlayerActiveCornersColor
  const engine::Color white{1, 1, 1, 1};
  // Both nodes are bare and differ just in their names, so it is the name that makes one a preview
  // contact and the other an ordinary one.
  engine::Node* ghost = world.CreateNode("Puck Ghost");
  engine::Node* board = world.CreateNode("Board");

  p->OnCollisionEnter(ContactWith(board));
  EXPECT_FALSE(p->IsPuckTrajectoryActive());
  EXPECT_EQ(corners[0]->Color, white);

  p->OnCollisionEnter(ContactWith(ghost));
  EXPECT_TRUE(p->IsPuckTrajectoryActive());
  for (Sprite* c : corners) EXPECT_EQ(c->Color, lit);
  Frames(2);
  p->OnCollisionEnter(ContactWith(ghost));  // the path still touches it: counting starts again
  // Five frames have passed since the first touch but three since the second. Had the count not
  // started again, the corners would be white by now; the fourth frame after the last touch turns
  // them off.
  Frames(3);
  EXPECT_TRUE(p->IsPuckTrajectoryActive());
  EXPECT_EQ(corners[1]->Color, lit);
  Frames();
  EXPECT_FALSE(p->IsPuckTrajectoryActive());
  for (Sprite* c : corners) EXPECT_EQ(c->Color, white);
}

// The delayed forms may pick any wait up to 0.5 s, so the test looks right after the call, when
// nothing may have happened, and again after 0.52 s, when both must have.
TEST_F(PlayerTest, EndOfStageReactionsWaitAtMostHalfASecondAndTheImmediateFormsPlayAtOnce) {
  Player* winner = Figure();
  Player* loser = Figure();
  Frames();
  winner->Victory();
  loser->Losing();
  EXPECT_FALSE(Flag(winner, "IsVictory"));
  Frames(26);  // just over 0.5 s
  EXPECT_TRUE(Flag(winner, "IsVictory"));
  EXPECT_TRUE(Flag(winner, "IsStopStay"));
  EXPECT_FALSE(Flag(winner, "IsLosing"));
  EXPECT_TRUE(Flag(loser, "IsLosing"));

  Player* screen = Figure();
  // Before the start there is no state to switch, so the call records the stance in Amotion and
  // the first frame plays it. Once started, VictoryNow changes the state with no frame in between.
  screen->LosingNow();  // before the figure starts: its starting stance
  EXPECT_EQ(screen->Amotion, AmotionType::Losing);
  Frames();
  EXPECT_EQ(Anim(screen)->GetCurrentStateInfo().name, "Losing");
  screen->VictoryNow();
  EXPECT_EQ(Anim(screen)->GetCurrentStateInfo().name, "Victory");
}

TEST_F(PlayerTest, TheEyesCryOnce) {
  Player* p = Figure();
  auto* eyes = p->GetNode()->CreateChild("Eyes")->AddComponent<engine::Animator>();
  eyes->Controller = Controller("Eyes");
  p->EyesAnimator = eyes;
  Frames();
  p->Cry();
  EXPECT_EQ(eyes->GetCurrentStateInfo().name, "Cry");
  EXPECT_FALSE(p->EyesAnimator);
  // Moves the eyes off "Cry" by hand so that a second cry would show. The first one let go of
  // EyesAnimator, so the state stays "Open".
  eyes->Play("Open");
  p->Cry();
  EXPECT_EQ(eyes->GetCurrentStateInfo().name, "Open");
}

TEST_F(PlayerTest, StartPlaysTheStanceFromARandomPointAndTellsTheAnimatorAboutAGoalkeeper) {
  Player* keeper = Figure();
  // Both fields are set before the first frame because the start reads them: one becomes an
  // animator flag, the other selects the state to play.
  keeper->IsGoalkeeper = true;
  keeper->Amotion = AmotionType::Victory;
  Player* skater = Figure();
  Frames();
  EXPECT_EQ(Anim(keeper)->GetCurrentStateInfo().name, "Victory");
  EXPECT_TRUE(Flag(keeper, "IsGoalkeeper"));
  EXPECT_FALSE(Flag(skater, "IsGoalkeeper"));
  EXPECT_GT(Anim(keeper)->GetCurrentStateInfo().normalizedTime, 0);
}

// --- the kit ---

class PlayerKitTest : public PlayerTest {
 protected:
  // A figure with every dressed part, authored with "authored ..." sprites.
  Player* Dressed(bool goalkeeper = false) {
    Player* p = Figure();
    p->IsGoalkeeper = goalkeeper;
    engine::Node* n = p->GetNode();
    // The picture name repeats the node name after "authored ", so a check can tell a part left
    // alone from one that the kit replaced.
    auto part = [&](engine::Node* parent, const char* name) {
      Sprite* s = parent->CreateChild(name)->AddComponent<Sprite>();
      s->Sprite = std::string("authored ") + name;
      return s;
    };
    p->Helmet = part(n, "Helmet");
    p->HelmetShadow = part(n, "Helmet Shadow");
    p->HeadSkinShadow = part(n, "Head Skin Shadow");
    p->Sweater = part(n, "Sweater");
    p->BodyShadow = part(n, "Body Shadow");
    // Four distinguishable values, with an alpha of 0.3, let the opacity test see that alpha
    // changes and the colour does not.
    p->BodyShadow->Color = {0.1f, 0.2f, 0.3f, 0.3f};
    // The print has a parent of its own because mirroring is done on that parent's scale, which
    // must not flip the rest of the figure.
    engine::Node* holder = n->CreateChild("Print Holder");
    p->Print = part(holder, "Print");
    p->Print->Size = {0.4f, 0.3f};
    p->Print->GetNode()->SetLocalPosition({0.1f, 0, 0});
    engine::Node* head = n->CreateChild("Head");
    p->Head = head;
    // Two skin pictures, one a level down: every one of them takes the other tone.
    engine::Node* face = head->CreateChild("Face");
    face->AddComponent<Sprite>();
    engine::Node* ear = face->CreateChild("Ear");
    ear->AddComponent<Sprite>();
    // Overwritten on each call, so the list refers to the figure dressed last. A test that dresses
    // several must check the skins before it dresses the next.
    skins = {face->AddComponent<SkinController>(), ear->AddComponent<SkinController>()};
    return p;
  }
  // Each picture has a different name, so a wrong choice between skater and goalkeeper fields
  // shows up in the comparison. Fields not set here keep their defaults, and tests change them on
  // their own copy.
  static CommandData Kit() {
    CommandData d;
    d.Helmet = "helmet";
    d.HelmetGoalkeeper = "helmet goalkeeper";
    d.HelmetShadow = "helmet shadow";
    d.HelmetShadowGoalkeeper = "helmet shadow goalkeeper";
    d.Sweater = "sweater";
    d.Print = "print";
    return d;
  }
  // Whether a skin picture draws its skin in the other tone.
  static bool Swapped(const SkinController* skin) {
    // The colour entry for the skin doubles as a switch: an alpha above 0 means that the
    // replacement tone is in use.
    return skin->SpriteColors()[static_cast<int>(SwapIndex::Skin)].a > 0;
  }
  std::vector<SkinController*> skins;
};

TEST_F(PlayerKitTest, AGoalkeeperGetsTheGoalkeeperHelmetAndAMissingShadowKeepsTheAuthoredOne) {
  CommandData kit = Kit();
  Player* skater = Dressed();
  skater->SetCommandData(&kit);
  EXPECT_EQ(skater->Helmet->Sprite, "helmet");
  EXPECT_EQ(skater->HelmetShadow->Sprite, "helmet shadow");
  EXPECT_EQ(skater->Sweater->Sprite, "sweater");
  EXPECT_EQ(skater->Print->Sprite, "print");
  EXPECT_EQ(skater->HeadSkinShadow->Sprite, "authored Head Skin Shadow");

  // With its own shadow picture missing, the goalkeeper does not borrow the skater's "helmet
  // shadow"; the authored picture stays.
  kit.HelmetShadowGoalkeeper.clear();
  kit.IsHideHeadSkinShadow = true;
  Player* keeper = Dressed(true);
  keeper->SetCommandData(&kit);
  EXPECT_EQ(keeper->Helmet->Sprite, "helmet goalkeeper");
  EXPECT_EQ(keeper->HelmetShadow->Sprite, "authored Helmet Shadow");
  EXPECT_EQ(keeper->HeadSkinShadow->Sprite, "");

  Player* untouched = Dressed();
  // A null kit is accepted and changes nothing.
  untouched->SetCommandData(nullptr);
  EXPECT_EQ(untouched->Sweater->Sprite, "authored Sweater");
}

// The opacity is given in 0 to 255 and divided by 255, so 128 becomes about 0.502. Zero and
// negative values mean "not given" and leave the authored 0.3.
TEST_F(PlayerKitTest, BodyShadowOpacityZeroKeepsTheAuthoredAlphaAndOtherwiseSetsItAlone) {
  struct Case {
    int opacity;
    float alpha;
  };
  for (const Case& c : {Case{0, 0.3f}, Case{-5, 0.3f}, Case{128, 128 / 255.f}, Case{255, 1}}) {
    SCOPED_TRACE(c.opacity);
    CommandData kit = Kit();
    kit.BodyShadowOpacity = c.opacity;
    Player* p = Dressed();
    p->SetCommandData(&kit);
    const engine::Color shadow = p->BodyShadow->Color;
    EXPECT_FLOAT_EQ(shadow.a, c.alpha);
    EXPECT_FLOAT_EQ(shadow.r, 0.1f);
    EXPECT_FLOAT_EQ(shadow.b, 0.3f);
  }
  EXPECT_NEAR(128 / 255.f, 0.502f, 1e-3f);
}

// The print is 0.4 wide, so hanging it left of the holder puts its x at -0.4 in place of the
// authored 0.1. With IsRescalePrint the holder's x scale becomes -1 instead and the print keeps
// its 0.1.
TEST_F(PlayerKitTest, ThePrintHangsLeftOfItsHolderUnlessTheHolderIsMirrored) {
  CommandData kit = Kit();
  Player* plain = Dressed();
  plain->SetCommandData(&kit);
  EXPECT_EQ(plain->Print->GetNode()->LocalPosition(), (engine::Vec3{-0.4f, 0, 0}));
  EXPECT_EQ(plain->Print->GetNode()->Parent()->LocalScale().x, 1);

  Player* rescaled = Dressed();
  rescaled->IsRescalePrint = true;
  rescaled->SetCommandData(&kit);
  EXPECT_EQ(rescaled->Print->GetNode()->Parent()->LocalScale().x, -1);
  EXPECT_EQ(rescaled->Print->GetNode()->LocalPosition(), (engine::Vec3{0.1f, 0, 0}));
}

// Probabilities of 0 and 1 make the draw certain, so the table doesn't depend on the seed. The
// last row gives the order of precedence: IsIgnoreSkin wins over both the flag and a sure draw.
TEST_F(PlayerKitTest, TheOtherSkinToneFollowsTheFlagsAndTheTeamsProbability) {
  struct Case {
    const char* name;
    bool other, ignore;
    float probability;
    bool swapped;
  };
  const Case cases[] = {{"plain", false, false, 0, false},
                        {"always other", true, false, 0, true},
                        {"certain draw", false, false, 1, true},
                        {"ignored", true, true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandData kit = Kit();
    kit.OtherSkinProbability = c.probability;
    Player* p = Dressed();
    p->IsOtherSkin = c.other;
    p->IsIgnoreSkin = c.ignore;
    p->SetCommandData(&kit);
    for (const SkinController* skin : skins) EXPECT_EQ(Swapped(skin), c.swapped);
  }
}

TEST_F(PlayerKitTest, AtStartAFigureWearsItsSidesKitUnlessItKeepsItsOwn) {
  // The teams have to be known before the first frame, since that is when a figure takes its kit.
  // The first team dresses the player's side and the second the opponent's.
  auto* teams = world.CreateNode("Teams")->AddComponent<CommandManager>();
  teams->SetDataForGame(Command::Grasshoppers, Command::Russia, FormType::Light);  // Russia plays Dark
  Player* home = Dressed();
  home->IsSetCommandData = true;
  Player* away = Dressed();
  away->IsSetCommandData = true;
  away->CommandType = CommandType::Opponent;
  Player* own = Dressed();
  Frames();
  EXPECT_EQ(home->Sweater->Sprite, "grasshoppers light");
  EXPECT_EQ(away->Sweater->Sprite, "russia dark");
  EXPECT_EQ(away->Helmet->Sprite, "ru helmet");
  EXPECT_EQ(own->Sweater->Sprite, "authored Sweater");
  EXPECT_TRUE(home->CanUseAltSprites());  // a club team
  EXPECT_FALSE(away->CanUseAltSprites());
  EXPECT_FALSE(own->CanUseAltSprites());  // a club kit, but not worn
  // Naming the side explicitly makes no difference: as long as the figure doesn't wear the side's
  // kit, alternative pictures stay off.
  own->CommandType = CommandType::Player;
  EXPECT_FALSE(own->CanUseAltSprites());
}

// --- the variant draws ---

class VariantTest : public PlayerTest {
 protected:
  // The behaviours are called directly on this animator with an empty state info, so most of these
  // tests need no frames or transitions.
  engine::Animator* Rig(const char* controller = "Figure") { return Anim(Figure(controller)); }
};

// The last variant is kept in a static shared by all figures, so two figures hit one after the
// other also look different. Of the 400 draws the goalkeeper gets 134 and the skater 266, enough
// for each reachable variant to turn up.
TEST_F(VariantTest, HitVariantsNeverRepeatAcrossFiguresAndAGoalkeeperNeverGetsThree) {
  engine::Animator* skater = Rig();
  engine::Animator* keeper = Rig();
  keeper->SetBool("IsGoalkeeper", true);
  SetHittedVariant enter;
  std::set<int> skaterSeen, keeperSeen;
  // Read rather than assumed, because the static may still hold a draw from an earlier test.
  int previous = SetHittedVariant::variant;
  for (int i = 0; i < 400; ++i) {
    engine::Animator* a = (i % 3 == 0) ? keeper : skater;
    // Set again before each draw, since entering the state clears both flags and the checks below
    // would otherwise pass without proving it.
    a->SetBool("IsHitted", true);
    a->SetBool("IsStopStay", true);
    enter.OnStateEnter(*a, {}, 0);
    const int v = a->GetInt("AnimationVariant");
    ASSERT_NE(v, previous) << "draw " << i;
    previous = v;
    (a == keeper ? keeperSeen : skaterSeen).insert(v);
    EXPECT_FALSE(a->GetBool("IsHitted"));
    EXPECT_FALSE(a->GetBool("IsStopStay"));
  }
  EXPECT_EQ(skaterSeen, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(keeperSeen, (std::set<int>{1, 2, 4, 5}));
}

// Runs the whole chain that the other tests take in pieces: the contact raises the flags, the next
// frame's transition enters "Hitted", and the behaviour on that state draws the variant and lowers
// the flags.
TEST_F(VariantTest, AHardContactEntersTheHitStatesWhichConsumeTheFlags) {
  Player* p = Figure();
  p->StrengthToHitted = 1;
  Frames();
  engine::Node* puckNode = world.CreateNode("Puck");
  puckNode->AddComponent<Puck>()->VelocityMagnitude = 4;
  p->OnCollisionEnter(ContactWith(puckNode));
  Frames();
  EXPECT_EQ(Anim(p)->GetCurrentStateInfo().name, "Hitted");
  EXPECT_FALSE(Flag(p, "IsHitted"));
  EXPECT_FALSE(Flag(p, "IsStopStay"));
  EXPECT_EQ(Anim(p)->GetInt("AnimationVariant"), SetHittedVariant::variant);
}

TEST_F(VariantTest, LosingVariantsAlternateOverAllFigures) {
  engine::Animator* first = Rig();
  engine::Animator* second = Rig();
  SetLosingVariant enter;
  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) {
    // The order is second, first, first, and again, so a memory kept per figure would break the
    // alternation.
    engine::Animator* a = i % 3 ? first : second;
    enter.OnStateEnter(*a, {}, 0);
    drawn.push_back(a->GetInt("AnimationVariant"));
  }
  // The variants are 1 and 2, so 3 minus the last gives the other one. The first draw is not
  // checked, as it depends on what was drawn earlier.
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], 3 - drawn[i - 1]) << "draw " << i;
}

TEST_F(VariantTest, ShowyStayVariantsNeverFollowEachOther) {
  struct Case {
    int count, current;
    std::set<int> allowed;
  };
  // Variants from 7 up are the showy ones. After an ordinary one the next comes from them: with
  // nine variants, 2 leads to 7, 8 or 9. After a showy one the ordinary ones are open again, so
  // with seven variants 7 leads to 1 through 6.
  const Case cases[] = {{7, 0, {7}},
                        {7, 7, {1, 2, 3, 4, 5, 6}},
                        {7, 4, {7}},
                        {9, 0, {7, 8, 9}},
                        {9, 8, {1, 2, 3, 4, 5, 6, 7, 9}},
                        {9, 2, {7, 8, 9}},
                        {6, 3, {3}}};  // too few variants: left as it is rather than drawn for ever
  engine::Animator* a = Rig();
  SetStayVariant enter;
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " after " + std::to_string(c.current));
    AppSettings::GetSettings()->PlayerStayAnimationCount = c.count;
    std::set<int> seen;
    // Where a draw takes place, 300 rounds let each allowed value appear. Where the value is left
    // alone, one round is enough.
    const int draws = c.count > SetStayVariant::MAX_ANIMATION_VARIANT ? 300 : 1;
    for (int i = 0; i < draws; ++i) {
      // Put back before each round, because the draw overwrites the variant it starts from.
      a->SetInt("StayVariant", c.current);
      enter.OnStateEnter(*a, {}, 0);
      seen.insert(a->GetInt("StayVariant"));
    }
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(VariantTest, ABlinkIsAlwaysAnotherThanTheCurrentOne) {
  engine::Animator* eyes = Rig("Eyes");
  SetBlinkingVariant enter;
  // 0 is not one of the blinks, so it excludes nothing and 1, 2 and 3 can follow. Starting from 2
  // leaves 1 and 3.
  for (int current : {0, 2}) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      eyes->SetInt("BlinkingVariant", current);
      enter.OnStateEnter(*eyes, {}, 0);
      seen.insert(eyes->GetInt("BlinkingVariant"));
    }
    EXPECT_EQ(seen, current == 0 ? (std::set<int>{1, 2, 3}) : (std::set<int>{1, 3}));  // the fixture has 3
  }
}

}  // namespace player_test
