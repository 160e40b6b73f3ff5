#pragma once
// A hockey figure: the shooter, the goalkeeper, figures on the rink and on menu screens. It wears
// its side's kit, drives its animator through a few named parameters (swing, hit, being hit,
// cheering, despair, shuffling), plays the matching sounds, and lights its corner markers while
// the predicted path of the puck touches it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "core/Command.h"
#include "level/IAltSpritesChecker.h"
#include "level/IShufflingFigure.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace rr {

struct CommandData;
class SoundTrack;

// The stance a figure starts in; the figures' controllers have states of these names.
RR_ENUM(AmotionType, Stay = 0, Victory = 10, Losing = 20)

class Player : public engine::Component, public IAltSpritesChecker, public IShufflingFigure {
  RR_OBJECT(Player, engine::Component)

 public:
  static void Reflect(engine::Fields<Player>& f);

  // How long a preview contact keeps the corner markers lit, in physics steps.
  static constexpr int CORNERS_LIT_STEPS = 3;

  rr::CommandType CommandType = rr::CommandType::Player;
  bool IsGoalkeeper = false;
  bool IsRescalePrint = false;
  engine::Ref<engine::SpriteRenderer> Helmet;
  engine::Ref<engine::SpriteRenderer> HelmetShadow;
  engine::Ref<engine::SpriteRenderer> HeadSkinShadow;
  engine::Ref<engine::SpriteRenderer> Sweater;
  engine::Ref<engine::SpriteRenderer> BodyShadow;
  engine::Ref<engine::SpriteRenderer> Print;
  engine::Ref<engine::Animator> EyesAnimator;
  engine::Ref<engine::Node> Head;
  float StrengthToHitted = 0;  // units per second
  bool IsSetCommandData = true;
  bool IsOtherSkin = false;
  bool IsIgnoreSkin = false;

  // The playing instance of each sound; empty once it has ended.
  engine::Ref<SoundTrack> StickBackSound;
  engine::Ref<SoundTrack> BackswingSound;
  engine::Ref<SoundTrack> ShufflingSound;

  AmotionType Amotion = AmotionType::Stay;

  // Dresses the figure in a kit; nothing for a missing record. Each part without a renderer is
  // left out.
  void SetCommandData(const CommandData* data);

  // The shot protocol the puck drives: idle -> swung back (dragging) -> hit (released), or
  // back to idle when the drag is given up.
  void Backswing();
  void Hit();
  void StickBack();
  void Shuffling(bool isShuffling, bool withSound) override;

  // The end of a stage: the reaction starts after a short random delay, so a team does not
  // move as one. The immediate forms are for screens (and choose the starting stance).
  void Victory();
  void Losing();
  void VictoryNow();
  void LosingNow();
  // The eyes cry, once per figure.
  void Cry();

  bool CanUseAltSprites() override;

  // The corner markers: "Base/Corners/<each>/Base".
  std::vector<engine::SpriteRenderer*> CornerMarkers() const;
  bool IsPuckTrajectoryActive() const { return isPuckTrajectoryActive; }

  // The shot flags as the animator has them (as last set, for a figure without a controller).
  bool IsBackswing() const;
  bool IsHit() const;
  // Calls of Hit so far.
  int HitCount = 0;
  // The end-of-stage reaction last asked for; the animator shows it after its delay.
  AmotionType Mood = AmotionType::Stay;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::ContactInfo& contact) override;

 private:
  engine::Routine React(const char* flag);
  void PlayNow(AmotionType amotion);
  void LightCorners(bool lit);
  bool AnimatorBool(const char* name, bool mirror) const;
  // Sets an animator parameter the figure's controller has; others are left alone.
  void SetAnimatorBool(const char* name, bool value);
  bool HasParameter(const char* name) const;

  engine::Ref<engine::Animator> animator;
  bool isPuckTrajectoryActive = false;
  double puckTrajectoryContact = 0;  // game time of the latest preview contact
  // What the figure last set, for an animator whose controller lacks the flags.
  bool isBackswing = false;
  bool isHit = false;
};

}  // namespace rr
