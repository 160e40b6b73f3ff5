/*
 * Dresses a figure, passes game events to its animator and sounds, and shows when the predicted
 * puck path meets it. Awake finds the animator, and Start makes sure of a controller before it
 * plays the stance and applies the kit. Shot calls set both private flags and animator parameters,
 * so that figures whose controllers lack a parameter still report their state. Contacts split into
 * the real puck, which may knock the figure, and its preview, which lights the corner markers
 * until FixedUpdate finds the last contact too old. End-of-stage calls either wait a random moment
 * or play at once.
 */
#include "gameplay/figures/Player.h"

#include <cmath>
#include <string>

#include "audio/SoundTrack.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/SharedRandom.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/puck/Puck.h"
#include "level/AnimatorControllerSetter.h"
#include "teams/CommandManager.h"
#include "teams/ShadowColorController.h"
#include "teams/SkinController.h"

namespace rr {

namespace {

constexpr float MAX_REACTION_DELAY = 0.5f;
// The ghost of the path preview is a copy of the puck's "Puck Ghost" child.
constexpr std::string_view PREVIEW_PREFIX = "Puck";

// The width of a sprite renderer in its own node's units: its size, or the picture's natural one.
float RendererWidth(const engine::SpriteRenderer& renderer) {
  // An explicit size wins. Otherwise the picture's width is converted to units, so 150 pixels at
  // 100 per unit give 1.5; if it cannot be found the width is 0 and the print is not shifted.
  if (renderer.Size.x > 0) return renderer.Size.x;
  engine::World* world = renderer.GetWorld();
  engine::Resources* resources = world ? world->GetResources() : nullptr;
  if (!resources || renderer.Sprite.empty() || renderer.PixelsPerUnit <= 0) return 0;
  const std::string* svg = resources->KeptText("Sprites/" + renderer.Sprite + ".svg");
  std::optional<engine::Vec2> natural = svg ? engine::SvgNaturalSize(*svg) : std::nullopt;
  return natural ? natural->x / renderer.PixelsPerUnit : 0;
}

// A record's sprite for a part; an empty name keeps what the part shows.
void Dress(engine::SpriteRenderer* part, const std::string& sprite) {
  if (part && !sprite.empty()) part->Sprite = sprite;
}

void PlayUnlessPlaying(engine::Ref<SoundTrack>& track, const char* sound) {
  // The reference empties when the sound ends, so it doubles as the test that keeps a second copy
  // from starting over the first.
  if (track) return;
  if (Sounds* sounds = Sounds::InstanceIfAny()) track = sounds->PlaySound(sound, false, 1, 0);
}

}  // namespace

void Player::Reflect(engine::Fields<Player>& f) {
  f.Field("CommandType", &Player::CommandType)
      .Field("IsGoalkeeper", &Player::IsGoalkeeper)
      .Field("IsRescalePrint", &Player::IsRescalePrint)
      .Field("Helmet", &Player::Helmet)
      .Field("HelmetShadow", &Player::HelmetShadow)
      .Field("HeadSkinShadow", &Player::HeadSkinShadow)
      .Field("Sweater", &Player::Sweater)
      .Field("BodyShadow", &Player::BodyShadow)
      .Field("Print", &Player::Print)
      .Field("EyesAnimator", &Player::EyesAnimator)
      .Field("Head", &Player::Head)
      .Field("StrengthToHitted", &Player::StrengthToHitted)
      .Field("IsSetCommandData", &Player::IsSetCommandData)
      .Field("IsOtherSkin", &Player::IsOtherSkin)
      .Field("IsIgnoreSkin", &Player::IsIgnoreSkin)
      .Field("Amotion", &Player::Amotion)
      .Method("Backswing", &Player::Backswing)
      .Method("Hit", &Player::Hit)
      .Method("StickBack", &Player::StickBack)
      .Method("Victory", &Player::Victory)
      .Method("Losing", &Player::Losing)
      .Method("VictoryNow", &Player::VictoryNow)
      .Method("LosingNow", &Player::LosingNow)
      .Method("Cry", &Player::Cry);
}

void Player::Awake() { animator = GetComponent<engine::Animator>(); }

// The controller must be in place before the stance and the goalkeeper flag, since both need its
// states and parameters. The kit comes last and is skipped when IsSetCommandData is off, which
// leaves the sprites as they were set up.
void Player::Start() {
  engine::Animator* a = animator.Get();
  if (a && !a->Controller)
    if (auto* setter = GetComponent<AnimatorControllerSetter>()) setter->SetController();
  if (a && a->Controller) {
    PlayNow(Amotion);
    if (HasParameter("IsGoalkeeper")) a->SetBool("IsGoalkeeper", IsGoalkeeper);
  }
  if (!IsSetCommandData) return;
  if (CommandManager* teams = CommandManager::InstanceIfAny())
    SetCommandData(CommandType == CommandType::Opponent ? teams->GetOpponentCommandData() : teams->GetPlayerCommandData());
}

// --- the kit ---

void Player::SetCommandData(const CommandData* data) {
  if (!data) return;
  Dress(Helmet.Get(), IsGoalkeeper ? data->HelmetGoalkeeper : data->Helmet);
  Dress(HelmetShadow.Get(), IsGoalkeeper ? data->HelmetShadowGoalkeeper : data->HelmetShadow);
  // The sprite is cleared directly because Dress takes an empty name to mean no change.
  if (data->IsHideHeadSkinShadow)
    if (engine::SpriteRenderer* shadow = HeadSkinShadow.Get()) shadow->Sprite.clear();
  // Has to precede the shading loop below, which takes its colours from the sweater now worn.
  Dress(Sweater.Get(), data->Sweater);
  // The sweater's shading follows the new sweater.
  for (ShadowColorController* shading : GetNode()->GetComponentsInChildren<ShadowColorController>(true))
    shading->SetShadowColors();

  // The holder's sign after the optional flip decides the placement. A holder at -1 with
  // IsRescalePrint becomes 1, and a print 1.5 units wide is then put at x = -1.5; a holder that
  // ends up negative leaves the print where it is.
  if (engine::SpriteRenderer* print = Print.Get()) {
    Dress(print, data->Print);
    if (engine::Node* holder = print->GetNode()->Parent()) {
      engine::Vec3 scale = holder->LocalScale();
      if (IsRescalePrint) {
        scale.x = -scale.x;
        holder->SetLocalScale(scale);
      }
      // The print's pivot is its left edge: unmirrored it hangs to the left of its holder, and
      // mirrored it covers the same place read the other way.
      if (scale.x > 0) print->GetNode()->SetLocalPosition({-RendererWidth(*print), 0, 0});
    }
  }

  // IsOtherSkin settles the choice without a draw. Otherwise a random number is taken just when
  // the probability is above 0, so kits without other skins do not use up values of the shared
  // random sequence.
  if (engine::Node* head = Head.Get(); head && !IsIgnoreSkin) {
    const bool otherSkin =
        IsOtherSkin || (data->OtherSkinProbability > 0 && SharedRandom::Value01() < data->OtherSkinProbability);
    if (otherSkin)
      for (SkinController* skin : head->GetComponentsInChildren<SkinController>(true)) skin->SwapColors();
  }

  // Opacity is stored as 0 to 255 and the colour wants 0 to 1, so 128 becomes about 0.5. A value
  // of 0 means unset and keeps the present alpha.
  if (engine::SpriteRenderer* shadow = BodyShadow.Get(); shadow && data->BodyShadowOpacity > 0)
    shadow->Color.a = static_cast<float>(data->BodyShadowOpacity) / 255.f;
}

// Looks at the kit of the figure's own side, and answers no for a figure that does not take its
// kit from the teams.
bool Player::CanUseAltSprites() {
  if (!IsSetCommandData) return false;
  CommandManager* teams = CommandManager::InstanceIfAny();
  if (!teams) return false;
  const CommandData* data =
      CommandType == CommandType::Opponent ? teams->GetOpponentCommandData() : teams->GetPlayerCommandData();
  return data && (data->Command == Command::Grasshoppers || data->Command == Command::Bumblebees);
}

// --- the animator ---

bool Player::HasParameter(const char* name) const {
  // Also false without an animator, which is what lets the two helpers below use the pointer after
  // this single test.
  const engine::Animator* a = animator.Get();
  return a && a->HasParameter(name);
}

bool Player::AnimatorBool(const char* name, bool mirror) const {
  // The animator's value comes first because state behaviours can change parameters by themselves;
  // the private flag stands in where the parameter does not exist.
  return HasParameter(name) ? animator->GetBool(name) : mirror;
}

void Player::SetAnimatorBool(const char* name, bool value) {
  if (HasParameter(name)) animator->SetBool(name, value);
}

bool Player::IsBackswing() const { return AnimatorBool("IsBackswing", isBackswing); }
bool Player::IsHit() const { return AnimatorBool("IsHit", isHit); }

void Player::PlayNow(AmotionType amotion) {
  engine::Animator* a = animator.Get();
  // State names equal the enum names, so renaming an AmotionType value breaks the lookup. The
  // random start keeps figures in the same stance out of step.
  if (a && a->Controller) a->Play(engine::EnumName(amotion), 0, SharedRandom::Value01());
}

// --- the shot ---

// Drags repeat every step: the swing and its sound start once per swing.
void Player::Backswing() {
  // A figure without an animator takes no swing at all: neither flag nor sound.
  if (!animator || IsBackswing()) return;
  isBackswing = true;
  SetAnimatorBool("IsBackswing", true);
  PlayUnlessPlaying(BackswingSound, "Backswing");
}

// Needs no earlier backswing and counts even without an animator. Clearing the backswing flag ends
// the swing, so a later Backswing can start a new one.
void Player::Hit() {
  ++HitCount;
  isHit = true;
  isBackswing = false;
  SetAnimatorBool("IsHit", true);
  SetAnimatorBool("IsBackswing", false);
}

void Player::StickBack() {
  // After Hit the figure is no longer swung back, so a late StickBack cannot cancel the shot or
  // play its sound.
  if (!IsBackswing()) return;
  isHit = false;
  isBackswing = false;
  SetAnimatorBool("IsHit", false);
  SetAnimatorBool("IsBackswing", false);
  PlayUnlessPlaying(StickBackSound, "Stick Back");
}

// The track is kept because this sound has to be stopped by hand. Repeated starts leave a playing
// track alone, and a stop ends it whatever withSound says.
void Player::Shuffling(bool isShuffling, bool withSound) {
  SetAnimatorBool("IsShuffling", isShuffling);
  if (isShuffling) {
    if (withSound && !ShufflingSound)
      if (Sounds* sounds = Sounds::InstanceIfAny()) ShufflingSound = sounds->PlaySound("Shuffling", true, 1, 0);
  } else if (SoundTrack* track = ShufflingSound.Get()) {
    track->DestroyTrack();
    ShufflingSound.Reset();
  }
}

// --- contacts and the corner markers ---

void Player::OnCollisionEnter(const engine::ContactInfo& contact) {
  // A collider may sit on a child node, so the node of the body it belongs to is preferred.
  engine::Node* other = contact.otherBody ? contact.otherBody->GetNode() : contact.otherNode;
  if (!other) return;
  // Tested before the name, because the preview prefix could match the real puck too. The branch
  // returns even for a slow puck, so a real touch never lights the corners.
  if (const Puck* puck = other->GetComponentInParent<Puck>()) {
    // The limit itself does not count: with StrengthToHitted at 5, a speed of 5 is ignored and 5.1
    // knocks the figure.
    if (puck->VelocityMagnitude > StrengthToHitted && animator) {
      // SetHittedVariant clears this flag and IsHitted again on entering its state, so nothing
      // here resets them.
      SetAnimatorBool("IsStopStay", true);
      SetAnimatorBool("IsHitted", true);
      if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlayHitted();
    }
    return;
  }
  // Either the body's node or the collider's own node may carry the preview's name.
  const bool preview = other->Name().starts_with(PREVIEW_PREFIX) ||
                       (contact.otherNode && contact.otherNode->Name().starts_with(PREVIEW_PREFIX));
  if (!preview) return;
  if (!isPuckTrajectoryActive) LightCorners(true);
  // Refreshed at each preview contact, also while lit, so a path that keeps touching the figure
  // keeps the markers on.
  if (engine::World* world = GetWorld()) puckTrajectoryContact = world->Now();
}

// Puts the markers out by elapsed time, not by an end-of-contact event. With steps of 0.02 s and a
// contact at 1.00, they are still lit at 1.06 (three steps) and go out at 1.08.
void Player::FixedUpdate() {
  if (!isPuckTrajectoryActive) return;
  engine::World* world = GetWorld();
  if (!world) return;
  const double step = world->Time().fixedDeltaTime;
  // Counted in steps, so that exactly three steps of float time do not read as a little more.
  if ((world->Now() - puckTrajectoryContact) / step > CORNERS_LIT_STEPS + 1e-3) LightCorners(false);
}

// Searches the tree on each call and skips corners that lack a marker or renderer, so figures
// without corner art simply give an empty list.
std::vector<engine::SpriteRenderer*> Player::CornerMarkers() const {
  std::vector<engine::SpriteRenderer*> out;
  engine::Node* base = GetNode()->FindChild("Base");
  engine::Node* corners = base ? base->FindChild("Corners") : nullptr;
  if (!corners) return out;
  for (engine::Node* corner : corners->Children())
    if (engine::Node* marker = corner->FindChild("Base"))
      if (auto* renderer = marker->GetComponent<engine::SpriteRenderer>()) out.push_back(renderer);
  return out;
}

void Player::LightCorners(bool lit) {
  isPuckTrajectoryActive = lit;
  const AppSettings* settings = AppSettings::GetSettings();
  // With no settings loaded, the default from a fresh AppSettings is used. Switching off writes
  // plain white, not a remembered colour, so any other tint on a marker is lost.
  const engine::Color on = settings ? settings->PlayerActiveCornersColor : AppSettings{}.PlayerActiveCornersColor;
  for (engine::SpriteRenderer* marker : CornerMarkers()) marker->Color = lit ? on : engine::Color{1, 1, 1, 1};
}

// --- the end of a stage ---

engine::Routine Player::React(const char* flag) {
  // Waits between 0 and 0.5 seconds. The flag pointer is read after the wait, so callers must pass
  // text that outlives it, such as the literals used below.
  co_await engine::WaitForSeconds{SharedRandom::Value01() * MAX_REACTION_DELAY};
  SetAnimatorBool("IsStopStay", true);
  SetAnimatorBool(flag, true);
}

void Player::Victory() {
  // Mood changes at once, before the delayed reaction shows, and is recorded even when there is no
  // world to run the routine.
  Mood = AmotionType::Victory;
  if (GetWorld()) StartRoutine(React("IsVictory"));
}

void Player::Losing() {
  Mood = AmotionType::Losing;
  if (GetWorld()) StartRoutine(React("IsLosing"));
}

void Player::VictoryNow() {
  // Setting Amotion as well lets a call made before Start work: if no controller is there yet,
  // nothing plays now and Start plays this stance.
  Mood = Amotion = AmotionType::Victory;
  PlayNow(Amotion);
}

void Player::LosingNow() {
  Mood = Amotion = AmotionType::Losing;
  PlayNow(Amotion);
}

void Player::Cry() {
  engine::Animator* eyes = EyesAnimator.Get();
  if (!eyes) return;
  if (eyes->Controller) eyes->Play("Cry", 0, SharedRandom::Value01());
  // Dropping the reference makes later calls return early, so the crying is not restarted; the
  // eyes' animator itself carries on.
  EyesAnimator.Reset();
}

}  // namespace rr
